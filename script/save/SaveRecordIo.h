#pragma once
// Little-endian field access to the save record's bytes, and the notebook's
// person and proof blocks in their stored order.

#include <cstdint>
#include <cstring>

#include "script/save/SaveRecord.h"
#include "script/SceneEngine.h"

namespace save {

inline void PutU8(uint8_t* b, Field f, uint8_t v) { b[f.offset] = v; }
inline void PutU16At(uint8_t* b, uint32_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void PutS16At(uint8_t* b, uint32_t at, int16_t v) { PutU16At(b, at, static_cast<uint16_t>(v)); }
// Three bytes; a value beyond them is kept as the largest they hold.
inline void PutU24At(uint8_t* b, uint32_t at, uint32_t v) {
    v = v < 0xFFFFFF ? v : 0xFFFFFF;
    for (int i = 0; i < 3; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutU32At(uint8_t* b, uint32_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutS32At(uint8_t* b, uint32_t at, int32_t v) { PutU32At(b, at, static_cast<uint32_t>(v)); }
inline void PutU32(uint8_t* b, Field f, uint32_t v) { PutU32At(b, f.offset, v); }
inline void PutS32(uint8_t* b, Field f, int32_t v) { PutS32At(b, f.offset, v); }
// Copies a byte array whose size is the field's size.
template <typename T>
void PutBytes(uint8_t* b, Field f, const T& array) {
    static_assert(sizeof(T) > 0);
    std::memcpy(b + f.offset, &array, sizeof(T) < f.size ? sizeof(T) : f.size);
}

inline uint8_t GetU8(const uint8_t* b, Field f) { return b[f.offset]; }
inline uint16_t GetU16At(const uint8_t* b, uint32_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
inline int16_t GetS16At(const uint8_t* b, uint32_t at) { return static_cast<int16_t>(GetU16At(b, at)); }
inline uint32_t GetU24At(const uint8_t* b, uint32_t at) {
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16);
}
inline uint32_t GetU32At(const uint8_t* b, uint32_t at) {
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}
inline int32_t GetS32At(const uint8_t* b, uint32_t at) { return static_cast<int32_t>(GetU32At(b, at)); }
inline uint32_t GetU32(const uint8_t* b, Field f) { return GetU32At(b, f.offset); }
inline int32_t GetS32(const uint8_t* b, Field f) { return GetS32At(b, f.offset); }
template <typename T>
void GetBytes(const uint8_t* b, Field f, T& array) {
    std::memcpy(&array, b + f.offset, sizeof(T) < f.size ? sizeof(T) : f.size);
}

// out = the complement of in, n bytes (a multiple of 4096; the two may not
// overlap), 256 bytes at a time as one vector value, so that the loop runs
// once per block rather than once per word.
inline void CopyComplemented(uint8_t* out, const uint8_t* in, size_t n) {
    typedef uint64_t Block __attribute__((vector_size(256)));
    for (size_t at = 0; at < n; at += sizeof(Block)) {
        Block v;
        std::memcpy(&v, in + at, sizeof v);
        v = ~v;
        std::memcpy(out + at, &v, sizeof v);
    }
}

// The person block: name, photo, the unwritten table, job, relation,
// profile, list (45 bytes each), count, new marks (45 bytes).
inline void PutPeopleBlock(uint8_t* out, const SceneEngine& e) {
    const uint8_t* tables[] = {e.personName, e.personPhoto,   e.personUnused, e.personJob,
                               e.personRelation, e.personProfile, e.personList};
    uint8_t* p = out;
    for (const uint8_t* t : tables) {
        std::memcpy(p, t, kPersonIdCount);
        p += kPersonIdCount;
    }
    *p++ = e.personCount;
    std::memcpy(p, e.personNew, kPersonIdCount);
}
inline void GetPeopleBlock(const uint8_t* in, SceneEngine& e) {
    uint8_t* tables[] = {e.personName, e.personPhoto,   e.personUnused, e.personJob,
                         e.personRelation, e.personProfile, e.personList};
    const uint8_t* p = in;
    for (uint8_t* t : tables) {
        std::memcpy(t, p, kPersonIdCount);
        p += kPersonIdCount;
    }
    e.personCount = *p++;
    std::memcpy(e.personNew, p, kPersonIdCount);
}

// The proof block: text, list (256 bytes each), count, attributes A, B, C
// and the new marks (256 bytes each).
inline constexpr uint32_t kProofCountAt = 2 * kProofIdCount;
inline void PutProofBlock(uint8_t* out, const SceneEngine& e) {
    std::memcpy(out, e.proofText, kProofIdCount);
    std::memcpy(out + kProofIdCount, e.proofList, kProofIdCount);
    out[kProofCountAt] = e.proofCount;
    const uint8_t* tail[] = {e.proofAttrA, e.proofAttrB, e.proofAttrC, e.proofNew};
    for (int i = 0; i < 4; ++i) std::memcpy(out + kProofCountAt + 1 + i * kProofIdCount, tail[i], kProofIdCount);
}
inline void GetProofBlock(const uint8_t* in, SceneEngine& e) {
    std::memcpy(e.proofText, in, kProofIdCount);
    std::memcpy(e.proofList, in + kProofIdCount, kProofIdCount);
    e.proofCount = in[kProofCountAt];
    uint8_t* tail[] = {e.proofAttrA, e.proofAttrB, e.proofAttrC, e.proofNew};
    for (int i = 0; i < 4; ++i) std::memcpy(tail[i], in + kProofCountAt + 1 + i * kProofIdCount, kProofIdCount);
}

}  // namespace save
