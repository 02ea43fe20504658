#include "resource/PackCoding.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

#include "resource/PackCodingInternal.h"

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
    // Every byte of the output is written before the decoding succeeds, so
    // the buffer is not cleared first.
    StageBuffer result;
    if (!NewStageBuffer(&result, n, false)) return false;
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
