/*
 * Compresses 16-bit PCM into an Ogg Vorbis file held in memory, and makes sine tones that can feed
 * it. EncodeOggVorbis passes the samples in chunks to the Vorbis analysis, gathers the resulting
 * packets into Ogg pages and appends each page to the output. No state outlives a call.
 */
#include "tools/lib/OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace tooling {

namespace {
void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}
}  // namespace

std::vector<uint8_t> EncodeOggVorbis(const int16_t* pcm, size_t frames, int channels, int rate, float quality) {
    std::vector<uint8_t> out;
    if (channels < 1 || channels > 8 || rate <= 0) return out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x50ED);  // fixed serial: the same input gives the same bytes

    ogg_packet header, comments, codebooks;
    // The three header packets must go in this order, and flushing them before any sound makes the
    // audio start on a fresh page, as the Vorbis mapping requires.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) AppendPage(out, page);

    constexpr size_t kChunk = 1024;
    size_t done = 0;
    bool eos = false;
    while (!eos) {
        // 2500 frames go in as 1024, 1024 and 452; the next pass finds n = 0, which tells the
        // encoder that the input has ended.
        size_t n = std::min(kChunk, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            // Vorbis wants one float array per channel, within -1 to 1: 16384 becomes 0.5 and
            // -32768 becomes -1.
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = pcm[(done + i) * channels + c] / 32768.0f;
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    AppendPage(out, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        if (n == 0) {
            while (ogg_stream_flush(&os, &page) != 0) {
                AppendPage(out, page);
                if (ogg_page_eos(&page)) eos = true;
            }
            // Ends the loop even if no page carried the end mark, since the input is used up.
            eos = true;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

std::vector<int16_t> MakeTone(size_t frames, int channels, int rate, double frequency, double amplitude) {
    std::vector<int16_t> pcm(frames * channels);
    const double kTwoPi = 6.283185307179586;
    for (size_t i = 0; i < frames; ++i) {
        // At a quarter of the rate and amplitude 1000 the samples run 0, 1000, 0, -1000. The
        // amplitude must not exceed 32767, the type's largest value.
        auto v = static_cast<int16_t>(std::lround(amplitude * std::sin(kTwoPi * frequency * i / rate)));
        for (int c = 0; c < channels; ++c) pcm[i * channels + c] = v;
    }
    return pcm;
}

}  // namespace tooling
