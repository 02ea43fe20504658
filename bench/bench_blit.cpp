// Full-screen (800 x 600) blits in both kernel columns and on the SIMD path,
// beside pixman doing the nearest equivalent operation on the same pixels
// and SDL's SDL_BlitSurface with blending. Ours are BM_<Function>/<column>,
// the references BM_Pixman_<Function> and BM_SDL_<Function>. Each pixman
// reference is also timed once at start, and each of ours reports x_pixman:
// its CPU time over that of its pixman counterpart.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "graphics/Blit.h"
#include "graphics/BlitKernels.h"
#include "graphics/CpuFeatureLevel.h"
#include "graphics/Image.h"

namespace {

// Feeds identical generated pixels to our blits, pixman and SDL, and counts each operation as kW *
// kH pixels. A static initializer at the end of the file calls Register before main: it times the
// pixman operations first, then registers the benchmarks with those times captured in our
// closures. Each run builds its own pictures outside the timed loop, so nothing drawn or set on a
// picture carries over to another run. The CPU level and SIMD path do carry over, being set
// through global calls, so MakePictures sets both every time.
constexpr int kW = 800, kH = 600;

// Source pixels: random colours, alpha spread over 0..255 with runs of fully
// opaque and fully transparent pixels, as sprites and window parts have;
// every seventh pixel is the colour key.
std::vector<uint32_t> SourcePixels(int w, int h) {
    // The fixed seed gives every path and library the same pixels, so the timings differ by the
    // code and not by the picture.
    std::mt19937 rng(42);
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (size_t i = 0; i < px.size(); ++i) {
        uint32_t c = rng() & 0xFFFFFF;
        uint32_t a = rng() & 0xFF;
        // Runs are 64 pixels long in a cycle of 256: pixels 0..63 and 192..255 keep random alpha,
        // 64..127 become opaque, 128..191 transparent. A row of 800 is three cycles and 32 pixels,
        // so the runs shift sideways from row to row.
        if ((i / 64) % 4 == 1) a = 255;
        if ((i / 64) % 4 == 2) a = 0;
        px[i] = a << 24 | c;
        // Written last, so it replaces the alpha chosen above too: the key pixel has a top byte of
        // 0 even inside an opaque run. As 800 % 7 is 2, the key pixels slant across the rows: x =
        // 0, 7, 14 in row 0, x = 5, 12, 19 in row 1.
        if (i % 7 == 0) px[i] = 0x0000FF00u;
    }
    return px;
}
std::vector<uint32_t> DestPixels(int w, int h) {
    std::mt19937 rng(7);
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    // The top byte stays 0; the pixman and SDL destinations use formats that ignore it.
    for (auto& p : px) p = rng() & 0xFFFFFF;
    return px;
}

// The values index kPathNames, so both lists must keep the same order.
enum Path { kPlain, kMmx, kSimd };
const char* kPathNames[] = {"Plain", "Mmx", "Simd"};

// half is a quarter of the area (400 x 300) and is the source of the stretch alone.
struct Pictures {
    std::unique_ptr<Image> src, dst, half;
};

// Copies the picture as one block, which relies on 4 bytes a pixel, no gap between rows, and px
// being no larger than the image.
void Fill(Image& img, const std::vector<uint32_t>& px) {
    std::memcpy(img.Pixels(), px.data(), px.size() * 4);
}

// kMmx and kSimd share level 4 and differ only in the SIMD path, so where BestBlitSimdPath gives
// Scalar the two measure the same thing. The settings stay in force after the return, which is
// what makes the caller's blits run on the chosen path.
Pictures MakePictures(Path path) {
    SetCpuFeatureLevel(path == kPlain ? 2 : 4);
    SetBlitSimdPath(path == kSimd ? BestBlitSimdPath() : BlitSimdPath::Scalar);
    Pictures p;
    p.src = std::make_unique<Image>();
    p.dst = std::make_unique<Image>();
    p.half = std::make_unique<Image>();
    p.src->Create(nullptr, kW, kH, 24);
    p.dst->Create(nullptr, kW, kH, 24);
    p.half->Create(nullptr, kW / 2, kH / 2, 24);
    Fill(*p.src, SourcePixels(kW, kH));
    Fill(*p.dst, DestPixels(kW, kH));
    Fill(*p.half, SourcePixels(kW / 2, kH / 2));
    return p;
}

template <typename F>
void RunOurs(benchmark::State& state, Path path, F blit, double pixmanSeconds) {
    // The destination is not refilled between iterations: each blend works on the result of the
    // one before.
    Pictures p = MakePictures(path);
    for (auto _ : state) {
        blit(p);
        benchmark::ClobberMemory();
    }
    benchratio::ReportRatio(state, "x_pixman", pixmanSeconds);
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

// ---- pixman ----

struct PixmanPictures {
    // The pixel vectors must be declared before the images: members are initialised in this order,
    // and pixman keeps pointers into the vectors without copying or owning them.
    std::vector<uint32_t> srcPx = SourcePixels(kW, kH), dstPx = DestPixels(kW, kH),
                          halfPx = SourcePixels(kW / 2, kH / 2);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, srcPx.data(), kW * 4);
    // Same memory as src, read without its alpha byte, so in the fade the mask alone sets the
    // opacity.
    pixman_image_t* srcOpaque = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, srcPx.data(), kW * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, dstPx.data(), kW * 4);
    // The stride is in bytes: 400 pixels of 4 bytes are 1600, or kW * 2.
    pixman_image_t* half = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW / 2, kH / 2, halfPx.data(), kW * 2);
    pixman_image_t* mask128 = nullptr;
    PixmanPictures() {
        // Pixman colours have 16 bits a channel; 0x8080 is 128 * 257, the same opacity as the 128
        // passed to our fades.
        pixman_color_t c{0, 0, 0, 0x8080};
        mask128 = pixman_image_create_solid_fill(&c);
    }
    ~PixmanPictures() {
        // Runs before the vectors are destroyed, so no image outlives its pixels.
        for (pixman_image_t* i : {src, srcOpaque, dst, half, mask128}) pixman_image_unref(i);
    }
};

template <typename F>
void RunPixman(benchmark::State& state, F op) {
    PixmanPictures p;
    for (auto _ : state) {
        op(p);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

// The CPU time of one pixman operation: the least of timed runs.
template <typename F>
double PixmanSeconds(F op) {
    // Built outside the lambda, so that only the operation is timed.
    PixmanPictures p;
    return benchratio::ReferenceSeconds([&] { op(p); });
}

// Its time is the divisor for BM_BlitKeyed as well as BM_BlitAlpha.
void PixmanAlpha(PixmanPictures& p) {
    pixman_image_composite32(PIXMAN_OP_OVER, p.src, nullptr, p.dst, 0, 0, 0, 0, 0, 0, kW, kH);
}
void PixmanFade(PixmanPictures& p) {
    pixman_image_composite32(PIXMAN_OP_OVER, p.srcOpaque, p.mask128, p.dst, 0, 0, 0, 0, 0, 0, kW, kH);
}
void PixmanAlphaFade(PixmanPictures& p) {
    pixman_image_composite32(PIXMAN_OP_OVER, p.src, p.mask128, p.dst, 0, 0, 0, 0, 0, 0, kW, kH);
}
void PixmanStretch(PixmanPictures& p) {
    pixman_transform_t t;
    // The transform maps destination to source, so 0.5 enlarges twice: destination column 799
    // reads source column 399.
    pixman_transform_init_scale(&t, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
    pixman_image_set_transform(p.half, &t);
    pixman_image_set_filter(p.half, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_composite32(PIXMAN_OP_SRC, p.half, nullptr, p.dst, 0, 0, 0, 0, 0, 0, kW, kH);
}

// ---- SDL ----

struct SdlPictures {
    std::vector<uint32_t> srcPx = SourcePixels(kW, kH), dstPx = DestPixels(kW, kH),
                          halfPx = SourcePixels(kW / 2, kH / 2);
    // SDL borrows these pixels too: the vectors come first in the struct, and freeing a surface
    // leaves them alone.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(srcPx.data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* srcOpaque =
        SDL_CreateRGBSurfaceWithFormatFrom(srcPx.data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_XRGB8888);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(dstPx.data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_XRGB8888);
    SDL_Surface* half =
        SDL_CreateRGBSurfaceWithFormatFrom(halfPx.data(), kW / 2, kH / 2, 32, kW * 2, SDL_PIXELFORMAT_XRGB8888);
    ~SdlPictures() {
        for (SDL_Surface* s : {src, srcOpaque, dst, half}) SDL_FreeSurface(s);
    }
};

template <typename F>
void RunSdl(benchmark::State& state, F op) {
    SdlPictures p;
    for (auto _ : state) {
        op(p);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

// The reference times are taken at every start of the program, whichever benchmarks are then
// selected. The closures capture path and time by value because they run after this function has
// returned.
void Register() {
    const double alpha = PixmanSeconds(PixmanAlpha), fade = PixmanSeconds(PixmanFade),
                 alphaFade = PixmanSeconds(PixmanAlphaFade), stretch = PixmanSeconds(PixmanStretch);
    for (Path path : {kPlain, kMmx, kSimd}) {
        const std::string suffix = std::string("/") + kPathNames[path];
        benchmark::RegisterBenchmark(("BM_BlitAlpha" + suffix).c_str(), [path, alpha](benchmark::State& s) {
            RunOurs(s, path, [](Pictures& p) { BlitAlpha(p.dst.get(), 0, 0, p.src.get(), 0, 0, kW, kH); }, alpha);
        });
        benchmark::RegisterBenchmark(("BM_BlitFade" + suffix).c_str(), [path, fade](benchmark::State& s) {
            RunOurs(s, path,
                    [](Pictures& p) { BlitFade(p.dst.get(), 0, 0, kW, kH, p.src.get(), 0, 0, 0, kW, kH, 128); }, fade);
        });
        benchmark::RegisterBenchmark(("BM_BlitAlphaFade" + suffix).c_str(), [path, alphaFade](benchmark::State& s) {
            RunOurs(s, path, [](Pictures& p) { BlitAlphaFade(p.dst.get(), 0, 0, p.src.get(), 0, 0, kW, kH, 128); },
                    alphaFade);
        });
        // Divided by the plain OVER time, the same operation BM_Pixman_BlitKeyed runs.
        benchmark::RegisterBenchmark(("BM_BlitKeyed" + suffix).c_str(), [path, alpha](benchmark::State& s) {
            RunOurs(s, path, [](Pictures& p) { p.dst->BlitKeyed(p.src.get(), 0, 0, nullptr, nullptr, nullptr); },
                    alpha);
        });
        benchmark::RegisterBenchmark(("BM_BlitStretch" + suffix).c_str(), [path, stretch](benchmark::State& s) {
            RunOurs(s, path,
                    [](Pictures& p) { BlitStretch(p.dst.get(), 0, 0, kW, kH, p.half.get(), 0, 0, kW / 2, kH / 2); },
                    stretch);
        });
    }

    // pixman: OVER for the alpha blend, OVER with a constant mask for the
    // fades, OVER of the keyed picture (key pixels carry alpha 0 nowhere, so
    // this is an upper bound of the work), SRC with a 2x nearest transform.
    benchmark::RegisterBenchmark("BM_Pixman_BlitAlpha", [](benchmark::State& s) {
        // The bodies here repeat PixmanAlpha and its siblings; change both together, or x_pixman
        // will refer to other work than the BM_Pixman_ lines show.
        RunPixman(s, [](PixmanPictures& p) {
            pixman_image_composite32(PIXMAN_OP_OVER, p.src, nullptr, p.dst, 0, 0, 0, 0, 0, 0, kW, kH);
        });
    });
    benchmark::RegisterBenchmark("BM_Pixman_BlitFade", [](benchmark::State& s) {
        RunPixman(s, [](PixmanPictures& p) {
            pixman_image_composite32(PIXMAN_OP_OVER, p.srcOpaque, p.mask128, p.dst, 0, 0, 0, 0, 0, 0, kW, kH);
        });
    });
    benchmark::RegisterBenchmark("BM_Pixman_BlitAlphaFade", [](benchmark::State& s) {
        RunPixman(s, [](PixmanPictures& p) {
            pixman_image_composite32(PIXMAN_OP_OVER, p.src, p.mask128, p.dst, 0, 0, 0, 0, 0, 0, kW, kH);
        });
    });
    benchmark::RegisterBenchmark("BM_Pixman_BlitKeyed", [](benchmark::State& s) {
        RunPixman(s, [](PixmanPictures& p) {
            pixman_image_composite32(PIXMAN_OP_OVER, p.src, nullptr, p.dst, 0, 0, 0, 0, 0, 0, kW, kH);
        });
    });
    benchmark::RegisterBenchmark("BM_Pixman_BlitStretch", [](benchmark::State& s) {
        RunPixman(s, [](PixmanPictures& p) {
            pixman_transform_t t;
            pixman_transform_init_scale(&t, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
            pixman_image_set_transform(p.half, &t);
            pixman_image_set_filter(p.half, PIXMAN_FILTER_NEAREST, nullptr, 0);
            pixman_image_composite32(PIXMAN_OP_SRC, p.half, nullptr, p.dst, 0, 0, 0, 0, 0, 0, kW, kH);
        });
    });

    // SDL: blending blits; the fades through the surface alpha modulation.
    benchmark::RegisterBenchmark("BM_SDL_BlitAlpha", [](benchmark::State& s) {
        RunSdl(s, [](SdlPictures& p) {
            SDL_SetSurfaceBlendMode(p.src, SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceAlphaMod(p.src, 255);
            SDL_BlitSurface(p.src, nullptr, p.dst, nullptr);
        });
    });
    benchmark::RegisterBenchmark("BM_SDL_BlitFade", [](benchmark::State& s) {
        RunSdl(s, [](SdlPictures& p) {
            // The surface has no alpha channel, so the modulation of 128 is the whole opacity;
            // blending must be on for it to take effect.
            SDL_SetSurfaceBlendMode(p.srcOpaque, SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceAlphaMod(p.srcOpaque, 128);
            SDL_BlitSurface(p.srcOpaque, nullptr, p.dst, nullptr);
        });
    });
    benchmark::RegisterBenchmark("BM_SDL_BlitAlphaFade", [](benchmark::State& s) {
        RunSdl(s, [](SdlPictures& p) {
            SDL_SetSurfaceBlendMode(p.src, SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceAlphaMod(p.src, 128);
            SDL_BlitSurface(p.src, nullptr, p.dst, nullptr);
        });
    });
    benchmark::RegisterBenchmark("BM_SDL_BlitKeyed", [](benchmark::State& s) {
        RunSdl(s, [](SdlPictures& p) {
            SDL_SetSurfaceBlendMode(p.srcOpaque, SDL_BLENDMODE_NONE);
            SDL_SetSurfaceAlphaMod(p.srcOpaque, 255);
            // Must equal the key value SourcePixels writes, or no pixel would be skipped as
            // intended. With blending off, the key alone decides what is drawn.
            SDL_SetColorKey(p.srcOpaque, SDL_TRUE, 0x0000FF00u);
            SDL_BlitSurface(p.srcOpaque, nullptr, p.dst, nullptr);
        });
    });
    benchmark::RegisterBenchmark("BM_SDL_BlitStretch", [](benchmark::State& s) {
        RunSdl(s, [](SdlPictures& p) {
            SDL_SetSurfaceBlendMode(p.half, SDL_BLENDMODE_NONE);
            // Null rectangles mean the whole of each surface, so the sizes alone give the scaling
            // from 400 x 300 to 800 x 600.
            SDL_BlitScaled(p.half, nullptr, p.dst, nullptr);
        });
    });
}

// The comma expression turns the void call into an initializer, which runs Register before main
// looks for registered benchmarks. The variable's value is not read.
const int kRegistered = (Register(), 0);

}  // namespace
