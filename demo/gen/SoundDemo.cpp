// The demo's music, effects and a voice: short pieces synthesised here,
// encoded as Ogg Vorbis into bgm/, se/ and voice/ (the cinema's films are
// CinemaDemo.cpp's).

#include "DemoCanvas.h"
#include "DemoStep.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Adds a plucked note (a few harmonics, exponential decay) to stereo PCM.
void AddNote(std::vector<float>& mix, int rate, double start, double length, double hz, double level, double pan) {
    size_t first = static_cast<size_t>(start * rate);
    size_t count = static_cast<size_t>(length * rate);
    for (size_t i = 0; i < count && (first + i) * 2 + 1 < mix.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        double env = std::exp(-3.0 * t / length) * std::min(1.0, t * 200);
        double s = std::sin(kTwoPi * hz * t) + 0.4 * std::sin(kTwoPi * 2 * hz * t) + 0.15 * std::sin(kTwoPi * 3 * hz * t);
        mix[(first + i) * 2] += static_cast<float>(s * env * level * (1 - pan));
        mix[(first + i) * 2 + 1] += static_cast<float>(s * env * level * pan);
    }
}

std::vector<int16_t> ToPcm(const std::vector<float>& mix) {
    std::vector<int16_t> pcm(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32000));
    return pcm;
}

double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// An arpeggiated progression, looped by the game as background music.
std::vector<int16_t> Music(const int (*chords)[3], int chordCount, double beat, int rate) {
    double seconds = chordCount * 4 * beat;
    std::vector<float> mix(static_cast<size_t>(seconds * rate) * 2, 0.0f);
    for (int c = 0; c < chordCount; ++c) {
        for (int step = 0; step < 8; ++step) {
            int note = chords[c][step % 3] + (step >= 4 ? 12 : 0);
            AddNote(mix, rate, (c * 8 + step) * beat / 2, beat * 1.5, Note(note), 0.22, step % 2 ? 0.3 : 0.7);
        }
        AddNote(mix, rate, c * 4 * beat, 4 * beat, Note(chords[c][0] - 24), 0.25, 0.5);
    }
    return ToPcm(mix);
}

bool Run(const DemoContext& c) {
    const int rate = 44100;
    static const int kCalm[][3] = {{-9, -5, -2}, {-4, 0, 3}, {-7, -3, 0}, {-2, 2, 5}};  // C Am-ish
    static const int kTense[][3] = {{-12, -9, -5}, {-11, -8, -4}, {-12, -9, -5}, {-13, -10, -6}};
    if (!demo::WriteOgg(c.out / "bgm" / "bgm01.ogg", Music(kCalm, 4, 0.5, rate), 2, rate)) return false;
    if (!demo::WriteOgg(c.out / "bgm" / "bgm02.ogg", Music(kTense, 4, 0.4, rate), 2, rate)) return false;
    // The title's piece: slow and wide, looped while the title menu waits.
    static const int kTitle[][3] = {{-9, -5, 0}, {-14, -10, -5}, {-11, -7, -2}, {-16, -12, -7}};
    if (!demo::WriteOgg(c.out / "bgm" / "bgm14a.ogg", Music(kTitle, 4, 0.7, rate), 2, rate)) return false;

    // Effects: a chime and a soft looping rain of noise bursts.
    std::vector<float> chime(static_cast<size_t>(1.5 * rate) * 2, 0.0f);
    AddNote(chime, rate, 0.0, 1.5, Note(15), 0.5, 0.5);
    AddNote(chime, rate, 0.12, 1.3, Note(19), 0.4, 0.5);
    if (!demo::WriteOgg(c.out / "se" / "chime.ogg", ToPcm(chime), 2, rate)) return false;
    std::vector<float> rain(static_cast<size_t>(3 * rate) * 2, 0.0f);
    uint32_t seed = 12345;
    float low = 0;
    for (size_t i = 0; i < rain.size() / 2; ++i) {
        seed = seed * 214013 + 2531011;
        float noise = static_cast<float>((seed >> 16) & 0x7FFF) / 16384.0f - 1.0f;
        low += 0.08f * (noise - low);
        rain[2 * i] = rain[2 * i + 1] = low * 0.5f;
    }
    if (!demo::WriteOgg(c.out / "se" / "rain_loop.ogg", ToPcm(rain), 2, rate)) return false;

    // A voice-like line: a gliding, vowel-ish tone, 22,050 Hz mono.
    const int voiceRate = 22050;
    std::vector<int16_t> voice(static_cast<size_t>(1.6 * voiceRate));
    double phase = 0;
    for (size_t i = 0; i < voice.size(); ++i) {
        double t = static_cast<double>(i) / voiceRate;
        double hz = 180 + 40 * std::sin(kTwoPi * 1.5 * t);
        phase += kTwoPi * hz / voiceRate;
        double syllable = 0.5 - 0.5 * std::cos(kTwoPi * 3 * t);
        double s = std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.3 * std::sin(3 * phase);
        voice[i] = static_cast<int16_t>(std::lround(5000 * s * syllable));
    }
    if (!demo::WriteOgg(c.out / "voice" / "demo_0001.ogg", voice, 1, voiceRate)) return false;

    return true;
}

const DemoStepRegistrar kStep({"sound", 30, Run});

}  // namespace
