// The cinema by the station: its lobby and its hall (backgrounds of the
// story's third way), and the old film it shows, as the two MPEG-1 movies
// of the game folder: "opening.mpg", the film's beginning (a countdown
// leader, then its title over the harbour at dusk, a ship crossing it under
// the lighthouse's turning beam), and "staffroll.mpg", its end (the ship
// going out into the mist, the end card and the credits rolling up). Both
// fill the window, where the movie mode shows a movie whole at the top left.

#include "DemoCanvas.h"
#include "DemoStep.h"
#include "DemoText.h"

#include "tools/lib/MovieWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using demo::Canvas;
using demo::Rgb;
using demo::Sj;

constexpr double kTwoPi = 6.283185307179586;
constexpr int kWidth = 800, kHeight = 600, kRate = 25;

// The film's title, as its sign in the lobby and its title card write it.
constexpr const char* kFilmTitle = "霧笛の港";

// ---- The cinema's pictures

// The pixel with the colour laid over it at opacity a (0..1).
void Blend(uint32_t& p, uint32_t rgb, double a) {
    auto mix = [&](int sh) { return int((p >> sh & 0xFF) * (1 - a) + (rgb >> sh & 0xFF) * a); };
    p = Rgb(mix(16), mix(8), mix(0));
}

void Text(Canvas& c, int x, int y, int w, int h, const char* utf8, int size, uint32_t colour, bool& ok) {
    ok &= demo::DrawTextCentred(c, x, y, w, h, Sj(utf8), size, colour);
}

// The lobby: the hand-painted sign over the entrance, the counter with its
// flyers, the week's schedule and the lost-property box, the harbour
// photograph and the lighthouse painting on the wall, the bench with an old
// newspaper, the umbrella stand with one wet umbrella, and the kiosk with
// its matchboxes, ship postcards and paper bags.
Canvas Lobby(bool& ok) {
    Canvas c(kWidth, kHeight);
    for (int y = 0; y < 420; ++y) c.Fill(0, y, kWidth, 1, Rgb(92 - y / 12, 60 - y / 16, 48 - y / 20));  // the walls
    for (int y = 420; y < kHeight; ++y)  // the carpet, a worn red with a diamond pattern
        for (int x = 0; x < kWidth; ++x) {
            const bool diamond = (std::abs((x % 40) - 20) + std::abs((y % 40) - 20)) < 8;
            c.Put(x, y, diamond ? Rgb(150, 110, 60) : Rgb(110 - (y - 420) / 8, 30, 34));
        }
    c.Fill(0, 412, kWidth, 8, Rgb(50, 30, 24));
    // The entrance in the middle, its glass doors dark with the rainy night.
    c.Fill(330, 150, 140, 262, Rgb(30, 34, 48));
    c.Fill(398, 150, 4, 262, Rgb(120, 100, 70));
    c.Frame(330, 150, 140, 262, Rgb(150, 120, 70), 4);
    for (int y = 154; y < 408; ++y)  // the rain beyond the glass
        for (int x = 334; x < 466; ++x)
            if ((x * 7 + y * 3) % 23 == 0 && (y / 4 + x) % 5 < 3) c.Put(x, y, Rgb(106, 120, 144));
    // The sign over the doors: the film's title, painted.
    c.Fill(290, 40, 220, 90, Rgb(232, 214, 170));
    c.Frame(290, 40, 220, 90, Rgb(120, 40, 30), 5);
    Text(c, 290, 48, 220, 56, kFilmTitle, 44, 0xFF2A3A5Au, ok);
    Text(c, 290, 100, 220, 24, "上映中", 18, 0xFF8A2A20u, ok);
    // The counter on the left: flyers, the schedule on the wall, the box.
    c.Fill(20, 300, 260, 112, Rgb(70, 40, 28));
    c.Fill(20, 292, 260, 10, Rgb(110, 70, 44));
    Text(c, 20, 330, 260, 40, "受付", 28, 0xFFE8D8B0u, ok);
    for (int k = 0; k < 6; ++k) c.Fill(40 + k, 270 - 3 * k, 60, 22, Rgb(230 - 10 * k, 220, 200));  // the flyers
    c.Fill(190, 252, 70, 40, Rgb(150, 120, 80));  // the lost-property box
    c.Frame(190, 252, 70, 40, Rgb(90, 60, 40), 3);
    c.Fill(200, 242, 30, 14, Rgb(122, 74, 58));  // a glove over its edge
    Text(c, 190, 262, 70, 24, "忘れ物", 14, 0xFF3A2418u, ok);
    c.Fill(40, 120, 200, 130, Rgb(236, 230, 214));  // the schedule
    c.Frame(40, 120, 200, 130, Rgb(60, 40, 30), 3);
    Text(c, 40, 126, 200, 26, "上映予定", 20, 0xFF3A2A1Au, ok);
    for (int r = 0; r < 4; ++r) c.Fill(60, 162 + 20 * r, 160, 6, Rgb(120, 110, 100));
    // The wall on the right: the harbour photograph and the lighthouse painting.
    c.Fill(500, 60, 120, 84, Rgb(200, 190, 170));
    c.Fill(506, 66, 108, 72, Rgb(110, 120, 130));
    c.Fill(506, 112, 108, 26, Rgb(60, 80, 100));
    c.Fill(540, 96, 44, 16, Rgb(40, 40, 46));
    c.Fill(650, 50, 110, 110, Rgb(150, 110, 50));
    c.Fill(658, 58, 94, 94, Rgb(30, 40, 80));
    c.Fill(700, 80, 12, 60, Rgb(230, 230, 220));
    c.Fill(696, 72, 20, 10, Rgb(200, 60, 50));
    for (int k = 0; k < 30; ++k) c.Fill(712 + k, 76 - k / 3, 1, 2 + k / 5, Rgb(250, 230, 150));
    // The kiosk on the right: matchboxes, postcards of ships, paper bags.
    c.Fill(520, 300, 260, 112, Rgb(60, 44, 34));
    c.Fill(520, 292, 260, 10, Rgb(110, 70, 44));
    Text(c, 520, 330, 260, 40, "売店", 28, 0xFFE8D8B0u, ok);
    for (int k = 0; k < 5; ++k) c.Fill(536 + 16 * k, 276, 14, 16, Rgb(180, 40 + 20 * k, 40));
    for (int k = 0; k < 4; ++k) {
        c.Fill(630 + 30 * k, 250, 26, 40, Rgb(220, 214, 190));
        c.Fill(634 + 30 * k, 270, 18, 8, Rgb(50, 60, 80));
    }
    c.Fill(750, 256, 24, 36, Rgb(200, 170, 120));
    // The bench with the newspaper, the umbrella stand with the wet umbrella.
    c.Fill(290, 440, 180, 16, Rgb(80, 50, 30));
    c.Fill(300, 456, 10, 40, Rgb(60, 40, 24));
    c.Fill(450, 456, 10, 40, Rgb(60, 40, 24));
    c.Fill(330, 426, 70, 14, Rgb(210, 204, 186));
    for (int k = 0; k < 3; ++k) c.Fill(336, 429 + 4 * k, 56, 1, Rgb(120, 116, 108));
    c.Fill(260, 360, 40, 60, Rgb(60, 60, 66));
    c.Fill(276, 300, 4, 64, Rgb(40, 40, 44));
    c.Fill(266, 320, 24, 44, Rgb(40, 70, 110));
    for (int y = 366; y < 420; y += 7) c.Fill(272 + (y / 7) % 3 * 4, y, 2, 3, Rgb(120, 150, 200));  // drops
    return c;
}

// The hall: the lit screen between red curtains, the rows of seats in
// silhouette, the projector's beam from the back, the exit's green light.
Canvas Hall(bool& ok) {
    Canvas c(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) c.Fill(0, y, kWidth, 1, Rgb(26 + y / 40, 14 + y / 60, 16 + y / 60));
    for (int x = 0; x < 150; ++x)  // the curtains' folds
        for (int y = 20; y < 380; ++y) {
            const int fold = int(20 * std::sin(x / 9.0));
            c.Put(x, y, Rgb(120 + fold, 20, 26));
            c.Put(kWidth - 1 - x, y, Rgb(120 + fold, 20, 26));
        }
    c.Fill(150, 40, 500, 300, Rgb(210, 204, 184));  // the screen
    c.Frame(150, 40, 500, 300, Rgb(30, 20, 20), 6);
    c.Fill(0, 0, kWidth, 34, Rgb(110, 18, 24));  // the valance
    for (int x = 0; x < kWidth; x += 20) c.Fill(x, 30, 10, 8, Rgb(150, 120, 50));
    // The projector's beam from the booth at the back.
    for (int y = 140; y < 560; ++y) {
        const double t = (560 - y) / 420.0;
        const int half = int(10 + 240 * t);
        for (int x = std::max(0, 400 - half); x < std::min(kWidth, 400 + half); ++x) {
            uint32_t& p = c.pixels[size_t(y) * kWidth + x];
            p = Rgb(int((p >> 16 & 0xFF) + 14), int((p >> 8 & 0xFF) + 14), int((p & 0xFF) + 12));
        }
    }
    for (int row = 0; row < 4; ++row) {  // the seats' backs, nearer rows taller
        const int top = 400 + 48 * row, h = 30 + 10 * row, w = 48 + 8 * row;
        for (int x = -(row * 17) % w; x < kWidth; x += w + 4)
            c.Fill(x, top, w, h + 60, Rgb(40 + 8 * row, 10, 14));
        for (int x = -(row * 17) % w; x < kWidth; x += w + 4) c.Fill(x + 4, top + 4, w - 8, 4, Rgb(90, 26, 30));
    }
    c.Fill(690, 360, 90, 30, Rgb(20, 140, 70));  // the exit light
    Text(c, 690, 362, 90, 26, "非常口", 18, 0xFFE8FFE8u, ok);
    for (int x = 20; x < 780; x += 60) c.Fill(x, 392, 6, 3, Rgb(240, 200, 120));  // the aisle lights
    return c;
}

// ---- The film

// The film's look: warm monochrome, a flicker of its brightness from frame
// to frame, darker corners, a scratch or two and specks of dust.
void OldFilm(std::vector<uint32_t>& px, int frame) {
    const double flicker = 0.93 + 0.07 * demo::Hash(uint32_t(frame), 7);
    const int scratchA = int(demo::Hash(uint32_t(frame / 3), 11) * kWidth);
    const bool scratchB = demo::Hash(uint32_t(frame), 13) < 0.3;
    const int scratchBx = int(demo::Hash(uint32_t(frame), 17) * kWidth);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint32_t& p = px[size_t(y) * kWidth + x];
            const double lum = (0.3 * (p >> 16 & 0xFF) + 0.59 * (p >> 8 & 0xFF) + 0.11 * (p & 0xFF)) / 255.0;
            const double dx = (x - 400) / 400.0, dy = (y - 300) / 300.0;
            const double v = std::clamp(1.0 - 0.35 * (dx * dx + dy * dy), 0.0, 1.0) * flicker * lum;
            p = Rgb(int(255 * v * 1.05 + 8), int(255 * v * 0.92 + 4), int(255 * v * 0.72));
        }
    for (int y = 0; y < kHeight; ++y) {
        px[size_t(y) * kWidth + scratchA] = Rgb(200, 190, 170);
        if (scratchB && y > 120 && y < 420) px[size_t(y) * kWidth + scratchBx] = Rgb(30, 26, 22);
    }
    for (int k = 0; k < 6; ++k) {
        const int x = int(demo::Hash(uint32_t(frame), uint32_t(100 + k)) * (kWidth - 4));
        const int y = int(demo::Hash(uint32_t(frame), uint32_t(200 + k)) * (kHeight - 4));
        const uint32_t speck = k % 2 ? Rgb(16, 12, 10) : Rgb(236, 226, 200);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) px[size_t(y + j) * kWidth + x + i] = speck;
    }
}

// The picture over the frame: where it is opaque it covers it, its alpha
// times the level (0..1) over it.
void Over(std::vector<uint32_t>& px, const Canvas& c, int x0, int y0, double level) {
    for (int y = 0; y < c.height; ++y) {
        const int py = y0 + y;
        if (py < 0 || py >= kHeight) continue;
        for (int x = 0; x < c.width; ++x) {
            const int pxx = x0 + x;
            if (pxx < 0 || pxx >= kWidth) continue;
            const uint32_t s = c.pixels[size_t(y) * c.width + x];
            const double a = (s >> 24) / 255.0 * level;
            if (a <= 0) continue;
            Blend(px[size_t(py) * kWidth + pxx], s, a);
        }
    }
}

// The harbour at dusk: sky, the far shore, the sea's moving waves, the
// lighthouse on its point with its beam turning, and the ship at x.
void Harbour(std::vector<uint32_t>& px, int frame, double shipX, double shipScale, double mist) {
    const double t = frame / double(kRate);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint32_t colour;
            if (y < 360) {
                colour = Rgb(150 + y / 4, 130 + y / 5, 120 + y / 8);
            } else {
                const double wave = std::sin(x / 23.0 + y * 0.9 - t * 3.0) * std::sin(y / 5.0 + t);
                colour = Rgb(70 + int(26 * wave), 80 + int(26 * wave), 90 + int(26 * wave));
            }
            px[size_t(y) * kWidth + x] = colour;
        }
    }
    for (int x = 0; x < kWidth; ++x) {  // the far shore
        const int h = 14 + int(10 * std::sin(x / 70.0) + 5 * std::sin(x / 19.0));
        for (int y = 360 - h; y < 360; ++y) px[size_t(y) * kWidth + x] = Rgb(70, 62, 60);
    }
    // The lighthouse on the right and its beam, turning once in four seconds.
    for (int y = 220; y < 370; ++y)
        for (int x = 680 - (y - 220) / 12; x < 704 + (y - 220) / 12; ++x) px[size_t(y) * kWidth + x] = Rgb(230, 226, 216);
    for (int y = 204; y < 222; ++y)
        for (int x = 676; x < 708; ++x) px[size_t(y) * kWidth + x] = Rgb(250, 246, 230);
    const double angle = t * kTwoPi / 4.0;
    const double reach = 700 * std::cos(angle);  // the beam's length as it turns towards us and away
    for (int k = 0; k < 700; ++k) {
        const double along = k / 700.0;
        const int x = int(692 - reach * along);
        const int half = int(3 + 36 * along);
        for (int y = 212 - half; y <= 212 + half; ++y) {
            if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) continue;
            Blend(px[size_t(y) * kWidth + x], 0xFFFFFF, 0.35 * (1 - along) * (0.4 + 0.6 * std::abs(std::cos(angle))));
        }
    }
    // The ship: hull, cabin, funnel with its smoke, lit portholes.
    const int w = int(260 * shipScale), h = int(46 * shipScale), baseY = 372 + int(20 * shipScale);
    const int left = int(shipX - w / 2.0);
    const double bob = 3 * shipScale * std::sin(t * 2.2);
    auto fill = [&](int x, int y, int fw, int fh, uint32_t colour) {
        for (int j = y; j < y + fh; ++j)
            for (int i = x; i < x + fw; ++i)
                if (i >= 0 && i < kWidth && j >= 0 && j < kHeight) px[size_t(j) * kWidth + i] = colour;
    };
    const int top = baseY - h + int(bob);
    fill(left, top, w, h, Rgb(30, 28, 30));
    fill(left + w / 5, top - h * 2 / 3, w * 3 / 5, h * 2 / 3, Rgb(44, 40, 42));
    fill(left + w / 2, top - h * 3 / 2, std::max(2, w / 14), h, Rgb(36, 32, 34));
    for (int k = 0; k < 7; ++k)
        fill(left + w / 10 + k * w / 8, top + h / 3, std::max(2, w / 32), std::max(2, h / 6), Rgb(250, 230, 160));
    for (int k = 0; k < 8; ++k) {  // smoke drifting back from the funnel
        const int r = int((6 + 4 * k) * shipScale);
        const int cx = left + w / 2 + int(k * 18 * shipScale), cy = top - h * 3 / 2 - int(k * 8 * shipScale);
        for (int j = -r; j <= r; ++j)
            for (int i = -r; i <= r; ++i)
                if (i * i + j * j <= r * r && cx + i >= 0 && cx + i < kWidth && cy + j >= 0 && cy + j < kHeight)
                    Blend(px[size_t(cy + j) * kWidth + cx + i], 0x787470, 0.4);
    }
    if (mist > 0)
        for (uint32_t& p : px) Blend(p, 0xC8C8C8, mist);
}

// The countdown leader: the rings, the hand sweeping once a second and the
// number of the seconds left.
void Leader(std::vector<uint32_t>& px, int frame, const std::vector<Canvas>& numbers) {
    const int second = frame / kRate;
    const double sweep = (frame % kRate) / double(kRate) * kTwoPi;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double dx = x - 400, dy = y - 300, r = std::hypot(dx, dy);
            double a = std::atan2(dx, -dy);
            if (a < 0) a += kTwoPi;
            uint32_t colour = a < sweep ? Rgb(110, 110, 110) : Rgb(170, 170, 170);
            if (std::abs(r - 200) < 4 || std::abs(r - 240) < 3 || std::abs(dx) < 2 || std::abs(dy) < 2)
                colour = Rgb(30, 30, 30);
            px[size_t(y) * kWidth + x] = colour;
        }
    const Canvas& n = numbers[size_t(std::min<int>(second, int(numbers.size()) - 1))];
    Over(px, n, 400 - n.width / 2, 300 - n.height / 2, 1.0);
}

// A text alone on a clear canvas, to be laid over frames.
Canvas Words(int w, int h, const char* utf8, int size, uint32_t colour, bool& ok) {
    Canvas c(w, h, 0);
    Text(c, 0, 0, w, h, utf8, size, colour, ok);
    return c;
}

double Ramp(int frame, int from, int to) { return std::clamp((frame - from) / double(to - from), 0.0, 1.0); }

// The film's credits, one row each, rolled up at its end. Nobody here
// shares a given name with a person of the story.
const char* const kFilmCredits[] = {
    kFilmTitle, "", "監督　大槻 信吾", "脚本　三枝 和子", "撮影　宮坂 修造", "音楽　秋月 弦",
    "", "出演", "早瀬 冬彦", "白石 小夜子", "丹羽 源蔵", "", "製作　港座映画",
};

// A tune in the film's sound: notes of (start beat, length in beats,
// semitones from A4), stereo 44,100 Hz, for seconds.
std::vector<int16_t> Tune(const std::vector<std::array<double, 3>>& notes, double beat, double seconds, double level) {
    const int rate = 44100;
    std::vector<float> mono(size_t(seconds * rate), 0.0f);
    for (const auto& n : notes)
        demo::AddNote(mono, rate, n[0] * beat, n[1] * beat, 440.0 * std::pow(2.0, n[2] / 12.0), level);
    std::vector<int16_t> out(mono.size() * 2);
    for (size_t i = 0; i < mono.size(); ++i) {
        const double fade = std::min(1.0, (seconds - double(i) / rate) / 0.8);
        out[2 * i] = out[2 * i + 1] = int16_t(std::lround(std::clamp(mono[i] * fade, -1.0, 1.0) * 26000));
    }
    return out;
}

bool WriteFilms(const fs::path& out) {
    bool ok = true;
    std::vector<Canvas> numbers;
    for (const char* n : {"3", "2"}) numbers.push_back(Words(240, 240, n, 200, 0xFF202020u, ok));
    const Canvas title = Words(600, 140, kFilmTitle, 110, 0xFFFFFFFFu, ok);
    const Canvas reel = Words(600, 50, "第一巻", 36, 0xFFFFFFFFu, ok);
    const Canvas end = Words(300, 200, "終", 160, 0xFFFFFFFFu, ok);
    const Canvas done = Words(300, 140, "完", 110, 0xFFFFFFFFu, ok);
    std::vector<Canvas> credits;
    for (const char* row : kFilmCredits) credits.push_back(Words(600, 56, row, 36, 0xFFFFFFFFu, ok));
    if (!ok) return false;

    // The beginning: two seconds of leader, then six of the harbour, the
    // ship crossing from the right, the title fading in and out over it.
    tooling::MovieLayout opening;
    opening.width = kWidth;
    opening.height = kHeight;
    opening.frames = 8 * kRate;
    opening.bitRate = 2500000;
    opening.draw = [&](int f, std::vector<uint32_t>& px) {
        if (f < 2 * kRate) {
            Leader(px, f, numbers);
        } else {
            const int g = f - 2 * kRate;
            Harbour(px, f, 900 - g * 3.6, 1.0, 0.0);
            const double level = Ramp(g, 10, 40) * (1 - Ramp(g, 115, 140));
            Over(px, title, 100, 150, level);
            Over(px, reel, 100, 300, level);
        }
        OldFilm(px, f);
    };
    // A music-box tune under the title.
    opening.sound = Tune({{4, 1, 3},  {5, 1, 7},  {6, 2, 10}, {8, 1, 8},  {9, 1, 7},  {10, 2, 3},
                          {12, 1, 5}, {13, 1, 7}, {14, 2, 8}, {16, 3, 3}, {4, 4, -9}, {8, 4, -4},
                          {12, 4, -7}, {16, 4, -9}},
                         0.4, 8.0, 0.28);

    // The end: the ship going out into the mist, the end card, then the
    // credits rolling up and the closing card.
    tooling::MovieLayout staff = opening;
    staff.frames = 10 * kRate;
    staff.draw = [&](int f, std::vector<uint32_t>& px) {
        if (f < 3 * kRate) {
            Harbour(px, f, 400 - f * 1.2, 1.0 - f * 0.008, Ramp(f, 0, 3 * kRate) * 0.5);
            Over(px, end, 250, 180, Ramp(f, 30, 65));
        } else {
            std::fill(px.begin(), px.end(), Rgb(20, 18, 16));
            const int g = f - 3 * kRate;
            const int rows = int(credits.size());
            const double scroll = g * 6.0;  // pixels a frame
            for (int r = 0; r < rows; ++r) Over(px, credits[size_t(r)], 100, int(kHeight + 60 * r - scroll), 1.0);
            Over(px, done, 250, 230, Ramp(g, 140, 165));
        }
        OldFilm(px, f);
    };
    staff.sound = Tune({{0, 4, -9}, {0, 4, -5}, {4, 4, -12}, {4, 4, -7}, {8, 4, -14}, {8, 4, -9},
                        {12, 6, -9}, {12, 6, -2}, {2, 1, 3}, {6, 1, 0}, {10, 1, -2}, {14, 3, 3}},
                       0.6, 10.0, 0.24);
    return tooling::WriteTestMovie((out / "opening.mpg").string(), opening) &&
           tooling::WriteTestMovie((out / "staffroll.mpg").string(), staff);
}

bool Run(const DemoContext& context) {
    bool ok = true;
    ok &= demo::WriteCanvas(context.out / "bmp" / "bg_cinema_lobby.bmp", Lobby(ok));
    ok &= demo::WriteCanvas(context.out / "bmp" / "bg_cinema_hall.bmp", Hall(ok));
    return ok && WriteFilms(context.out);
}

const DemoStepRegistrar kStep({"cinema", 31, Run});

}  // namespace
