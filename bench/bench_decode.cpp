// Decoding throughput of each archive coding stage on one mixed 8 MiB corpus
// (text, picture rows, script-like records and noise), with zlib's inflate,
// bzip2's decompression of the same corpus and a copy of it as references;
// the ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "resource/PackArchive.h"
#include "resource/PackCoding.h"
#include "bench/RatioReport.h"
#include "tools/lib/PackEncoders.h"

#if __has_include(<zlib.h>)
#include <zlib.h>
#define SORVANE_HAVE_ZLIB 1
#endif
#if __has_include(<bzlib.h>)
#include <bzlib.h>
#define SORVANE_HAVE_BZIP2 1
#endif

namespace {

using tooling::Bytes;

constexpr size_t kCorpusSize = 8u << 20;
// Each repetition of a reference runs at least this long (bzip2 some twenty
// times, zlib a hundred): a few runs of a few hundred milliseconds swing
// with what else the machine does, and the ratios with them.
constexpr double kReferenceSeconds = 5.0;

// The fastest repetition of a reference, beside the median: a busy machine
// only ever adds time, so the fastest is the figure that holds from run to
// run (with --benchmark_repetitions).
double Fastest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

struct Lcg {
    uint32_t state;
    uint32_t Next() {
        state = state * 214013u + 2531011u;
        return (state >> 16) & 0x7FFF;
    }
};

const Bytes& Corpus() {
    static const Bytes corpus = [] {
        Bytes out;
        out.reserve(kCorpusSize);
        Lcg rng{20261218};
        const char* words[] = {"the ", "detective ", "looked ", "at ", "the ", "letter ", "again, ", "and ",
                               "said ", "nothing. ", "\x82\xbb\x82\xea\x82\xcd ", "\x8e\x96\x8c\x8f ",
                               "\r\n", "rain ", "station ", "clock "};
        const size_t quarter = kCorpusSize / 4;
        while (out.size() < quarter) {  // text
            const char* w = words[rng.Next() % 16];
            out.insert(out.end(), w, w + std::strlen(w));
        }
        out.resize(quarter);
        for (size_t y = 0; out.size() < 2 * quarter; ++y)  // picture rows, 32-bit pixels
            for (size_t x = 0; x < 800 && out.size() < 2 * quarter; ++x) {
                uint32_t noise = rng.Next() & 3;
                out.push_back(static_cast<uint8_t>(x * 255 / 800 + noise));
                out.push_back(static_cast<uint8_t>(y * 3 + noise));
                out.push_back(static_cast<uint8_t>((x + y) / 5));
                out.push_back(0);
            }
        out.resize(2 * quarter);
        while (out.size() < 3 * quarter) {  // script-like records
            uint8_t record[12] = {static_cast<uint8_t>(rng.Next() % 124), 0, static_cast<uint8_t>(rng.Next() % 8), 0};
            uint32_t operand = rng.Next() % 300;
            std::memcpy(record + 4, &operand, 4);
            record[8] = static_cast<uint8_t>(rng.Next() % 256 < 200 ? 0 : rng.Next());
            out.insert(out.end(), record, record + sizeof record);
        }
        out.resize(3 * quarter);
        while (out.size() < kCorpusSize) out.push_back(static_cast<uint8_t>(rng.Next() >> 3));  // noise
        return out;
    }();
    return corpus;
}

const Bytes& Encoded(uint32_t stage) {
    static std::vector<std::pair<uint32_t, Bytes>> cache;
    for (const auto& [s, bytes] : cache)
        if (s == stage) return bytes;
    cache.emplace_back(stage, *tooling::ApplyCodingStages(Corpus(), stage));
    return cache.back().second;
}

void RunStage(benchmark::State& state, bool (*decode)(const uint8_t*, uint32_t, StageBuffer*), uint32_t stage) {
    const Bytes& in = Encoded(stage);
    for (auto _ : state) {
        StageBuffer out;
        if (!decode(in.data(), static_cast<uint32_t>(in.size()), &out)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.bytes.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kCorpusSize));
    state.counters["ratio"] = static_cast<double>(in.size()) / static_cast<double>(kCorpusSize);
}

// The range stage as it was before its model got two levels (a binary
// search and a linear update over the 257 counts per symbol), kept as the
// reference for the range decoder's speed goal. It decodes the same bytes.
bool BaselineRangeDecode(const uint8_t* in, uint32_t size, StageBuffer* out) {
    struct Model {
        uint32_t freq[257];
        uint32_t cum[258];
        Model() {
            for (int s = 0; s < 257; ++s) freq[s] = 1;
            for (int k = 0; k <= 257; ++k) cum[k] = static_cast<uint32_t>(k);
        }
        int Find(uint32_t v) const {
            if (v >= cum[257]) return -1;
            int lo = 0, hi = 256;
            while (lo < hi) {
                int mid = (lo + hi + 1) / 2;
                if (cum[mid] <= v)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            return lo;
        }
        void Update(int s) {
            ++freq[s];
            for (int k = s + 1; k <= 257; ++k) ++cum[k];
            if (cum[257] >= 0x10000u) {
                for (int i = 0; i < 257; ++i) freq[i] = (freq[i] >> 1) | 1u;
                cum[0] = 0;
                for (int i = 0; i < 257; ++i) cum[i + 1] = cum[i] + freq[i];
            }
        }
    };
    auto be32 = [](const uint8_t* p) {
        return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
               (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
    };
    if (size < 8) return false;
    uint32_t n = be32(in);
    if (static_cast<uint64_t>(n) > static_cast<uint64_t>(size - 8) * 1536 + 4096) return false;
    StageBuffer result;
    if (!AllocateStageBuffer(&result, n)) return false;
    uint32_t code = be32(in + 4);
    size_t pos = 8;
    uint32_t low = 0, range = 0xFFFFFFFFu, written = 0;
    Model model;
    while (written < n) {
        uint32_t r = range / model.cum[257];
        int s = model.Find((code - low) / r);
        if (s < 0 || s == 256) return false;
        result.bytes[written++] = static_cast<uint8_t>(s);
        low += r * model.cum[s];
        range = r * model.freq[s];
        model.Update(s);
        if (written == n) break;
        while ((low >> 24) == ((low + range) >> 24)) {
            if (pos >= size) return false;
            code = (code << 8) | in[pos++];
            low <<= 8;
            range <<= 8;
        }
        while (range < 0x10000u) {
            if (pos >= size) return false;
            range = 0x1000000u - ((low & 0xFFFFu) << 8);
            code = (code << 8) | in[pos++];
            low <<= 8;
        }
    }
    *out = std::move(result);
    return true;
}

void BM_Descramble(benchmark::State& state) {
    Bytes buffer = Encoded(PackCoding::Scramble);
    for (auto _ : state) {
        DescrambleDwords(buffer.data(), static_cast<uint32_t>(buffer.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kCorpusSize));
}
// The descrambler's reference: a copy of the same 8 MiB into a second
// buffer, both already in memory.
void BM_Memcpy(benchmark::State& state) {
    Bytes from = Encoded(PackCoding::Scramble);
    Bytes to(from.size(), 1);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kCorpusSize));
}
void BM_RecencyDecode(benchmark::State& state) { RunStage(state, RecencyDecode, PackCoding::Recency); }
void BM_RecencyDecodePortable(benchmark::State& state) {
    RunStage(state, RecencyDecodePortable, PackCoding::Recency);
}
void BM_RangeDecode(benchmark::State& state) { RunStage(state, RangeDecode, PackCoding::Range); }
void BM_RangeDecodeBaseline(benchmark::State& state) { RunStage(state, BaselineRangeDecode, PackCoding::Range); }
void BM_LzssDecode(benchmark::State& state) { RunStage(state, LzssDecode, PackCoding::Lzss); }
void BM_InverseBwt(benchmark::State& state) { RunStage(state, InverseBwt, PackCoding::Bwt); }

// The costliest range-coded member of 1 MB: all zero bytes after a header
// that asks for the largest output a stage may make. Zeros decode as the
// likeliest symbol over and over, each costing the least input, so this is
// the most output (and work) that 1 MB can demand.
void BM_RangeDecodeHostileMember(benchmark::State& state) {
    Bytes in(1u << 20, 0);
    for (int i = 0; i < 4; ++i) in[i] = static_cast<uint8_t>(kMaxResourceSize >> (24 - 8 * i));
    uint64_t produced = 0;
    for (auto _ : state) {
        StageBuffer out;
        RangeDecode(in.data(), static_cast<uint32_t>(in.size()), &out);
        produced += out.size;
        benchmark::DoNotOptimize(out.bytes.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(produced));
}
BENCHMARK(BM_RangeDecodeHostileMember)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Descramble)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecencyDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecencyDecodePortable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangeDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangeDecodeBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InverseBwt)->Unit(benchmark::kMillisecond);

#ifdef SORVANE_HAVE_ZLIB
// The corpus deflated at level 6, made once.
const Bytes& ZlibPacked() {
    static const Bytes packed = [] {
        const Bytes& corpus = Corpus();
        uLongf packedSize = compressBound(corpus.size());
        Bytes out(packedSize);
        compress2(out.data(), &packedSize, corpus.data(), corpus.size(), 6);
        out.resize(packedSize);
        return out;
    }();
    return packed;
}
bool ZlibInflate(Bytes* out) {
    const Bytes& packed = ZlibPacked();
    uLongf outSize = out->size();
    return uncompress(out->data(), &outSize, packed.data(), packed.size()) == Z_OK;
}
void BM_ZlibInflate(benchmark::State& state) {
    Bytes out(kCorpusSize);
    for (auto _ : state) {
        if (!ZlibInflate(&out)) state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kCorpusSize));
    state.counters["ratio"] = static_cast<double>(ZlibPacked().size()) / static_cast<double>(kCorpusSize);
}
BENCHMARK(BM_ZlibInflate)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(kReferenceSeconds)
    ->ComputeStatistics("min", Fastest);
#endif

#ifdef SORVANE_HAVE_BZIP2
// The corpus packed in bzip2's smallest blocks (100 kB): its decoder's
// table for a block (400 kB) then stays in a core's own cache, where the
// 3.6 MB table of its largest blocks is fought over in the shared cache
// with whatever else the machine runs, and the figure swung by a third
// from one run to the next.
constexpr int kBzip2BlockSize = 1;
const Bytes& Bzip2Packed() {
    static const Bytes packed = [] {
        const Bytes& corpus = Corpus();
        unsigned packedSize = static_cast<unsigned>(corpus.size() + corpus.size() / 100 + 600);
        Bytes out(packedSize);
        BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &packedSize,
                                 reinterpret_cast<char*>(const_cast<uint8_t*>(corpus.data())),
                                 static_cast<unsigned>(corpus.size()), kBzip2BlockSize, 0, 0);
        out.resize(packedSize);
        return out;
    }();
    return packed;
}
bool Bzip2Decompress(Bytes* out) {
    Bytes& packed = const_cast<Bytes&>(Bzip2Packed());
    unsigned outSize = static_cast<unsigned>(out->size());
    return BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(out->data()), &outSize,
                                      reinterpret_cast<char*>(packed.data()), static_cast<unsigned>(packed.size()),
                                      0, 0) == BZ_OK;
}
void BM_Bzip2Decompress(benchmark::State& state) {
    Bytes out(kCorpusSize);
    for (auto _ : state) {
        if (!Bzip2Decompress(&out)) state.SkipWithError("bzip2 failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kCorpusSize));
    state.counters["ratio"] = static_cast<double>(Bzip2Packed().size()) / static_cast<double>(kCorpusSize);
}
BENCHMARK(BM_Bzip2Decompress)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(kReferenceSeconds)
    ->ComputeStatistics("min", Fastest);
#endif

#if defined(SORVANE_HAVE_ZLIB) && defined(SORVANE_HAVE_BZIP2)
// Each stage and its reference in turns, one decoding of each an
// iteration, so that both see the machine as it is at that moment: this
// virtual machine's clock moves with its host's load, and two benchmarks
// run one after the other then differ by a sixth to a third between runs
// a few minutes apart, where the turns' ratio does not move with it.
// ratio_to_reference: the stage's wall time over the reference's.
struct TurnPair {
    bool (*decode)(const uint8_t*, uint32_t, StageBuffer*);
    uint32_t stage;
    bool (*reference)(Bytes*);
};
const TurnPair kTurnPairs[] = {
    {RecencyDecode, PackCoding::Recency, ZlibInflate},  // 0
    {LzssDecode, PackCoding::Lzss, ZlibInflate},        // 1
    {RangeDecode, PackCoding::Range, Bzip2Decompress},  // 2
    {InverseBwt, PackCoding::Bwt, Bzip2Decompress},     // 3
};
void BM_StageVsReference(benchmark::State& state) {
    const TurnPair& pair = kTurnPairs[state.range(0)];
    const Bytes& in = Encoded(pair.stage);
    Bytes reference(kCorpusSize);
    double timed[2] = {0, 0};
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            StageBuffer out;
            if (!pair.decode(in.data(), static_cast<uint32_t>(in.size()), &out)) state.SkipWithError("decode failed");
            benchmark::DoNotOptimize(out.bytes.get());
        }
        auto middle = std::chrono::steady_clock::now();
        if (!pair.reference(&reference)) state.SkipWithError("reference failed");
        benchmark::DoNotOptimize(reference.data());
        auto end = std::chrono::steady_clock::now();
        timed[0] += std::chrono::duration<double>(middle - start).count();
        timed[1] += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["ratio_to_reference"] = timed[1] > 0 ? timed[0] / timed[1] : 0;
}
BENCHMARK(BM_StageVsReference)
    ->Arg(0)->Arg(1)->Arg(2)->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(kReferenceSeconds);
#endif

}  // namespace

// Each stage beside its reference: the recency stage and LZSS beside zlib,
// the range decoder and the inverse transform beside bzip2 (in its 100 kB
// blocks, where the inverse transform takes the corpus as one block), the
// descrambler beside a copy. BM_StageVsReference/0-3 gives the same pairs
// from turns (recency and LZSS beside zlib, range and inverse transform
// beside bzip2), the figures to compare from run to run.
SORVANE_BENCHMARK_MAIN_WITH_RATIOS({"BM_RecencyDecode", "BM_ZlibInflate"},
                                   {"BM_RecencyDecodePortable", "BM_ZlibInflate"},
                                   {"BM_Descramble", "BM_Memcpy"}, {"BM_LzssDecode", "BM_ZlibInflate"},
                                   {"BM_RangeDecode", "BM_Bzip2Decompress"},
                                   {"BM_InverseBwt", "BM_Bzip2Decompress"})
