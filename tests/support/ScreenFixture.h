#pragma once
// The headless runtime (RuntimeTest) with helpers for the system screens:
// pictures, sounds and assembled scripts written into the game folder, frames run through
// SceneManager::Frame on the settable clock with the window's messages
// dispatched after each, pixels of the slots, and the sound calls of the
// players the screens make.

#include "tests/support/RuntimeFixture.h"

#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "frame/ScreenStillness.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Clock.h"
#include "resource/SystemData.h"
#include "script/SceneEngine.h"
#include "script/ScriptFile.h"
#include "tests/support/SoundCalls.h"
#include "tools/lib/BmpWriter.h"
#include "tools/lib/FileIo.h"
#include "tools/lib/OggWriter.h"
#include "tools/lib/ScriptAssembler.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

class ScreenTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        sounds.Clear();
    }
    void TearDown() override {
        RuntimeTest::TearDown();
    }

    // A 32-bit picture below the game folder whose pixel (x, y) is
    // paint(x, y) as 0xAARRGGBB.
    void WritePicture(const std::string& relative, int w, int h, const std::function<uint32_t(int, int)>& paint) {
        std::vector<uint32_t> pixels(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels[size_t(y) * w + x] = paint(x, y);
        auto bytes = tooling::EncodeBmp32(pixels.data(), w, h, w);
        std::filesystem::create_directories((folder_.path() / relative).parent_path());
        ASSERT_TRUE(tooling::WriteWholeFile(folder_.path() / relative, bytes));
    }
    // A solid opaque picture.
    void WriteSolid(const std::string& relative, int w, int h, uint32_t rgb) {
        WritePicture(relative, w, h, [rgb](int, int) { return 0xFF000000u | rgb; });
    }
    // A short tone under the name (for example "se/sys_010.ogg").
    void WriteSound(const std::string& relative) {
        static const std::vector<uint8_t> tone =
            tooling::EncodeOggVorbis(tooling::MakeTone(2205, 1, 22050, 440, 6000), 1, 22050);
        std::filesystem::create_directories((folder_.path() / relative).parent_path());
        ASSERT_TRUE(tooling::WriteWholeFile(folder_.path() / relative, tone));
    }
    // A member of the script folder assembled from the text, stored
    // complemented as the game's scripts are.
    void WriteScript(const std::string& name, const std::string& text) {
        tooling::AssembleResult r = tooling::AssembleScript(text);
        ASSERT_TRUE(r.ok) << r.error;
        std::filesystem::create_directories(folder_.path() / "script");
        ASSERT_TRUE(tooling::WriteWholeFile(folder_.path() / "script" / name, ScriptFile::Complemented(r.bytes)));
    }

    // One frame: the clock moves by ms first, then SceneManager::Frame runs
    // and the messages it left (paint, a warped pointer's move) are handled.
    // False once the program has ended.
    bool Frame(uint32_t ms = 16) {
        if (!gSceneManager) return false;
        platform::AdvanceClock(ms);
        gSceneManager->Frame();
        sounds.Look();
        return Pump();
    }

    // Moves the pointer and handles the move message.
    void MoveTo(int x, int y) {
        platform::InjectMouseMove(x, y);
        Pump();
    }

    static uint32_t Rgb(Image* image, int x, int y) {
        if (!image || x < 0 || y < 0 || x >= image->Width() || y >= image->Height()) return 0xDEADBEEF;
        uint32_t v;
        std::memcpy(&v, image->ReadPixelAddress(x, y), 4);
        return v & 0xFFFFFF;
    }
    static uint32_t Back(int x, int y) { return Rgb(gImageSlots[kBackSurfaceSlot], x, y); }

    static std::vector<uint32_t> BackPixels() {
        Image* back = gImageSlots[kBackSurfaceSlot];
        std::vector<uint32_t> pixels(size_t(back->Width()) * size_t(back->Height()));
        for (int y = 0; y < back->Height(); ++y)
            std::memcpy(pixels.data() + size_t(y) * size_t(back->Width()), back->ReadPixelAddress(0, y),
                        size_t(back->Width()) * 4);
        return pixels;
    }
    // What the last frame's screen does until input. A still screen is
    // held to it: one more frame with the same input, 50 ms later (a timed
    // one 1 ms before its time), draws nothing and says the same again.
    ScreenStillness::Kind Stillness() {
        const ScreenStillness s = FrameStillness();
        if (s.kind == ScreenStillness::Kind::kBusy) return s.kind;
        const std::vector<uint32_t> before = BackPixels();
        const uint32_t step =
            s.kind == ScreenStillness::Kind::kUntilTime ? s.until - platform::TimeGetTime() - 1 : 50;
        EXPECT_LT(step, 100u) << "a deadline in the past or far away";
        Frame(step);
        EXPECT_TRUE(BackPixels() == before) << "a still screen drew in the next frame";
        EXPECT_EQ(FrameStillness(), s);
        return s.kind;
    }

    bool Called(const std::string& line) {
        const auto lines = sounds.Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    size_t Count(const std::string& line) {
        const auto lines = sounds.Lines();
        return std::count(lines.begin(), lines.end(), line);
    }

    SoundCalls sounds;  // what the players played, from the headless audio sink
};
