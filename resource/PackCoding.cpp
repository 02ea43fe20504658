#include "resource/PackCoding.h"

#include <cstring>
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

// Appends decoded bytes to a stage's output, never beyond its declared size.
struct DecodedOutput {
    uint8_t* bytes;
    uint32_t size;
    uint32_t written = 0;
    bool Full() const { return written >= size; }
    void PutDecodedByte(uint8_t b) {
        if (written < size) bytes[written++] = b;
    }
};

}  // namespace

bool AllocateStageBuffer(StageBuffer* buffer, uint64_t size) {
    buffer->bytes.reset();
    buffer->size = 0;
    if (size >= 0xFFFFFFFFull) return false;
    auto* p = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size) + 1, 1));
    if (p == nullptr) return false;
    buffer->bytes.reset(p);
    buffer->size = static_cast<uint32_t>(size);
    return true;
}

// ---- Scramble ---------------------------------------------------------------

uint32_t ScrambleInitialKey(uint32_t wordCount) { return 0x3C6EF372u ^ (wordCount * 0x9E3779B1u); }

uint32_t ScrambleNextKey(uint32_t key, uint32_t plainWord) {
    return RotateLeft(key, plainWord & 31) ^ (plainWord + 0x7F4A7C15u);
}

void DescrambleDwords(uint8_t* data, uint32_t size) {
    uint32_t words = size / 4;
    uint32_t key = ScrambleInitialKey(words);
    for (uint32_t i = 0; i < words; ++i) {
        uint8_t* p = data + 4 * static_cast<size_t>(i);
        uint32_t stored = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                          (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
        uint32_t plain = stored ^ key;
        p[0] = static_cast<uint8_t>(plain);
        p[1] = static_cast<uint8_t>(plain >> 8);
        p[2] = static_cast<uint8_t>(plain >> 16);
        p[3] = static_cast<uint8_t>(plain >> 24);
        key = ScrambleNextKey(key, plain);
    }
}

// ---- Recency ----------------------------------------------------------------

bool BitReader::GetBits(int k, uint32_t* value) {
    if (k < 0 || k > 32) return false;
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

bool BitReader::GetGamma(uint32_t* value, uint32_t maxValue) {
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

int RecencyList::RankOf(uint8_t v) const {
    for (int i = 0; i < count_; ++i)
        if (values_[i] == v) return i + 1;
    return 0;
}

void RecencyList::UpdateRecency(uint8_t v) {
    int rank = RankOf(v);
    // Every value newer than v (or every value when v is new) moves one rank
    // down; v becomes rank 1. A value pushed to rank 16 falls out.
    int shift = rank != 0 ? rank - 1 : count_;
    std::memmove(values_ + 1, values_, static_cast<size_t>(shift));
    values_[0] = v;
    if (rank == 0 && count_ < kCapacity) ++count_;
}

bool RecencyDecode(const uint8_t* in, uint32_t size, StageBuffer* out) {
    out->bytes.reset();
    out->size = 0;
    if (size < 4) return false;
    uint32_t n = GetBe32(in);
    // Every byte takes at least two bits (a rank flag and a gamma code).
    if (static_cast<uint64_t>(n) * 2 > static_cast<uint64_t>(size - 4) * 8) return false;
    StageBuffer result;
    if (!AllocateStageBuffer(&result, n)) return false;
    BitReader reader(in + 4, size - 4);
    RecencyList list;
    DecodedOutput output{result.bytes.get(), n};
    while (!output.Full()) {
        uint32_t flag;
        if (!reader.GetBits(1, &flag)) return false;
        uint8_t b;
        if (flag == 1) {
            uint32_t rank;
            if (!reader.GetGamma(&rank, static_cast<uint32_t>(list.Count())) || rank == 0) return false;
            b = list.ValueAt(static_cast<int>(rank));
        } else {
            uint32_t literal;
            if (!reader.GetBits(8, &literal)) return false;
            b = static_cast<uint8_t>(literal);
        }
        output.PutDecodedByte(b);
        list.UpdateRecency(b);
    }
    *out = std::move(result);
    return true;
}

// ---- Range ------------------------------------------------------------------

RangeModel::RangeModel() {
    for (int s = 0; s < kSymbols; ++s) freq_[s] = 1;
    for (int k = 0; k <= kSymbols; ++k) cum_[k] = static_cast<uint32_t>(k);
}

int RangeModel::FindSymbol(uint32_t v) const {
    if (v >= Total()) return -1;
    // Every frequency is at least 1, so the cumulative counts rise strictly
    // and the symbol is the last s with cum[s] <= v.
    int lo = 0, hi = kSymbols - 1;
    while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if (cum_[mid] <= v)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

void RangeModel::UpdateRangeModel(int s) {
    ++freq_[s];
    for (int k = s + 1; k <= kSymbols; ++k) ++cum_[k];
    if (cum_[kSymbols] >= 0x10000u) {
        for (int i = 0; i < kSymbols; ++i) freq_[i] = (freq_[i] >> 1) | 1u;
        cum_[0] = 0;
        for (int i = 0; i < kSymbols; ++i) cum_[i + 1] = cum_[i] + freq_[i];
    }
}

bool RangeDecode(const uint8_t* in, uint32_t size, StageBuffer* out) {
    out->bytes.reset();
    out->size = 0;
    if (size < 8) return false;
    uint32_t n = GetBe32(in);
    // No symbol is likelier than (65536 - 256) / 65536, so every one costs
    // more than 1/180 bit: at most 1417 symbols per input byte, plus what the
    // code register's first bits hold.
    if (static_cast<uint64_t>(n) > static_cast<uint64_t>(size - 8) * 1536 + 4096) return false;
    StageBuffer result;
    if (!AllocateStageBuffer(&result, n)) return false;
    uint32_t code = GetBe32(in + 4);
    size_t pos = 8;
    uint32_t low = 0;
    uint32_t range = 0xFFFFFFFFu;
    RangeModel model;
    DecodedOutput output{result.bytes.get(), n};
    auto nextByte = [&](uint32_t* b) {
        if (pos >= size) return false;
        *b = in[pos++];
        return true;
    };
    while (!output.Full()) {
        uint32_t r = range / model.Total();
        uint32_t v = (code - low) / r;
        int s = model.FindSymbol(v);
        if (s < 0 || s == RangeModel::kEndSymbol) return false;
        output.PutDecodedByte(static_cast<uint8_t>(s));
        low += r * model.Cum(s);
        range = r * model.Freq(s);
        model.UpdateRangeModel(s);
        if (output.Full()) break;
        while ((low >> 24) == ((low + range) >> 24)) {
            uint32_t b;
            if (!nextByte(&b)) return false;
            code = (code << 8) | b;
            low <<= 8;
            range <<= 8;
        }
        while (range < 0x10000u) {
            uint32_t b;
            if (!nextByte(&b)) return false;
            range = 0x1000000u - ((low & 0xFFFFu) << 8);
            code = (code << 8) | b;
            low <<= 8;
        }
    }
    *out = std::move(result);
    return true;
}

// ---- LZSS -------------------------------------------------------------------

bool LzssDecode(const uint8_t* in, uint32_t size, StageBuffer* out) {
    out->bytes.reset();
    out->size = 0;
    if (size < 4) return false;
    uint32_t n = GetBe32(in);
    // Seventeen input bytes give at most 8 x 18 output bytes.
    if (static_cast<uint64_t>(n) > static_cast<uint64_t>(size - 4) * 9) return false;
    StageBuffer result;
    if (!AllocateStageBuffer(&result, n)) return false;
    // The whole ring starts at zero for every member.
    uint8_t ring[4096] = {};
    uint32_t w = 4078;
    DecodedOutput output{result.bytes.get(), n};
    size_t pos = 4;
    while (!output.Full() && pos < size) {
        uint8_t flags = in[pos++];
        for (int bit = 0; bit < 8 && !output.Full(); ++bit) {
            if ((flags >> bit) & 1) {
                if (pos >= size) break;
                uint8_t b = in[pos++];
                output.PutDecodedByte(b);
                ring[w] = b;
                w = (w + 1) & 4095;
            } else {
                if (pos + 2 > size) {
                    pos = size;
                    break;
                }
                uint32_t b1 = in[pos], b2 = in[pos + 1];
                pos += 2;
                uint32_t p = b1 | ((b2 & 0xF0u) << 4);
                uint32_t length = (b2 & 0x0Fu) + 3;
                for (uint32_t i = 0; i < length && !output.Full(); ++i) {
                    uint8_t b = ring[(p + i) & 4095];
                    output.PutDecodedByte(b);
                    ring[w] = b;
                    w = (w + 1) & 4095;
                }
            }
        }
    }
    if (!output.Full()) return false;
    *out = std::move(result);
    return true;
}

// ---- Inverse Burrows-Wheeler ------------------------------------------------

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
    std::vector<uint32_t> T;
    try {
        T.resize(m);
    } catch (const std::bad_alloc&) {
        return false;
    }
    uint32_t count[256] = {};
    for (uint32_t i = 0; i < m; ++i) ++count[in[i]];
    for (int c = 1; c < 256; ++c) count[c] += count[c - 1];
    for (uint32_t i = m; i-- > 0;) T[--count[in[i]]] = i;
    uint8_t* o = result.bytes.get();
    uint32_t p = T[idx];
    for (uint32_t j = 0; j < m; ++j) {
        o[j] = in[p];
        p = T[p];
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
