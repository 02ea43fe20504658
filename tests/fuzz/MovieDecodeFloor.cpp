// What the decoding libraries alone spend on a movie file: opened (as a
// program stream when it starts with a pack header, else by probing), its
// streams analysed, a decoder opened for every stream that has one, every
// packet decoded, everything closed. Nothing of the runtime's own runs: no
// picture or sound conversion, no window, no mixer. Built with the fuzz
// targets' sanitizers, it is the reference for the movie fuzz target's time
// per input: what any player of the file would pay before doing anything
// with the pictures and the sound.
//
//   movie_decode_floor RUNS FILE...
//
// Prints, for each file, the microseconds of one pass (the mean of RUNS).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace {

bool StartsWithPackHeader(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    unsigned char head[4] = {};
    const bool ok = std::fread(head, 1, 4, f) == 4 && head[0] == 0 && head[1] == 0 && head[2] == 1 && head[3] == 0xBA;
    std::fclose(f);
    return ok;
}

void DrainFrames(AVCodecContext* codec, AVFrame* frame) {
    while (avcodec_receive_frame(codec, frame) == 0) av_frame_unref(frame);
}

// One pass over the file; false when it does not open.
bool DecodeOnce(const char* path, bool programStream) {
    AVFormatContext* format = nullptr;
    const AVInputFormat* demuxer = programStream ? av_find_input_format("mpeg") : nullptr;
    if (avformat_open_input(&format, path, demuxer, nullptr) < 0) return false;
    if (avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        return false;
    }
    std::vector<AVCodecContext*> codecs(format->nb_streams, nullptr);
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodec* decoder = avcodec_find_decoder(format->streams[i]->codecpar->codec_id);
        if (!decoder) continue;
        AVCodecContext* c = avcodec_alloc_context3(decoder);
        if (c && avcodec_parameters_to_context(c, format->streams[i]->codecpar) >= 0 &&
            avcodec_open2(c, decoder, nullptr) >= 0)
            codecs[i] = c;
        else
            avcodec_free_context(&c);
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    while (av_read_frame(format, packet) >= 0) {
        const int s = packet->stream_index;
        if (s >= 0 && static_cast<size_t>(s) < codecs.size() && codecs[s]) {
            avcodec_send_packet(codecs[s], packet);
            DrainFrames(codecs[s], frame);
        }
        av_packet_unref(packet);
    }
    for (AVCodecContext*& c : codecs) {
        if (!c) continue;
        avcodec_send_packet(c, nullptr);
        DrainFrames(c, frame);
        avcodec_free_context(&c);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_close_input(&format);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || std::atoi(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: movie_decode_floor RUNS FILE...\n");
        return 2;
    }
    av_log_set_level(AV_LOG_QUIET);
    const int runs = std::atoi(argv[1]);
    for (int a = 2; a < argc; ++a) {
        const bool programStream = StartsWithPackHeader(argv[a]);
        if (!DecodeOnce(argv[a], programStream)) {
            std::printf("%s: does not open\n", argv[a]);
            continue;
        }
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i) DecodeOnce(argv[a], programStream);
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / runs;
        std::printf("%s: %.0f us\n", argv[a], us);
    }
    return 0;
}
