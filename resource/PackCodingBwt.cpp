#include "resource/PackCoding.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Memory.h"
#include "resource/PackCodingInternal.h"

namespace {

// The walk's table: entry k holds T[k] (the row that follows row k) in bits
// 8-30 and the block's byte of that row in bits 0-7, so that one load gives
// both the next row and its output byte. Bit 31 marks the rows where the
// pieces of a split walk start. Rows fit 23 bits (blocks of at most 2^23).
constexpr uint32_t kRowMask = 0x7FFFFFu;
constexpr uint32_t kPieceStart = 0x80000000u;
static_assert(kMaxBwtBlock <= kRowMask + 1);

// A large table is a block of its own on large pages (platform::AllocateBlock):
// the walk's loads land all over it, and with small pages nearly every one
// would also miss the address translation caches.
struct WalkTable {
    uint32_t* entries = nullptr;
    ~WalkTable() { platform::FreeBlock(entries); }
};

// Below this size the table sits in the caches and one walk is fastest.
constexpr uint32_t kSplitWalkMin = 1u << 18;

// A block too large for the caches costs a memory access per byte, each
// depending on the one before. The walk is therefore cut at marked rows into
// pieces that are walked side by side, so that many accesses are under way
// at once. Each piece runs from its start row up to the next marked row; it
// does not know where its bytes go, so they are collected in chunks, and
// once every piece has ended the pieces are joined in walk order from the
// piece that begins at the first row. The pieces are disjoint stretches of
// the table's cycles, so all of them together take at most m steps.
bool SplitWalk(uint32_t* table, const uint8_t* block, uint32_t m, uint32_t firstRow, uint8_t* o) {
    constexpr int kLanes = 16;
    constexpr uint32_t kChunk = 4096;
    const uint32_t pieces = std::max<uint32_t>(kLanes, m >> 14);
    // Start rows: the walk's first row, then rows spread over the block.
    std::vector<uint32_t> starts;
    std::vector<uint32_t> pieceLength, pieceNext, pieceFirstChunk;
    std::vector<uint32_t> chunkNext;
    std::vector<uint8_t> pool;
    try {
        starts.reserve(pieces);
        starts.push_back(firstRow);
        for (uint32_t k = 1; k < pieces; ++k) {
            uint32_t row = static_cast<uint32_t>(static_cast<uint64_t>(m) * k / pieces);
            if (row != firstRow) starts.push_back(row);
        }
        size_t chunks = m / kChunk + starts.size() + 1;
        pieceLength.assign(starts.size(), 0);
        pieceNext.assign(starts.size(), 0);
        pieceFirstChunk.assign(starts.size(), 0);
        chunkNext.assign(chunks, 0);
        pool.resize(chunks * kChunk);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (uint32_t row : starts) table[row] |= kPieceStart;
    // The piece of each start row, found by a search over the sorted rows.
    std::vector<std::pair<uint32_t, uint32_t>> byRow;
    try {
        byRow.reserve(starts.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (uint32_t i = 0; i < starts.size(); ++i) byRow.emplace_back(starts[i], i);
    std::sort(byRow.begin(), byRow.end());
    auto pieceOf = [&](uint32_t row) {
        auto it = std::lower_bound(byRow.begin(), byRow.end(), std::make_pair(row, 0u));
        return it->second;
    };

    struct Lane {
        uint32_t entry;
        uint8_t* write;
        uint8_t* chunkEnd;
        uint32_t chunk;
        uint32_t piece;
        uint32_t length;
        bool active;
    };
    Lane lanes[kLanes] = {};
    uint32_t nextPiece = 0;
    uint32_t nextChunk = 0;
    auto takeChunk = [&](Lane& lane) {
        uint32_t c = nextChunk++;
        lane.chunk = c;
        lane.write = pool.data() + static_cast<size_t>(c) * kChunk;
        lane.chunkEnd = lane.write + kChunk;
        return c;
    };
    auto startPiece = [&](Lane& lane) {
        if (nextPiece == starts.size()) {
            lane.active = false;
            return;
        }
        lane.piece = nextPiece++;
        uint32_t row = starts[lane.piece];
        pieceFirstChunk[lane.piece] = takeChunk(lane);
        *lane.write++ = block[row];
        lane.length = 1;
        lane.entry = table[row];
        lane.active = true;
    };
    int active = 0;
    for (Lane& lane : lanes) {
        startPiece(lane);
        active += lane.active;
    }
    while (active > 0) {
        for (Lane& lane : lanes) {
            if (!lane.active) continue;
            uint32_t row = (lane.entry >> 8) & kRowMask;
            uint32_t following = table[row];
            if (following & kPieceStart) {
                pieceLength[lane.piece] = lane.length;
                pieceNext[lane.piece] = pieceOf(row);
                startPiece(lane);
                active -= !lane.active;
                continue;
            }
            if (lane.write == lane.chunkEnd) {
                uint32_t previous = lane.chunk;
                chunkNext[previous] = takeChunk(lane);
            }
            *lane.write++ = static_cast<uint8_t>(lane.entry);
            ++lane.length;
            lane.entry = following;
        }
    }
    for (uint32_t row : starts) table[row] &= ~kPieceStart;

    // Join the pieces from the first row's piece until the walk comes back
    // to it or m bytes are out. A walk that returns to its first row early
    // (a table of several cycles) repeats from the start, as walking on
    // would.
    uint32_t done = 0;
    uint32_t piece = 0;
    do {
        uint32_t left = pieceLength[piece];
        uint32_t chunk = pieceFirstChunk[piece];
        while (left > 0 && done < m) {
            uint32_t take = std::min({left, kChunk, m - done});
            std::memcpy(o + done, pool.data() + static_cast<size_t>(chunk) * kChunk, take);
            done += take;
            left -= take;
            chunk = chunkNext[chunk];
        }
        piece = pieceNext[piece];
    } while (piece != 0 && done < m);
    for (uint32_t j = done; j < m; ++j) o[j] = o[j - done];
    return true;
}

}  // namespace

bool InverseBwt(const uint8_t* in, uint32_t size, StageBuffer* out) {
    out->bytes.reset();
    out->size = 0;
    if (size < 4) return false;
    uint32_t m = size - 4;
    if (m > kMaxBwtBlock) return false;
    uint32_t idx = GetBe32(in + m);
    if (m > 0 && idx >= m) return false;
    // The walk writes every byte of the block, so the buffer is not cleared
    // first.
    StageBuffer result;
    if (!NewStageBuffer(&result, m, false)) return false;
    if (m == 0) {
        *out = std::move(result);
        return true;
    }
    WalkTable table;
    table.entries = static_cast<uint32_t*>(platform::AllocateBlock(static_cast<size_t>(m) * sizeof(uint32_t), false));
    if (table.entries == nullptr) return false;
    uint32_t* t = table.entries;
    // T[k] is the position of the block's k-th byte in sorted order, equal
    // bytes keeping their order.
    uint32_t start[256] = {};
    for (uint32_t i = 0; i < m; ++i) ++start[in[i]];
    uint32_t sum = 0;
    for (int c = 0; c < 256; ++c) {
        uint32_t count = start[c];
        start[c] = sum;
        sum += count;
    }
    for (uint32_t i = 0; i < m; ++i) {
        uint8_t c = in[i];
        t[start[c]++] = (i << 8) | c;
    }
    uint8_t* o = result.bytes.get();
    uint32_t firstRow = (t[idx] >> 8) & kRowMask;
    if (m < kSplitWalkMin) {
        uint32_t e = t[idx];
        for (uint32_t j = 0; j < m; ++j) {
            o[j] = static_cast<uint8_t>(e);
            e = t[(e >> 8) & kRowMask];
        }
    } else if (!SplitWalk(t, in, m, firstRow, o)) {
        return false;
    }
    *out = std::move(result);
    return true;
}
