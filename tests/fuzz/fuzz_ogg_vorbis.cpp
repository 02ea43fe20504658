// Sounds through the runtime's Ogg Vorbis decoder: the input is a sound's
// stored bytes, which vorbisfile reads through the archive stream callbacks
// from a member's byte range in memory. A sound that opens is decoded from
// its start, sought to its middle, its end and past it, and, with a loop
// count, sought twice to one frame as a looping player does, where the
// second pass is answered from the kept samples: they must equal what the
// first pass decoded there. Whatever the bytes, the decoder refuses them or
// hands out whole frames, never more than asked for.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "resource/PackArchive.h"
#include "sound/OggVorbisDecoder.h"

namespace {

// What a feeder asks for at a time, and at most what one input decodes, so
// that a short stream of long packets cannot take the run's time.
constexpr uint32_t kChunk = 16384;
constexpr size_t kDecodeBudget = 1u << 20;

// Decodes up to `bytes` (whole frames) from the decoder's position.
std::vector<uint8_t> Decode(OggVorbisDecoder& d, size_t bytes, size_t& budget) {
    const uint32_t align = d.format.blockAlign;
    std::vector<uint8_t> out;
    std::vector<uint8_t> chunk(kChunk - kChunk % align);
    while (out.size() < bytes && budget > 0 && !d.AtEnd()) {
        const uint32_t ask = static_cast<uint32_t>(std::min<size_t>(chunk.size(), bytes - out.size()));
        const uint32_t whole = ask - ask % align;
        if (whole == 0) break;
        uint32_t got = 0;
        if (!d.Read(chunk.data(), whole, &got)) std::abort();
        if (got > whole || got % align != 0) std::abort();
        if (got == 0) break;
        out.insert(out.end(), chunk.begin(), chunk.begin() + got);
        budget -= std::min<size_t>(budget, got);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > UINT32_MAX) return 0;
    // The member's bytes are copied so that a read past them is seen.
    std::vector<uint8_t> bytes(data, data + size);
    OggVorbisDecoder d;
    d.stream.handle = std::make_shared<PackMemberHandle>(PackSource(std::span<const uint8_t>(bytes)), 0,
                                                         static_cast<uint32_t>(size));
    d.stream.size = static_cast<uint32_t>(size);
    if (!d.OpenStream()) {
        if (d.IsOpen()) std::abort();
        return 0;
    }
    PcmWaveFormat format{};
    d.GetFormat(&format);
    if (format.channels == 0 || format.blockAlign != format.channels * 2 || format.samplesPerSec == 0) std::abort();
    (void)d.TotalTime();
    (void)d.CurrentTime();

    size_t budget = kDecodeBudget;
    const uint32_t total = static_cast<uint32_t>(std::max(d.TotalSamples(), 0));
    Decode(d, 1u << 18, budget);
    for (uint32_t frame : {total / 2, total, total + 1, 0u}) {
        if (d.Seek(frame)) Decode(d, 4 * kChunk, budget);
        (void)d.Tell();
        (void)d.CurrentTime();
    }

    // A looping sound: the second pass from the same frame replays the first.
    if (!d.SetLoopCount(-1)) std::abort();
    const uint32_t loopFrom = total / 3;
    if (d.Seek(loopFrom)) {
        const std::vector<uint8_t> first = Decode(d, 8 * kChunk, budget);
        size_t again = first.size();  // not limited by what is left of the budget
        if (!d.Seek(loopFrom)) std::abort();
        const std::vector<uint8_t> second = Decode(d, first.size(), again);
        if (second != first) std::abort();
        (void)d.Tell();
        (void)d.CurrentTime();
        // On past the kept samples.
        Decode(d, 2 * kChunk, budget);
    }
    d.Close();
    if (d.IsOpen()) std::abort();
    return 0;
}
