// The demo's ending: the epilogue's two pictures (the harbour morning inside
// the letterbox and the page of the logbook the pan runs over), the light
// orbs, the backgrounds and credits pictures of the four staff rolls and of
// the epilogue's white roll, their music played once, and the epilogue's
// voices.

#include "DemoCanvas.h"
#include "DemoStep.h"
#include "DemoText.h"
#include "layout/StoryTexts.h"

#include "platform/TextCodec.h"
#include "sequences/EpilogueScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using demo::Canvas;
using demo::Rgb;
using demo::Sj;

constexpr double kTwoPi = 6.283185307179586;

double Mixf(double a, double b, double t) { return a + (b - a) * t; }

// ---- The epilogue's pictures

// The harbour in the morning mist, between the letterbox's bars (rows 0-109
// and 490-599 are black, so the bars stay when the picture comes in).
Canvas Harbour() {
    Canvas c(800, 600, 0xFF000000u);
    for (int y = 110; y < 490; ++y) {
        const double t = (y - 110) / 380.0;
        for (int x = 0; x < 800; ++x) {
            const double haze = 0.5 + 0.5 * std::sin(x / 90.0 + y / 40.0) * 0.15;
            if (y < 330) {  // the sky, pale towards the horizon
                c.Put(x, y, Rgb(int(Mixf(150, 235, t * 1.6) * (0.95 + haze * 0.1)), int(Mixf(175, 225, t * 1.6)),
                                int(Mixf(210, 215, t * 1.6))));
            } else {  // the sea with its bands of light
                const double wave = 0.5 + 0.5 * std::sin(x / 14.0 + y * 1.3);
                c.Put(x, y, Rgb(int(70 + 50 * wave * (1 - t)), int(100 + 40 * wave), int(130 + 40 * wave)));
            }
        }
    }
    // The old ship at its pier, and the pier's posts.
    c.Fill(420, 290, 240, 40, Rgb(40, 38, 44));
    c.Fill(440, 270, 190, 22, Rgb(56, 52, 60));
    c.Fill(520, 200, 6, 72, Rgb(40, 38, 44));
    c.Fill(580, 215, 5, 58, Rgb(40, 38, 44));
    c.Fill(0, 360, 380, 14, Rgb(70, 56, 44));
    for (int x = 10; x < 380; x += 44) c.Fill(x, 374, 8, 60, Rgb(52, 42, 34));
    return c;
}

// One column of vertical writing centred on x: a full stop or a comma sits
// in the upper right of its cell, as vertical type sets it.
bool Column(Canvas& c, int x, int y, const char* utf8, int height, uint32_t colour) {
    const std::string text = Sj(utf8), stop = Sj("。"), comma = Sj("、");
    bool ok = true;
    for (size_t i = 0; i < text.size(); i += 2, y += height) {
        const std::string ch = text.substr(i, 2);
        const bool mark = ch == stop || ch == comma;
        ok &= demo::DrawText(c, x - height / 2 + (mark ? height * 3 / 5 : 0), y - (mark ? height * 3 / 5 : 0), ch, height,
                             colour);
    }
    return ok;
}

// The page of the logbook, written in columns from right to left. The pan
// shows a 250 x 380 window of it whose source moves from x 450 back to x 1
// over 7.6 seconds, the first second fading in, and then rests on x 1 to 250
// while the last five lines are spoken. So the heading and the first day's
// two columns stand where the window passes them after the fade, each in
// sight for some four seconds, and the rest of the entry lies inside the
// resting window in whole columns, to be read while it rests.
Canvas Logbook(bool& ok) {
    Canvas c(800, 600, Rgb(214, 198, 160));
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; x += 3) c.Put(x + (y % 3), y, Rgb(206, 190, 150));
    constexpr uint32_t kRuleColour = 0xFFAA9676u;
    for (int x : {54, 93, 131, 169, 207, 280, 350, 412, 480}) c.Fill(x, 10, 1, 360, kRuleColour);  // the ruled columns
    constexpr uint32_t kInk = 0xFF4A3828u;
    namespace story = demo::story;
    ok &= Column(c, 445, 24, story::kLogbookHeading, 34, 0xFF3A2A1Au);
    // The first day's two columns where the pan passes them, the rest in
    // the resting window, 38 pixels apart.
    ok &= Column(c, 380, 24, story::kLogbookColumns[0], 28, kInk);
    ok &= Column(c, 320, 24, story::kLogbookColumns[1], 28, kInk);
    for (int i = 0; i < 5; ++i) ok &= Column(c, 226 - 38 * i, 24, story::kLogbookColumns[2 + i], 28, kInk);
    // The signature in the last column, a margin of the page left of it.
    ok &= Column(c, 34, 200, story::kLogbookSignature, 28, kInk);
    return c;
}

// A soft light orb: a warm gold disc whose alpha falls off to the edge, so
// that the lights show on the white of the epilogue's roll and of its
// closing hold, where they drift on after the credits have gone.
Canvas Orb(int size) {
    Canvas c(size, size, 0);
    const double r = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
            if (d >= 1) continue;
            const auto a = uint32_t(std::lround(255 * std::pow(1 - d, 1.6)));
            c.Put(x, y, a << 24 | 0xF0B040u);
        }
    return c;
}

// ---- The staff rolls

// A background: a vertical gradient with a faint frame.
Canvas Gradient(uint32_t top, uint32_t bottom) {
    Canvas c(800, 600);
    auto ch = [](uint32_t v, int s) { return int(v >> s & 0xFF); };
    for (int y = 0; y < 600; ++y) {
        const double t = y / 599.0;
        c.Fill(0, y, 800, 1,
               Rgb(int(Mixf(ch(top, 16), ch(bottom, 16), t)), int(Mixf(ch(top, 8), ch(bottom, 8), t)),
                   int(Mixf(ch(top, 0), ch(bottom, 0), t))));
    }
    return c;
}

// A credits picture: the blocks spread over the rows the roll scrolls
// through, on clear pixels, each centred on the column (textX, textW) of
// the picture, and a closing mark in the last 80 rows (the rows that stay
// on screen at the end of the black rolls). The last block starts 160 rows
// before the end of the shown rows or the mark, whichever comes first, so
// the credits run on until the mark comes in and no long dark gap comes
// before it.
Canvas Credits(int w, int h, int shownRows, int textX, int textW, uint32_t roleColour, uint32_t nameColour, bool& ok) {
    namespace story = demo::story;
    Canvas c(w, h, 0);
    const int roleSize = textW >= 320 ? 20 : 16;
    const int nameSize = textW >= 320 ? 28 : 20;
    const int count = int(std::size(story::kCredits));
    const int first = 80;
    const int last = std::min(shownRows, h - 80) - 160;
    const int step = (last - first) / (count - 1);
    for (int i = 0; i < count; ++i) {
        int y = first + i * step;
        ok &= demo::DrawTextCentred(c, textX, y, textW, roleSize + 6, Sj(story::kCredits[i].role), roleSize, roleColour);
        y += roleSize + 22;
        // Rows of a part and its actor ("part　actor") stand as a table: the
        // parts start at one column and the actors at the next, the table
        // centred as a whole; any other row is centred alone.
        const std::string gap = Sj("　");
        int partW = 0, actorW = 0;
        for (int n = 0; n < 4 && story::kCredits[i].names[n]; ++n) {
            const std::string row = Sj(story::kCredits[i].names[n]);
            const size_t at = row.find(gap);
            if (at == std::string::npos) continue;
            partW = std::max(partW, demo::TextWidth(row.substr(0, at), nameSize));
            actorW = std::max(actorW, demo::TextWidth(row.substr(at + gap.size()), nameSize));
        }
        const int tableX = textX + (textW - (partW + nameSize + actorW)) / 2;
        for (int n = 0; n < 4 && story::kCredits[i].names[n]; ++n) {
            const std::string row = Sj(story::kCredits[i].names[n]);
            const size_t at = row.find(gap);
            if (at == std::string::npos) {
                ok &= demo::DrawTextCentred(c, textX, y, textW, nameSize + 8, row, nameSize, nameColour);
            } else {
                const std::string part = row.substr(0, at), actor = row.substr(at + gap.size());
                const int top = y + 4;
                ok &= demo::DrawText(c, tableX, top, part, nameSize, nameColour);
                ok &= demo::DrawText(c, tableX + partW + nameSize, top, actor, nameSize, nameColour);
            }
            y += nameSize + 16;
        }
    }
    ok &= demo::DrawTextCentred(c, textX, h - 80, textW, 80, Sj("おわり"), textW >= 320 ? 40 : 32, nameColour);
    return c;
}

// ---- Music and voices

// A slow arpeggio over a progression for the given length, mono 22,050 Hz,
// with a fade over its last four seconds.
std::vector<int16_t> Piece(const int (*chords)[3], int chordCount, double beat, double seconds, double hzScale) {
    const int rate = 22050;
    std::vector<float> mix(static_cast<size_t>(seconds * rate), 0.0f);
    const double bar = 4 * beat;
    for (int b = 0; b * bar < seconds; ++b) {
        const int* chord = chords[b % chordCount];
        for (int k = 0; k < 8; ++k) {
            const int n = chord[k % 3] + (k >= 4 ? 12 : 0);
            demo::AddNote(mix, rate, b * bar + k * beat / 2, beat * 1.6, 440.0 * hzScale * std::pow(2.0, n / 12.0), 0.16);
        }
        demo::AddNote(mix, rate, b * bar, bar, 440.0 * hzScale * std::pow(2.0, (chord[0] - 24) / 12.0), 0.22);
    }
    std::vector<int16_t> pcm(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        const double left = seconds - double(i) / rate;
        const double fade = std::min(1.0, left / 4.0);
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i] * fade, -1.0, 1.0) * 30000));
    }
    return pcm;
}

bool WritePiece(const fs::path& path, const std::vector<int16_t>& pcm) { return demo::WriteOgg(path, pcm, 1, 22050); }

// A soft light: a disc of the colour whose opacity falls off to its rim,
// laid over the picture.
void Glow(Canvas& c, int cx, int cy, int r, uint32_t rgb, double most) {
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x) {
            if (x < 0 || y < 0 || x >= c.width || y >= c.height) continue;
            const double d = std::hypot(x - cx, y - cy) / r;
            if (d >= 1) continue;
            const double a = most * (1 - d) * (1 - d);
            uint32_t& p = c.pixels[size_t(y) * c.width + x];
            auto mix = [&](int shift) { return int((p >> shift & 0xFF) * (1 - a) + (rgb >> shift & 0xFF) * a); };
            p = Rgb(mix(16), mix(8), mix(0));
        }
}

// The harbour staff roll's background: the old harbour at night, its credits
// rolling up the middle (x 290 to 510), where the picture stays dark: the
// ship at its pier with lit portholes on the left, the lighthouse on its
// point with its beam on the right, the far shore's lights low across the
// horizon and their streaks on the water.
Canvas HarbourRollBase() {
    Canvas c = Gradient(0x0C1424, 0x1E3048);
    constexpr int kHorizon = 400;
    for (int y = kHorizon; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const double wave = std::sin(x / 15.0 + y * 0.8) * std::sin(y / 7.0);
            c.Put(x, y, Rgb(10 + int(4 * wave), 18 + int(6 * wave), 34 + int(8 * wave)));
        }
    for (int x = 0; x < 800; x += 4) {  // the far shore
        const int h = 10 + int(8 * std::sin(x / 60.0) + 4 * std::sin(x / 23.0));
        c.Fill(x, kHorizon - h, 4, h, Rgb(8, 10, 18));
        if (x % 28 == 0 && (x < 270 || x > 530)) {
            c.Fill(x + 1, kHorizon - h / 2, 2, 2, Rgb(240, 200, 120));
            for (int y = kHorizon + 4; y < 520; y += 6) c.Fill(x + (y / 6) % 2, y, 3, 1, Rgb(120, 100, 70));
        }
    }
    // The ship on the left: hull, cabin, mast, portholes.
    c.Fill(20, 360, 240, 44, Rgb(18, 20, 28));
    c.Fill(60, 330, 150, 30, Rgb(24, 26, 36));
    c.Fill(130, 270, 6, 60, Rgb(24, 26, 36));
    for (int x = 36; x < 250; x += 26) c.Fill(x, 374, 8, 8, Rgb(250, 220, 140));
    c.Fill(0, 430, 270, 14, Rgb(46, 36, 28));  // the pier
    for (int x = 10; x < 270; x += 40) c.Fill(x, 444, 8, 60, Rgb(30, 24, 20));
    // The lighthouse on the right and its beam over the sea.
    c.Fill(690, 250, 22, 140, Rgb(200, 196, 188));
    c.Fill(686, 238, 30, 12, Rgb(150, 40, 40));
    for (int k = 0; k < 90; ++k) {
        const double t = k / 90.0;
        Glow(c, int(701 + 100 * t), int(232 - 30 * t), int(8 + 26 * t), 0xFFF0C0, 0.25 * (1 - t));
    }
    Glow(c, 701, 232, 18, 0xFFF4D0, 0.9);
    return c;
}

// The lights staff roll's background: the town's lights seen out of focus
// at night, warm and rose discs gathered on the left, a few on the far
// right, and the column its credits roll up (x 450 to 670) kept dark.
Canvas LightsRollBase() {
    Canvas c = Gradient(0x180C20, 0x302040);
    static const uint32_t kColours[] = {0xF0B060, 0xE87890, 0xF8D890, 0xA0B8F0};
    for (int k = 0; k < 70; ++k) {
        // Each light's disc ends left of x 430 or right of x 690.
        const bool right = k % 7 == 0;
        const int r = 12 + int(demo::Hash(k, 14) * 34);
        const int x = right ? 690 + r + int(demo::Hash(k, 11) * 100) : r + int(demo::Hash(k, 12) * (430 - 2 * r));
        const int y = 60 + int(demo::Hash(k, 13) * 480);
        Glow(c, x, y, r, kColours[k % 4], 0.35 + 0.4 * demo::Hash(k, 15));
    }
    return c;
}

// A line's voice: syllables of a gliding, vowel-ish tone, as many as the
// line has characters, a little higher for the second speaker.
std::vector<int16_t> Voice(int characters, double base) {
    const int rate = 22050;
    const double syllable = 0.13;
    std::vector<int16_t> pcm(static_cast<size_t>((characters * syllable + 0.3) * rate));
    double phase = 0;
    for (size_t i = 0; i < pcm.size(); ++i) {
        const double t = double(i) / rate;
        const int k = int(t / syllable);
        const double hz = base * (1.0 + 0.08 * std::sin(k * 2.1)) + 15 * std::sin(kTwoPi * 0.7 * t);
        phase += kTwoPi * hz / rate;
        const double within = std::fmod(t, syllable) / syllable;
        const double env = k < characters ? std::sin(3.14159265 * within) : 0.0;
        const double s = std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase);
        pcm[i] = static_cast<int16_t>(std::lround(5000 * s * env));
    }
    return pcm;
}

bool Run(const DemoContext& context) {
    const fs::path sys = context.out / "system";
    const fs::path bmp = context.out / "bmp";
    bool ok = true;
    ok &= demo::WriteCanvas(bmp / "e075a.bmp", Harbour());
    ok &= demo::WriteCanvas(bmp / "f027a.bmp", Logbook(ok));
    ok &= demo::WriteCanvas(sys / "tama_01.bmp", Orb(24));
    ok &= demo::WriteCanvas(sys / "tama_02.bmp", Orb(16));
    ok &= demo::WriteCanvas(sys / "tama_03.bmp", Orb(8));

    // The staff rolls' backgrounds: A's dawn with its closing white morning,
    // C's harbour at night and D's town lights (B's background is black).
    ok &= demo::WriteCanvas(sys / "s_r_base.bmp", Gradient(0x1C2A48, 0x6A5A78));
    ok &= demo::WriteCanvas(sys / "s_r_base01.bmp", Gradient(0xE8E4F0, 0xFFF4E0));
    ok &= demo::WriteCanvas(sys / "staff_base01.bmp", HarbourRollBase());
    ok &= demo::WriteCanvas(sys / "staff_base02.bmp", LightsRollBase());
    // A and B share one credits picture (A shows its first 3500 rows). B
    // draws its first 320 columns at x 240, A all 400 at x 400: the words
    // are centred on those 320 columns, so that B's stand in the middle of
    // the screen (x 400) and A's in its right half. The epilogue's roll is
    // dark type for its white screen.
    ok &= demo::WriteCanvas(sys / "s_r_font01.bmp", Credits(400, 3950, 3500, 0, 320, 0xFFB8C8E8u, 0xFFFFFFFFu, ok));
    ok &= demo::WriteCanvas(sys / "staff01.bmp", Credits(220, 4520, 4520, 0, 220, 0xFFA8C0E0u, 0xFFFFFFFFu, ok));
    ok &= demo::WriteCanvas(sys / "staff02.bmp", Credits(220, 4520, 4520, 0, 220, 0xFFE0B8D8u, 0xFFFFFFFFu, ok));
    ok &= demo::WriteCanvas(sys / "s_r_font03.bmp", Credits(320, 3950, 3950, 0, 320, 0xFF7088A8u, 0xFF303848u, ok));

    // The music: each piece as long as the scene it plays under.
    static const int kDawn[][3] = {{-9, -5, -2}, {-14, -10, -7}, {-12, -9, -5}, {-16, -12, -9}};
    static const int kNight[][3] = {{-12, -9, -5}, {-17, -12, -9}, {-14, -10, -7}, {-19, -15, -12}};
    static const int kHarbour[][3] = {{-10, -7, -3}, {-15, -12, -8}, {-13, -10, -6}, {-8, -5, -1}};
    const fs::path bgm = context.out / "bgm";
    ok &= WritePiece(bgm / "bgm05.ogg", Piece(kDawn, 4, 0.75, 92, 1.0));
    ok &= WritePiece(bgm / "bgm042.ogg", Piece(kNight, 4, 0.85, 137, 1.0));
    ok &= WritePiece(bgm / "staffroll1.ogg", Piece(kHarbour, 4, 0.8, 137, 1.0));
    ok &= WritePiece(bgm / "staffroll2.ogg", Piece(kHarbour, 4, 0.8, 138, 0.75));
    ok &= WritePiece(bgm / "bgm045.ogg", Piece(kDawn, 4, 0.9, 225, 0.84));
    // The epilogue's opening piece lives in the se folder and plays on the
    // first effect player.
    ok &= WritePiece(context.out / "se" / "bgm047.ogg", Piece(kNight, 4, 1.0, 90, 1.12));

    for (int i = 0; i < kEpilogueLineCount; ++i) {
        if (!EpilogueVoiceTable[i]) continue;
        const int characters = int(std::strlen(EpilogueTextTable[i]) / 2);
        ok &= WritePiece(context.out / "voice" / EpilogueVoiceTable[i],
                         Voice(characters, IsSecondSpeakerLine(i) ? 260.0 : 205.0));
    }
    return ok;
}

const DemoStepRegistrar kStep({"ending", 48, Run});

}  // namespace
