// Decoded tiles of one video memory layer, kept in one host surface laid out
// as the layer's whole virtual screen. Lines request the tiles they show;
// a flush decodes only the tiles whose key (address, granule counters,
// palette generation) changed.
//   pattern_cache.cpp   slots, requests, flushes, surface
//   pattern_decode.cpp  per-mode decoders, tile records, palette refresh
#pragma once
#include <emmintrin.h>

#include "core/memory.h"
#include "core/types.h"
#include "render/draw_list.h"

class Surface;

enum : u32 {
    PATTERN_SLOTS = 16384,
    PATTERN_TILE_RECORDS = 256,
    PATTERN_NO_ROW = 0x7FFF,
    PATTERN_TRANSPARENT = 0x00FF00FF,  // palette entry 0 of each block
    PATTERN_KEPT_BYTES = 128,          // the most bytes a bitmap tile is decoded from
    PATTERN_STAMPED_ROWS = 512,        // rows of two-line bitmap tiles in a 1024-line layer
    PATTERN_STAMPED_COUNTERS = 64,     // granule counters of such a row: two lines of 32 tiles at most
};

// Pixel modes of PatternCache::setMode.
enum PatternMode : u32 {
    PATTERN_OFF = 0,
    PATTERN_BITMAP_2BIT = 1,  // 128 x 2 tiles
    PATTERN_BITMAP_4BIT = 2,  // 64 x 2
    PATTERN_BITMAP_8BIT = 3,  // 32 x 2
    PATTERN_BITMAP_YUV = 4,   // 16 x 4, one YuvColour per pixel
    PATTERN_BITMAP_YYVU = 5,  // 16 x 4, Y, Y, V, U bytes per pixel pair
    PATTERN_TILES_2BIT = 9,   // 8 x 8 tiles from a tile map
    PATTERN_TILES_4BIT = 10,
    PATTERN_TILES_8BIT = 11,
};

struct PatternSlot {
    u32 key0, key1, generation;
    u32 blocks;  // 8-bit bitmaps: the 16-entry palette groups the tile's pixels use
};

// A two-line bitmap row as its last straight flush left it: every tile of
// the span a hit then, so a row whose address, span, palette state and
// granule counters are the same again is all hits.
struct PatternRowStamp {
    u32 epoch;  // the cache's slot epoch then, 0 for none
    u32 address, first, last, mode;
    u32 blocks, generation;  // the palette groups the row's tiles use and their change count (or the cache's)
    u8 counters[PATTERN_STAMPED_COUNTERS];
};

struct PatternTileRecord {
    u32 key0, key1, generation, nonZero;
    u32 pixels[64];
};

// 32 bytes equal: two 16-byte compares.
inline bool patternSame32(const u8 *a, const u8 *b) {
    const __m128i low = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(a)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i *>(b)));
    const __m128i high = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(a + 16)),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + 16)));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(low, high), _mm_setzero_si128())) == 0xFFFF;
}

// Spreads the bits of one plane byte so that four planes OR together into
// eight 4-bit pixels (nibbles 0, 2, 4, 6, 1, 3, 5, 7 hold pixels 0 to 7).
extern u32 gPlaneExpandTable[256];
void patternFillPlaneTable();

class PatternCache : public HostObject {
public:
    PatternCache();
    ~PatternCache();
    PatternCache(const PatternCache &) = delete;
    PatternCache &operator=(const PatternCache &) = delete;

    // Configuration (owner's init and register writes)
    void setSource(const void *memory, u32 size, u32 addressMask, const u8 *granules, int planar);
    void setSecondSource(const void *memory, const u8 *granules);
    void setPalette(const u32 *words, u32 count, u32 format);
    void setPaletteCounter(const u32 *writes);  // counts every write of the palette's words (0: not yet counted)
    void setLayerId(u32 id);
    void setSize(u32 width, u32 height);
    void clearSlots(u32 count, u32 flags);
    void requestRefresh();
    void setMode(u32 mode);
    void setBaseAddress(u32 address);
    void setPaletteOffset(u32 offset);
    void setVram(const void *map);
    void setVram2(const void *map);
    void clearMergedTiles();

    // Per frame
    int resetPending();
    int realloc();
    void markTilesDirty(u32 x, u32 y, u32 width);
    void markTilesDirtyMerged(u32 x, u32 y, u32 width);
    int flushDirtyTiles();
    void drawQuad(int x, int y, int w, int h, const int uv[4], const ColourRecord *record, int alpha);
    bool texelsClear(const int uv[4]) const;  // the quad would sample transparent tiles alone

    // pattern_decode.cpp
    u32 refreshPalette();

    u32 layerId = 0;
    Surface *surface = nullptr;
    const u16 *mapMemory = nullptr;
    const u16 *mapMemory2 = nullptr;
    u32 width = 0, requestedWidth = 0, height = 0, requestedHeight = 0;
    u32 tilesXMask = 0, widthMask = 0, tilesYMask = 0, heightMask = 0;
    u32 pendingStart = 0, pendingEnd = 0;
    u32 shiftX = 0, shiftY = 0;
    u32 pendingRow = PATTERN_NO_ROW;
    u32 pendingCount = 0;
    u32 pendingMerged = 0;
    u32 lookups = 0, hits = 0, misses = 0;
    u32 slotCount = 0;
    PatternSlot slots[PATTERN_SLOTS];
    u8 slotClear[PATTERN_SLOTS] = {};  // 1: the surface holds only transparent texels in this slot's tile
    const u8 *source = nullptr;
    const u8 *source2 = nullptr;
    const u8 *granules = nullptr;
    const u8 *granules2 = nullptr;
    u32 baseBank = 0, baseOffset = 0;
    u32 addressMask = 0, memorySize = 0;
    u32 planar = 0;
    u32 mode = 0, lastMode = 0;
    const u32 *paletteSource = nullptr;
    u32 paletteMask = 0, paletteCount = 0, paletteFormat = 0;
    const u32 *paletteWrites = nullptr;
    u32 paletteSeen = 0, paletteSeenOffset = 0,
        paletteSeenMode = 0;  // the count at the last full compare, its offset and mode
    u32 refreshRequested = 0;
    u32 generation = 0;
    u32 adjustGenerationSeen = 0;
    u32 paletteOffset = 0;
    u32 subGenerations[16] = {};
    u32 cachedPalette[256];
    u32 hostPalette[256] = {};
    u32 recordLookups = 0, recordHits = 0, recordMisses = 0;
    u32 decodeBuffer[256] = {};
    PatternTileRecord tileRecords[PATTERN_TILE_RECORDS];

    u32 hostFormat = 10;       // SurfaceFormat of the pixels, asked at each palette refresh
    u32 granuleMask = 0;       // granule count - 1 of source
    u32 uploads = 0;           // tiles sent to the surface (statistics)
    u32 lastBitmapBlocks = 0;  // palette groups used by the last 8-bit bitmap tile decoded
    u8 *keptBytes = nullptr;   // bitmap modes: each slot's bytes at its last decode (PATTERN_KEPT_BYTES a slot)
    u32 slotEpoch = 1;         // + 1 whenever slots change outside a flush of their own row
    PatternRowStamp *rowStamps = nullptr;  // PATTERN_STAMPED_ROWS, made with keptBytes

private:
    int allocSurface();
    void emptySlots(u32 count);
    void recomputeMasks();
    void requestRow(u32 x, u32 y, u32 width, u32 merged);
    void flushRow();
    void flushMergedRow();
    u32 blocksGeneration(u32 blocks) const;
    void upload(u32 x, u32 y, u32 w, u32 h, const u32 *pixels);
    void uploadSeen(u32 x, u32 y, u32 w, u32 h, const u32 *pixels, u32 seen);
    // The byte address of a bitmap tile's line, and the change count of the
    // granule holding a byte: read for every tile of every flushed row.
    u32 unitAddress(u32 row, u32 column, u32 line) const {
        u32 tilesX = tilesXMask + 1;
        u32 offset = row * (tilesX << shiftY) * 32 + column * 32 + line * tilesX * 32;
        return ((offset + baseOffset) & addressMask) + baseBank;
    }
    u32 granuleAt(u32 byteAddress) const { return granules ? granules[(byteAddress >> 5) & granuleMask] : 0; }
    // pattern_decode.cpp
    u32 bitmapBytes() const { return mode <= 3 ? 64 : 128; }
    void readBitmap(u32 column, u32 row, u8 *bytes) const;
    // The tile's bytes equal kept: read in place while its lines lie inside the source.
    bool bitmapMatches(const u32 *lineAddresses, u32 lines, const u8 *kept) const {
        u64 differ = 0;
        for (u32 line = 0; line < lines; line++) {
            if (!source || lineAddresses[line] >= memorySize || memorySize - lineAddresses[line] < 32)
                return bitmapMatchesWrapped(lineAddresses, kept);
            differ |= !patternSame32(source + lineAddresses[line], kept + 32 * line);
        }
        return !differ;
    }
    bool bitmapMatchesWrapped(const u32 *lineAddresses, const u8 *kept) const;
    // knownBlocks: the palette groups of these very bytes when known, else ~0u.
    void decodeBitmap(u32 column, u32 row, int paletteOnly, const u8 *bytes, u32 knownBlocks = ~0u);
    void flushBitmapRow(u32 row);
    bool flushStraightRow(u32 row, bool own, bool compare);
    template <bool Own>
    void straightRow(u32 row, u32 firstAddress, bool compare);
    bool rowUnchanged(u32 row, u32 firstAddress, bool own) const;
    void stampRow(u32 row, u32 firstAddress, bool own);
    void decodeBitmapSlot(PatternSlot &slot, u32 column, u32 row, u32 key0, u32 key1, bool same, bool own, u8 *kept);
    void decodeTile(u32 column, u32 row, u32 key0, u32 key1, u32 subPalette, int paletteOnly);
    void decodeMergedTile(u32 column, u32 row, u32 key0, u32 key1);
    void readBytes(u32 address, u8 *out, u32 count) const;
};
