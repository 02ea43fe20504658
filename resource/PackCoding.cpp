#include "resource/PackCoding.h"


#include "resource/PackArchive.h"
#include "resource/PackCodingInternal.h"

// A buffer of size bytes and a NUL after them. A stage that writes every
// byte of what it returns asks for it uncleared, so that a large buffer is
// not cleared first only to be overwritten.
bool NewStageBuffer(StageBuffer* buffer, uint64_t size, bool cleared) {
    buffer->bytes.reset();
    buffer->size = 0;
    if (size > kMaxResourceSize) return false;
    const size_t bytes = static_cast<size_t>(size) + 1;
    auto* p = static_cast<uint8_t*>(platform::AllocateBlock(bytes, cleared));
    if (p == nullptr) return false;
    p[size] = 0;
    buffer->bytes.reset(p);
    buffer->size = static_cast<uint32_t>(size);
    return true;
}

bool AllocateStageBuffer(StageBuffer* buffer, uint64_t size) { return NewStageBuffer(buffer, size, true); }

// ---- The fixed order ----------------------------------------------------------

bool UndoCodingStages(uint32_t flags, StageBuffer* buffer, uint32_t contentSize) {
    if (contentSize > buffer->size) return false;
    if (flags & PackCoding::Scramble) DescrambleDwords(buffer->bytes.get(), contentSize);
    using Decoder = bool (*)(const uint8_t*, uint32_t, StageBuffer*);
    static const struct {
        uint32_t bit;
        Decoder decode;
    } kStages[] = {{PackCoding::Recency, RecencyDecode},
                   {PackCoding::Range, RangeDecode},
                   {PackCoding::Lzss, LzssDecode},
                   {PackCoding::Bwt, InverseBwt}};
    uint32_t current = contentSize;
    for (const auto& stage : kStages) {
        if ((flags & stage.bit) == 0) continue;
        StageBuffer next;
        if (!stage.decode(buffer->bytes.get(), current, &next)) return false;
        *buffer = std::move(next);
        current = buffer->size;
    }
    return true;
}
