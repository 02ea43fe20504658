/*
 * Decodes byte buffers in two independent ways. DescrambleDwords undoes a keyed XOR in place,
 * while RecencyDecode expands a bit stream into a new vector. For the latter, BitReader supplies
 * flags, literals and gamma-coded ranks, and RecencyList turns a rank back into a byte. The list
 * must be updated after every output byte, because later ranks refer to the order that leaves.
 */
#pragma once
// The plain scalar forms of the scramble and recency stages: one bit read at
// a time, the gamma code bit by bit, the recency list searched and moved
// byte by byte. The runtime's fast decoders must give exactly their results
// (the same bytes, the same failures); the differential tests and the fuzz
// targets compare the two.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace reference {

// A zero count returns early because shifting a 32-bit value right by 32 is undefined.
inline uint32_t RotateLeft(uint32_t v, uint32_t n) {
    n &= 31;
    return n == 0 ? v : (v << n) | (v >> (32 - n));
}

// The key starts from the word count and then rolls on with each decoded word, so the buffer must
// be passed whole and walked in order. The last size % 4 bytes stay as they are.
inline void DescrambleDwords(uint8_t* data, uint32_t size) {
    uint32_t words = size / 4;
    uint32_t key = 0x3C6EF372u ^ (words * 0x9E3779B1u);
    for (uint32_t i = 0; i < words; ++i) {
        uint8_t* p = data + 4 * static_cast<size_t>(i);
        uint32_t stored = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                          (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
        uint32_t plain = stored ^ key;
        p[0] = static_cast<uint8_t>(plain);
        p[1] = static_cast<uint8_t>(plain >> 8);
        p[2] = static_cast<uint8_t>(plain >> 16);
        p[3] = static_cast<uint8_t>(plain >> 24);
        key = RotateLeft(key, plain & 31) ^ (plain + 0x7F4A7C15u);
    }
}

class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool GetBits(int k, uint32_t* value) {
        if (k < 0 || k > 32) return false;
        // Checked before any bit is taken, so a failed read leaves the position and *value
        // untouched.
        if (bitPos_ + static_cast<size_t>(k) > size_ * 8) return false;
        uint32_t v = 0;
        for (int i = 0; i < k; ++i) {
            size_t byte = bitPos_ >> 3;
            int bit = 7 - static_cast<int>(bitPos_ & 7);
            v = (v << 1) | ((data_[byte] >> bit) & 1u);
            ++bitPos_;
        }
        *value = v;
        return true;
    }
    // The count of leading zeros says how many bits follow the first 1: 00101 has two zeros, then
    // 01, giving 4 | 1 = 5. The smallest code, a lone 1, gives 1. A failure may leave the position
    // advanced.
    bool GetGamma(uint32_t* value, uint32_t maxValue = 0xFFFFFFFFu) {
        int zeros = 0;
        for (;;) {
            uint32_t bit;
            if (!GetBits(1, &bit)) return false;
            if (bit == 1) break;
            if (++zeros > 31) return false;
        }
        uint32_t rest = 0;
        if (!GetBits(zeros, &rest)) return false;
        uint32_t v = (zeros == 31 ? 0x80000000u : (1u << zeros)) | rest;
        if (v > maxValue) return false;
        *value = v;
        return true;
    }
    size_t BitPosition() const { return bitPos_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t bitPos_ = 0;
};

class RecencyList {
public:
    static constexpr int kCapacity = 15;
    int Count() const { return count_; }
    // Ranks count from 1 and are not checked here; the caller keeps them within Count().
    uint8_t ValueAt(int rank) const { return values_[rank - 1]; }
    int RankOf(uint8_t v) const {
        for (int i = 0; i < count_; ++i)
            if (values_[i] == v) return i + 1;
        return 0;
    }
    void UpdateRecency(uint8_t v) {
        int rank = RankOf(v);
        // A known byte shifts only the entries ahead of it, so values stay distinct; a new one
        // shifts the whole list.
        int shift = rank != 0 ? rank - 1 : count_;
        std::memmove(values_ + 1, values_, static_cast<size_t>(shift));
        values_[0] = v;
        if (rank == 0 && count_ < kCapacity) ++count_;
    }

private:
    // The spare slot takes the oldest entry when a full list shifts.
    uint8_t values_[kCapacity + 1] = {};
    int count_ = 0;
};

// The decoded bytes, or nothing for a malformed stream.
inline std::optional<std::vector<uint8_t>> RecencyDecode(const uint8_t* in, uint32_t size) {
    if (size < 4) return std::nullopt;
    uint32_t n = (static_cast<uint32_t>(in[0]) << 24) | (static_cast<uint32_t>(in[1]) << 16) |
                 (static_cast<uint32_t>(in[2]) << 8) | static_cast<uint32_t>(in[3]);
    // Each output byte costs at least two bits, a flag and a one-bit rank, so this bounds n before
    // the reserve: 5 input bytes leave 8 bits, at most 4 outputs.
    if (static_cast<uint64_t>(n) * 2 > static_cast<uint64_t>(size - 4) * 8) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(n);
    BitReader reader(in + 4, size - 4);
    RecencyList list;
    while (out.size() < n) {
        uint32_t flag;
        if (!reader.GetBits(1, &flag)) return std::nullopt;
        uint8_t b;
        if (flag == 1) {
            uint32_t rank;
            // With an empty list the maximum is 0, so a rank in first place fails.
            if (!reader.GetGamma(&rank, static_cast<uint32_t>(list.Count())) || rank == 0) return std::nullopt;
            b = list.ValueAt(static_cast<int>(rank));
        } else {
            uint32_t literal;
            if (!reader.GetBits(8, &literal)) return std::nullopt;
            b = static_cast<uint8_t>(literal);
        }
        out.push_back(b);
        list.UpdateRecency(b);
    }
    return out;
}

}  // namespace reference
