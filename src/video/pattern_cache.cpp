// Pattern cache: slots, line requests, flushes and the host surface.
#include <algorithm>
#include <cstring>

#include "core/host.h"
#include "core/speed_paths.h"
#include "render/surface.h"
#include "video/pattern_cache.h"

namespace {

// Keeps a layer's decoded tiles on a host surface and decodes a tile again when its slot no longer
// matches the source's write counters, the map word or the palette. Requests gather the columns of
// one tile row; asking for another row, or calling flushDirtyTiles, flushes them, which compares
// each slot's keys and generation and decodes the mismatches. drawQuad flushes nothing itself, so
// the pending row has to be flushed before drawing. Emptying the slots or changing the source
// raises slotEpoch, which makes the row stamps of the bitmap path stale. Uploads record which
// tiles are transparent, and drawQuad uses that to skip quads.
constexpr PatternSlot kEmptySlot = {0, 0x8000AAAA, 0x80005555, 0};

// A count of 0 stands for all slots, as does one that is too large.
u32 clampSlotCount(u32 n) { return (n == 0 || n > PATTERN_SLOTS) ? PATTERN_SLOTS : n; }

}  // namespace

PatternCache::PatternCache() {
    for (PatternSlot &slot : slots) slot = kEmptySlot;
    for (u32 &word : cachedPalette) word = 0x80000000;
    clearMergedTiles();
    patternFillPlaneTable();
}

PatternCache::~PatternCache() {
    delete surface;
    surface = nullptr;
    hostFreeLarge(keptBytes);
    keptBytes = nullptr;
    hostFreeLarge(rowStamps);
    rowStamps = nullptr;
}

// Starts the cache on new memory. The second source, the base address and both modes are cleared,
// so setSecondSource, setBaseAddress and setMode belong after this call. With lastMode at 0, the
// next mode set empties the slots.
void PatternCache::setSource(const void *memory, u32 size, u32 mask, const u8 *counters, int isPlanar) {
    slotEpoch++;
    source = static_cast<const u8 *>(memory);
    memorySize = size;
    addressMask = mask;
    granules = counters;
    planar = isPlanar ? 1 : 0;
    // One counter covers 32 bytes: 0x20000 bytes have 4096 counters and the mask 0xFFF. As a mask
    // it needs a size that is a power of two.
    granuleMask = size >= 32 ? (size >> 5) - 1 : 0;
    source2 = nullptr;
    granules2 = nullptr;
    baseBank = baseOffset = 0;
    mode = lastMode = 0;
}

void PatternCache::setSecondSource(const void *memory, const u8 *counters) {
    source2 = static_cast<const u8 *>(memory);
    granules2 = counters;
}

void PatternCache::setPalette(const u32 *words, u32 count, u32 format) {
    paletteSource = words;
    paletteCount = count;
    // Used as a mask by setPaletteOffset, so the count has to be a power of two.
    paletteMask = count ? count - 1 : 0;
    paletteFormat = format;
}

void PatternCache::setPaletteCounter(const u32 *writes) {
    paletteWrites = writes;
    paletteSeen = 0;
}

void PatternCache::setLayerId(u32 id) { layerId = id; }

// Only notes the size; allocSurface applies it.
void PatternCache::setSize(u32 w, u32 h) {
    requestedWidth = w;
    requestedHeight = h;
}

// The first slot set, then copied over twice as many each time: a reset
// empties every cache's 16384 slots.
static void fillEmpty(PatternSlot *first, u32 count) {
    if (count == 0) return;
    first[0] = kEmptySlot;
    // For five slots the copies are 1, 2 and then 1: the last is cut to what is left, so nothing
    // past count is written.
    for (u32 done = 1; done < count; done *= 2)
        std::memcpy(first + done, first, sizeof *first * (done < count - done ? done : count - done));
}

// Also forgets which tiles are transparent. A zero in slotClear means not known to be clear, and
// such a tile is drawn.
void PatternCache::emptySlots(u32 count) {
    slotEpoch++;
    u32 n = clampSlotCount(count);
    fillEmpty(slots, n);
    std::memset(slotClear, 0, sizeof slotClear);
    slotCount = n;
    lookups = hits = misses = 0;
}

// Empties only the slots beyond those already in use: going from 1024 to 2048 clears slots 1024 to
// 2047 and keeps the rest. Bit 0 of flags drops the old count first, so all n are emptied.
void PatternCache::clearSlots(u32 count, u32 flags) {
    slotEpoch++;
    u32 n = clampSlotCount(count);
    if (flags & 1) slotCount = 0;
    if (slotCount < n) fillEmpty(slots + slotCount, n - slotCount);
    slotCount = n;
    lookups = hits = misses = 0;
}

void PatternCache::requestRefresh() { refreshRequested = 1; }

// Sizes work as masks here, so the width and height must be powers of two.
void PatternCache::recomputeMasks() {
    tilesXMask = (width >> shiftX) - 1;
    widthMask = width - 1;
    tilesYMask = (height >> shiftY) - 1;
    heightMask = height - 1;
}

void PatternCache::setMode(u32 newMode) {
    if (newMode == mode) return;
    // Switching off leaves lastMode and the slots alone, so returning to the same mode finds its
    // tiles still decoded.
    if (newMode == PATTERN_OFF) {
        mode = PATTERN_OFF;
        return;
    }
    // The shifts give a tile's size in pixels: 128, 64 or 32 by 2 for modes 1 to 3, 16 by 4 for
    // modes 4 and 5, and 8 by 8 for modes 9 to 11. A bitmap tile's line is 32 bytes in each case.
    switch (newMode) {
    case 1: shiftX = 7, shiftY = 1; break;
    case 2: shiftX = 6, shiftY = 1; break;
    case 3: shiftX = 5, shiftY = 1; break;
    case 4:
    case 5: shiftX = 4, shiftY = 2; break;
    case 9:
    case 10:
    case 11: shiftX = 3, shiftY = 3; break;
    default: break;
    }
    // The pending row and columns were counted in the old mode's tiles and mean nothing under the
    // new shifts, so they are dropped, not flushed.
    pendingCount = 0;
    pendingMerged = 0;
    pendingRow = PATTERN_NO_ROW;
    pendingStart = pendingEnd = 0;
    tilesXMask = (width >> shiftX) - 1;
    tilesYMask = (height >> shiftY) - 1;
    mode = newMode;
    if (mode != lastMode) {
        lastMode = mode;
        emptySlots((width >> shiftX) * (height >> shiftY));
        refreshRequested = 1;
    }
}

void PatternCache::setBaseAddress(u32 address) {
    // Splits the address into a fixed bank and an offset that wraps under addressMask. With
    // 0x20000 bytes of memory and the mask 0xFFFF, 0x18000 becomes bank 0x10000 and offset 0x8000.
    // Adding the offset to a tile address then never leaves the bank.
    baseBank = address & ((memorySize - 1) ^ addressMask);
    baseOffset = address & addressMask;
}

void PatternCache::setPaletteOffset(u32 offset) { paletteOffset = offset & paletteMask; }

void PatternCache::setVram(const void *map) { mapMemory = static_cast<const u16 *>(map); }

void PatternCache::setVram2(const void *map) { mapMemory2 = static_cast<const u16 *>(map); }

void PatternCache::clearMergedTiles() {
    for (PatternTileRecord &record : tileRecords) {
        record.key0 = 0x80005555;
        record.key1 = 0x8000AAAA;
        record.generation = 0x80005555;
        record.nonZero = 0;
    }
    recordLookups = recordHits = recordMisses = 0;
}

void PatternCache::drawQuad(int x, int y, int w, int h, const int uv[4], const ColourRecord *record, int alpha) {
    if (!surface) return;
    // Comes before the skip test, so the surface holds this record even when the quad itself is
    // left out.
    surface->setColourRecord(*record, alpha);
    // A transparent texel neither claims nor draws a pixel, so a quad over
    // transparent tiles alone changes nothing.
    if (gSpeedPaths.skipClearQuads && texelsClear(uv)) return;
    surface->drawQuad(x, y, w, h, uv);
}

// Whether every texel a quad can sample from the surface lies in a tile
// known to be transparent. A quad samples the texels under its pixel centres:
// from the lower corner up to one before the higher (one texel when both are
// equal), repeated across the surface.
bool PatternCache::texelsClear(const int uv[4]) const {
    // Whenever the answer is uncertain it is false, which only costs a draw.
    if (!width || !height || mode == PATTERN_OFF) return false;
    auto lower = [](int a, int b) { return static_cast<i64>(std::min(a, b)); };
    auto upper = [](int a, int b) { return a == b ? static_cast<i64>(a) : static_cast<i64>(std::max(a, b)) - 1; };
    const i64 u0 = lower(uv[0], uv[2]), u1 = upper(uv[0], uv[2]);
    const i64 v0 = lower(uv[1], uv[3]), v1 = upper(uv[1], uv[3]);
    const u32 tilesX = width >> shiftX, tilesY = height >> shiftY;
    if (!tilesX || !tilesY || tilesX * tilesY > PATTERN_SLOTS) return false;
    // Tile columns and rows, each counted once however far the quad repeats.
    auto span = [](i64 lo, i64 hi, u32 size, u32 shift, u32 &first, u32 &count) {
        // A span as long as the surface touches every tile, so its start no longer matters.
        if (hi - lo + 1 >= size) {
            first = 0;
            count = size >> shift;
            return;
        }
        i64 start = lo % size;
        // The remainder of a negative number is negative: -8 on a 256-pixel surface becomes 248,
        // which is column 31 with 8-pixel tiles.
        if (start < 0) start += size;
        first = static_cast<u32>(start) >> shift;
        // The last pixel is found from the wrapped start. Pixels 8 to 23 with 8-pixel tiles give
        // first 1 and count 2 - 1 + 1 = 2. The sum may pass the surface's edge, which the modulo
        // in the loops below brings back.
        count = static_cast<u32>(((start + (hi - lo)) >> shift) - (start >> shift) + 1);
    };
    u32 firstX, countX, firstY, countY;
    span(u0, u1, width, shiftX, firstX, countX);
    span(v0, v1, height, shiftY, firstY, countY);
    for (u32 j = 0; j < countY; ++j) {
        const u8 *row = slotClear + ((firstY + j) % tilesY) * tilesX;
        for (u32 i = 0; i < countX; ++i)
            if (!row[(firstX + i) % tilesX]) return false;
    }
    return true;
}

int PatternCache::resetPending() {
    pendingRow = PATTERN_NO_ROW;
    pendingCount = 0;
    pendingMerged = 0;
    pendingStart = pendingEnd = 0;
    lookups = hits = misses = 0;
    recordLookups = recordHits = recordMisses = 0;
    return 1;
}

int PatternCache::realloc() {
    if (!allocSurface()) return 0;
    return resetPending();
}

int PatternCache::allocSurface() {
    // One bad dimension replaces both, so the surface becomes 256 by 256.
    if (requestedWidth == 0 || requestedHeight == 0 || requestedWidth > 1024 || requestedHeight > 1024)
        requestedWidth = requestedHeight = 256;
    // A surface of the right size is kept along with its slots and tiles.
    if (surface && width == requestedWidth && height == requestedHeight) return 1;
    if (!surface) surface = new Surface();
    if (!surface || !surface->create(static_cast<int>(requestedWidth), static_cast<int>(requestedHeight), 10)) {
        // A zero size makes requestRow and texelsClear return early, and since it equals no
        // requested size, the next call tries to create the surface again.
        width = height = 0;
        return 0;
    }
    surface->setHint(1);
    width = requestedWidth;
    height = requestedHeight;
    recomputeMasks();
    // The tiles decoded for the earlier surface are not on this one, so no slot may match.
    emptySlots((width >> shiftX) * (height >> shiftY));
    return 1;
}

void PatternCache::upload(u32 x, u32 y, u32 w, u32 h, const u32 *pixels) {
    u32 seen = 0;
    for (u32 k = 0; k < w * h; ++k) seen |= pixels[k];
    uploadSeen(x, y, w, h, pixels, seen);
}

// seen: the OR of the pixels, found by the decoder as it wrote them.
void PatternCache::uploadSeen(u32 x, u32 y, u32 w, u32 h, const u32 *pixels, u32 seen) {
    uploads++;
    const u32 tilesX = width >> shiftX;
    const u32 index = (y >> shiftY) * tilesX + (x >> shiftX);
    // The bit tests run only after w and h have matched the tile size, a power of two, so they
    // check that the write starts on a tile corner.
    const bool oneTile = w == 1u << shiftX && h == 1u << shiftY && !(x & (w - 1)) && !(y & (h - 1));
    if (oneTile && x < width && y < height && index < PATTERN_SLOTS) {
        // The OR has a zero top byte only when every pixel has one, so a single visible pixel
        // marks the tile as not clear. With 8 by 8 tiles on a 256-pixel surface, a write at (16,
        // 8) sets entry 1 * 32 + 2 = 34.
        slotClear[index] = (seen >> 24) == 0;
    } else {
        // A write of another shape may touch several tiles in part, so every tile counts as not
        // known to be clear.
        std::memset(slotClear, 0, sizeof slotClear);
    }
    if (surface)
        surface->writePixels(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h), pixels);
}

// Requests -----------------------------------------------------------------

void PatternCache::requestRow(u32 x, u32 y, u32 spanWidth, u32 merged) {
    // No surface yet: nothing to request tiles for.
    if (width == 0 || height == 0) return;
    // Limited to one turn round the layer. The last column may still lie past the edge: x 250 with
    // a width of 16 on 256 pixels and 8-pixel tiles gives columns 31 to 33, which normaliseColumns
    // later turns into 31, 0 and 1.
    u32 span = spanWidth ? std::min(spanWidth - 1, widthMask) : 0;
    u32 x0 = (x & widthMask) >> shiftX;
    u32 x1 = ((x & widthMask) + span) >> shiftX;
    u32 row = (y & heightMask) >> shiftY;
    // The columns grow to cover both requests and any gap between them, and the latest request
    // decides whether the row is merged. flushDirtyTiles leaves pendingRow in place, so asking
    // again for a row just flushed widens its old columns.
    if (row == pendingRow) {
        pendingCount++;
        pendingMerged = merged;
        pendingStart = std::min(pendingStart, x0);
        pendingEnd = std::max(pendingEnd, x1);
        return;
    }
    // Only one row is held, so the old one is flushed, in its own kind, before its fields are
    // overwritten.
    if (pendingCount) {
        if (pendingMerged) flushMergedRow();
        else flushRow();
    }
    pendingCount = 1;
    pendingMerged = merged;
    pendingRow = row;
    pendingStart = x0;
    pendingEnd = x1;
}

void PatternCache::markTilesDirty(u32 x, u32 y, u32 w) { requestRow(x, y, w, 0); }

void PatternCache::markTilesDirtyMerged(u32 x, u32 y, u32 w) { requestRow(x, y, w, 1); }

int PatternCache::flushDirtyTiles() {
    if (pendingCount == 0) return 1;
    pendingCount = 0;
    if (pendingMerged) flushMergedRow();
    else flushRow();
    return 1;
}

namespace {

// Columns of the pending row: the whole row when the span covers it.
void normaliseColumns(u32 &start, u32 &end, u32 tilesXMask) {
    // A longer span would have the flush loops stop early after masking: columns 5 to 37 of 32
    // would become 5 to 5.
    if (end - start > tilesXMask) {
        start = 0;
        end = tilesXMask;
    } else {
        end &= tilesXMask;
    }
}

}  // namespace

void PatternCache::flushRow() {
    normaliseColumns(pendingStart, pendingEnd, tilesXMask);
    // Runs before the mode test, so palette changes are counted even when the mode decodes nothing
    // here. Each bit of the result stands for one of 16 palette groups; any bit raises the common
    // generation as well.
    u32 changed = refreshPalette();
    if (changed) {
        generation++;
        for (u32 b = 0; b < 16; b++)
            if (changed & (1u << b)) subGenerations[b]++;
    }
    if (mode == PATTERN_OFF || (mode > 5 && mode < 9) || mode > 11) return;
    u32 row = pendingRow & tilesYMask;
    if (mode <= 5) {
        flushBitmapRow(row);
        return;
    }
    // Tile modes: the map word names the tile and its palette group.
    const u32 tilesX = tilesXMask + 1, shift = mode == 9 ? 4 : mode == 10 ? 5 : 6, bank = baseBank;
    const u32 offset = baseOffset, mask = addressMask, modeKey = mode << 24;
    const bool wide = mode == 11;
    const u16 *map = mapMemory;
    u32 x = pendingStart, seen = 0, found = 0;
    for (;;) {
        const u32 index = row * tilesX + x;
        if (index < PATTERN_SLOTS) {
            PatternSlot &slot = slots[index];
            // In mode 10 the map word 0x3012 names tile 0x012 and group 3. With a zero base the
            // tile lies at 0x012 << 5 = 0x240, and key0 is 0x0A000240.
            const u32 t = map ? map[index] : 0;
            const u32 a = ((((t & 0xFFF) << shift) + offset) & mask) + bank;
            const u32 key0 = modeKey + a, subPalette = t >> 12;
            // A mode 11 tile spans two granules, so both counters go into the key. The other modes
            // use one counter and add the palette group, so a new group in the map word also
            // counts as a mismatch.
            const u32 key1 = wide ? granuleAt(a) | granuleAt(a + 32) << 8 : granuleAt(a) + (t & 0xF000);
            const u32 current = wide ? generation : subGenerations[subPalette];
            ++seen;
            // Matching keys with an old generation mean only the colours changed, which decodeTile
            // is told by its last argument.
            if (slot.key0 == key0 && slot.key1 == key1) {
                if (slot.generation == current) {
                    ++found;
                } else {
                    slot.generation = current;
                    misses++;
                    decodeTile(x, row, key0, key1, subPalette, 1);
                }
            } else {
                slot.key0 = key0;
                slot.key1 = key1;
                slot.generation = current;
                misses++;
                decodeTile(x, row, key0, key1, subPalette, 0);
            }
        }
        // Tested before the step, so a span that wraps, such as 31 to 1, is walked through to its
        // end.
        if (x == pendingEnd) break;
        x = (x + 1) & tilesXMask;
    }
    lookups += seen;
    hits += found;
}

// A bitmap tile is decoded again when its bytes or the palette entries it
// shows changed. Its bytes are kept from its last decode: bytes that read
// the same although their granules were written count as unchanged, and a
// palette change alone converts the kept bytes again without reading them.
void PatternCache::flushBitmapRow(u32 row) {
    if (!keptBytes && gSpeedPaths.sameBitmapBytes) {
        // Slots decoded before there was room to keep their bytes start again.
        keptBytes = static_cast<u8 *>(hostAllocLarge(PATTERN_SLOTS * PATTERN_KEPT_BYTES));
        // If this allocation fails, keptBytes stays null and the tiles are compared by their
        // counters alone.
        if (keptBytes) emptySlots(slotCount);
        rowStamps = static_cast<PatternRowStamp *>(hostAllocLarge(PATTERN_STAMPED_ROWS * sizeof(PatternRowStamp)));
        if (rowStamps) std::memset(rowStamps, 0, PATTERN_STAMPED_ROWS * sizeof(PatternRowStamp));
    }
    const u32 tilesX = tilesXMask + 1, lines = mode <= 3 ? 2 : 4;
    // With this set, a slot's generation is the sum over the palette groups its tile shows, so
    // changes in other groups do not cost a decode.
    const bool own = mode == PATTERN_BITMAP_8BIT && gSpeedPaths.ownPaletteEntries;
    const bool compare = keptBytes && gSpeedPaths.sameBitmapBytes;
    if (lines == 2 && flushStraightRow(row, own, compare)) return;
    // The loop below may change slots behind the row's stamp, so the stamp is dropped first.
    if (rowStamps && row < PATTERN_STAMPED_ROWS) rowStamps[row].epoch = 0;
    u32 x = pendingStart;
    for (;;) {
        const u32 index = row * tilesX + x;
        if (index < PATTERN_SLOTS) {
            u32 address[4], key1 = 0;
            for (u32 line = 0; line < lines; line++) {
                address[line] = unitAddress(row, x, line);
                // One byte of the key for each line's counter, up to four.
                key1 |= granuleAt(address[line]) << (8 * line);
            }
            const u32 key0 = (mode << 24) + (address[0] >> 5);
            PatternSlot &slot = slots[index];
            u8 *kept = keptBytes ? keptBytes + index * PATTERN_KEPT_BYTES : nullptr;
            bool same = slot.key0 == key0 && slot.key1 == key1;
            // The counters moved but the address did not: if the bytes still equal the kept ones,
            // the slot takes the new counters, and later flushes match without comparing bytes.
            if (!same && compare && slot.key0 == key0 && bitmapMatches(address, lines, kept)) {
                slot.key1 = key1;
                same = true;
            }
            lookups++;
            if (same && slot.generation == (own ? blocksGeneration(slot.blocks) : generation)) {
                hits++;
            } else {
                misses++;
                decodeBitmapSlot(slot, x, row, key0, key1, same, own, kept);
            }
        }
        if (x == pendingEnd) break;
        x = (x + 1) & tilesXMask;
    }
}

// The same for a row of two-line tiles that neither wraps round the address
// mask nor leaves the source: tile x's lines start 32 x bytes after the
// first tile's and one line of the layer apart, its granules likewise.
bool PatternCache::flushStraightRow(u32 row, bool own, bool compare) {
    const u32 first = pendingStart, last = pendingEnd, tilesX = tilesXMask + 1, lineBytes = tilesX * 32;
    // Each false sends the row to the general loop of flushBitmapRow. A start past the end is a
    // span that wraps, and the mask has to be an unbroken run of low ones for addresses to follow
    // on in a straight line.
    if (first > last || !source || !granules || (addressMask & (addressMask + 1)) != 0) return false;
    if (row * tilesX + last >= PATTERN_SLOTS) return false;
    // On a 256-pixel layer in mode 3, lineBytes is 256. Row 5, columns 2 to 4 with a zero base
    // start at 2560 + 64 = 2624, and the last tile's second line starts at 2624 + 64 + 256 = 2944.
    const u32 start = row * 2 * lineBytes + first * 32 + baseOffset;
    const u32 lastLine = start + (last - first) * 32 + lineBytes;  // the last tile's second line
    // The order of the tests matters: the subtraction is unsigned and is reached only when the
    // line starts inside the memory. It then asks for the line's full 32 bytes.
    if (lastLine > addressMask || lastLine + baseBank >= memorySize || memorySize - (lastLine + baseBank) < 32)
        return false;
    const u32 at = start + baseBank;
    // A matching stamp settles the whole row without looking at a slot; its tiles still count as
    // hits.
    if (rowUnchanged(row, at, own)) {
        lookups += last - first + 1;
        hits += last - first + 1;
        return true;
    }
    if (own) straightRow<true>(row, at, compare && keptBytes);
    else straightRow<false>(row, at, compare && keptBytes);
    stampRow(row, at, own);
    return true;
}

namespace {

// A few bytes equal, eight at a time: rows hold 2 to 32 counters a line.
inline bool sameCounters(const u8 *a, const u8 *b, u32 n) {
    if (n == 8) {  // a 256-pixel 8-bit row
        u64 x, y;
        // Copied through memcpy because the counters may start at any address.
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        return x == y;
    }
    u64 differ = 0;
    u32 i = 0;
    for (; i + 8 <= n; i += 8) {
        u64 x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        differ |= x ^ y;
    }
    for (; i < n; i++) differ |= a[i] ^ b[i];
    return differ == 0;
}

}  // namespace

// The row's granule counters: line 0's tiles, then line 1's.
bool PatternCache::rowUnchanged(u32 row, u32 at, bool own) const {
    if (!rowStamps || row >= PATTERN_STAMPED_ROWS || !gSpeedPaths.sameBitmapBytes) return false;
    const PatternRowStamp &st = rowStamps[row];
    // The stamp speaks for exactly these columns, this address and this mode. A different span,
    // even a shorter one, takes the slot loop.
    if (st.epoch != slotEpoch || st.address != at || st.first != pendingStart || st.last != pendingEnd ||
        st.mode != mode || st.generation != (own ? blocksGeneration(st.blocks) : generation))
        return false;
    const u32 n = pendingEnd - pendingStart + 1, g = at >> 5, line = (tilesXMask + 1);
    return sameCounters(st.counters, granules + g, n) && sameCounters(st.counters + n, granules + g + line, n);
}

// Called right after straightRow, when every slot in the span agrees with the counters copied
// here.
void PatternCache::stampRow(u32 row, u32 at, bool own) {
    if (!rowStamps || row >= PATTERN_STAMPED_ROWS) return;
    PatternRowStamp &st = rowStamps[row];
    // Cleared first and set last, so the early return below leaves no stamp that could match.
    st.epoch = 0;
    const u32 n = pendingEnd - pendingStart + 1, g = at >> 5, line = tilesXMask + 1;
    // Counters read in one piece: the row's granules must not wrap round the map.
    if (2 * n > PATTERN_STAMPED_COUNTERS || g + line + n > granuleMask + 1) return;
    // The union of the groups shown by the row's tiles: a change in one of them changes the sum
    // rowUnchanged compares.
    u32 blocks = 0;
    for (u32 x = pendingStart, index = row * line + x; x <= pendingEnd; x++, index++) blocks |= slots[index].blocks;
    std::memcpy(st.counters, granules + g, n);
    std::memcpy(st.counters + n, granules + g + line, n);
    st.address = at;
    st.first = pendingStart;
    st.last = pendingEnd;
    st.mode = mode;
    st.blocks = blocks;
    st.generation = own ? blocksGeneration(blocks) : generation;
    st.epoch = slotEpoch;
}

template <bool Own>
void PatternCache::straightRow(u32 row, u32 at, bool compare) {
    const u32 first = pendingStart, last = pendingEnd, tilesX = tilesXMask + 1, lineBytes = tilesX * 32;
    const u32 modeKey = mode << 24, granuleLine = lineBytes >> 5, mask = granuleMask;
    const u8 *const counters = granules, *const bytes = source;
    u32 index = row * tilesX + first, found = 0;
    for (u32 x = first; x <= last; x++, at += 32, index++) {
        const u32 g = at >> 5;
        // Must give the same keys as flushBitmapRow's own loop, since both paths read and write
        // the same slots.
        const u32 key0 = modeKey + g, key1 = counters[g & mask] | counters[(g + granuleLine) & mask] << 8;
        PatternSlot &slot = slots[index];
        bool same = slot.key0 == key0 && slot.key1 == key1;
        u8 *kept = keptBytes ? keptBytes + index * PATTERN_KEPT_BYTES : nullptr;
        // Both lines are compared; the kept copy holds them back to back, 32 bytes each.
        if (!same && compare && slot.key0 == key0 && patternSame32(bytes + at, kept) &&
            patternSame32(bytes + at + lineBytes, kept + 32)) {
            slot.key1 = key1;
            same = true;
        }
        if (same && slot.generation == (Own ? blocksGeneration(slot.blocks) : generation)) {
            ++found;
        } else {
            misses++;
            decodeBitmapSlot(slot, x, row, key0, key1, same, Own, kept);
        }
    }
    lookups += last - first + 1;
    hits += found;
}

void PatternCache::decodeBitmapSlot(PatternSlot &slot, u32 column, u32 row, u32 key0, u32 key1, bool same, bool own,
                                    u8 *kept) {
    u8 bytes[PATTERN_KEPT_BYTES];
    // Unchanged bytes come from the kept copy, so a palette change alone does not read the source.
    const u8 *tile = same && kept ? kept : nullptr;  // the tile's bytes once read
    slot.key0 = key0;
    slot.key1 = key1;
    if (!tile) {
        readBitmap(column, row, bytes);
        tile = bytes;
    }
    if (kept && tile != kept) std::memcpy(kept, tile, bitmapBytes());
    // The kept bytes are the ones the slot's palette groups were found in.
    decodeBitmap(column, row, same && (own || mode == 2 || mode == 3), tile, own && tile == kept ? slot.blocks : ~0u);
    // Updated before the generation, which for an own-entries slot is summed over these groups.
    if (own) slot.blocks = lastBitmapBlocks;
    slot.generation = own ? blocksGeneration(slot.blocks) : generation;
}

// The palette groups' change counts only grow, so their sum over a fixed
// set of groups changes whenever one of them does.
u32 PatternCache::blocksGeneration(u32 blocks) const {
    u32 sum = 0;
    // Each turn takes the lowest set bit and then clears it: 0x0005 adds the counts of groups 0
    // and 2. An empty set gives 0.
    for (u32 rest = blocks & 0xFFFF; rest; rest &= rest - 1) sum += subGenerations[__builtin_ctz(rest)];
    return sum;
}

void PatternCache::flushMergedRow() {
    normaliseColumns(pendingStart, pendingEnd, tilesXMask);
    u32 changed = refreshPalette();
    if (changed) {
        generation++;
        for (u32 b = 0; b < 16; b++)
            if (changed & (1u << b)) subGenerations[b]++;
    }
    // Merged rows need both maps and the second source's counters; without them only the palette
    // changes above are counted.
    if (mode != PATTERN_TILES_4BIT || !mapMemory || !mapMemory2 || !granules2) return;
    u32 row = pendingRow & tilesYMask;
    u32 tilesX = tilesXMask + 1;
    u32 x = pendingStart;
    for (;;) {
        u32 index = row * tilesX + x;
        if (index < PATTERN_SLOTS) {
            PatternSlot &slot = slots[index];
            // The low 12 bits name a tile and also index its counter directly, one 32-byte granule
            // per tile. The upper four bits do not take part in the keys.
            u32 tileA = mapMemory[index] & 0xFFF;
            u32 tileB = mapMemory2[index] & 0xFFF;
            // Tile 0x123 with counter 5 gives 0x1A050123. The plain modes put at most 11 in the
            // top byte, so a merged tile's key differs from a plain one's in the same slot.
            u32 key0 = 0x1A000000 + tileA + (static_cast<u32>(granules[tileA]) << 16);
            u32 key1 = tileB + (static_cast<u32>(granules2[tileB]) << 16);
            lookups++;
            if (slot.key0 == key0 && slot.key1 == key1 && slot.generation == generation) {
                hits++;
            } else {
                slot.key0 = key0;
                slot.key1 = key1;
                slot.generation = generation;
                misses++;
                decodeMergedTile(x, row, key0, key1);
            }
        }
        if (x == pendingEnd) break;
        x = (x + 1) & tilesXMask;
    }
}
