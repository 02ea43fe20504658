#include "resource/PackCoding.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#include <new>
#include <vector>

#include "resource/PackArchive.h"

namespace {

uint32_t GetBe32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

uint32_t RotateLeft(uint32_t v, uint32_t n) {
    n &= 31;
    return n == 0 ? v : (v << n) | (v >> (32 - n));
}

// A buffer of size bytes and a NUL after them. A stage that writes every
// byte of what it returns asks for it uncleared, so that a large buffer is
// not cleared first only to be overwritten.
bool NewStageBuffer(StageBuffer* buffer, uint64_t size, bool cleared) {
    buffer->bytes.reset();
    buffer->size = 0;
    if (size > kMaxResourceSize) return false;
    const size_t bytes = static_cast<size_t>(size) + 1;
    auto* p = static_cast<uint8_t*>(cleared ? std::calloc(bytes, 1) : std::malloc(bytes));
    if (p == nullptr) return false;
    p[size] = 0;
    buffer->bytes.reset(p);
    buffer->size = static_cast<uint32_t>(size);
    return true;
}

}  // namespace

bool AllocateStageBuffer(StageBuffer* buffer, uint64_t size) { return NewStageBuffer(buffer, size, true); }

// ---- Scramble ---------------------------------------------------------------

uint32_t ScrambleInitialKey(uint32_t wordCount) { return 0x3C6EF372u ^ (wordCount * 0x9E3779B1u); }

uint32_t ScrambleNextKey(uint32_t key, uint32_t plainWord) {
    return RotateLeft(key, plainWord & 31) ^ (plainWord + 0x7F4A7C15u);
}

namespace {

// One word of the walk in place: the stored word at p becomes the plain one.
inline void DescrambleWord(uint8_t* p, uint32_t& key) {
    uint32_t stored;
    std::memcpy(&stored, p, 4);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    stored = __builtin_bswap32(stored);
#endif
    const uint32_t plain = stored ^ key;
    key = ScrambleNextKey(key, plain);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    const uint32_t out = __builtin_bswap32(plain);
#else
    const uint32_t out = plain;
#endif
    std::memcpy(p, &out, 4);
}

// How far ahead of the walk its cache lines are fetched.
constexpr ptrdiff_t kDescramblePrefetch = 4096;

}  // namespace

void DescrambleDwords(uint8_t* data, uint32_t size) {
    // Each key depends on the word before it, so the walk is one chain of an
    // XOR, a rotation and an XOR per word (three cycles), which no wider
    // arithmetic shortens. What the chain leaves to spare goes to memory:
    // the lines a few kilobytes ahead are fetched for writing while the
    // chain runs, so that a large buffer walks as fast as one in the cache.
    const uint32_t words = size / 4;
    uint32_t key = ScrambleInitialKey(words);
    uint8_t* p = data;
    uint8_t* const end = data + 4 * static_cast<size_t>(words);
    while (end - p >= 64) {
        if (end - p > kDescramblePrefetch) __builtin_prefetch(p + kDescramblePrefetch, 1, 3);
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i) DescrambleWord(p + 4 * i, key);
        p += 64;
    }
    for (; p != end; p += 4) DescrambleWord(p, key);
}

// ---- Recency ----------------------------------------------------------------

uint64_t BitReader::Peek64(size_t pos) const {
    size_t byte = pos >> 3;
    uint64_t v = 0;
    for (size_t i = 0; i < 8; ++i) v = (v << 8) | (byte + i < size_ ? data_[byte + i] : 0u);
    unsigned shift = static_cast<unsigned>(pos & 7);
    if (shift != 0) {
        uint64_t next = byte + 8 < size_ ? data_[byte + 8] : 0u;
        v = (v << shift) | (next >> (8 - shift));
    }
    return v;
}

bool BitReader::GetBits(int k, uint32_t* value) {
    if (k < 0 || k > 32) return false;
    if (bitPos_ + static_cast<size_t>(k) > size_ * 8) return false;
    *value = k == 0 ? 0u : static_cast<uint32_t>(Peek64(bitPos_) >> (64 - k));
    bitPos_ += static_cast<size_t>(k);
    return true;
}

bool BitReader::GetGamma(uint32_t* value, uint32_t maxValue) {
    // The zeros before the one bit; bits past the end read as 0, so a one
    // bit that is found lies within the input.
    uint64_t ahead = Peek64(bitPos_);
    if (ahead == 0) return false;
    int zeros = __builtin_clzll(ahead);
    if (zeros > 31) return false;
    size_t length = 2 * static_cast<size_t>(zeros) + 1;
    if (bitPos_ + length > size_ * 8) return false;
    uint32_t v = static_cast<uint32_t>(Peek64(bitPos_ + static_cast<size_t>(zeros)) >> (63 - zeros));
    if (v > maxValue) return false;
    bitPos_ += length;
    *value = v;
    return true;
}

int RecencyList::RankOf(uint8_t v) const {
    Word hits = Matches(values_, v, count_);
    if (hits == 0) return 0;
    uint64_t low = static_cast<uint64_t>(hits);
    int bit = low != 0 ? __builtin_ctzll(low) : 64 + __builtin_ctzll(static_cast<uint64_t>(hits >> 64));
    return bit / 8 + 1;
}

void RecencyList::UpdateRecency(uint8_t v) {
    int rank = RankOf(v);
    if (rank != 0) {
        values_ = MoveToFront(values_, rank - 1);
        return;
    }
    // Every value moves one rank down; one pushed to rank 16 falls out.
    values_ = (values_ << 8) | v;
    if (count_ < kCapacity) ++count_;
}

namespace {

// The recency stage's items decoded from the stream's next bits: an item (a
// flag bit, then 8 literal bits or the gamma code of a rank) takes at most 9
// bits when its rank is at most 15, and a larger rank is never in the list.
// An item is described by 13 bits: bits 0-7 the literal (0 for a rank), bits
// 8-12 the list index that moves to the front (rank - 1), or 16 for a
// literal, which moves every value down. A gamma code of four zeros or more
// stands for rank 16 (index 15), which no list holds.
constexpr uint32_t kRecencyLiteralIndex = 16;

struct RecencyItem {
    uint32_t length;
    uint32_t description;
};

// The item at the top of the 9 bits peek.
constexpr RecencyItem DecodeRecencyItem(uint32_t peek) {
    uint32_t rest = peek & 0xFF;
    if ((peek & 0x100) == 0) return {9, rest | (kRecencyLiteralIndex << 8)};
    uint32_t zeros = 0;
    while (zeros < 4 && (rest & (0x80u >> zeros)) == 0) ++zeros;
    if (zeros == 4) return {9, 15u << 8};
    uint32_t rank = rest >> (7 - 2 * zeros);
    return {2 + 2 * zeros, (rank - 1) << 8};
}

// One item per entry, from the next 9 bits: bits 0-3 its length, bits 8-20
// its description.
struct RecencyItemTable {
    uint32_t entries[512];
};

constexpr RecencyItemTable MakeRecencyItemTable() {
    RecencyItemTable t{};
    for (uint32_t peek = 0; peek < 512; ++peek) {
        RecencyItem item = DecodeRecencyItem(peek);
        t.entries[peek] = item.length | (item.description << 8);
    }
    return t;
}

constexpr RecencyItemTable kRecencyItems = MakeRecencyItemTable();

// An item's length from its first 4 bits, 4 bits per value: 9 for a literal
// (0xxx), 2 + 2z for the gamma code of z zeros (11xx, 101x, 1001, 10001);
// 1000 gives 8, which is wrong only for a code of four zeros or more, whose
// rank fails anyway. It takes a shift of a constant rather than a load, so
// that the next item's position is known sooner.
constexpr uint64_t MakeRecencyLengths() {
    uint64_t lengths = 0;
    for (uint64_t top = 0; top < 16; ++top) {
        uint64_t length = top < 8 ? 9 : top >= 12 ? 2 : top >= 10 ? 4 : top == 9 ? 6 : 8;
        lengths |= length << (4 * top);
    }
    return lengths;
}
constexpr uint64_t kRecencyLengths = MakeRecencyLengths();

inline uint64_t LoadBe64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return __builtin_bswap64(v);
}

// The 9 bits from bit position pos on, reading no byte past the input's
// end; bits past it read as 0.
inline uint32_t RecencyPeekAtEnd(const uint8_t* bits, size_t bytes, uint64_t pos) {
    const size_t byte = pos >> 3;
    uint32_t two = byte < bytes ? static_cast<uint32_t>(bits[byte]) << 8 : 0u;
    if (byte + 1 < bytes) two |= bits[byte + 1];
    return ((two << (pos & 7)) >> 7) & 0x1FF;
}

inline uint32_t RecencyEntryAtEnd(const uint8_t* bits, size_t bytes, uint64_t pos) {
    return kRecencyItems.entries[RecencyPeekAtEnd(bits, bytes, pos)];
}

// The list in a 128-bit integer (as RecencyList), for every processor.
struct PortableRecencyList {
    using Word = RecencyList::Word;
    Word list = 0;
    uint32_t count = 0;
    bool bad = false;
    bool Valid() const { return !bad; }
    [[gnu::always_inline]] void Item(uint32_t description, uint8_t* o) {
        const uint32_t index = (description >> 8) & 31;
        const bool literal = index == kRecencyLiteralIndex;
        // A rank above the count names no value.
        bad |= index - count < 16 - count;
        const uint8_t v = literal ? static_cast<uint8_t>(description) : static_cast<uint8_t>(list >> (8 * (index & 15)));
        const Word hits = literal ? RecencyList::Matches(list, v, static_cast<int>(count)) : Word(0);
        if (hits != 0) [[unlikely]] {
            // A literal that the list holds moves to the front from where it
            // is, as a rank would; the stage's writer never makes one.
            uint64_t lo = static_cast<uint64_t>(hits);
            int bit = lo != 0 ? __builtin_ctzll(lo) : 64 + __builtin_ctzll(static_cast<uint64_t>(hits >> 64));
            list = RecencyList::MoveToFront(list, bit / 8);
        } else {
            const Word front = RecencyList::LowBytes(static_cast<int>(index) + 1);
            list = (list & ~front) | ((list << 8) & front) | v;
            count += literal && count < RecencyList::kCapacity;
        }
        *o = v;
    }
};

bool RecencyDecodePlain(const uint8_t* bits, size_t bytes, uint8_t* o, uint8_t* const oEnd) {
    const uint64_t totalBits = static_cast<uint64_t>(bytes) * 8;
    uint64_t pos = 0;
    PortableRecencyList list;
    // Six items of at most 9 bits each from one load of 64 bits, which holds
    // at least 57 bits from the position on; the load needs 8 input bytes.
    while (oEnd - o >= 6 && (pos >> 3) + 8 <= bytes) {
        uint64_t window = LoadBe64(bits + (pos >> 3)) << (pos & 7);
        for (int k = 0; k < 6; ++k) {
            const uint32_t e = kRecencyItems.entries[window >> 55];
            const uint32_t length = (kRecencyLengths >> ((window >> 60) * 4)) & 15;
            window <<= length;
            pos += length;
            list.Item(e >> 8, o++);
        }
        if (!list.Valid()) return false;
    }
    // The rest one item at a time; an item that reaches past the end fails.
    while (o != oEnd) {
        const uint32_t e = RecencyEntryAtEnd(bits, bytes, pos);
        pos += e & 15;
        if (pos > totalBits) return false;
        list.Item(e >> 8, o++);
        if (!list.Valid()) return false;
    }
    return true;
}

}  // namespace

#if defined(__x86_64__) || defined(__i386__)
namespace {

#define SORVANE_SSSE3 __attribute__((target("ssse3,bmi,bmi2")))

// The list in one SSE register, rank k in byte k - 1: moving the value at
// index i to the front (or every value down, for a literal) is one byte
// shuffle, so that an item costs the same whatever its rank, without a
// branch on the data. The bytes past the count hold nothing.
struct alignas(16) RecencyShuffles {
    uint8_t lanes[17][16];
};

constexpr RecencyShuffles MakeRecencyShuffles() {
    RecencyShuffles t{};
    for (int i = 0; i < 17; ++i)
        for (int k = 0; k < 16; ++k) {
            int from = k == 0 ? i : (k <= i ? k - 1 : k);
            // A literal's byte 0 is cleared for the literal to go in.
            t.lanes[i][k] = static_cast<uint8_t>(i == 16 && k == 0 ? 0x80 : from);
        }
    return t;
}

alignas(16) constexpr RecencyShuffles kRecencyShuffles = MakeRecencyShuffles();

// The items for the SSSE3 decoder, from the next 9 bits, with what its list
// needs ready to use: bits 0-7 the literal (0 for a rank); bit 12 set for a
// literal; bits 16-31 the held indexes a literal is looked for among (all
// 15 for a literal, none for a rank); bits 32-47 the held index a rank needs
// (bit rank - 1; bit 15 for rank 16, which is never held); bits 48-56 the
// byte offset of the item's row of shuffles.
struct RecencySimdItemTable {
    uint64_t entries[512];
};

constexpr RecencySimdItemTable MakeRecencySimdItemTable() {
    RecencySimdItemTable t{};
    for (uint32_t peek = 0; peek < 512; ++peek) {
        RecencyItem item = DecodeRecencyItem(peek);
        uint64_t index = item.description >> 8;
        bool literal = index == kRecencyLiteralIndex;
        t.entries[peek] = (item.description & 0xFF) | (uint64_t{literal} << 12) |
                          (uint64_t{literal ? 0x7FFFu : 0u} << 16) | (uint64_t{literal ? 0u : 1u << index} << 32) |
                          ((index * 16) << 48);
    }
    return t;
}

constexpr RecencySimdItemTable kRecencySimdItems = MakeRecencySimdItemTable();

struct Ssse3RecencyList {
    __m128i list;
    // Bit i (0 to 14) set when the list holds index i.
    uint32_t held = 0;
    SORVANE_SSSE3 Ssse3RecencyList() : list(_mm_setzero_si128()) {}
    // Decodes the item of an entry of kRecencySimdItems into *o; false when
    // its rank names no value.
    [[gnu::always_inline]] SORVANE_SSSE3 inline bool Item(uint64_t e, uint8_t* o) {
        const uint32_t literal = static_cast<uint32_t>(e >> 12) & 1;
        const uint32_t lookedFor = static_cast<uint32_t>(e >> 16) & 0xFFFF;
        const uint32_t needed = static_cast<uint32_t>(e >> 32) & 0xFFFF;
        const __m128i before = list;
        const __m128i shuffle =
            _mm_load_si128(reinterpret_cast<const __m128i*>(&kRecencyShuffles.lanes[0][0] + (e >> 48)));
        list = _mm_or_si128(_mm_shuffle_epi8(before, shuffle), _mm_cvtsi32_si128(static_cast<int>(e & 0xFF)));
        const __m128i same = _mm_cmpeq_epi8(before, _mm_shuffle_epi8(list, _mm_setzero_si128()));
        const uint32_t found = static_cast<uint32_t>(_mm_movemask_epi8(same)) & held & lookedFor;
        const uint32_t notHeld = needed & ~(held & 0x7FFFu);
        if ((found | notHeld) != 0) [[unlikely]] {
            if (notHeld != 0) return false;
            // A literal that the list already holds moves to the front from
            // where it is, as a rank would; the stage's writer never makes
            // one.
            list = _mm_shuffle_epi8(
                before, _mm_load_si128(reinterpret_cast<const __m128i*>(kRecencyShuffles.lanes[__builtin_ctz(found)])));
        } else {
            // The bits above the 15th mean nothing; they are masked where
            // held is read, which keeps them off the chain from one item to
            // the next.
            held = (held << literal) | literal;
        }
        *o = static_cast<uint8_t>(_mm_cvtsi128_si32(list));
        return true;
    }
};

// Once the list holds 15 values it stays full, and an item needs no count:
// only a literal the list holds (which the writer never makes) and rank 16
// (which no list holds) are out of the ordinary. The full-list loop decodes
// six items with no branch on them and checks the group once at its end; a
// group that had one of those is decoded again item by item.
//
// Both show as a front byte that appears again in the list after the move:
// a held literal because it is then also where it was, rank 16 because its
// row copies byte 0 into every byte. In a full list byte 15 is a spare: a
// literal pushes the oldest value there, a rank move leaves it. Once it
// holds a value that no rank holds (the list is given one when it becomes
// full), it keeps holding one, since a literal that pushes a value out was
// not in the list; so an ordinary move leaves 16 distinct bytes and never
// sends a group to the slow path.
//
// Per item (the next 9 bits) 32 bytes: the shuffle of its move, then the
// literal in byte 0 (0 for a rank) and zeros, both ready as operands of the
// move. An entry sits at twice the first 13 bits with the last 4 cleared,
// an offset that the pair's length lookup has already shifted out.
struct alignas(64) RecencyFullItemTable {
    uint8_t entries[512][32];
};

constexpr RecencyFullItemTable MakeRecencyFullItemTable() {
    RecencyFullItemTable t{};
    for (uint32_t peek = 0; peek < 512; ++peek) {
        RecencyItem item = DecodeRecencyItem(peek);
        const uint32_t index = item.description >> 8;
        // Rank 16 (row 15) copies byte 0 into every byte instead, so that it
        // always shows.
        for (int k = 0; k < 16; ++k) t.entries[peek][k] = index == 15 ? 0 : kRecencyShuffles.lanes[index][k];
        t.entries[peek][16] = static_cast<uint8_t>(item.description);
    }
    return t;
}

alignas(64) constexpr RecencyFullItemTable kRecencyFullItems = MakeRecencyFullItemTable();

// The length of two items together from their first 13 bits (the first
// item's 9 at most, then the second's first 4), so that the position moves
// on by one load per two items. An item of rank 16 or more is given a wrong
// length; its group fails anyway.
struct RecencyPairLengthTable {
    uint8_t lengths[8192];
};

constexpr RecencyPairLengthTable MakeRecencyPairLengthTable() {
    RecencyPairLengthTable t{};
    for (uint32_t top = 0; top < 8192; ++top) {
        const uint32_t first = (kRecencyLengths >> ((top >> 9) * 4)) & 15;
        const uint32_t second = (kRecencyLengths >> (((top << first) >> 9 & 15) * 4)) & 15;
        t.lengths[top] = static_cast<uint8_t>(first + second);
    }
    return t;
}

alignas(64) constexpr RecencyPairLengthTable kRecencyPairLengths = MakeRecencyPairLengthTable();

// The length of an item from its first 9 bits, where the second item of a
// pair starts.
struct alignas(64) RecencyItemLengthTable {
    uint8_t lengths[512];
};

constexpr RecencyItemLengthTable MakeRecencyItemLengthTable() {
    RecencyItemLengthTable t{};
    for (uint32_t peek = 0; peek < 512; ++peek) t.lengths[peek] = static_cast<uint8_t>(DecodeRecencyItem(peek).length);
    return t;
}

alignas(64) constexpr RecencyItemLengthTable kRecencyItemLengths = MakeRecencyItemLengthTable();

// A full list with a spare byte 15 that no rank holds.
SORVANE_SSSE3 __m128i WithDistinctSpare(__m128i list) {
    alignas(16) uint8_t bytes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes), list);
    // 15 values leave one of 0..15 free.
    uint8_t spare = 0;
    while (std::find(bytes, bytes + 15, spare) != bytes + 15) ++spare;
    bytes[15] = spare;
    return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
}

// The move of the item whose first 13 bits are top; the list's front is the
// output byte, stored as the first of a 4-byte store that the next one
// overwrites.
[[gnu::always_inline]] SORVANE_SSSE3 inline void RecencyFullItemMove(uint64_t top, __m128i& list, __m128i& repeats,
                                                                    uint8_t* o) {
    const uint8_t* e = &kRecencyFullItems.entries[0][0] + 2 * (top & ~uint64_t{15});
    list = _mm_or_si128(_mm_shuffle_epi8(list, _mm_load_si128(reinterpret_cast<const __m128i*>(e))),
                        _mm_load_si128(reinterpret_cast<const __m128i*>(e + 16)));
    repeats = _mm_or_si128(repeats, _mm_cmpeq_epi8(list, _mm_shuffle_epi8(list, _mm_setzero_si128())));
    _mm_storeu_si32(o, list);
}

// Six items of a full list (with its spare) from the top of window (at
// least 56 bits: three pairs of at most 18); o needs 9 bytes of room.
// window moves past them and used counts their bits. False when the group
// had an item out of the ordinary; list, window and the output are then to
// be taken back.
[[gnu::always_inline]] SORVANE_SSSE3 inline bool RecencyFullGroup(uint64_t& window, __m128i& list, uint8_t* o,
                                                                 uint32_t& used) {
    __m128i repeats = _mm_setzero_si128();
    uint32_t total = 0;
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
        const uint64_t top = window >> 51;
        const uint32_t both = kRecencyPairLengths.lengths[top];
        const uint64_t second = window << kRecencyItemLengths.lengths[window >> 55];
        RecencyFullItemMove(top, list, repeats, o + 2 * k);
        RecencyFullItemMove(second >> 51, list, repeats, o + 2 * k + 1);
        window <<= both;
        total += both;
    }
    used = total;
    // Byte 0 always equals itself.
    return (_mm_movemask_epi8(repeats) & 0xFFFE) == 0;
}

// Groups of a full list (with its spare) from bit position pos while the
// input holds 8 bytes for the next refill and the output 10 bytes of room;
// stops before a group out of the ordinary. Returns the position reached.
// The input needs 8 bytes from pos / 8 on.
//
// The bits come through a 64-bit buffer whose top `avail` bits are the next
// ones (56 to 63 after a refill). A refill ORs the 8 bytes from the next
// whole byte in under them and moves on by the whole bytes that fitted, so
// the address of a load is known a group before its bits are needed and the
// load stays off the chain from one item to the next. Below the counted bits
// the buffer holds the stream's own next bits or zeros, so the OR keeps them.
[[gnu::always_inline]] SORVANE_SSSE3 inline uint64_t RecencyFullRun(const uint8_t* bits, size_t bytes, uint64_t pos,
                                                                   __m128i& list, uint8_t*& o, uint8_t* const oEnd) {
    size_t next = static_cast<size_t>(pos >> 3);
    uint64_t window = LoadBe64(bits + next) << (pos & 7);
    uint32_t avail = 56 - static_cast<uint32_t>(pos & 7);
    next += 7;
    uint8_t* out = o;
    __m128i values = list;
    while (next + 8 <= bytes && oEnd - out >= 10) {
        window |= LoadBe64(bits + next) >> avail;
        next += (63 - avail) >> 3;
        avail |= 56;
        uint64_t moved = window;
        __m128i after = values;
        uint32_t used;
        if (!RecencyFullGroup(moved, after, out, used)) [[unlikely]]
            break;
        window = moved;
        values = after;
        avail -= used;
        out += 6;
    }
    list = values;
    o = out;
    return 8 * static_cast<uint64_t>(next) - avail;
}

// The decoding loop as RecencyDecodePlain's, with the list in an SSE
// register; a full list through RecencyFullRun. Built once for SSSE3 and
// once with the three-operand encodings of AVX, which save the register
// copies that the two-operand forms need.
[[gnu::always_inline]] SORVANE_SSSE3 inline bool RecencyDecodeSimd(const uint8_t* bits, size_t bytes, uint8_t* o,
                                                                  uint8_t* const oEnd) {
    const uint64_t totalBits = static_cast<uint64_t>(bytes) * 8;
    uint64_t pos = 0;
    Ssse3RecencyList list;
    bool spareSet = false;
    while (oEnd - o >= 6 && (pos >> 3) + 8 <= bytes) {
        if ((list.held & 0x7FFFu) == 0x7FFFu && oEnd - o >= 10) {
            if (!spareSet) {
                list.list = WithDistinctSpare(list.list);
                spareSet = true;
            }
            pos = RecencyFullRun(bits, bytes, pos, list.list, o, oEnd);
            if (oEnd - o < 6 || (pos >> 3) + 8 > bytes) break;
        }
        uint64_t window = LoadBe64(bits + (pos >> 3)) << (pos & 7);
#pragma GCC unroll 6
        for (int k = 0; k < 6; ++k) {
            const uint64_t e = kRecencySimdItems.entries[window >> 55];
            const uint32_t length = (kRecencyLengths >> ((window >> 60) * 4)) & 15;
            window <<= length;
            pos += length;
            if (!list.Item(e, o++)) return false;
        }
    }
    // The rest one item at a time; an item that reaches past the end fails.
    while (o != oEnd) {
        const uint32_t peek = RecencyPeekAtEnd(bits, bytes, pos);
        pos += kRecencyItems.entries[peek] & 15;
        if (pos > totalBits) return false;
        if (!list.Item(kRecencySimdItems.entries[peek], o++)) return false;
    }
    return true;
}

SORVANE_SSSE3 bool RecencyDecodeSsse3(const uint8_t* bits, size_t bytes, uint8_t* o, uint8_t* const oEnd) {
    return RecencyDecodeSimd(bits, bytes, o, oEnd);
}

__attribute__((target("avx2,bmi,bmi2"))) bool RecencyDecodeAvx2(const uint8_t* bits, size_t bytes, uint8_t* o,
                                                                uint8_t* const oEnd) {
    return RecencyDecodeSimd(bits, bytes, o, oEnd);
}

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
    return has;
}

bool HasAvx2() {
    static const bool has = HasSsse3() && __builtin_cpu_supports("avx2");
    return has;
}

}  // namespace
#endif

namespace {

bool RecencyDecodeImpl(const uint8_t* in, uint32_t size, StageBuffer* out, bool simd) {
    out->bytes.reset();
    out->size = 0;
    if (size < 4) return false;
    uint32_t n = GetBe32(in);
    // Every byte takes at least two bits (a rank flag and a gamma code).
    if (static_cast<uint64_t>(n) * 2 > static_cast<uint64_t>(size - 4) * 8) return false;
    StageBuffer result;
    // Both decoders write every output byte before they succeed.
    if (!NewStageBuffer(&result, n, false)) return false;
    uint8_t* o = result.bytes.get();
    bool ok;
#if defined(__x86_64__) || defined(__i386__)
    if (simd && HasAvx2())
        ok = RecencyDecodeAvx2(in + 4, size - 4, o, o + n);
    else if (simd && HasSsse3())
        ok = RecencyDecodeSsse3(in + 4, size - 4, o, o + n);
    else
#endif
        ok = RecencyDecodePlain(in + 4, size - 4, o, o + n);
    (void)simd;
    if (!ok) return false;
    *out = std::move(result);
    return true;
}

}  // namespace

bool RecencyDecode(const uint8_t* in, uint32_t size, StageBuffer* out) {
    return RecencyDecodeImpl(in, size, out, true);
}

bool RecencyDecodePortable(const uint8_t* in, uint32_t size, StageBuffer* out) {
    return RecencyDecodeImpl(in, size, out, false);
}

// ---- Range ------------------------------------------------------------------

namespace {

// The number of the 16 counts at p that are at most v (v below 0x10000);
// the counts rise, so those above v are the last lanes.
inline int CountAtMost16(const uint16_t* p, uint32_t v) {
#if defined(__SSE2__)
    // Unsigned 16-bit order through the signed compare: flip the top bits.
    const __m128i bias = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i limit = _mm_xor_si128(_mm_set1_epi16(static_cast<short>(v)), bias);
    __m128i a = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), bias);
    __m128i b = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)), bias);
    // Lanes above v, as 0xFFFF.
    __m128i above = _mm_packs_epi16(_mm_cmpgt_epi16(a, limit), _mm_cmpgt_epi16(b, limit));
    return __builtin_ctz(static_cast<unsigned>(_mm_movemask_epi8(above)) | 0x10000u);
#else
    int n = 0;
    for (int i = 0; i < 16; ++i) n += p[i] <= v;
    return n;
#endif
}

// Adds n to each of the 16 counts at p whose lane is above first (first may
// be -1: every lane).
inline void AddAbove16(uint16_t* p, int first, uint32_t n) {
#if defined(__SSE2__)
    const __m128i lanesLow = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    const __m128i lanesHigh = _mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i f = _mm_set1_epi16(static_cast<short>(first));
    const __m128i add = _mm_set1_epi16(static_cast<short>(n));
    __m128i* q = reinterpret_cast<__m128i*>(p);
    _mm_storeu_si128(q, _mm_add_epi16(_mm_loadu_si128(q), _mm_and_si128(_mm_cmpgt_epi16(lanesLow, f), add)));
    _mm_storeu_si128(q + 1, _mm_add_epi16(_mm_loadu_si128(q + 1), _mm_and_si128(_mm_cmpgt_epi16(lanesHigh, f), add)));
#else
    for (int i = first + 1; i < 16; ++i) p[i] = static_cast<uint16_t>(p[i] + n);
#endif
}

// Adds 1 to each of the 16 counts at p whose lane is above first (first may
// be -1: every lane).
inline void AddOneAbove16(uint16_t* p, int first) {
#if defined(__SSE2__)
    const __m128i lanesLow = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    const __m128i lanesHigh = _mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i f = _mm_set1_epi16(static_cast<short>(first));
    __m128i* q = reinterpret_cast<__m128i*>(p);
    // A true compare is -1 in every bit: subtracting it adds one.
    _mm_storeu_si128(q, _mm_sub_epi16(_mm_loadu_si128(q), _mm_cmpgt_epi16(lanesLow, f)));
    _mm_storeu_si128(q + 1, _mm_sub_epi16(_mm_loadu_si128(q + 1), _mm_cmpgt_epi16(lanesHigh, f)));
#else
    for (int i = first + 1; i < 16; ++i) ++p[i];
#endif
}

}  // namespace

RangeModel::RangeModel() {
    for (int s = 0; s < kSymbols; ++s) freq_[s] = 1;
    Rebuild();
}

void RangeModel::Rebuild() {
    uint32_t sum = 0;
    for (int g = 0; g < kGroups; ++g) {
        groupCum_[g] = static_cast<uint16_t>(sum);
        uint32_t inGroup = 0;
        for (int i = 0; i < 16; ++i) {
            inGroupCum_[16 * g + i] = static_cast<uint16_t>(inGroup);
            inGroup += freq_[16 * g + i];
        }
        sum += inGroup;
    }
    total_ = sum;
}

int RangeModel::FindSymbol(uint32_t v) const {
    if (v >= total_) return -1;
    // groupCum_[0] is 0 and every group's count is at least 1, so the group
    // is the number of group starts 1..16 at or below v; within it the same
    // holds for the symbols' starts (the first is 0 and always counts).
    int g = CountAtMost16(groupCum_ + 1, v);
    if (g == kGroups - 1) return kEndSymbol;
    uint32_t u = v - groupCum_[g];
    return 16 * g + CountAtMost16(inGroupCum_ + 16 * g, u) - 1;
}

void RangeModel::AddRun(int s, uint32_t repeats) {
    if (repeats == 0) return;
    int g = s >> 4;
    freq_[s] = static_cast<uint16_t>(freq_[s] + repeats);
    if (g < kGroups - 1) AddAbove16(inGroupCum_ + 16 * g, s & 15, repeats);
    AddAbove16(groupCum_ + 1, g - 1, repeats);
    total_ += repeats;
    if (total_ >= 0x10000u) {
        for (int i = 0; i < kSymbols; ++i) freq_[i] = static_cast<uint16_t>((freq_[i] >> 1) | 1u);
        Rebuild();
    }
}

void RangeModel::UpdateRangeModel(int s) {
    int g = s >> 4;
    ++freq_[s];
    if (g < kGroups - 1) AddOneAbove16(inGroupCum_ + 16 * g, s & 15);
    // groupCum_[g + 1 ..16]: the lanes of groupCum_ + 1 from g on.
    AddOneAbove16(groupCum_ + 1, g - 1);
    if (++total_ >= 0x10000u) {
        for (int i = 0; i < kSymbols; ++i) freq_[i] = static_cast<uint16_t>((freq_[i] >> 1) | 1u);
        Rebuild();
    }
}

namespace {

// range / total for every total of the model by a multiplication: with
// q = floor((2^64 - 1) / total) + 1, (range * q) >> 64 is the exact quotient
// for every 32-bit range (the error stays below 1 / total). The total rises
// by one per symbol, so the table is read in order.
const uint64_t* RangeReciprocals() {
    static const std::vector<uint64_t> table = [] {
        // Up to 0x10000: the run loop looks one total ahead.
        std::vector<uint64_t> t(0x10001, 0);
        for (uint32_t d = RangeModel::kSymbols; d <= 0x10000; ++d) t[d] = ~0ull / d + 1;
        return t;
    }();
    return table.data();
}

// The coder's registers and the input still to be read.
struct RangeCoder {
    uint32_t low;
    uint32_t range;
    uint32_t code;
    const uint8_t* next;
    const uint8_t* end;

    uint32_t Quotient(uint32_t total, const uint64_t* reciprocals) const {
        return static_cast<uint32_t>((static_cast<unsigned __int128>(range) * reciprocals[total]) >> 64);
    }
    // Shifts input into the code until the top bytes of low and low + range
    // differ and range is at least 0x10000; false when the input runs out.
    bool Normalise() {
        while ((low >> 24) == ((low + range) >> 24)) {
            if (next == end) return false;
            code = (code << 8) | *next++;
            low <<= 8;
            range <<= 8;
        }
        while (range < 0x10000u) {
            if (next == end) return false;
            range = 0x1000000u - ((low & 0xFFFFu) << 8);
            code = (code << 8) | *next++;
            low <<= 8;
        }
        return true;
    }
};

enum class RunEnd { Other, Halve, NoInput };

// Decodes the symbol s (count before it cum, its count freq, the model's
// total total) while it repeats. Its test needs no division: v < c exactly
// when code - low < r * c, as r * c never exceeds range. Stops before a
// symbol that is not s, after the one that brings the total to 0x10000,
// at the end of the output or when the input runs out. The coder goes in
// and out by value, so that the caller keeps it in registers.
struct RunResult {
    RangeCoder coder;
    uint8_t* out;
    RunEnd why;
};
//
// While no input is shifted in, range is r * freq, so the next quotient
// range / (total + 1) is (r * (freq * q)) >> 64 with q the reciprocal of
// total + 1: one multiplication from the last quotient (freq * q fits 64 bits
// as freq < total + 1). Only a shift of input needs the quotient anew.
[[gnu::noinline]] RunResult DecodeRun(RangeCoder c, uint8_t* o, uint8_t* outEnd, const uint64_t* reciprocals,
                                      uint32_t total, uint32_t cum, uint32_t freq, uint8_t s) {
    RunEnd why = RunEnd::Other;
    uint32_t r = c.Quotient(total, reciprocals);
    while (o != outEnd) {
        if ((c.code - c.low) - r * cum >= r * freq) break;
        *o++ = s;
        c.low += r * cum;
        c.range = r * freq;
        uint64_t step = static_cast<uint64_t>(freq) * reciprocals[total + 1];
        ++freq;
        if (++total == 0x10000u) {
            why = RunEnd::Halve;
            break;
        }
        if (o == outEnd) break;
        if ((c.low ^ (c.low + c.range)) < 0x1000000u || c.range < 0x10000u) {
            if (!c.Normalise()) {
                why = RunEnd::NoInput;
                break;
            }
            r = c.Quotient(total, reciprocals);
        } else {
            r = static_cast<uint32_t>((static_cast<unsigned __int128>(r) * step) >> 64);
        }
    }
    return {c, o, why};
}

}  // namespace

// Flattened: the model's lookup and update are inlined into the loop.
[[gnu::flatten]] bool RangeDecode(const uint8_t* in, uint32_t size, StageBuffer* out) {
    out->bytes.reset();
    out->size = 0;
    if (size < 8) return false;
    uint32_t n = GetBe32(in);
    // No symbol is likelier than (65536 - 256) / 65536, so every one costs
    // more than 1/180 bit: at most 1417 symbols per input byte, plus what the
    // code register's first bits hold. Together with the size cap this bounds
    // the work by the input.
    if (static_cast<uint64_t>(n) > static_cast<uint64_t>(size - 8) * 1536 + 4096) return false;
    StageBuffer result;
    if (!AllocateStageBuffer(&result, n)) return false;
    RangeCoder coder{0, 0xFFFFFFFFu, GetBe32(in + 4), in + 8, in + size};
    RangeModel model;
    uint8_t* o = result.bytes.get();
    uint8_t* const oEnd = o + n;
    const uint64_t* const reciprocals = RangeReciprocals();
    while (o != oEnd) {
        uint32_t r = coder.Quotient(model.Total(), reciprocals);
        int s = model.FindSymbol((coder.code - coder.low) / r);
        if (s < 0 || s == RangeModel::kEndSymbol) return false;
        uint32_t cum = model.Cum(s), freq = model.Freq(s);
        *o++ = static_cast<uint8_t>(s);
        coder.low += r * cum;
        coder.range = r * freq;
        model.UpdateRangeModel(s);
        if (o == oEnd) break;
        if (!coder.Normalise()) return false;
        // While the symbol holds most of the total it is tried first, and
        // the model takes the run's updates at its end.
        uint32_t total = model.Total();
        if (total < 0x10000u && model.Freq(s) * 2 > total) {
            RunResult run = DecodeRun(coder, o, oEnd, reciprocals, total, model.Cum(s), model.Freq(s),
                                      static_cast<uint8_t>(s));
            coder = run.coder;
            model.AddRun(s, static_cast<uint32_t>(run.out - o));
            o = run.out;
            if (run.why == RunEnd::NoInput) return false;
            if (run.why == RunEnd::Halve && o != oEnd && !coder.Normalise()) return false;
        }
    }
    *out = std::move(result);
    return true;
}

// ---- LZSS -------------------------------------------------------------------

// The ring is not kept as such: the output itself holds its bytes. Ring cell
// (4078 + j) mod 4096 last received output byte j, so a reference to cell p
// made while output byte j is due reads the byte `distance` = (4078 + j - p)
// mod 4096 (4096 for 0) before it, and every later byte of the reference
// the same distance back; a byte before the output's start is a cell never
// written, which holds 0.
namespace {
// A reference's two bytes: the cell in the first and the high nibble of the
// second, the length (3 to 18) in the low nibble; read while output byte j
// is due.
struct LzssReference {
    uint32_t length;
    uint32_t distance;
};
inline LzssReference ReadLzssReference(const uint8_t* p, uint32_t j) {
    const uint32_t b1 = p[0], b2 = p[1];
    const uint32_t cell = b1 | ((b2 & 0xF0u) << 4);
    LzssReference ref{(b2 & 0x0Fu) + 3, (4078u + j - cell) & 4095u};
    if (ref.distance == 0) ref.distance = 4096;
    return ref;
}
}  // namespace

bool LzssDecode(const uint8_t* in, uint32_t size, StageBuffer* out) {
    out->bytes.reset();
    out->size = 0;
    if (size < 4) return false;
    uint32_t n = GetBe32(in);
    // Seventeen input bytes give at most 8 x 18 output bytes.
    if (static_cast<uint64_t>(n) > static_cast<uint64_t>(size - 4) * 9) return false;
    StageBuffer result;
    if (!AllocateStageBuffer(&result, n)) return false;
    uint8_t* const o = result.bytes.get();
    uint32_t j = 0;
    const uint8_t* p = in + 4;
    const uint8_t* const end = in + size;
    // The fast loop runs while a whole group (a flag byte and 8 items of at
    // most 2 bytes) lies in the input and 8 x 18 bytes in the output, so it
    // checks neither; it may write up to 18 bytes beyond a reference within
    // that room, which later bytes overwrite.
    while (end - p >= 17 && n - j >= 8 * 18) {
        uint32_t flags = *p++;
        if (flags == 0xFF) {
            std::memcpy(o + j, p, 8);
            p += 8;
            j += 8;
            continue;
        }
        for (int bit = 0; bit < 8; ++bit, flags >>= 1) {
            if (flags & 1) {
                o[j++] = *p++;
                continue;
            }
            const auto [length, distance] = ReadLzssReference(p, j);
            p += 2;
            if (distance > j) {
                // Part of it reads cells never written.
                for (uint32_t i = 0; i < length; ++i, ++j) o[j] = j >= distance ? o[j - distance] : 0;
            } else if (distance >= 18) {
                std::memcpy(o + j, o + j - distance, 18);
                j += length;
            } else {
                // Overlapping: each byte may be one this reference wrote.
                const uint8_t* from = o + j - distance;
                for (uint32_t i = 0; i < length; ++i) o[j + i] = from[i];
                j += length;
            }
        }
    }
    // The rest, checking every byte.
    while (j < n && p < end) {
        uint32_t flags = *p++;
        for (int bit = 0; bit < 8 && j < n; ++bit, flags >>= 1) {
            if (flags & 1) {
                if (p >= end) break;
                o[j++] = *p++;
                continue;
            }
            if (end - p < 2) {
                p = end;
                break;
            }
            const auto [length, distance] = ReadLzssReference(p, j);
            p += 2;
            for (uint32_t i = 0; i < length && j < n; ++i, ++j) o[j] = j >= distance ? o[j - distance] : 0;
        }
    }
    if (j < n) return false;
    *out = std::move(result);
    return true;
}

// ---- Inverse Burrows-Wheeler ------------------------------------------------

namespace {

// The walk's table: entry k holds T[k] (the row that follows row k) in bits
// 8-30 and the block's byte of that row in bits 0-7, so that one load gives
// both the next row and its output byte. Bit 31 marks the rows where the
// pieces of a split walk start. Rows fit 23 bits (blocks of at most 2^23).
constexpr uint32_t kRowMask = 0x7FFFFFu;
constexpr uint32_t kPieceStart = 0x80000000u;
static_assert(kMaxBwtBlock <= kRowMask + 1);

struct WalkTable {
    uint32_t* entries = nullptr;
    ~WalkTable() { std::free(entries); }
};

// Below this size the table sits in the caches and one walk is fastest.
constexpr uint32_t kSplitWalkMin = 1u << 18;

// A block too large for the caches costs a memory access per byte, each
// depending on the one before. The walk is therefore cut at marked rows into
// pieces that are walked side by side, so that many accesses are under way
// at once. Each piece runs from its start row up to the next marked row; it
// does not know where its bytes go, so they are collected in chunks, and
// once every piece has ended the pieces are joined in walk order from the
// piece that begins at the first row. The pieces are disjoint stretches of
// the table's cycles, so all of them together take at most m steps.
bool SplitWalk(uint32_t* table, const uint8_t* block, uint32_t m, uint32_t firstRow, uint8_t* o) {
    constexpr int kLanes = 16;
    constexpr uint32_t kChunk = 4096;
    const uint32_t pieces = std::max<uint32_t>(kLanes, m >> 14);
    // Start rows: the walk's first row, then rows spread over the block.
    std::vector<uint32_t> starts;
    std::vector<uint32_t> pieceLength, pieceNext, pieceFirstChunk;
    std::vector<uint32_t> chunkNext;
    std::vector<uint8_t> pool;
    try {
        starts.reserve(pieces);
        starts.push_back(firstRow);
        for (uint32_t k = 1; k < pieces; ++k) {
            uint32_t row = static_cast<uint32_t>(static_cast<uint64_t>(m) * k / pieces);
            if (row != firstRow) starts.push_back(row);
        }
        size_t chunks = m / kChunk + starts.size() + 1;
        pieceLength.assign(starts.size(), 0);
        pieceNext.assign(starts.size(), 0);
        pieceFirstChunk.assign(starts.size(), 0);
        chunkNext.assign(chunks, 0);
        pool.resize(chunks * kChunk);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (uint32_t row : starts) table[row] |= kPieceStart;
    // The piece of each start row, found by a search over the sorted rows.
    std::vector<std::pair<uint32_t, uint32_t>> byRow;
    try {
        byRow.reserve(starts.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (uint32_t i = 0; i < starts.size(); ++i) byRow.emplace_back(starts[i], i);
    std::sort(byRow.begin(), byRow.end());
    auto pieceOf = [&](uint32_t row) {
        auto it = std::lower_bound(byRow.begin(), byRow.end(), std::make_pair(row, 0u));
        return it->second;
    };

    struct Lane {
        uint32_t entry;
        uint8_t* write;
        uint8_t* chunkEnd;
        uint32_t chunk;
        uint32_t piece;
        uint32_t length;
        bool active;
    };
    Lane lanes[kLanes] = {};
    uint32_t nextPiece = 0;
    uint32_t nextChunk = 0;
    auto takeChunk = [&](Lane& lane) {
        uint32_t c = nextChunk++;
        lane.chunk = c;
        lane.write = pool.data() + static_cast<size_t>(c) * kChunk;
        lane.chunkEnd = lane.write + kChunk;
        return c;
    };
    auto startPiece = [&](Lane& lane) {
        if (nextPiece == starts.size()) {
            lane.active = false;
            return;
        }
        lane.piece = nextPiece++;
        uint32_t row = starts[lane.piece];
        pieceFirstChunk[lane.piece] = takeChunk(lane);
        *lane.write++ = block[row];
        lane.length = 1;
        lane.entry = table[row];
        lane.active = true;
    };
    int active = 0;
    for (Lane& lane : lanes) {
        startPiece(lane);
        active += lane.active;
    }
    while (active > 0) {
        for (Lane& lane : lanes) {
            if (!lane.active) continue;
            uint32_t row = (lane.entry >> 8) & kRowMask;
            uint32_t following = table[row];
            if (following & kPieceStart) {
                pieceLength[lane.piece] = lane.length;
                pieceNext[lane.piece] = pieceOf(row);
                startPiece(lane);
                active -= !lane.active;
                continue;
            }
            if (lane.write == lane.chunkEnd) {
                uint32_t previous = lane.chunk;
                chunkNext[previous] = takeChunk(lane);
            }
            *lane.write++ = static_cast<uint8_t>(lane.entry);
            ++lane.length;
            lane.entry = following;
        }
    }
    for (uint32_t row : starts) table[row] &= ~kPieceStart;

    // Join the pieces from the first row's piece until the walk comes back
    // to it or m bytes are out. A walk that returns to its first row early
    // (a table of several cycles) repeats from the start, as walking on
    // would.
    uint32_t done = 0;
    uint32_t piece = 0;
    do {
        uint32_t left = pieceLength[piece];
        uint32_t chunk = pieceFirstChunk[piece];
        while (left > 0 && done < m) {
            uint32_t take = std::min({left, kChunk, m - done});
            std::memcpy(o + done, pool.data() + static_cast<size_t>(chunk) * kChunk, take);
            done += take;
            left -= take;
            chunk = chunkNext[chunk];
        }
        piece = pieceNext[piece];
    } while (piece != 0 && done < m);
    for (uint32_t j = done; j < m; ++j) o[j] = o[j - done];
    return true;
}

}  // namespace

bool InverseBwt(const uint8_t* in, uint32_t size, StageBuffer* out) {
    out->bytes.reset();
    out->size = 0;
    if (size < 4) return false;
    uint32_t m = size - 4;
    if (m > kMaxBwtBlock) return false;
    uint32_t idx = GetBe32(in + m);
    if (m > 0 && idx >= m) return false;
    StageBuffer result;
    if (!AllocateStageBuffer(&result, m)) return false;
    if (m == 0) {
        *out = std::move(result);
        return true;
    }
    WalkTable table;
    table.entries = static_cast<uint32_t*>(std::malloc(static_cast<size_t>(m) * sizeof(uint32_t)));
    if (table.entries == nullptr) return false;
    uint32_t* t = table.entries;
    // T[k] is the position of the block's k-th byte in sorted order, equal
    // bytes keeping their order.
    uint32_t start[256] = {};
    for (uint32_t i = 0; i < m; ++i) ++start[in[i]];
    uint32_t sum = 0;
    for (int c = 0; c < 256; ++c) {
        uint32_t count = start[c];
        start[c] = sum;
        sum += count;
    }
    for (uint32_t i = 0; i < m; ++i) {
        uint8_t c = in[i];
        t[start[c]++] = (i << 8) | c;
    }
    uint8_t* o = result.bytes.get();
    uint32_t firstRow = (t[idx] >> 8) & kRowMask;
    if (m < kSplitWalkMin) {
        uint32_t e = t[idx];
        for (uint32_t j = 0; j < m; ++j) {
            o[j] = static_cast<uint8_t>(e);
            e = t[(e >> 8) & kRowMask];
        }
    } else if (!SplitWalk(t, in, m, firstRow, o)) {
        return false;
    }
    *out = std::move(result);
    return true;
}

// ---- The fixed order ----------------------------------------------------------

bool UndoCodingStages(uint32_t flags, StageBuffer* buffer, uint32_t contentSize) {
    if (contentSize > buffer->size) return false;
    if (flags & PackCoding::Scramble) DescrambleDwords(buffer->bytes.get(), contentSize);
    using Decoder = bool (*)(const uint8_t*, uint32_t, StageBuffer*);
    static const struct {
        uint32_t bit;
        Decoder decode;
    } kStages[] = {{PackCoding::Recency, RecencyDecode},
                   {PackCoding::Range, RangeDecode},
                   {PackCoding::Lzss, LzssDecode},
                   {PackCoding::Bwt, InverseBwt}};
    uint32_t current = contentSize;
    for (const auto& stage : kStages) {
        if ((flags & stage.bit) == 0) continue;
        StageBuffer next;
        if (!stage.decode(buffer->bytes.get(), current, &next)) return false;
        *buffer = std::move(next);
        current = buffer->size;
    }
    return true;
}
