/*
 * Decodes a sound piece by piece into a ring buffer on the device while it plays. Create sizes the
 * ring and starts the feeder thread; Start and the device's notifications then wake that thread,
 * which does the decoding. Start resets the positions and counters, FillFirstBlocks writes the
 * opening blocks, and FeedLoop tops the ring up as notifications come in. queuedBlocks ties these
 * together: it counts the blocks with sound still to be played out and so shows when a one-shot
 * sound is over.
 */
#include "sound/StreamSoundBuffer.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <vector>

StreamSoundBuffer::StreamSoundBuffer() = default;

bool StreamSoundBuffer::Create(platform::AudioDevice** device, AudioDecoder* source, const std::string& name) {
    if (!device || !*device || !source || soundBuffer) return false;
    PcmWaveFormat fmt;
    source->GetFormat(&fmt);
    uint32_t align = fmt.blockAlign;
    if (align == 0 || fmt.samplesPerSec == 0) return false;
    // The block is rounded up to whole sample frames: at 44100 Hz with 4-byte frames, 176400 x 3 /
    // 16 gives 33075, raised to 33076, and the ring is 529216 bytes. The 64-bit type keeps the
    // product from wrapping before the size check.
    uint64_t block = (static_cast<uint64_t>(align) * fmt.samplesPerSec * 3) >> 4;
    if (block % align) block += align - block % align;
    if (block == 0 || block * kBlocks > (64u << 20)) return false;
    uint32_t ring = static_cast<uint32_t>(block) * kBlocks;

    platform::AudioFormat af;
    af.channels = fmt.channels;
    af.rate = fmt.samplesPerSec;
    af.bits = fmt.bitsPerSample;
    if (af.BlockAlign() != align) return false;
    platform::AudioBuffer* created = (*device)->CreateBuffer(af, ring, name);
    if (!created) return false;

    // With blocks of 33076 bytes the offsets are 33076, 66152 and so on up to 496140, then 529215.
    std::vector<uint32_t> offsets;
    for (int i = 0; i < kBlocks - 1; ++i) offsets.push_back(static_cast<uint32_t>(block) * (i + 1));
    offsets.push_back(ring - 1);  // the ring's size itself is not a valid offset
    if (!created->SetNotifications(offsets, &events, kNotifyEvent)) {
        delete created;
        return false;
    }

    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        decoder = source;
        soundBuffer = created;
        bufferBytes = ring;
        blockBytes = static_cast<uint32_t>(block);
        format = fmt;
    }
    try {
        thread = std::thread(FeederThread, this);
    } catch (const std::system_error&) {
        std::lock_guard<std::recursive_mutex> guard(lock);
        delete soundBuffer;
        soundBuffer = nullptr;
        return false;
    }
    return true;
}

StreamSoundBuffer::~StreamSoundBuffer() {
    {
        // This lock must be released before the join: the feeder may be waiting for it and could
        // then never get to the quit event. Clearing startPending makes FillFirstBlocks give up at
        // its next block.
        std::lock_guard<std::recursive_mutex> guard(lock);
        startPending = false;
        if (soundBuffer) soundBuffer->Stop();
    }
    events.Raise(kQuitEvent);
    if (thread.joinable()) {
        if (std::this_thread::get_id() == thread.get_id())
            thread.detach();
        else
            thread.join();
    }
    threadId.store(std::thread::id());
    std::lock_guard<std::recursive_mutex> guard(lock);
    delete soundBuffer;
    soundBuffer = nullptr;
}

bool StreamSoundBuffer::Start() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (!soundBuffer) return false;
    soundBuffer->Stop();
    soundBuffer->SetPosition(0);
    // A notification from before the stop belongs to the old run.
    events.TryTake(kNotifyEvent);
    writePosition = 0;
    decodedBytes = 0;
    uint32_t align = format.blockAlign;
    loopStartBytes = static_cast<uint32_t>(decoder->LoopStart()) * align;
    loopEndBytes = static_cast<uint32_t>(decoder->LoopEnd()) * align;
    totalBytes = static_cast<uint32_t>(decoder->TotalSamples()) * align;
    loopsLeft = decoder->LoopCount();
    queuedBlocks = 0;
    startPending = true;
    ++starts;
    const bool playing = soundBuffer->PlayHeld(true);
    events.Raise(kStartEvent);
    return playing;
}

void StreamSoundBuffer::FillFirstBlocks() {
    uint32_t start = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        // A new start can be made between the feeder taking the event and this lock. This call
        // then fills for the newer start, and the event which that start raised later finds
        // startPending cleared and does nothing.
        if (!startPending || !soundBuffer) return;
        start = starts;
        decoder->Seek(0);
    }
    // Block by block, so that a call on the buffer from another thread (a
    // stop, a volume) waits for one block at most.
    for (int i = 0; i <= kAheadBlocks; ++i) {
        std::lock_guard<std::recursive_mutex> guard(lock);
        if (!startPending || starts != start) return;  // stopped, or started again
        if (i < kAheadBlocks) {
            FillBlock();
            continue;
        }
        // Reached on the extra turn after the 15 blocks, so a stop or a new start is checked for
        // once more, under the same lock, before the cursor is let go.
        startPending = false;
        soundBuffer->ReleaseHold();
    }
}

bool StreamSoundBuffer::Stop() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    startPending = false;
    return soundBuffer && soundBuffer->Stop();
}

bool StreamSoundBuffer::IsPlaying() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    return soundBuffer && soundBuffer->IsPlaying();
}

bool StreamSoundBuffer::SetVolume(long hundredthsOfDb) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (!soundBuffer || hundredthsOfDb < platform::kVolumeMin || hundredthsOfDb > platform::kVolumeMax) return false;
    return soundBuffer->SetVolume(static_cast<int32_t>(hundredthsOfDb));
}

bool StreamSoundBuffer::GetVolume(long* hundredthsOfDb) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (!soundBuffer || !hundredthsOfDb) return false;
    *hundredthsOfDb = soundBuffer->Volume();
    return true;
}

bool StreamSoundBuffer::FillBlock() {
    uint8_t* region = soundBuffer->Lock(writePosition, blockBytes);
    if (!region) return false;
    uint32_t filled = 0;
    // A loop-back that is followed by nothing before the next one means the
    // decoder yields no sound from its loop start: stop filling rather than
    // loop back for ever.
    bool loopedBack = false;
    bool deliveredSinceLoop = false;
    while (filled < blockBytes) {
        // The equality test works because the chunk below is cut so that decodedBytes stops
        // exactly at the loop end. A count of 2 goes back twice: the loop is heard three times,
        // then the rest up to totalBytes. A count of -1 is never counted down.
        if (loopsLeft != 0 && (decodedBytes == loopEndBytes || decoder->AtEnd())) {
            if (loopedBack && !deliveredSinceLoop) break;
            // An empty loop range cannot be repeated: an endless loop ends the fill here, while a
            // counted one drops its count and plays on from the loop start to the total.
            if (loopStartBytes >= loopEndBytes) {
                if (loopsLeft < 0) break;
                loopsLeft = 0;
            }
            if (!decoder->Seek(loopStartBytes / format.blockAlign)) break;
            decodedBytes = loopStartBytes;
            if (loopsLeft > 0) --loopsLeft;
            loopedBack = true;
            deliveredSinceLoop = false;
        }
        uint32_t end = loopsLeft != 0 ? loopEndBytes : totalBytes;
        uint32_t limit = end > decodedBytes ? end - decodedBytes : 0;
        uint32_t chunk = std::min(limit, blockBytes - filled);
        if (chunk == 0) break;
        if (loopsLeft == 0 && decoder->AtEnd()) break;
        uint32_t got = 0;
        if (!decoder->Read(region + filled, chunk, &got)) break;
        // filled must not pass blockBytes, or the length given to memset below would wrap to a
        // huge value.
        got = std::min(got, chunk);
        filled += got;
        decodedBytes += got;
        if (got > 0)
            deliveredSinceLoop = true;
        else if (!decoder->AtEnd())
            break;  // a decoder that delivers nothing and does not end
    }
    // A block of pure silence is not counted. A one-shot sound of two and a half blocks leaves
    // queuedBlocks at 3 after the start, and the third notification brings it to 0 and stops the
    // buffer.
    if (filled > 0) ++queuedBlocks;
    // 8-bit samples are unsigned, so their silence is the midpoint 0x80.
    std::memset(region + filled, format.bitsPerSample == 8 ? 0x80 : 0, blockBytes - filled);
    writePosition += blockBytes;
    if (writePosition >= bufferBytes) writePosition = 0;
    soundBuffer->Unlock(region);
    return true;
}

void StreamSoundBuffer::FeederThread(StreamSoundBuffer* self) {
    self->threadId.store(std::this_thread::get_id());
    self->FeedLoop();
}

void StreamSoundBuffer::FeedLoop() {
    for (;;) {
        uint32_t event = events.WaitAny(kQuitEvent | kNotifyEvent | kStartEvent);
        if (event == kQuitEvent) return;
        if (event == kStartEvent) {
            FillFirstBlocks();
            continue;
        }
        if (event != kNotifyEvent) continue;
        std::lock_guard<std::recursive_mutex> guard(lock);
        if (!soundBuffer) return;
        // One taken before a start that came since belongs to the old run:
        // the start's blocks are the feeder's own to write.
        if (!startPending) {
            // The cursor has left one block: a full count of 15 falls to 14, and the fill below
            // brings it back to 15 while there is sound left.
            if (queuedBlocks > 0) --queuedBlocks;
            // A one-shot sound is over when its last block with sound has
            // played and the decoder has delivered its total, or has ended
            // short of it.
            if (queuedBlocks == 0 && loopsLeft == 0 && (decodedBytes == totalBytes || decoder->AtEnd()))
                soundBuffer->Stop();
            if (queuedBlocks < kAheadBlocks) FillBlock();
        }
        // A notification passed over because of a pending start is counted too.
        notificationsHandled.fetch_add(1, std::memory_order_release);
    }
}
