// The transition effects against their straightforward reference forms:
// identical pictures in, every pixel of dst (alpha included) compared, over
// many progress values, both flags, rectangles inside, across and beyond the
// frame, pictures smaller than the frame, and both kernel columns.

#include "graphics/BlitKernels.h"
#include "graphics/Image.h"
#include "graphics/RowWorkers.h"
#include "graphics/transitions/RuleWipe.h"
#include "graphics/transitions/Transition.h"
#include "graphics/transitions/TransitionTable.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "tests/graphics/transitions/TransitionReference.h"
#include "tests/graphics/transitions/TransitionTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace ttest;

namespace {

// Pseudo-random colours with every alpha value, so that saturation, the
// alpha byte and all channel values are exercised.
std::unique_ptr<Image> MakeNoise(uint32_t seed, int w, int h) {
    uint32_t state = seed * 2654435761u + 1;
    return MakeImage(w, h, [&state](int, int) {
        state = state * 1664525u + 1013904223u;
        return state ^ (state >> 15);
    });
}

struct Case {
    int x, y, sx, sy, w, h;
    int pictureW, pictureH;  // of next and current (dst is always 800 x 600)
};

const Case kCases[] = {
    {0, 0, 0, 0, 800, 600, 800, 600},        // the frame
    {37, -21, 5, 3, 701, 533, 800, 600},     // odd sizes, partly above the frame
    {-50, 40, 0, 0, 900, 640, 800, 600},     // beyond the frame on two sides
    {0, 0, 0, 0, 800, 600, 640, 480},        // smaller pictures
    {120, 90, 7, 2, 333, 211, 800, 600},     // a small rectangle inside
    {0, 0, 0, 0, 1199, 899, 800, 600},       // centred on the last row and column of the distance table
};

// Copies a picture's pixels and interlace phase into another of its size.
void CopyInto(Image* to, const Image* from) {
    std::memcpy(to->Pixels(), from->ReadPixelAddress(0, 0), size_t(from->Pitch()) * size_t(from->Height()));
    to->interlacePhase = from->interlacePhase;
}

bool SamePixels(const Image* a, const Image* b) {
    return std::memcmp(a->ReadPixelAddress(0, 0), b->ReadPixelAddress(0, 0), size_t(a->Pitch()) * size_t(a->Height())) == 0;
}

// The pictures of one case: the originals, made once, and two working sets.
struct CasePictures {
    std::unique_ptr<Image> dst, next, current;      // originals
    std::unique_ptr<Image> dstA, nextA, currentA;   // through the library
    std::unique_ptr<Image> dstB, nextB, currentB;   // through the reference
    CasePictures(const Case& c, bool coded) {
        dst = coded ? MakeCoded(kDst) : MakeNoise(11, 800, 600);
        next = coded ? MakeCoded(kNext, c.pictureW, c.pictureH) : MakeNoise(12, c.pictureW, c.pictureH);
        current = MakeNoise(13, c.pictureW, c.pictureH);
        for (auto* p : {&dstA, &dstB}) *p = MakeFlat(0);
        for (auto* p : {&nextA, &nextB, &currentA, &currentB}) *p = MakeFlat(0, c.pictureW, c.pictureH);
    }
};

// The pictures of a case, made on first use for the kernel column in force
// (new pictures take it from the processor level).
CasePictures& PicturesFor(const Case& c, bool coded) {
    struct Entry {
        const Case* c;
        bool coded;
        int level;
        std::unique_ptr<CasePictures> pictures;
    };
    static std::vector<Entry> cache;
    const int level = CpuFeatureLevel();
    for (Entry& e : cache)
        if (e.c == &c && e.coded == coded && e.level == level) return *e.pictures;
    cache.push_back(Entry{&c, coded, level, std::make_unique<CasePictures>(c, coded)});
    return *cache.back().pictures;
}

Image* RulePicture() {
    static std::unique_ptr<Image> rule = MakeNoise(14, 800, 600);
    return rule.get();
}

// Runs `index` once through the library and once through the reference on
// copies of the same pictures and compares dst, next and current.
void ExpectSameFrame(int index, const Case& c, int p, int flag, bool coded) {
    TransitionEffect ref = reference::Effect(index);
    ASSERT_NE(ref, nullptr);
    CasePictures& f = PicturesFor(c, coded);
    CopyInto(f.dstA.get(), f.dst.get());
    CopyInto(f.dstB.get(), f.dst.get());
    CopyInto(f.nextA.get(), f.next.get());
    CopyInto(f.nextB.get(), f.next.get());
    CopyInto(f.currentA.get(), f.current.get());
    CopyInto(f.currentB.get(), f.current.get());
    gRuleImage = RulePicture();
    // The streaks draw from the shared generator and read the clock: both
    // runs start from the same state.
    auto restart = [p] {
        platform::SetClock(uint32_t(1234567 + 97 * p));
        platform::SeedRandom(uint32_t(p + 7));
    };
    restart();
    RunTransition(index, f.dstA.get(), f.nextA.get(), f.currentA.get(), c.x, c.y, c.sx, c.sy, c.w, c.h, p, flag);
    // RunTransition's own limits on the progress.
    const int limited = p < 0 ? 0 : (p > 65535 ? 65535 : p);
    restart();
    ref(f.dstB.get(), f.nextB.get(), f.currentB.get(), c.x, c.y, c.sx, c.sy, c.w, c.h, limited, flag);
    gRuleImage = nullptr;
    if (!SamePixels(f.dstA.get(), f.dstB.get()))
        ADD_FAILURE() << CountDifferent(f.dstA.get(), f.dstB.get()) << " pixels of dst differ, progress " << p;
    EXPECT_TRUE(SamePixels(f.nextA.get(), f.nextB.get())) << "next differs, progress " << p;
    EXPECT_TRUE(SamePixels(f.currentA.get(), f.currentB.get())) << "current differs, progress " << p;
    EXPECT_EQ(f.nextA->interlacePhase, f.nextB->interlacePhase);
}

const int kProgress[] = {-5, 1, 100, 128, 254, 300};

// Only the swirls 16 and 17 read the flag.
std::vector<int> FlagsOf(int index) { return index == 16 || index == 17 ? std::vector<int>{0, 1} : std::vector<int>{0}; }

class TransitionDifferential : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(TransitionDifferential, EqualsTheReferenceFrameForFrame) {
    const int index = GetParam();
    EnsureTransitionTable();
    const BlitSimdPath best = CurrentBlitSimdPath();
    for (BlitSimdPath path : {best, BlitSimdPath::Scalar}) {
        SetBlitSimdPath(path);
        for (int level : {2, 4}) {
            LevelScope scope(level);
            for (const Case& c : kCases) {
                // The plain kernel column on the frame; the scalar path (the
                // fallback of the SIMD forms) on the frame and the odd sizes.
                if (level == 2 && &c != &kCases[0]) continue;
                if (path == BlitSimdPath::Scalar && best != path && &c != &kCases[0] && &c != &kCases[1]) continue;
                SCOPED_TRACE(testing::Message() << "path " << int(path) << ", level " << level << ", rectangle "
                                                << c.x << "," << c.y << " " << c.w << "x" << c.h << ", pictures "
                                                << c.pictureW << "x" << c.pictureH);
                for (int p : kProgress) {
                    for (int flag : FlagsOf(index)) ExpectSameFrame(index, c, p, flag, (p & 1) == 0);
                    if (HasFailure()) break;
                }
                if (HasFailure()) break;
            }
            if (HasFailure()) break;
        }
        if (HasFailure()) break;
    }
    SetBlitSimdPath(best);
}

TEST_P(TransitionDifferential, EqualsTheReferenceOverTheWholeProgress) {
    const int index = GetParam();
    EnsureTransitionTable();
    // Every third step, odd and even, both flags, coded and noise pictures.
    for (int p = 0; p <= 257; p += 3) {
        ExpectSameFrame(index, kCases[4], p, FlagsOf(index).back() & (p >> 1), (p & 1) == 0);
        if (HasFailure()) return;
    }
}

// The rows of a frame shared out over the row workers in any number of
// bands give the frame of one serial pass, on the SIMD and the scalar path.
TEST_P(TransitionDifferential, EqualsTheReferenceInEveryBandSplit) {
    const int index = GetParam();
    EnsureTransitionTable();
    const BlitSimdPath best = CurrentBlitSimdPath();
    for (BlitSimdPath path : {best, BlitSimdPath::Scalar}) {
        SetBlitSimdPath(path);
        for (int bands : {1, 2, 3, 7}) {
            rowworkers::ForceBandsForTesting(bands);
            for (const Case* c : {&kCases[0], &kCases[1], &kCases[2]}) {
                SCOPED_TRACE(testing::Message() << "path " << int(path) << ", " << bands << " bands, rectangle "
                                                << c->x << "," << c->y << " " << c->w << "x" << c->h);
                for (int p : {1, 100, 201}) {
                    for (int flag : FlagsOf(index)) ExpectSameFrame(index, *c, p, flag, (p & 1) == 0);
                }
                if (HasFailure()) break;
            }
            if (HasFailure()) break;
        }
        if (HasFailure()) break;
        if (best == BlitSimdPath::Scalar) break;
    }
    rowworkers::ForceBandsForTesting(0);
    SetBlitSimdPath(best);
}

// A swirl whose moving picture is dst itself samples pixels it has already
// mixed: each pixel is sampled and mixed in turn, row by row, as in the
// reference.
TEST(TransitionDifferentialInPlace, SwirlOntoItselfEqualsTheReference) {
    EnsureTransitionTable();
    const Case& c = kCases[1];
    auto original = MakeNoise(21, 800, 600);
    auto a = MakeFlat(0), b = MakeFlat(0);
    for (int index : {16, 17, 18}) {
        for (int flag : {0, 1}) {
            for (int p : {1, 77, 128, 254}) {
                CopyInto(a.get(), original.get());
                CopyInto(b.get(), original.get());
                RunTransition(index, a.get(), a.get(), a.get(), c.x, c.y, c.sx, c.sy, c.w, c.h, p, flag);
                reference::Effect(index)(b.get(), b.get(), b.get(), c.x, c.y, c.sx, c.sy, c.w, c.h, p, flag);
                ASSERT_TRUE(SamePixels(a.get(), b.get()))
                    << CountDifferent(a.get(), b.get()) << " pixels differ, effect " << index << ", flag " << flag
                    << ", progress " << p;
            }
        }
    }
}

// The ripple drawn into next itself samples next as it was before the
// frame: the same frame as the reference drawn from a copy of next, on every
// path and band split, with current apart or next too, and for a picture
// smaller than the frame (its samples limited to its last row and column).
TEST(TransitionDifferentialInPlace, RippleIntoNextSamplesNextAsItWas) {
    EnsureTransitionTable();
    const BlitSimdPath best = CurrentBlitSimdPath();
    for (BlitSimdPath path : {best, BlitSimdPath::Scalar}) {
        SetBlitSimdPath(path);
        for (int bands : {0, 1, 3}) {
            rowworkers::ForceBandsForTesting(bands);
            for (int size : {800, 640}) {
                const int w = size, h = size * 3 / 4;
                auto original = MakeNoise(31, w, h), current = MakeNoise(32, w, h);
                auto a = MakeFlat(0, w, h), b = MakeFlat(0, w, h), copy = MakeFlat(0, w, h);
                for (bool currentIsNext : {false, true}) {
                    for (int p : {1, 77, 128, 255}) {
                        CopyInto(a.get(), original.get());
                        CopyInto(b.get(), original.get());
                        CopyInto(copy.get(), original.get());
                        RunTransition(36, a.get(), a.get(), currentIsNext ? a.get() : current.get(), 0, 0, 0, 0, w, h,
                                      p, 0);
                        reference::Effect(36)(b.get(), copy.get(), currentIsNext ? copy.get() : current.get(), 0, 0,
                                              0, 0, w, h, p, 0);
                        ASSERT_TRUE(SamePixels(a.get(), b.get()))
                            << CountDifferent(a.get(), b.get()) << " pixels differ, path " << int(path) << ", "
                            << bands << " bands, " << w << " x " << h << ", current is next " << currentIsNext
                            << ", progress " << p;
                    }
                }
            }
        }
        if (best == BlitSimdPath::Scalar) break;
    }
    rowworkers::ForceBandsForTesting(0);
    SetBlitSimdPath(best);
}

INSTANTIATE_TEST_SUITE_P(Effects, TransitionDifferential,
                         ::testing::Values(4, 16, 17, 18, 19, 20, 21, 24, 25, 27, 29, 32, 36, 37, 39, 61, 40, 55, 62,
                                           63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });
