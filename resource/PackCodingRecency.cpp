#include "resource/PackCoding.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "resource/PackCodingInternal.h"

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
