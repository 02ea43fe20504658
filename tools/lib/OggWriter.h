#pragma once
// Ogg Vorbis encoding for the tests, the benchmarks and the demo generator.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tooling {

// Encodes interleaved 16-bit PCM (frames x channels samples) as an Ogg
// Vorbis file. quality is vorbisenc's VBR quality (-0.1 to 1.0). Empty on
// failure.
std::vector<uint8_t> EncodeOggVorbis(const int16_t* pcm, size_t frames, int channels, int rate,
                                     float quality = 0.4f);
inline std::vector<uint8_t> EncodeOggVorbis(const std::vector<int16_t>& pcm, int channels, int rate,
                                            float quality = 0.4f) {
    return EncodeOggVorbis(pcm.data(), channels ? pcm.size() / channels : 0, channels, rate, quality);
}

// A sine tone of the given frequency and peak amplitude, frames x channels
// samples (each channel the same).
std::vector<int16_t> MakeTone(size_t frames, int channels, int rate, double frequency, double amplitude);

}  // namespace tooling
