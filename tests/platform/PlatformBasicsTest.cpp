#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Random.h"
#include "platform/TextCodec.h"
#include "platform/Window.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

TEST(Random, FollowsTheLinearCongruentialFormula) {
    platform::SeedRandom(0);
    // state 0 -> 2531011 -> (2531011 >> 16) & 0x7FFF = 38
    EXPECT_EQ(platform::NextRandom(), 38);
    EXPECT_EQ(platform::RandomState(), 2531011u);
    // next state = 2531011 * 214013 + 2531011 mod 2^32 = 505908858
    EXPECT_EQ(platform::NextRandom(), (505908858u >> 16) & 0x7FFF);
}

TEST(Clock, HeadlessClockIsSettableAndWraps) {
    platform::SetClock(0xFFFFFFF0u);
    uint32_t start = platform::TimeGetTime();
    platform::AdvanceClock(0x20);
    EXPECT_EQ(platform::TimeGetTime(), 0x10u);
    EXPECT_EQ(platform::TimeGetTime() - start, 0x20u);
}

// A recorded run stamps its saves from the settable clock, whatever the
// machine's time zone: one day, one hour, one minute and one second after
// midnight of 1 January 2000.
TEST(Clock, HeadlessDateIsTheSettableClockFromTheYear2000) {
    const char* zone = std::getenv("TZ");
    const std::string kept = zone ? zone : "";
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    platform::SetClock(((24 + 1) * 60 + 1) * 60 * 1000 + 1999);
    const std::tm t = platform::LocalDateTime();
    EXPECT_EQ(t.tm_year + 1900, 2000);
    EXPECT_EQ(t.tm_mon + 1, 1);
    EXPECT_EQ(t.tm_mday, 2);
    EXPECT_EQ(t.tm_hour, 1);
    EXPECT_EQ(t.tm_min, 1);
    EXPECT_EQ(t.tm_sec, 1);
    if (zone) setenv("TZ", kept.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST(TextCodec, RoundTripsJapaneseThroughCp932) {
    const std::string utf8 = "\xE3\x81\x82\xEF\xBD\xB1" "A";  // あ, half-width ｱ, A
    std::string sjis = platform::Utf8ToCp932(utf8);
    EXPECT_EQ(sjis, std::string("\x82\xA0\xB1" "A"));
    EXPECT_EQ(platform::Cp932ToUtf8(sjis), utf8);
    // CP932 maps 0x815F to the backslash-like full-width reverse solidus.
    EXPECT_EQ(platform::Cp932ToUtf8("\x81\x5F"), "\xEF\xBC\xBC");
}

TEST(MessageBox, HeadlessBoxesAreRecordedAndAnswered) {
    platform::ClearRecordedMessageBoxes();
    platform::SetMessageBoxAnswer([](const platform::RecordedMessageBox&) { return platform::kIdCancel; });
    EXPECT_EQ(platform::ShowMessageBox("text", "caption", platform::kMbOkCancel), platform::kIdCancel);
    auto boxes = platform::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "text");
    EXPECT_EQ(boxes[0].caption, "caption");
    platform::SetMessageBoxAnswer(nullptr);
}

namespace {

// A window whose paint copies the picture below into its update rectangle.
std::vector<uint32_t> gPicture(800 * 600, 0);

intptr_t CopyPictureProc(platform::Window* w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message != platform::kMsgPaint) return platform::DefWindowProc(w, message, wParam, lParam);
    Rect32 r = platform::BeginPaint(w);
    platform::CopyToWindow(w, gPicture.data(), 800, 800, 600, r.left, r.top, r.left, r.top, r.right - r.left,
                           r.bottom - r.top);
    platform::EndPaint(w);
    return 0;
}

class PaintPath : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetWindowSystemForTests();
        std::fill(gPicture.begin(), gPicture.end(), 0u);
        platform::WindowDesc desc;
        desc.proc = CopyPictureProc;
        window = platform::CreateMainWindow(desc);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { platform::ResetWindowSystemForTests(); }
    platform::PresentCounts Paint(const Rect32* rect) {
        platform::PresentCounts before = platform::GetPresentCounts(window);
        platform::InvalidateRect(window, rect);
        platform::UpdateWindow(window);
        platform::PresentCounts after = platform::GetPresentCounts(window);
        EXPECT_EQ(after.paints, before.paints + 1);
        return {after.paints - before.paints, after.presents - before.presents,
                after.rowsUploaded - before.rowsUploaded, after.pixelsUploaded - before.pixelsUploaded};
    }
    platform::Window* window = nullptr;
};

TEST_F(PaintPath, OnlyChangedRowsAreUploadedAndAnUnchangedPaintPresentsNothing) {
    // Showing the window presents everything once, changed or not.
    platform::ShowWindow(window);
    platform::UpdateWindow(window);
    EXPECT_EQ(platform::GetPresentCounts(window).presents, 1u);
    EXPECT_EQ(platform::GetPresentCounts(window).rowsUploaded, 600u);

    // The same pixels again, over the whole window or a part: nothing.
    EXPECT_EQ(Paint(nullptr).presents, 0u);
    Rect32 part{100, 100, 300, 200};
    EXPECT_EQ(Paint(&part).presents, 0u);

    // Two pixels on rows 10 and 14 (one run, a gap of three rows) and one on
    // row 500: the runs 10-14 and 500 go up, and one present shows them.
    gPicture[10 * 800 + 5] = 0x112233;
    gPicture[14 * 800 + 700] = 0x445566;
    gPicture[500 * 800 + 0] = 0x778899;
    platform::PresentCounts c = Paint(nullptr);
    EXPECT_EQ(c.presents, 1u);
    EXPECT_EQ(c.rowsUploaded, 5u + 1u);
    EXPECT_EQ(platform::WindowContents(window)[14 * 800 + 700], 0x445566u);

    // A change outside the update rectangle is not copied, so not shown.
    gPicture[300 * 800 + 50] = 0xABCDEF;
    EXPECT_EQ(Paint(&part).presents, 0u);
    EXPECT_EQ(platform::WindowContents(window)[300 * 800 + 50], 0u);
    Rect32 row300{0, 300, 800, 301};
    c = Paint(&row300);
    EXPECT_EQ(c.presents, 1u);
    EXPECT_EQ(c.rowsUploaded, 1u);

    // Contents written directly count once they are marked.
    platform::WindowContents(window)[42 * 800] = 1;
    platform::InvalidateContents(window, 42, 43);
    platform::PresentCounts before = platform::GetPresentCounts(window);
    platform::BeginPaint(window);
    platform::EndPaint(window);
    EXPECT_EQ(platform::GetPresentCounts(window).rowsUploaded - before.rowsUploaded, 1u);

    // Full screen makes the native window lose its picture: all of it again.
    platform::SetFullScreen(window, true);
    c = Paint(nullptr);
    EXPECT_EQ(c.presents, 1u);
    EXPECT_EQ(c.rowsUploaded, 600u);
}

// A distinct colour for every pixel, from its position.
uint32_t Pattern(int x, int y) { return 0x400000u | uint32_t(y) << 10 | uint32_t(x); }

TEST_F(PaintPath, APresentShowsExactlyTheRectanglesThatChanged) {
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) gPicture[size_t(y) * 800 + size_t(x)] = Pattern(x, y);
    platform::ShowWindow(window);
    platform::UpdateWindow(window);
    const uint32_t* screen = platform::HeadlessScreenPixels();
    ASSERT_NE(screen, nullptr);
    std::vector<uint32_t> expected = gPicture;
    EXPECT_EQ(std::vector<uint32_t>(screen, screen + 800 * 600), expected);

    // A mark's 60 x 60 square at (658, 540) in new colours: that square, and
    // no more, goes up and is shown.
    for (int y = 540; y < 600; ++y)
        for (int x = 658; x < 718; ++x) gPicture[size_t(y) * 800 + size_t(x)] = 0x800000u | uint32_t(x * 600 + y);
    // A pixel written into the contents behind the paint's back (not marked;
    // the picture has it too, so the paint finds nothing to copy there) is
    // not shown by a present of other rectangles.
    platform::WindowContents(window)[100 * 800 + 100] = 0x123456;
    gPicture[100 * 800 + 100] = 0x123456;
    platform::PresentCounts c = Paint(nullptr);
    EXPECT_EQ(c.presents, 1u);
    EXPECT_EQ(c.rowsUploaded, 60u);
    EXPECT_EQ(c.pixelsUploaded, 3600u);
    for (int y = 540; y < 600; ++y)
        for (int x = 658; x < 718; ++x) expected[size_t(y) * 800 + size_t(x)] = 0x800000u | uint32_t(x * 600 + y);
    EXPECT_EQ(std::vector<uint32_t>(screen, screen + 800 * 600), expected);

    // A frame that changes nothing presents nothing and the screen stays.
    c = Paint(nullptr);
    EXPECT_EQ(c.presents, 0u);
    EXPECT_EQ(c.pixelsUploaded, 0u);
    EXPECT_EQ(std::vector<uint32_t>(screen, screen + 800 * 600), expected);

    // Two pixels of one row, columns 5 and 700, and one of row 23 at column
    // 300, three rows on: one rectangle over rows 20-23 and columns 5-700.
    gPicture[20 * 800 + 5] = 0x0000FFu;
    gPicture[20 * 800 + 700] = 0x00FF00u;
    gPicture[23 * 800 + 300] = 0xFF0000u;
    c = Paint(nullptr);
    EXPECT_EQ(c.presents, 1u);
    EXPECT_EQ(c.rowsUploaded, 4u);
    EXPECT_EQ(c.pixelsUploaded, 4u * 696u);
    expected[20 * 800 + 5] = 0x0000FFu;
    expected[20 * 800 + 700] = 0x00FF00u;
    expected[23 * 800 + 300] = 0xFF0000u;
    EXPECT_EQ(std::vector<uint32_t>(screen, screen + 800 * 600), expected);

    // Full screen shows the whole frame again, the unmarked pixel with it.
    platform::SetFullScreen(window, true);
    c = Paint(nullptr);
    EXPECT_EQ(c.presents, 1u);
    EXPECT_EQ(c.pixelsUploaded, 800u * 600u);
    expected[100 * 800 + 100] = 0x123456;
    EXPECT_EQ(std::vector<uint32_t>(screen, screen + 800 * 600), expected);
    platform::SetFullScreen(window, false);
}

}  // namespace

TEST(HeadlessAudio, RecordsWhatEachBufferWasToldInOrder) {
    platform::SetHeadlessAudioAvailable(true);
    platform::AudioDevice* device = platform::AudioDevice::Open();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(platform::HeadlessAudioDevice(), device);
    platform::ClearRecordedAudioEvents();
    platform::AudioBuffer* a = device->CreateBuffer({1, 22050, 16}, 4410);
    platform::AudioBuffer* b = device->CreateBuffer({2, 44100, 8}, 800);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->SetVolume(-193));
    EXPECT_FALSE(a->SetVolume(1));  // refused: not recorded
    EXPECT_TRUE(a->Play(true));
    EXPECT_TRUE(b->Play(false));
    EXPECT_TRUE(a->Stop());
    delete a;
    delete b;
    using E = platform::AudioEvent;
    auto events = platform::RecordedAudioEvents();
    struct Want {
        E::Kind kind;
        uint32_t buffer;
        int32_t value;
    } want[] = {{E::Created, 1, 0}, {E::Created, 2, 0}, {E::Volume, 1, -193}, {E::Played, 1, 1},
                {E::Played, 2, 0},  {E::Stopped, 1, 0}, {E::Deleted, 1, 0},   {E::Deleted, 2, 0}};
    ASSERT_EQ(events.size(), std::size(want));
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].kind, want[i].kind);
        EXPECT_EQ(events[i].buffer, want[i].buffer);
        EXPECT_EQ(events[i].value, want[i].value);
    }
    EXPECT_EQ(events[0].format.rate, 22050u);
    EXPECT_EQ(events[0].bytes, 4410u);
    EXPECT_EQ(events[1].format.channels, 2);
    delete device;
    EXPECT_EQ(platform::HeadlessAudioDevice(), nullptr);
    platform::ClearRecordedAudioEvents();
}

#include "platform/RendererChoice.h"

namespace {

TEST(RendererChoice, MesaSoftwareRasterisersMoveToTheSoftwareRendererUnlessADriverIsChosen) {
    const struct {
        const char* chosen;
        const char* made;
        bool madeSoftware;
        const char* glRenderer;
        bool software;
    } cases[] = {
        {"", "opengl", false, "llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"", "opengl", false, "softpipe", true},
        {"", "opengl", false, "Mesa X11 swrast", true},
        {"", "opengles2", false, "Software Rasterizer", true},
        {"", "opengl", false, "zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
        // GPUs, including Mesa drivers that mention LLVM.
        {"", "opengl", false, "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"", "opengl", false, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"", "opengl", false, "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        // Not OpenGL, or SDL's software renderer already.
        {"", "opengl", false, "", false},
        {"", "software", true, "llvmpipe (LLVM 15.0.6, 256 bits)", false},
        // A chosen driver that SDL made stays, in whatever case it was named.
        {"opengl", "opengl", false, "llvmpipe (LLVM 15.0.6, 256 bits)", false},
        {"OpenGL", "opengl", false, "llvmpipe (LLVM 15.0.6, 256 bits)", false},
        {"software", "software", true, "", false},
        // One that SDL could not make, going on to OpenGL, chose nothing.
        {"opengles", "opengl", false, "llvmpipe (LLVM 15.0.6, 256 bits)", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::PreferSoftwareRenderer(c.chosen, c.made, c.madeSoftware, c.glRenderer), c.software)
            << c.chosen << " / " << c.made << " / " << c.glRenderer;
}

// SDL_RENDER_DRIVER counts only when it names one of SDL's render drivers;
// any other value is as if it were unset, and is said so.
TEST(RendererChoice, AnUnknownRenderDriverIsNoChoiceAndIsReported) {
    const std::vector<std::string> drivers{"opengl", "opengles2", "software"};
    const struct {
        const char* hint;
        const char* chosen;
        bool noted;
    } cases[] = {
        {"", "", false},
        {"opengl", "opengl", false},
        {"SOFTWARE", "software", false},
        {"opengles2", "opengles2", false},
        {"vulkan", "", true},
        {"soft", "", true},
        {"opengl ", "", true},
        {"opengl,software", "", true},
    };
    for (const auto& c : cases) {
        std::string note = "left over";
        EXPECT_EQ(platform::ChosenRenderDriver(c.hint, drivers, &note), c.chosen) << c.hint;
        EXPECT_EQ(!note.empty(), c.noted) << c.hint << ": " << note;
    }
    std::string note;
    platform::ChosenRenderDriver("vulkan", drivers, &note);
    EXPECT_EQ(note,
              "SDL_RENDER_DRIVER=\"vulkan\" names no render driver (opengl, opengles2, software); the renderer is "
              "chosen as if it were unset");
    // An unknown value with a software rasteriser: the software renderer.
    EXPECT_TRUE(platform::PreferSoftwareRenderer(platform::ChosenRenderDriver("vulkan", drivers), "opengl", false,
                                                 "llvmpipe (LLVM 15.0.6, 256 bits)"));
}

// A machine is taken to have no GPU only when its /dev shows none of the
// nodes GPU drivers make; a folder that cannot be read tells nothing.
TEST(RendererChoice, GpuDevicesAreToldByTheirNodes) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("sorvane-dev-" + std::to_string(::getpid()));
    const struct {
        std::vector<const char*> files, folders;
        bool gpu;
    } cases[] = {
        {{"null", "zero", "tty0", "fb0", "snd"}, {"input", "shm"}, false},
        {{"null", "nvidiactl", "nvidia-modeset", "nvidia-uvm"}, {}, false},
        {{"mali", "dxgkrnl"}, {"drm"}, false},
        {{"null"}, {"dri"}, true},
        {{"nvidiactl", "nvidia0"}, {}, true},
        {{"dxg"}, {}, true},
        {{"mali0"}, {}, true},
        {{"kgsl-3d0"}, {}, true},
        {{"galcore"}, {}, true},
    };
    for (const auto& c : cases) {
        fs::remove_all(root);
        fs::create_directories(root);
        for (const char* f : c.files) std::ofstream(root / f).put('x');
        for (const char* d : c.folders) fs::create_directory(root / d);
        EXPECT_EQ(platform::HasGpuDevice(root.string()), c.gpu) << (c.files.empty() ? "" : c.files.back());
    }
    fs::remove_all(root);
    EXPECT_TRUE(platform::HasGpuDevice(root.string()));
}

}  // namespace
