// Text and blend costs of one frame: a 46-character line of text at height
// 24 (with the glyph cache, and without it: FreeType rendering every glyph),
// the weighted quadrilateral mapping of an 800 x 600 picture, and the blends
// over the whole screen on each SIMD path.
//
// References in the same process: pixman's OVER and ADD of the same
// pictures (BM_Pixman_Over, BM_Pixman_Add, BM_Pixman_AddLight), a bare
// saturating add of the same bytes (BM_SaturatingAddBytes, the floor of what
// a blend of these pictures moves, and BM_SaturatingAddVsPixmanAdd, the same
// in turns with pixman's ADD), the stretched rows' moves and traffic
// without their arithmetic (BM_SpreadFloorVsPixmanAdd, the floors of the
// stretched lines of BM_AddAlphaVsPixmanAdd), and the uncached glyph line
// (BM_DrawGlyphLine/0). At the end the ratios of the CPU times and of the
// wall times of each blend on each path and its reference are printed, each
// from the two benchmarks' own repetitions in this run, the one figure of
// each comparison (run with --benchmark_repetitions=3 or more).
//
// The blends share large blocks' rows among the row workers, so they and
// the pixman references are timed by the process's CPU time (every thread's,
// the caller's short awake wait for the last bands included); the wall time
// is the "Time" column. Pinned to one processor
// (as in taskset -c 5) there are no workers and both times are one thread's.
//
// Two sources for AddAlpha: a light picture as the screens add them (soft
// round lights of falling alpha, the rest of the screen clear), and noise
// whose every pixel has an alpha of its own, the worst case, where no group
// of pixels is clear or opaque.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/RatioReport.h"
#include "graphics/BlendOps.h"
#include "graphics/BlitKernels.h"
#include "graphics/GlyphRenderer.h"
#include "graphics/Image.h"
#include "platform/Glyph.h"
#include "platform/TextCodec.h"

#include <pixman.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

std::unique_ptr<Image> MakePicture(int w, int h, uint32_t seed) {
    auto image = std::make_unique<Image>();
    image->Create(nullptr, w, h, 24);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image->PixelAddress(0, y));
        for (int x = 0; x < w; ++x) row[x] = (uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u) ^ seed;
    }
    return image;
}

// A full-screen light picture: five soft round lights whose alpha falls
// from 255 at the centre to 0 at the rim, coloured by their place on the
// screen, on a clear background (about half of the screen is lit).
std::unique_ptr<Image> MakeLightPicture(int w, int h) {
    struct Light {
        int x, y, r;
    } const lights[] = {{160, 150, 150}, {560, 120, 130}, {400, 380, 200}, {120, 480, 110}, {680, 470, 140}};
    auto image = std::make_unique<Image>();
    image->Create(nullptr, w, h, 24);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image->PixelAddress(0, y));
        for (int x = 0; x < w; ++x) {
            uint32_t alpha = 0;
            for (const Light& l : lights) {
                const int64_t dx = x - l.x, dy = y - l.y, rr = int64_t(l.r) * l.r, dd = dx * dx + dy * dy;
                if (dd < rr) alpha = std::max<uint32_t>(alpha, uint32_t(255 * (rr - dd) / rr));
            }
            const uint32_t blue = 120 + uint32_t(y) * 135 / uint32_t(h), green = 90 + uint32_t(x + y) * 100 / uint32_t(w + h),
                           red = 255 - uint32_t(x) * 80 / uint32_t(w);
            row[x] = alpha << 24 | red << 16 | green << 8 | blue;
        }
    }
    return image;
}

// Lines of glyph-like strokes on a clear picture, as a layer of drawn text
// holds them: a line every 32 rows, 24 rows high, of 24-pixel cells, each
// with a horizontal and a vertical stroke of three rows or columns (opaque
// in the middle, half covered at their edges) placed by the cell's hash;
// about a fifth of the picture is covered.
std::unique_ptr<Image> MakeTextPicture(int w, int h) {
    auto image = std::make_unique<Image>();
    image->Create(nullptr, w, h, 24);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image->PixelAddress(0, y));
        const int line = y / 32, gy = y % 32;
        for (int x = 0; x < w; ++x) {
            const int cell = x / 24, gx = x % 24;
            const uint32_t hash = (uint32_t(cell) * 2654435761u) ^ (uint32_t(line) * 40503u);
            const int strokeRow = 3 + int(hash % 17), strokeColumn = 3 + int((hash >> 8) % 17);
            uint32_t alpha = 0;
            if (gy < 24 && gx < 22) {
                const int dr = std::abs(gy - strokeRow), dc = std::abs(gx - strokeColumn);
                const int nearest = std::min(dr, dc);
                alpha = nearest == 0 ? 255 : nearest == 1 ? 128 : 0;
            }
            row[x] = alpha == 0 ? 0 : alpha << 24 | 0xF0E8D0u;
        }
    }
    return image;
}

// The picture `small` stretched over w x h by the nearest pixel, as a
// stretched blend reads it.
std::unique_ptr<Image> StretchNearest(Image* small, int w, int h) {
    auto image = std::make_unique<Image>();
    image->Create(nullptr, w, h, 24);
    const int sw = small->Width(), sh = small->Height();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image->PixelAddress(0, y));
        const auto* from = reinterpret_cast<const uint32_t*>(small->ReadPixelAddress(0, y * sh / h));
        for (int x = 0; x < w; ++x) row[x] = from[x * sw / w];
    }
    return image;
}

// 46 characters, kana and kanji with punctuation, as the bottom window draws them.
int DrawLine(GlyphRenderer& renderer, Image* layer, const std::string& line) {
    int x = 52, characters = 0;
    for (size_t i = 0; i < line.size() && characters < 46; ++characters) {
        x += renderer.DrawGlyph(layer, x % 760, 16, line.c_str() + i, 0xFFFFFF);
        i += static_cast<uint8_t>(line[i]) >= 0x80 ? 2 : 1;
    }
    return characters;
}

const std::string& Line() {
    static const std::string line = platform::Utf8ToCp932(
        "今日は朝から雨が降っていた。探偵事務所の窓から見える街は、灰色の霧に包まれて静かだった。私は机の上の古い手紙を");
    return line;
}

// Arg 1: with the glyph cache; 0: without (FreeType renders every glyph).
void BM_DrawGlyphLine(benchmark::State& state) {
    const bool cached = state.range(0) == 1;
    platform::SetGlyphCacheEnabled(cached);
    GlyphRenderer renderer(nullptr);
    renderer.SetFont(24, 0);
    auto layer = MakePicture(800, 160, 0);
    int characters = 0;
    for (auto _ : state) {
        characters = DrawLine(renderer, layer.get(), Line());
        benchmark::DoNotOptimize(layer->PixelAddress(0, 0));
    }
    platform::SetGlyphCacheEnabled(true);
    state.counters["chars"] = characters;
    state.SetItemsProcessed(state.iterations() * characters);
}
BENCHMARK(BM_DrawGlyphLine)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_MapQuadWeighted(benchmark::State& state) {
    auto dst = MakePicture(800, 600, 1), src = MakePicture(800, 600, 2);
    const ImagePoint srcQuad[4] = {{0, 0}, {799, 0}, {0, 599}, {799, 599}};
    // A gently turned quad that covers most of the screen.
    const ImagePoint dstQuad[4] = {{40, 10}, {790, 60}, {10, 560}, {760, 590}};
    for (auto _ : state) {
        dst->MapQuadWeighted(src.get(), srcQuad, dstQuad, 0x808080, 0x7F7F7F, nullptr, 0);
        benchmark::DoNotOptimize(dst->PixelAddress(0, 0));
    }
    state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_MapQuadWeighted);

// The same pixels for our blends and pixman's: a8r8g8b8 source, x8r8g8b8
// destination.
enum class Source { Noise, Light, StretchedText };
// The 640 x 480 text picture that the stretched text blend enlarges.
std::unique_ptr<Image> MakeSmallText() { return MakeTextPicture(640, 480); }
std::unique_ptr<Image> MakeSource(Source source) {
    if (source == Source::StretchedText) return StretchNearest(MakeSmallText().get(), 800, 600);
    return source == Source::Light ? MakeLightPicture(800, 600) : MakePicture(800, 600, 4);
}

struct PixmanPictures {
    explicit PixmanPictures(Source source = Source::Noise) : src(MakeSource(source)) {}
    std::unique_ptr<Image> src, dst = MakePicture(800, 600, 3);
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, 800, 600,
                                                 reinterpret_cast<uint32_t*>(src->PixelAddress(0, 0)), 800 * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_x8r8g8b8, 800, 600,
                                                 reinterpret_cast<uint32_t*>(dst->PixelAddress(0, 0)), 800 * 4);
    ~PixmanPictures() {
        pixman_image_unref(s);
        pixman_image_unref(d);
    }
    void Run(pixman_op_t op) { pixman_image_composite32(op, s, nullptr, d, 0, 0, 0, 0, 0, 0, 800, 600); }
};

void BM_Pixman_Over(benchmark::State& state) {
    PixmanPictures p;
    for (auto _ : state) {
        p.Run(PIXMAN_OP_OVER);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_Pixman_Over)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_Pixman_Add(benchmark::State& state) {
    PixmanPictures p;
    for (auto _ : state) {
        p.Run(PIXMAN_OP_ADD);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_Pixman_Add)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_Pixman_AddLight(benchmark::State& state) {
    PixmanPictures p(Source::Light);
    for (auto _ : state) {
        p.Run(PIXMAN_OP_ADD);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_Pixman_AddLight)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// Times blend(ops, dst, src) on the SIMD path of the benchmark's argument (0
// the scalar reference, 1 SSE2, 2 AVX2); the best path is restored after.
template <typename Blend>
void RunBlendOnPath(benchmark::State& state, Image* dst, Image* src, Blend blend) {
    SetBlitSimdPath(static_cast<BlitSimdPath>(state.range(0)));
    BlendOps ops;
    for (auto _ : state) {
        blend(ops, dst, src);
        benchmark::DoNotOptimize(dst->PixelAddress(0, 0));
    }
    SetBlitSimdPath(BestBlitSimdPath());
    state.SetItemsProcessed(state.iterations() * 800 * 600);
}

void BM_AlphaOverFullScreen(benchmark::State& state) {
    auto dst = MakePicture(800, 600, 3), src = MakePicture(800, 600, 4);
    RunBlendOnPath(state, dst.get(), src.get(),
                   [](BlendOps& ops, Image* d, Image* s) { ops.AlphaOver(d, 0, 0, s, 0, 0, 800, 600, 255); });
}
BENCHMARK(BM_AlphaOverFullScreen)->Arg(0)->Arg(1)->Arg(2)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The light picture added at level 255, as the screens add their lights.
void BM_AddAlphaLightFullScreen(benchmark::State& state) {
    auto dst = MakePicture(800, 600, 3), src = MakeLightPicture(800, 600);
    RunBlendOnPath(state, dst.get(), src.get(),
                   [](BlendOps& ops, Image* d, Image* s) { ops.AddAlpha(d, 0, 0, s, 0, 0, 800, 600, 255); });
}
BENCHMARK(BM_AddAlphaLightFullScreen)->Arg(0)->Arg(1)->Arg(2)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The noise source: every pixel blended, none skipped.
void BM_AddAlphaFullScreen(benchmark::State& state) {
    auto dst = MakePicture(800, 600, 3), src = MakePicture(800, 600, 4);
    RunBlendOnPath(state, dst.get(), src.get(),
                   [](BlendOps& ops, Image* d, Image* s) { ops.AddAlpha(d, 0, 0, s, 0, 0, 800, 600, 255); });
}
BENCHMARK(BM_AddAlphaFullScreen)->Arg(0)->Arg(1)->Arg(2)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_AddAlphaStretchedFullScreen(benchmark::State& state) {
    auto dst = MakePicture(800, 600, 5), src = MakePicture(400, 300, 6);
    RunBlendOnPath(state, dst.get(), src.get(),
                   [](BlendOps& ops, Image* d, Image* s) {
                       ops.AddAlphaStretched(d, 0, 0, 800, 600, s, 0, 0, 400, 300, 128);
                   });
}
BENCHMARK(BM_AddAlphaStretchedFullScreen)->Arg(0)->Arg(1)->Arg(2)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// AddAlpha on the best path and pixman's ADD of the same pictures in turns,
// one of each an iteration, so that both see the machine as it is at that
// moment: ratio_to_pixman_add, the blend's process CPU time over pixman's.
// Arguments: 0 the noise source one to one, 1 the light picture, 2 the noise
// picture of 400 x 300 stretched over the screen (AddAlphaStretched, level
// 128; pixman's ADD of the full-screen noise beside it), the worst case;
// 3 lines of glyph-like strokes, 640 x 480, stretched over the screen at
// level 128 (pixman's ADD of the same picture stretched beforehand), as the
// game stretches a cell of drawn text into a glow. Pin to one core
// (taskset -c 5) for the figures of one core.
double ProcessSeconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Runs blend and pixman's ADD of p in turns, one of each an iteration, and
// sets ratio_to_pixman_add (blend's process CPU time over pixman's) and
// each one's microseconds a turn (the blend's under the counter name).
template <typename Blend>
void InTurnsWithPixmanAdd(benchmark::State& state, PixmanPictures& p, const char* name, Blend blend) {
    double timed[2] = {0, 0};
    for (auto _ : state) {
        const double t0 = ProcessSeconds();
        blend();
        benchmark::ClobberMemory();
        const double t1 = ProcessSeconds();
        p.Run(PIXMAN_OP_ADD);
        benchmark::ClobberMemory();
        timed[0] += t1 - t0;
        timed[1] += ProcessSeconds() - t1;
    }
    const double turns = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["ratio_to_pixman_add"] = timed[1] > 0 ? timed[0] / timed[1] : 0;
    state.counters[name] = 1e6 * timed[0] / turns;
    state.counters["pixman_us"] = 1e6 * timed[1] / turns;
}
void BM_AddAlphaVsPixmanAdd(benchmark::State& state) {
    const int kind = int(state.range(0));
    PixmanPictures p(kind == 1 ? Source::Light : kind == 3 ? Source::StretchedText : Source::Noise);
    auto dst = MakePicture(800, 600, 3);
    auto small = kind == 3 ? MakeSmallText() : MakePicture(400, 300, 6);
    Image* src = kind >= 2 ? small.get() : p.src.get();
    BlendOps ops;
    InTurnsWithPixmanAdd(state, p, "blend_us", [&] {
        if (kind >= 2)
            ops.AddAlphaStretched(dst.get(), 0, 0, 800, 600, src, 0, 0, src->Width(), src->Height(), 128);
        else
            ops.AddAlpha(dst.get(), 0, 0, src, 0, 0, 800, 600, 255);
    });
}
BENCHMARK(BM_AddAlphaVsPixmanAdd)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The floor under AddAlpha's time: the source's bytes added to dst's with
// saturation over the same full screen, 32 bytes a step on AVX2, with no
// other arithmetic. Any blend that reads both pictures and writes dst moves
// these bytes, so its time over pixman's ADD (its ratio line) bounds what
// AddAlpha can reach on one thread.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void SaturatingAddBytes(uint8_t* d, const uint8_t* s, size_t bytes) {
    for (size_t i = 0; i + 32 <= bytes; i += 32) {
        const __m256i vs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i vd = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_adds_epu8(vd, vs));
    }
}

// The rows of two full-screen pictures, looked up before the timing, and
// the bare add of the source's rows onto the destination's.
struct ScreenRows {
    ScreenRows(Image* dst, Image* src) {
        for (int y = 0; y < 600; ++y) {
            d[size_t(y)] = dst->PixelAddress(0, y);
            s[size_t(y)] = src->ReadPixelAddress(0, y);
        }
    }
    void Add() const {
        for (int y = 0; y < 600; ++y) SaturatingAddBytes(d[size_t(y)], s[size_t(y)], 800 * 4);
    }
    std::vector<uint8_t*> d = std::vector<uint8_t*>(600);
    std::vector<const uint8_t*> s = std::vector<const uint8_t*>(600);
};

void BM_SaturatingAddBytes(benchmark::State& state) {
    if (!__builtin_cpu_supports("avx2")) {
        state.SkipWithError("no AVX2");
        return;
    }
    auto dst = MakePicture(800, 600, 3), src = MakePicture(800, 600, 4);
    const ScreenRows rows(dst.get(), src.get());
    for (auto _ : state) {
        rows.Add();
        benchmark::DoNotOptimize(rows.d[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_SaturatingAddBytes)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The bare add in turns with pixman's ADD of the same pictures: its
// ratio_to_pixman_add is the least that any blend of the two full-screen
// pictures takes beside pixman on this core at that moment, the figure the
// AddAlpha lines and the stretched floors stand on.
void BM_SaturatingAddVsPixmanAdd(benchmark::State& state) {
    if (!__builtin_cpu_supports("avx2")) {
        state.SkipWithError("no AVX2");
        return;
    }
    PixmanPictures p;
    auto dst = MakePicture(800, 600, 3);
    const ScreenRows rows(dst.get(), p.src.get());
    InTurnsWithPixmanAdd(state, p, "add_us", [&] { rows.Add(); });
}
BENCHMARK(BM_SaturatingAddVsPixmanAdd)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// Floors under the stretched AddAlpha's time: the memory traffic and moves
// of its rows with none of the level's arithmetic. Each source row is copied
// into a line (a source row with no alpha is only read), and every
// destination row of it is added to with saturation, its alpha byte
// flipped where drawn, as the spread rows do; two rows of one source row
// share their groups' loads. The first argument picks the pictures as
// BM_AddAlphaVsPixmanAdd does (2 the noise picture of 400 x 300, 3 the
// text picture of 640 x 480), the second what a group of eight destination
// pixels takes: 0 the eight line pixels at its first column permuted by
// its columns' offsets, as the spread rows do; 1 the line's own eight
// pixels at the group's place, no permutation, which leaves the traffic
// alone: the source read once and the drawn destination rows read and
// written. Each runs in turns with pixman's ADD of the same pictures, so
// ratio_to_pixman_add is what the stretched lines could reach with their
// arithmetic free (0) and with their moves free as well (1).
__attribute__((target("avx2"))) void SpreadFloorRow(uint8_t* d0, uint8_t* d1, const uint32_t* line,
                                                    const uint32_t* offsets, int groups) {
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    for (int g = 0; g < groups; ++g) {
        __m256i v;
        if (offsets) {
            const __m256i order = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets + 8 * g));
            v = _mm256_permutevar8x32_epi32(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + (offsets[8 * g] >> 3))), order);
        } else {
            v = _mm256_load_si256(reinterpret_cast<const __m256i*>(line + 8 * g));
        }
        const __m256i drawn = _mm256_and_si256(v, alpha);
        auto* p0 = reinterpret_cast<__m256i*>(d0 + 32 * g);
        _mm256_storeu_si256(p0, _mm256_xor_si256(_mm256_adds_epu8(_mm256_loadu_si256(p0), v), drawn));
        if (d1) {
            auto* p1 = reinterpret_cast<__m256i*>(d1 + 32 * g);
            _mm256_storeu_si256(p1, _mm256_xor_si256(_mm256_adds_epu8(_mm256_loadu_si256(p1), v), drawn));
        }
    }
}

// Copies a source row into line; true when any of its pixels has alpha.
__attribute__((target("avx2"))) bool CopyIntoLine(uint32_t* line, const uint32_t* row, int width) {
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    __m256i any = _mm256_setzero_si256();
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
        any = _mm256_or_si256(any, v);
        _mm256_store_si256(reinterpret_cast<__m256i*>(line + x), v);
    }
    bool drawn = !_mm256_testz_si256(any, alpha);
    for (; x < width; ++x) {
        line[x] = row[x];
        drawn |= (row[x] >> 24) != 0;
    }
    return drawn;
}

void BM_SpreadFloorVsPixmanAdd(benchmark::State& state) {
    if (!__builtin_cpu_supports("avx2")) {
        state.SkipWithError("no AVX2");
        return;
    }
    const int kind = int(state.range(0));
    PixmanPictures p(kind == 3 ? Source::StretchedText : Source::Noise);
    auto dst = MakePicture(800, 600, 3);
    auto src = kind == 3 ? MakeSmallText() : MakePicture(400, 300, 6);
    const int sw = src->Width(), sh = src->Height();
    // Per group of eight destination columns, its columns' offsets from its
    // first, lane 0 holding that first column times eight.
    std::vector<uint32_t> offsets(800);
    for (int g = 0; g < 100; ++g) {
        const uint32_t first = uint32_t(8 * g * sw / 800);
        offsets[size_t(8 * g)] = first << 3;
        for (int k = 1; k < 8; ++k) offsets[size_t(8 * g + k)] = uint32_t((8 * g + k) * sw / 800) - first;
    }
    const uint32_t* order = state.range(1) == 0 ? offsets.data() : nullptr;
    // The line holds 800 pixels so that the unpermuted form reads a whole
    // destination row from it.
    std::vector<uint32_t> buffer(800 + 16);
    uint32_t* line = reinterpret_cast<uint32_t*>((reinterpret_cast<uintptr_t>(buffer.data()) + 31) & ~uintptr_t(31));
    InTurnsWithPixmanAdd(state, p, "floor_us", [&] {
        int y = 0;
        for (int sy = 0; sy < sh; ++sy) {
            int end = y;
            while (end < 600 && end * sh / 600 == sy) ++end;
            const bool drawn =
                CopyIntoLine(line, reinterpret_cast<const uint32_t*>(src->ReadPixelAddress(0, sy)), sw);
            for (; drawn && y + 2 <= end; y += 2)
                SpreadFloorRow(dst->PixelAddress(0, y), dst->PixelAddress(0, y + 1), line, order, 100);
            if (drawn && y < end) SpreadFloorRow(dst->PixelAddress(0, y), nullptr, line, order, 100);
            y = end;
        }
    });
}
BENCHMARK(BM_SpreadFloorVsPixmanAdd)
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({2, 1})
    ->Args({3, 1})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
#endif

// The other blends of a frame, on the best path.
void BM_ScreenMaskedFullScreen(benchmark::State& state) {
    auto dst = MakePicture(800, 600, 7), src = MakePicture(800, 600, 8);
    BlendOps ops;
    for (auto _ : state) {
        ops.ScreenMasked(dst.get(), 0, 0, src.get(), 0, 0, 800, 600, 255);
        benchmark::DoNotOptimize(dst->PixelAddress(0, 0));
    }
    state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_ScreenMaskedFullScreen)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_MultiplyFullScreen(benchmark::State& state) {
    auto dst = MakePicture(800, 600, 9), src = MakePicture(800, 600, 10);
    BlendOps ops;
    for (auto _ : state) {
        ops.Multiply(dst.get(), 0, 0, src.get(), 0, 0, 800, 600, 200);
        benchmark::DoNotOptimize(dst->PixelAddress(0, 0));
    }
    state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_MultiplyFullScreen)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace

SORVANE_BENCHMARK_MAIN_WITH_RATIOS({"BM_AlphaOverFullScreen/0", "BM_Pixman_Over"},
                                   {"BM_AlphaOverFullScreen/1", "BM_Pixman_Over"},
                                   {"BM_AlphaOverFullScreen/2", "BM_Pixman_Over"},
                                   {"BM_AddAlphaLightFullScreen/0", "BM_Pixman_AddLight"},
                                   {"BM_AddAlphaLightFullScreen/1", "BM_Pixman_AddLight"},
                                   {"BM_AddAlphaLightFullScreen/2", "BM_Pixman_AddLight"},
                                   {"BM_AddAlphaFullScreen/0", "BM_Pixman_Add"},
                                   {"BM_AddAlphaFullScreen/1", "BM_Pixman_Add"},
                                   {"BM_AddAlphaFullScreen/2", "BM_Pixman_Add"},
                                   {"BM_AddAlphaStretchedFullScreen/2", "BM_Pixman_Add"},
                                   {"BM_SaturatingAddBytes", "BM_Pixman_Add"},
                                   {"BM_DrawGlyphLine/1", "BM_DrawGlyphLine/0"})
