#pragma once
// The coding stages of archive members. A member's flags name the stages it
// went through; they are undone in the fixed order Scramble (0x10000),
// Recency (0x1), Range (0x2), Lzss (0x200), Bwt (0x100), each at most once.
// A writer applies them in the reverse order (tools/lib/PackEncoders.h).
//
// Stage headers come from outside data and are never trusted: a declared
// output size that the input cannot produce, a rank or symbol outside its
// model, a primary index outside its block or a stream that ends early makes
// the stage fail; no decoder reads beyond its input or writes beyond its
// output.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/Memory.h"

// The bytes come from platform::AllocateBlock.
struct StageBufferFree {
    void operator()(uint8_t* p) const { platform::FreeBlock(p); }
};
using StageBytes = std::unique_ptr<uint8_t[], StageBufferFree>;

// Decoded bytes: size bytes followed by one NUL not counted in size.
struct StageBuffer {
    StageBytes bytes;
    uint32_t size = 0;
};
// The largest output of a coding stage and the largest member an archive may
// hold: more than any resource of the game. Larger sizes are refused before
// anything is allocated.
inline constexpr uint32_t kMaxResourceSize = 256u << 20;

// Allocates size + 1 zeroed bytes without throwing; false when that fails or
// when size is above kMaxResourceSize.
// A large buffer is cleared by the system, so one that is only partly filled
// costs only the pages that are written.
bool AllocateStageBuffer(StageBuffer* buffer, uint64_t size);

// The largest block of the Burrows-Wheeler stage.
inline constexpr uint32_t kMaxBwtBlock = 8388608;

// The scramble stage: the buffer's size / 4 little-endian words are XORed
// with a rolling key; the last size % 4 bytes stay as they are.
//   key := 0x3C6EF372 XOR (wordCount * 0x9E3779B1)
//   for each word: plain := stored XOR key;
//                  key := RotateLeft(key, plain % 32) XOR (plain + 0x7F4A7C15)
// (all arithmetic modulo 2^32). Scrambling runs the same walk, taking the key
// update from the plain word before it is XORed.
uint32_t ScrambleInitialKey(uint32_t wordCount);
uint32_t ScrambleNextKey(uint32_t key, uint32_t plainWord);
void DescrambleDwords(uint8_t* data, uint32_t size);

// Most significant bit first bit reader of the recency stage.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // The next k (0 to 32) bits, first bit highest; false past the end.
    bool GetBits(int k, uint32_t* value);
    // An Elias gamma number: z zero bits, a one bit, z more bits; false past
    // the end or for a value above maxValue.
    bool GetGamma(uint32_t* value, uint32_t maxValue = 0xFFFFFFFFu);

private:
    // The 64 bits from bit position pos on, first bit highest; bits past the
    // end read as 0.
    uint64_t Peek64(size_t pos) const;
    const uint8_t* data_;
    size_t size_;
    size_t bitPos_ = 0;
};

// The list of the last 15 distinct byte values, rank 1 the newest. The values
// sit in one 128-bit word, rank k in byte k - 1 (the bytes from Count() on
// hold nothing), so that finding a value, reading a rank and moving a value
// to the front cost a few word operations whatever the rank.
class RecencyList {
public:
    using Word = unsigned __int128;
    static constexpr int kCapacity = 15;
    int Count() const { return count_; }
    // The value of rank (1-based); rank must be 1..Count().
    uint8_t ValueAt(int rank) const { return static_cast<uint8_t>(values_ >> (8 * (rank - 1))); }
    // The rank of v, or 0 when it is not in the list.
    int RankOf(uint8_t v) const;
    void UpdateRecency(uint8_t v);

    // Bytes 0 to k - 1 of a word set (k from 0 to 16).
    static Word LowBytes(int k) { return k >= 16 ? ~Word(0) : (Word(1) << (8 * k)) - 1; }
    // The bytes of values that equal v, each as 0x80, among the first count
    // bytes; the lowest one set is the first match.
    static Word Matches(Word values, uint8_t v, int count) {
        constexpr Word kOnes = ~Word(0) / 255;
        Word x = values ^ (kOnes * v);
        return (x - kOnes) & ~x & (kOnes << 7) & LowBytes(count);
    }
    // The word after the value at index i (rank i + 1) moved to the front:
    // the values before it move one byte up.
    static Word MoveToFront(Word values, int i) {
        Word front = LowBytes(i + 1);
        return (values & ~front) | ((values << 8) & front) | static_cast<uint8_t>(values >> (8 * i));
    }

private:
    Word values_ = 0;
    int count_ = 0;
};

// The adaptive order-0 model of the range stage: 257 symbols (the byte values
// and the end symbol 256), all frequencies 1 at the start; halved (never below
// 1) when the total reaches 0x10000.
//
// The cumulative counts are kept in two levels so that a lookup and an update
// cost the same small amount for every symbol: the symbols form groups of 16
// (the end symbol a group of its own); each group keeps the counts of its
// symbols before each one, and the groups keep the counts of the groups
// before them. Every count stays below 0x10000, so each fits 16 bits.
class RangeModel {
public:
    static constexpr int kSymbols = 257;
    static constexpr int kEndSymbol = 256;
    static constexpr int kGroups = 17;
    RangeModel();
    uint32_t Freq(int s) const { return freq_[s]; }
    uint32_t Cum(int s) const { return static_cast<uint32_t>(groupCum_[s >> 4]) + inGroupCum_[s]; }
    uint32_t Total() const { return total_; }
    // The symbol s with Cum(s) <= v < Cum(s + 1); -1 when v >= Total().
    int FindSymbol(uint32_t v) const;
    void UpdateRangeModel(int s);
    // The same as repeats calls of UpdateRangeModel(s) when the total
    // reaches 0x10000 at the last of them or not at all.
    void AddRun(int s, uint32_t repeats);

private:
    void Rebuild();
    // Padded to whole groups; the padding stays 0.
    alignas(16) uint16_t freq_[kGroups * 16] = {};
    alignas(16) uint16_t inGroupCum_[kGroups * 16] = {};
    // groupCum_[g] for g = 0..16; the rest is padding for 16-wide loads.
    alignas(16) uint16_t groupCum_[32] = {};
    uint32_t total_ = 0;
};

// Each decoder reads in[0, size) and on success fills out; false for a
// malformed stream (out is then empty).
bool RecencyDecode(const uint8_t* in, uint32_t size, StageBuffer* out);
// The recency decoder without SIMD, which processors without SSSE3 run; the
// same results as RecencyDecode.
bool RecencyDecodePortable(const uint8_t* in, uint32_t size, StageBuffer* out);
bool RangeDecode(const uint8_t* in, uint32_t size, StageBuffer* out);
bool LzssDecode(const uint8_t* in, uint32_t size, StageBuffer* out);
bool InverseBwt(const uint8_t* in, uint32_t size, StageBuffer* out);

// Undoes every stage named in flags, in the fixed order, on buffer, whose
// first contentSize bytes are the stored bytes. When no stage produces a new
// buffer the buffer and its size stay. False when a stage fails.
bool UndoCodingStages(uint32_t flags, StageBuffer* buffer, uint32_t contentSize);
