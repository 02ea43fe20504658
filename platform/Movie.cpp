#include "platform/Movie.h"

#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Window.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <dlfcn.h>

#include <mutex>
#include <system_error>
#include <thread>

namespace platform {
namespace {

// The FFmpeg libraries are opened at run time, not linked: with the hundred
// or so libraries they bring along (every codec's), loading them takes
// longer than the rest of the start-up, and tens of milliseconds of one
// frame when the first movie opens them. OpenMovieLibrariesInBackground
// opens them on a thread of its own instead, which the first movie waits
// for only if it has not finished. Their names come from the build (the
// libraries it compiled against).
#define SORVANE_FFMPEG_FUNCTIONS(X) \
    X(Format, av_channel_layout_compare) \
    X(Format, av_channel_layout_copy) \
    X(Format, av_channel_layout_uninit) \
    X(Format, av_find_best_stream) \
    X(Format, av_find_input_format) \
    X(Format, av_frame_alloc) \
    X(Format, av_frame_free) \
    X(Format, av_packet_alloc) \
    X(Format, av_packet_free) \
    X(Format, av_packet_move_ref) \
    X(Format, av_packet_unref) \
    X(Format, av_read_frame) \
    X(Format, av_rescale_q) \
    X(Format, avcodec_alloc_context3) \
    X(Format, avcodec_free_context) \
    X(Format, avcodec_open2) \
    X(Format, avcodec_parameters_to_context) \
    X(Format, avcodec_receive_frame) \
    X(Format, avcodec_send_packet) \
    X(Format, avformat_close_input) \
    X(Format, avformat_find_stream_info) \
    X(Format, avformat_open_input) \
    X(Resample, swr_alloc_set_opts2) \
    X(Resample, swr_convert) \
    X(Resample, swr_free) \
    X(Resample, swr_get_out_samples) \
    X(Resample, swr_init) \
    X(Scale, sws_scale) \
    X(Scale, sws_getCachedContext) \
    X(Scale, sws_freeContext)

struct FfmpegFunctions {
#define SORVANE_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
    SORVANE_FFMPEG_FUNCTIONS(SORVANE_FFMPEG_POINTER)
#undef SORVANE_FFMPEG_POINTER
    bool loaded = false;
};

const FfmpegFunctions& Ff() {
    static const FfmpegFunctions functions = [] {
        FfmpegFunctions f;
        // Kept open for the process, as a linked library would be.
        void* Format = dlopen(SORVANE_SONAME_AVFORMAT, RTLD_NOW | RTLD_LOCAL);
        void* Scale = dlopen(SORVANE_SONAME_SWSCALE, RTLD_NOW | RTLD_LOCAL);
        void* Resample = dlopen(SORVANE_SONAME_SWRESAMPLE, RTLD_NOW | RTLD_LOCAL);
        if (!Format || !Scale || !Resample) return f;
        bool all = true;
#define SORVANE_FFMPEG_TAKE(library, name)                                              \
    f.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));               \
    all = all && f.name != nullptr;
        SORVANE_FFMPEG_FUNCTIONS(SORVANE_FFMPEG_TAKE)
#undef SORVANE_FFMPEG_TAKE
        f.loaded = all;
        return f;
    }();
    return functions;
}

// The thread that opens the libraries ahead of the first movie; joined when
// the program ends, so that it never runs on while the process shuts down.
struct LibraryOpener {
    std::once_flag once;
    std::thread thread;
    ~LibraryOpener() {
        if (thread.joinable()) thread.join();
    }
};

LibraryOpener gLibraryOpener;

}  // namespace

void OpenMovieLibrariesInBackground() {
    std::call_once(gLibraryOpener.once, [] {
        try {
            gLibraryOpener.thread = std::thread([] { (void)Ff(); });
        } catch (const std::system_error&) {
            // No thread: the first movie opens them itself.
        }
    });
}

}  // namespace platform

#include <algorithm>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
namespace {

// Sets the alpha byte of n pixels to 0 (the window's pictures carry none).
void ClearAlpha(uint32_t* pixels, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    // Sixty-four pixels a step: the loop's own work (and, in instrumented
    // builds, its per-step bookkeeping, which outweighs the masking) is a
    // sixteenth of four a step.
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    for (; i + 64 <= n; i += 64) {
        __m128i* p = reinterpret_cast<__m128i*>(pixels + i);
        for (int k = 0; k < 16; k += 4) {
            _mm_storeu_si128(p + k, _mm_and_si128(_mm_loadu_si128(p + k), rgb));
            _mm_storeu_si128(p + k + 1, _mm_and_si128(_mm_loadu_si128(p + k + 1), rgb));
            _mm_storeu_si128(p + k + 2, _mm_and_si128(_mm_loadu_si128(p + k + 2), rgb));
            _mm_storeu_si128(p + k + 3, _mm_and_si128(_mm_loadu_si128(p + k + 3), rgb));
        }
    }
    for (; i + 4 <= n; i += 4) {
        __m128i* p = reinterpret_cast<__m128i*>(pixels + i);
        _mm_storeu_si128(p, _mm_and_si128(_mm_loadu_si128(p), rgb));
    }
#endif
    for (; i < n; ++i) pixels[i] &= 0x00FFFFFF;
}

// Whether the file begins with an MPEG pack start code (00 00 01 BA), as
// a program stream does.
bool StartsWithPackHeader(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    char head[4] = {};
    in.read(head, sizeof head);
    return in && head[0] == 0 && head[1] == 0 && head[2] == 1 && static_cast<unsigned char>(head[3]) == 0xBA;
}

// The file's one demuxer, read by the picture's and the sound's tracks: a
// packet read for one track that belongs to the other waits in the other's
// queue. Opening and probing the file once costs half of opening it for
// each track.
struct Demuxer {
    AVFormatContext* format = nullptr;
    AVPacket* packet = nullptr;
    bool ended = false;  // no packet left (or a read error)

    bool Open(const std::filesystem::path& path) {
        // A file that starts with a pack header is read as the MPEG program
        // stream the game's movies are, without first asking each of
        // FFmpeg's few hundred demuxers what it makes of the bytes (a third
        // of the opening of a short movie); should that demuxer refuse it,
        // every format is tried, as for any other file.
        static const AVInputFormat* const programStream = Ff().av_find_input_format("mpeg");
        const bool opened = programStream && StartsWithPackHeader(path) &&
                            Ff().avformat_open_input(&format, path.c_str(), programStream, nullptr) >= 0;
        if (!opened && Ff().avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return false;
        if (Ff().avformat_find_stream_info(format, nullptr) < 0) return false;
        packet = Ff().av_packet_alloc();
        return packet != nullptr;
    }

    ~Demuxer() {
        if (!Ff().loaded) return;  // nothing was made
        Ff().av_packet_free(&packet);
        if (format) Ff().avformat_close_input(&format);
    }
};

// A track waits with at most this much of its packets read ahead for it (a
// badly interleaved file, or a track that is never pulled): beyond, its
// packets are dropped rather than the whole file held in memory.
constexpr size_t kMaxQueuedBytes = 64u << 20;

// The decoder of one stream of the demuxer.
struct Track {
    Demuxer* demuxer = nullptr;
    Track* other = nullptr;  // the track whose packets this one queues
    AVCodecContext* codec = nullptr;
    int stream = -1;
    bool ended = false;
    bool wanted = false;  // open and pulled: packets read for it are kept
    bool flushed = false;
    AVFrame* frame = nullptr;
    std::deque<AVPacket*> queue;  // its packets read for the other track
    size_t queuedBytes = 0;

    // Opens the decoder of the demuxer's best stream of the type.
    bool Open(Demuxer* from, AVMediaType type) {
        demuxer = from;
        AVFormatContext* format = demuxer->format;
        const AVCodec* decoder = nullptr;
        stream = Ff().av_find_best_stream(format, type, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder) return false;
        codec = Ff().avcodec_alloc_context3(decoder);
        if (!codec || Ff().avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0) return false;
        if (Ff().avcodec_open2(codec, decoder, nullptr) < 0) return false;
        frame = Ff().av_frame_alloc();
        if (!frame) return false;
        wanted = true;
        return true;
    }

    // Stops keeping packets for the track and lets go of those kept.
    void Drop() {
        wanted = false;
        ClearQueue();
    }

    void ClearQueue() {
        for (AVPacket* p : queue) Ff().av_packet_free(&p);
        queue.clear();
        queuedBytes = 0;
    }

    void Keep(AVPacket* p) {
        if (!wanted || queuedBytes + static_cast<size_t>(p->size) > kMaxQueuedBytes) return;
        AVPacket* copy = Ff().av_packet_alloc();
        if (!copy) return;
        Ff().av_packet_move_ref(copy, p);
        queuedBytes += static_cast<size_t>(copy->size);
        queue.push_back(copy);
    }

    // Hands the decoder its next packet: the oldest queued one, else the
    // next of the demuxer's that is the track's own (the other track's
    // are queued for it on the way), else the end of the stream.
    void Feed() {
        if (!queue.empty()) {
            AVPacket* p = queue.front();
            queue.pop_front();
            queuedBytes -= static_cast<size_t>(p->size);
            Ff().avcodec_send_packet(codec, p);
            Ff().av_packet_free(&p);
            return;
        }
        AVPacket* packet = demuxer->packet;
        while (!demuxer->ended) {
            if (Ff().av_read_frame(demuxer->format, packet) < 0) {
                demuxer->ended = true;
                break;
            }
            if (packet->stream_index == stream) {
                Ff().avcodec_send_packet(codec, packet);
                Ff().av_packet_unref(packet);
                return;
            }
            if (other && packet->stream_index == other->stream) other->Keep(packet);
            Ff().av_packet_unref(packet);
        }
        if (!flushed) {
            Ff().avcodec_send_packet(codec, nullptr);  // flush the decoder
            flushed = true;
        }
    }

    // The next decoded frame into `frame`; false at the end or on an error.
    bool Next() {
        while (!ended) {
            int r = Ff().avcodec_receive_frame(codec, frame);
            if (r == 0) return true;
            if (r == AVERROR_EOF) {
                ended = true;
                break;
            }
            if (r != AVERROR(EAGAIN) || flushed) {
                ended = true;
                break;
            }
            Feed();
        }
        return false;
    }

    int64_t FrameMs() const {
        int64_t pts = frame->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE) return 0;
        AVStream* s = demuxer->format->streams[stream];
        int64_t start = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
        return Ff().av_rescale_q(pts - start, s->time_base, AVRational{1, 1000});
    }

    ~Track() {
        if (!Ff().loaded) return;  // nothing was made
        ClearQueue();
        Ff().av_frame_free(&frame);
        Ff().avcodec_free_context(&codec);
    }
};

// The picture scaler of the last movie closed, kept for the next one: a
// movie of the same size and pixel format takes it over as it is (making
// one is a good part of starting a short movie), any other remakes it.
std::mutex gSpareMutex;
SwsContext* gSpareScaler = nullptr;

SwsContext* TakeSpareScaler() {
    std::lock_guard<std::mutex> lock(gSpareMutex);
    return std::exchange(gSpareScaler, nullptr);
}

void KeepSpareScaler(SwsContext* scale) {
    std::lock_guard<std::mutex> lock(gSpareMutex);
    Ff().sws_freeContext(std::exchange(gSpareScaler, scale));
}

// Likewise the last movie's picture, for a next movie of the same size: a
// fresh picture of a few hundred kilobytes comes from new pages, each
// faulted in by the first frame. Only pictures no larger than the window are
// kept, so that one odd movie does not hold tens of megabytes for the rest
// of the program. A plain pointer, as the scaler's: a movie closed while the
// program exits never meets an owner already destroyed.
uint32_t* gSparePicture = nullptr;
size_t gSparePictureSize = 0;

std::unique_ptr<uint32_t[]> TakePicture(size_t size) {
    {
        std::lock_guard<std::mutex> lock(gSpareMutex);
        if (gSparePicture && gSparePictureSize == size) {
            gSparePictureSize = 0;
            return std::unique_ptr<uint32_t[]>(std::exchange(gSparePicture, nullptr));
        }
    }
    return std::make_unique_for_overwrite<uint32_t[]>(size);
}

void KeepPicture(std::unique_ptr<uint32_t[]> picture, size_t size) {
    if (!picture || size > static_cast<size_t>(kClientWidth) * kClientHeight) return;
    std::lock_guard<std::mutex> lock(gSpareMutex);
    delete[] std::exchange(gSparePicture, picture.release());
    gSparePictureSize = size;
}

constexpr uint32_t kRingFrames = 44100;     // one second of sound
constexpr uint32_t kAheadFrames = 22050;    // kept decoded ahead of the cursor
constexpr uint32_t kMixSpan = 4096;         // never written this close behind the cursor

}  // namespace

struct Movie::Impl {
    Demuxer demuxer;  // outlives the tracks, declared before them
    Track video;
    Track audio;
    bool open = false;
    bool hasAudio = false;
    int width = 0;
    int height = 0;
    uint32_t length = 0;

    SwsContext* scale = nullptr;
    // Every pixel is written by the first frame shown before the picture is
    // handed out, so it is left unfilled when made (or holds the last
    // movie's pixels when taken over).
    std::unique_ptr<uint32_t[]> picture;
    size_t pictureSize = 0;
    // For a width that is not a multiple of sixteen: the scaler's rows,
    // sixteen pixels apart. Its fast converters write whole groups of
    // sixteen pixels: into rows of the picture's own width they would leave
    // the last pixels of every row unwritten (a width that is not a
    // multiple of eight) or write eight pixels past the end of the last row
    // (one that is a multiple of eight but not of sixteen). Here every group
    // has room; the rows are copied over.
    std::unique_ptr<uint32_t[]> padded;
    int paddedWidth = 0;
    bool havePicture = false;
    bool pendingFrame = false;  // video.frame holds a decoded frame not yet shown

    bool playing = false;
    uint32_t startClock = 0;
    uint32_t startPosition = 0;

    SwrContext* resample = nullptr;
    AVChannelLayout resampleLayout{};  // the layout, format and rate `resample` was set up for
    int resampleFormat = -1;
    int resampleRate = 0;
    AudioBuffer* ring = nullptr;
    uint64_t written = 0;  // frames written into the ring
    uint64_t played = 0;   // frames the cursor has passed
    uint32_t lastCursor = 0;
    std::vector<int16_t> pending;  // resampled sound not yet written
    std::vector<int16_t> resampled;  // the resampler's output, reused from piece to piece

    ~Impl() {
        delete ring;
        KeepPicture(std::move(picture), pictureSize);
        if (!Ff().loaded) return;  // nothing was made
        if (scale) KeepSpareScaler(scale);
        Ff().swr_free(&resample);
        Ff().av_channel_layout_uninit(&resampleLayout);
    }

    void ShowFrame() {
        AVFrame* f = video.frame;
        if (f->width != width || f->height != height) return;
        if (!scale) scale = TakeSpareScaler();
        scale = Ff().sws_getCachedContext(scale, f->width, f->height, static_cast<AVPixelFormat>(f->format), width, height,
                                     AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scale) return;
        if (width % 16 != 0 && !padded) {
            paddedWidth = (width + 15) & ~15;
            padded = std::make_unique_for_overwrite<uint32_t[]>(static_cast<size_t>(paddedWidth) * height);
        }
        uint32_t* into = padded ? padded.get() : picture.get();
        uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(into), nullptr, nullptr, nullptr};
        int pitch[4] = {(padded ? paddedWidth : width) * 4, 0, 0, 0};
        if (Ff().sws_scale(scale, f->data, f->linesize, 0, f->height, dst, pitch) != height) return;
        if (padded)
            for (int y = 0; y < height; ++y)
                std::copy_n(padded.get() + static_cast<size_t>(y) * paddedWidth, width,
                            picture.get() + static_cast<size_t>(y) * width);
        ClearAlpha(picture.get(), pictureSize);
        havePicture = true;
    }

    void DecodeVideoTo(uint32_t position) {
        for (;;) {
            if (!pendingFrame) {
                if (!video.Next()) return;
                pendingFrame = true;
            }
            if (havePicture && video.FrameMs() > position) return;
            ShowFrame();
            pendingFrame = false;
        }
    }

    // Resamples count samples of `in` (null: what the resampler still holds)
    // onto the end of `pending`.
    void Resample(const uint8_t** in, int count) {
        int room = Ff().swr_get_out_samples(resample, count);
        if (room <= 0) return;
        if (resampled.size() < static_cast<size_t>(room) * 2) resampled.resize(static_cast<size_t>(room) * 2);
        uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(resampled.data())};
        int got = Ff().swr_convert(resample, dst, room, in, count);
        if (got > 0) pending.insert(pending.end(), resampled.begin(), resampled.begin() + static_cast<size_t>(got) * 2);
    }

    // A resampler for the frame's channel layout, sample format and rate. A
    // sound track may change them from one frame to the next (a stereo piece
    // that goes on in mono), and a resampler reads as many channels as it
    // was set up for: the old one hands over what it holds and a new one is
    // made. False when none can be made for the frame.
    bool ResamplerFor(AVFrame* f) {
        if (resample && f->format == resampleFormat && f->sample_rate == resampleRate &&
            Ff().av_channel_layout_compare(&f->ch_layout, &resampleLayout) == 0)
            return true;
        if (resample) Resample(nullptr, 0);
        Ff().swr_free(&resample);
        Ff().av_channel_layout_uninit(&resampleLayout);
        AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
        if (Ff().swr_alloc_set_opts2(&resample, &out, AV_SAMPLE_FMT_S16, 44100, &f->ch_layout,
                                static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr) < 0 ||
            Ff().swr_init(resample) < 0 || Ff().av_channel_layout_copy(&resampleLayout, &f->ch_layout) < 0) {
            Ff().swr_free(&resample);
            return false;
        }
        resampleFormat = f->format;
        resampleRate = f->sample_rate;
        return true;
    }

    // Resamples the next piece of the sound track into `pending`.
    bool DecodeAudio() {
        if (!audio.Next()) return false;
        AVFrame* f = audio.frame;
        if (!ResamplerFor(f)) {
            hasAudio = false;
            audio.Drop();
            return false;
        }
        Resample(const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
        return true;
    }

    void PumpAudio() {
        if (!ring) return;
        uint32_t cursor = ring->Position() / 4;
        played += (cursor + kRingFrames - lastCursor) % kRingFrames;
        lastCursor = cursor;
        if (written < played) written = played;  // the cursor overtook the sound: skip ahead
        while (written < played + kAheadFrames && written + kMixSpan < played + kRingFrames) {
            if (pending.empty() && !(hasAudio && !audio.ended && DecodeAudio())) {
                if (pending.empty()) {
                    // No more sound: silence behind what was written.
                    static const int16_t kSilence[2048 * 2] = {};
                    pending.assign(std::begin(kSilence), std::end(kSilence));
                }
            }
            uint32_t at = static_cast<uint32_t>(written % kRingFrames);
            uint32_t n = std::min<uint64_t>(pending.size() / 2, kRingFrames - at);
            n = static_cast<uint32_t>(std::min<uint64_t>(n, played + kAheadFrames - written));
            if (n == 0) break;
            uint8_t* region = ring->Lock(at * 4, n * 4);
            if (!region) break;
            std::copy(reinterpret_cast<const uint8_t*>(pending.data()),
                      reinterpret_cast<const uint8_t*>(pending.data()) + n * 4, region);
            pending.erase(pending.begin(), pending.begin() + n * 2);
            written += n;
        }
    }
};

Movie::Movie(const std::filesystem::path& hostPath) : impl_(std::make_unique<Impl>()) {
    if (hostPath.empty()) return;
    // Only a regular file is a movie: opening a FIFO would wait for a writer.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(hostPath, ec)) return;
    // Without the decoding libraries no movie opens.
    if (!Ff().loaded) return;
    if (!impl_->demuxer.Open(hostPath)) return;
    impl_->video.other = &impl_->audio;
    impl_->audio.other = &impl_->video;
    if (!impl_->video.Open(&impl_->demuxer, AVMEDIA_TYPE_VIDEO)) return;
    AVCodecContext* c = impl_->video.codec;
    if (c->width <= 0 || c->height <= 0 || c->width > 4096 || c->height > 4096) return;
    impl_->width = c->width;
    impl_->height = c->height;
    impl_->pictureSize = static_cast<size_t>(c->width) * c->height;
    impl_->picture = TakePicture(impl_->pictureSize);
    int64_t duration = impl_->demuxer.format->duration;
    if (duration == AV_NOPTS_VALUE || duration <= 0) {
        AVStream* s = impl_->demuxer.format->streams[impl_->video.stream];
        if (s->duration != AV_NOPTS_VALUE) duration = Ff().av_rescale_q(s->duration, s->time_base, AVRational{1, AV_TIME_BASE});
    }
    if (duration == AV_NOPTS_VALUE || duration <= 0) return;
    impl_->length = static_cast<uint32_t>(std::min<int64_t>(duration / 1000, INT32_MAX));
    impl_->hasAudio = impl_->audio.Open(&impl_->demuxer, AVMEDIA_TYPE_AUDIO);
    if (!impl_->hasAudio) impl_->audio.Drop();
    impl_->open = true;
}

Movie::~Movie() = default;

bool Movie::IsOpen() const { return impl_->open; }
int Movie::Width() const { return impl_->width; }
int Movie::Height() const { return impl_->height; }
uint32_t Movie::LengthMs() const { return impl_->length; }
bool Movie::IsPlaying() const { return impl_->playing; }

void Movie::Play(uint32_t fromMs, AudioDevice* device) {
    if (!impl_->open) return;
    impl_->startClock = TimeGetTime();
    impl_->startPosition = fromMs;
    impl_->playing = true;
    if (device && impl_->hasAudio && !impl_->ring) {
        impl_->ring = device->CreateBuffer(AudioFormat{2, 44100, 16}, kRingFrames * 4);
        if (impl_->ring) {
            impl_->PumpAudio();
            impl_->ring->Play(true);
        }
    }
    if (impl_->hasAudio && !impl_->ring) {
        // Played without sound: its packets are no longer kept.
        impl_->hasAudio = false;
        impl_->audio.Drop();
    }
}

void Movie::Stop() {
    impl_->playing = false;
    if (impl_->ring) impl_->ring->Stop();
}

uint32_t Movie::PositionMs() const {
    if (!impl_->open) return 0;
    if (!impl_->playing) return impl_->startPosition;
    uint32_t position = impl_->startPosition + (TimeGetTime() - impl_->startClock);
    return std::min(position, impl_->length);
}

const uint32_t* Movie::Update() {
    if (!impl_->open) return nullptr;
    impl_->DecodeVideoTo(PositionMs());
    if (impl_->playing) impl_->PumpAudio();
    return impl_->havePicture ? impl_->picture.get() : nullptr;
}

}  // namespace platform
