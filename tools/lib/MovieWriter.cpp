/*
 * Encodes a generated picture sequence, with an optional sound track, as an MPEG file through
 * FFmpeg. WriteTestMovie opens the encoders and the muxer, then turns each picture into YUV planes
 * and hands it to Drain, which moves the finished packets into the file. The streams must exist
 * before the header is written, and each encoder must be flushed before the trailer. A single ok
 * flag carries a failure past the remaining steps to the shared cleanup at the end.
 */
#include "tools/lib/MovieWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <vector>

namespace tooling {
namespace {

uint32_t DefaultColour(int frame) { return frame % 2 ? 0x00C02020 : 0x002020C0; }

// A null frame flushes: the encoder then gives up the packets it still holds and ends with
// AVERROR_EOF, while after an ordinary frame AVERROR(EAGAIN) only means that it wants more input.
// A flushed encoder takes no further frames, so that call comes last.
bool Drain(AVCodecContext* codec, AVFormatContext* format, AVStream* stream, AVFrame* frame) {
    if (avcodec_send_frame(codec, frame) < 0) return false;
    AVPacket* packet = av_packet_alloc();
    bool ok = true;
    for (;;) {
        int r = avcodec_receive_packet(codec, packet);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) break;
        if (r < 0) {
            ok = false;
            break;
        }
        // Timestamps leave the encoder in its own units and the muxer may have chosen others: with
        // a stream base of 1/90000, video frame 1 at 1/25 becomes 3600.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // The muxer takes over the packet's data and leaves the packet blank, so the loop can
        // reuse it. After a failed write the loop still empties the encoder.
        if (av_interleaved_write_frame(format, packet) < 0) ok = false;
    }
    av_packet_free(&packet);
    return ok;
}

// Full-range RGB to limited-range BT.601 YUV.
void RgbToYuv(uint32_t rgb, uint8_t& y, uint8_t& u, uint8_t& v) {
    double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    // White (255, 255, 255) gives 16 + 219.045, so y = 235, while the chroma weights cancel to
    // 128; pure blue gives u = 240.
    y = static_cast<uint8_t>(std::lround(16 + 0.257 * r + 0.504 * g + 0.098 * b));
    u = static_cast<uint8_t>(std::lround(128 - 0.148 * r - 0.291 * g + 0.439 * b));
    v = static_cast<uint8_t>(std::lround(128 + 0.439 * r - 0.368 * g - 0.071 * b));
}

// A drawn frame into the planes: each 2 x 2 block's chroma is the mean of
// its pixels' (the width and height are even, as MPEG-1 wants them).
void FillFrame(AVFrame* frame, const std::vector<uint32_t>& pixels, int width, int height) {
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            uint8_t y, u, v;
            RgbToYuv(pixels[size_t(row) * width + x], y, u, v);
            frame->data[0][row * frame->linesize[0] + x] = y;
        }
    for (int row = 0; row < height / 2; ++row)
        for (int x = 0; x < width / 2; ++x) {
            int su = 0, sv = 0;
            // k runs over the block as row k / 2 and column k % 2. The + 2 below rounds the mean:
            // chroma values 100, 100, 101, 101 sum to 402 and give 101.
            for (int k = 0; k < 4; ++k) {
                uint8_t y, u, v;
                RgbToYuv(pixels[size_t(2 * row + k / 2) * width + 2 * x + k % 2], y, u, v);
                su += u;
                sv += v;
            }
            frame->data[1][row * frame->linesize[1] + x] = static_cast<uint8_t>((su + 2) / 4);
            frame->data[2][row * frame->linesize[2] + x] = static_cast<uint8_t>((sv + 2) / 4);
        }
}

// While one lives, FFmpeg prints only its errors: the MPEG muxer's advice on
// the buffer size a disc player wants, and the like, is no news to the
// demo's generation or a test.
class ErrorsOnlyLog {
public:
    ErrorsOnlyLog() : level_(av_log_get_level()) {
        // A level that is already quieter stays as it is. The level is global to the process, so
        // the destructor puts back the one found here.
        if (level_ > AV_LOG_ERROR) av_log_set_level(AV_LOG_ERROR);
    }
    ~ErrorsOnlyLog() { av_log_set_level(level_); }
    ErrorsOnlyLog(const ErrorsOnlyLog&) = delete;
    ErrorsOnlyLog& operator=(const ErrorsOnlyLog&) = delete;

private:
    int level_;
};

}  // namespace

bool WriteTestMovie(const std::string& hostPath, const MovieLayout& layout) {
    const ErrorsOnlyLog quiet;
    uint32_t (*colour)(int) = layout.colour ? layout.colour : DefaultColour;
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "mpeg", hostPath.c_str()) < 0 || !format) return false;
    bool ok = true;

    const AVCodec* vcodec = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
    AVCodecContext* video = vcodec ? avcodec_alloc_context3(vcodec) : nullptr;
    AVStream* vstream = avformat_new_stream(format, nullptr);
    if (!video || !vstream) ok = false;
    if (ok) {
        video->width = layout.width;
        video->height = layout.height;
        video->time_base = AVRational{1, 25};
        video->framerate = AVRational{25, 1};
        video->pix_fmt = AV_PIX_FMT_YUV420P;
        video->gop_size = 5;
        video->bit_rate = layout.bitRate;
        if (format->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(video, vcodec, nullptr) == 0 &&
             avcodec_parameters_from_context(vstream->codecpar, video) >= 0;
        // Only a proposal: avformat_write_header may replace it, which is why Drain reads the
        // stream's base for each packet.
        vstream->time_base = video->time_base;
    }

    AVCodecContext* audio = nullptr;
    AVStream* astream = nullptr;
    // A given sound makes a track even when toneHz is 0, and it replaces the tone when both are
    // set.
    if (ok && (layout.toneHz > 0 || !layout.sound.empty())) {
        const AVCodec* acodec = avcodec_find_encoder(AV_CODEC_ID_MP2);
        audio = acodec ? avcodec_alloc_context3(acodec) : nullptr;
        astream = avformat_new_stream(format, nullptr);
        if (!audio || !astream) ok = false;
        if (ok) {
            audio->sample_rate = 44100;
            audio->sample_fmt = AV_SAMPLE_FMT_S16;
            av_channel_layout_default(&audio->ch_layout, layout.channels);
            audio->bit_rate = 128000;
            audio->time_base = AVRational{1, 44100};
            ok = avcodec_open2(audio, acodec, nullptr) == 0 &&
                 avcodec_parameters_from_context(astream->codecpar, audio) >= 0;
            astream->time_base = audio->time_base;
        }
    }

    if (ok && !(format->oformat->flags & AVFMT_NOFILE))
        ok = avio_open(&format->pb, hostPath.c_str(), AVIO_FLAG_WRITE) >= 0;
    if (ok) ok = avformat_write_header(format, nullptr) >= 0;

    AVFrame* frame = av_frame_alloc();
    if (ok) {
        frame->format = video->pix_fmt;
        frame->width = video->width;
        frame->height = video->height;
        ok = av_frame_get_buffer(frame, 0) >= 0;
    }
    std::vector<uint32_t> pixels;
    for (int i = 0; ok && i < layout.frames; ++i) {
        // The encoder may still hold a reference to the previous picture's buffer; writing into it
        // without this call could change a picture not yet encoded.
        ok = av_frame_make_writable(frame) >= 0;
        if (ok && layout.draw) {
            pixels.assign(size_t(video->width) * video->height, 0);
            layout.draw(i, pixels);
            FillFrame(frame, pixels, video->width, video->height);
        } else if (ok) {
            uint8_t y, u, v;
            RgbToYuv(colour(i), y, u, v);
            for (int row = 0; row < video->height; ++row) {
                std::fill(frame->data[0] + row * frame->linesize[0], frame->data[0] + row * frame->linesize[0] + video->width, y);
                if (row < video->height / 2) {
                    std::fill(frame->data[1] + row * frame->linesize[1], frame->data[1] + row * frame->linesize[1] + video->width / 2, u);
                    std::fill(frame->data[2] + row * frame->linesize[2], frame->data[2] + row * frame->linesize[2] + video->width / 2, v);
                }
            }
        }
        frame->pts = i;
        ok = ok && Drain(video, format, vstream, frame);
    }
    if (ok) ok = Drain(video, format, vstream, nullptr);

    if (ok && audio) {
        AVFrame* samples = av_frame_alloc();
        samples->format = audio->sample_fmt;
        samples->nb_samples = audio->frame_size;
        av_channel_layout_copy(&samples->ch_layout, &audio->ch_layout);
        samples->sample_rate = 44100;
        ok = av_frame_get_buffer(samples, 0) >= 0;
        // Ten frames make 17640 samples. The loop sends whole encoder frames only, so at 1152
        // samples each it sends 16 and the track runs on to 18432. The 64-bit product keeps long
        // movies from overflowing.
        int64_t total = static_cast<int64_t>(layout.frames) * 44100 / 25;
        for (int64_t t = 0; ok && t < total; t += audio->frame_size) {
            ok = av_frame_make_writable(samples) >= 0;
            auto* pcm = reinterpret_cast<int16_t*>(samples->data[0]);
            for (int i = 0; i < audio->frame_size; ++i) {
                auto s = static_cast<int16_t>(8000 * std::sin(6.283185307179586 * layout.toneHz * (t + i) / 44100));
                for (int c = 0; c < layout.channels; ++c) {
                    if (!layout.sound.empty()) {
                        // Sample 1152 of the second of two channels is entry 2305; past the end of
                        // the given sound the track is silent.
                        const size_t at = size_t(t + i) * size_t(layout.channels) + size_t(c);
                        s = at < layout.sound.size() ? layout.sound[at] : 0;
                    }
                    pcm[layout.channels * i + c] = s;
                }
            }
            samples->pts = t;
            ok = ok && Drain(audio, format, astream, samples);
        }
        if (ok) ok = Drain(audio, format, astream, nullptr);
        av_frame_free(&samples);
    }
    if (ok) ok = av_write_trailer(format) >= 0;

    // Reached on success and failure alike; the FFmpeg free functions accept contexts that were
    // never allocated.
    av_frame_free(&frame);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format->pb && !(format->oformat->flags & AVFMT_NOFILE)) avio_closep(&format->pb);
    avformat_free_context(format);
    return ok;
}

}  // namespace tooling
