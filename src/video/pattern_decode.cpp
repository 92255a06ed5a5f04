// Pattern cache: tile decoders for every pixel mode, the tile records and the
// palette refresh.
#include <cstring>

#include "core/host.h"
#include "core/speed_paths.h"
#include "render/surface.h"
#include "video/pattern_cache.h"
#include "video/vce.h"

// Turns guest video memory into host pixels and sends them to the surface. The palette refresh
// keeps hostPalette in step with the source and returns a bit mask of the groups that changed, so
// it has to run before palette pixels are decoded. Bitmap tiles go from raw bytes through
// decodeBuffer to an upload. Map tiles go through tileRecords, a direct-mapped store of decoded
// pixels, so a tile shown at several places is decoded once and uploaded repeatedly. Planar
// decoding needs the plane table filled first.
u32 gPlaneExpandTable[256];

void patternFillPlaneTable() {
    // Bit 7, the leftmost pixel, lands in nibble 0 and bit 6 in nibble 2, matching kPixelShift.
    // The byte 0xC0 becomes 0x00000101, which leaves three free bits per nibble for the other
    // planes.
    static const u8 targets[8] = {28, 20, 12, 4, 24, 16, 8, 0};  // bit 0 .. bit 7 of the plane byte
    for (u32 b = 0; b < 256; b++) {
        u32 word = 0;
        for (u32 bit = 0; bit < 8; bit++)
            if (b & (1u << bit)) word |= 1u << targets[bit];
        gPlaneExpandTable[b] = word;
    }
}

namespace {

// Nibble of the expanded plane word that holds pixel i.
constexpr u32 kPixelShift[8] = {0, 8, 16, 24, 4, 12, 20, 28};

// The range is tested before the cast because converting a negative float to unsigned is
// undefined. Fractions are dropped, so 37.9 gives 37.
inline u32 clampByte(float v) {
    if (v <= 0.0f) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<u32>(v);
}

// Format 11 takes blue in the low byte, any other format red. Alpha is opaque, and the colour
// correction is applied to the packed word.
inline u32 packPixel(u32 r, u32 g, u32 b, u32 format) {
    if (format == 11) return vceCorrectPixel(&gVce, b | g << 8 | r << 16 | 0xFF000000u);
    return vceCorrectPixel(&gVce, r | g << 8 | b << 16 | 0xFF000000u);
}

// Chroma is centred on 128 and must turn signed before the subtraction. For y 128, u 128, v 255
// the red sum of about 306 clamps to 255, green gives 37 and blue stays 128.
u32 yuvBytesToHost(u32 y, u32 u, u32 v, u32 format) {
    float fy = static_cast<float>(y);
    float fu = static_cast<float>(static_cast<i32>(u) - 128);
    float fv = static_cast<float>(static_cast<i32>(v) - 128);
    return packPixel(clampByte(fy + 1.402f * fv), clampByte(fy - 0.34414f * fu - 0.71414f * fv),
                     clampByte(fy + 1.772f * fu), format);
}

const u8 kGrbLevels[8] = {0, 36, 72, 108, 145, 181, 217, 255};

}  // namespace

// Reads as if the source repeated endlessly; with no source the output is zeros, so callers always
// get defined bytes.
void PatternCache::readBytes(u32 address, u8 *out, u32 count) const {
    if (!source || memorySize == 0) {
        std::memset(out, 0, count);
        return;
    }
    // Comparing count with the remaining space, not address + count with the size, keeps a large
    // address from overflowing the test.
    if (address < memorySize && count <= memorySize - address) {
        std::memcpy(out, source + address, count);
        return;
    }
    for (u32 k = 0; k < count; k++) out[k] = source[(address + k) % memorySize];
}

// Returns one bit per changed palette group, 0 when nothing needs decoding again. Bit numbers are
// sub-palettes in modes 9 and 10, groups of 16 entries in mode 3, and bit 0 alone in the other
// palette modes.
u32 PatternCache::refreshPalette() {
    int format = hostPreferredFormat(10);
    if (format != 10 && format != 11) return 0;
    hostFormat = static_cast<u32>(format);
    u32 blockSize, blocks;
    switch (mode) {
    case 1: blockSize = 4, blocks = 1; break;
    case 2: blockSize = 16, blocks = 1; break;
    case 9: blockSize = 4, blocks = 16; break;
    case 10: blockSize = 16, blocks = 16; break;
    case 4:
    case 5:
        // These modes hold colours directly and use no palette, so only a new colour adjustment
        // makes their pixels stale, and then all 16 bits are set.
        if (gVce.adjustGeneration != adjustGenerationSeen) {
            adjustGenerationSeen = gVce.adjustGeneration;
            return 0xFFFF;
        }
        return 0;
    default: blockSize = 256, blocks = 1; break;
    }
    // Leaving before the flags below are consumed keeps an adjustment or refresh request pending
    // until a palette is set.
    if (!paletteSource) return 0;
    int force = 0;
    if (gVce.adjustGeneration != adjustGenerationSeen) {
        adjustGenerationSeen = gVce.adjustGeneration;
        force = 1;
    }
    if (refreshRequested) {
        refreshRequested = 0;
        force = 1;
    }
    int swapped = format == 11;
    u32 entries = blockSize * blocks;
    // No palette write since the last compare of the same entries: nothing to compare.
    const u32 writes = paletteWrites && gSpeedPaths.countedPalette ? *paletteWrites : 0;
    if (!force && paletteFormat == 0 && writes && writes == paletteSeen && paletteSeenOffset == paletteOffset &&
        paletteSeenMode == mode)
        return 0;
    // Other formats store 0, which can never match, since the shortcut above demands a nonzero
    // count.
    paletteSeen = paletteFormat == 0 ? writes : 0;
    paletteSeenOffset = paletteOffset;
    paletteSeenMode = mode;
    // Most flushes find the palette unchanged: one block compare settles it.
    if (!force && paletteFormat == 0 && ((paletteOffset + entries - 1) & paletteMask) == paletteOffset + entries - 1 &&
        std::memcmp(cachedPalette, paletteSource + paletteOffset, entries * sizeof(u32)) == 0)
        return 0;
    u32 changed = 0;
    for (u32 b = 0; b < blocks; b++) {
        for (u32 e = 0; e < blockSize; e++) {
            u32 k = b * blockSize + e;
            // The mask wraps the index, so a palette window may run past the end of the source and
            // continue at its start.
            u32 word = paletteSource[(paletteOffset + k) & paletteMask];
            if (paletteFormat == 0) {
                if (!force && word == cachedPalette[k]) continue;
                cachedPalette[k] = word;
                hostPalette[k] = e == 0 ? PATTERN_TRANSPARENT : vceConvertCorrected(&gVce, word, 0xFF, swapped);
            } else if (paletteFormat == 1) {
                if (word == cachedPalette[k]) continue;
                cachedPalette[k] = word;
                hostPalette[k] = e == 0 ? PATTERN_TRANSPARENT
                                        : packPixel(kGrbLevels[(word >> 3) & 7], kGrbLevels[(word >> 6) & 7],
                                                    kGrbLevels[word & 7], hostFormat);
            } else {
                return 0;
            }
            // An 8-bit bitmap's 256 entries count as 16 groups of 16.
            changed |= 1u << (mode == 3 ? k >> 4 : b);
        }
    }
    return changed;
}

// Packs the tile's lines, which lie a whole bitmap row apart in memory, back to back: 64 bytes for
// two lines, 128 for four.
void PatternCache::readBitmap(u32 column, u32 row, u8 *bytes) const {
    const u32 lines = mode <= 3 ? 2 : 4;
    for (u32 line = 0; line < lines; line++) readBytes(unitAddress(row, column, line), bytes + line * 32, 32);
}

bool PatternCache::bitmapMatchesWrapped(const u32 *lineAddresses, const u8 *kept) const {
    const u32 lines = mode <= 3 ? 2 : 4;
    for (u32 line = 0; line < lines; line++, kept += 32) {
        u8 bytes[32];
        readBytes(lineAddresses[line], bytes, 32);
        if (!patternSame32(bytes, kept)) return false;
    }
    return true;
}

void PatternCache::decodeBitmap(u32 column, u32 row, int paletteOnly, const u8 *bytes, u32 knownBlocks) {
    const u32 lines = mode <= 3 ? 2 : 4;
    lastBitmapBlocks = 0;
    // A tile of zero bytes shows entry 0 alone, which stays transparent whatever the palette does,
    // so a palette change needs no new upload.
    if (paletteOnly && (mode == 2 || mode == 3)) {
        u64 any = 0;
        for (u32 k = 0; k < 64; k += 8) {
            u64 word;
            std::memcpy(&word, bytes + k, 8);
            any |= word;
        }
        if (!any) return;
    }
    u32 *out = decodeBuffer;
    const u32 tileWidth = 1u << shiftX;
    // Each line is 16 little-endian words; pixels come from the high bits first.
    switch (mode) {
    case 1:
        for (u32 w = 0; w < 16 * lines; w++) {
            // Bytes 0x00, 0xC0 form 0xC000, whose first pixel is entry 3.
            const u32 word = bytes[2 * w] | static_cast<u32>(bytes[2 * w + 1]) << 8;
            for (int k = 7; k >= 0; k--) *out++ = hostPalette[(word >> (2 * k)) & 3];
        }
        break;
    case 2:
        for (u32 w = 0; w < 16 * lines; w++) {
            const u8 high = bytes[2 * w + 1], low = bytes[2 * w];
            out[0] = hostPalette[high >> 4];
            out[1] = hostPalette[high & 15];
            out[2] = hostPalette[low >> 4];
            out[3] = hostPalette[low & 15];
            out += 4;
        }
        break;
    case 3: {
        u32 seen = 0;
        // Pixels are swapped within each byte pair because the high byte of a word is shown first.
        for (u32 k = 0; k < 64; k += 2) {
            out[k] = hostPalette[bytes[k + 1]];
            out[k + 1] = hostPalette[bytes[k]];
            seen |= out[k] | out[k + 1];
        }
        u32 blocks = knownBlocks;
        // ~0u cannot be a real mask, as a byte's high nibble reaches only bits 0 to 15. A byte
        // 0x47 sets bit 4.
        if (blocks == ~0u) {
            blocks = 0;
            for (u32 k = 0; k < 64; k++) blocks |= 1u << (bytes[k] >> 4);
        }
        lastBitmapBlocks = blocks;
        uploadSeen(column * tileWidth, row * lines, tileWidth, lines, decodeBuffer, seen);
        return;
    }
    case 4:
        // The high byte is the luma; when it is zero the pixel is written as 0, fully transparent,
        // whatever its chroma.
        for (u32 w = 0; w < 16 * lines; w++) {
            const u32 word = bytes[2 * w] | static_cast<u32>(bytes[2 * w + 1]) << 8;
            *out++ = (word >> 8) ? vceConvertCorrected(&gVce, word, 0xFF, hostFormat == 11) : 0;
        }
        break;
    default:  // 5: pairs of words Y1 Y2, U V
        for (u32 w = 0; w < 16 * lines; w += 2) {
            const u8 *data = bytes + 2 * w;
            // Both pixels share one U and V, but each is made transparent by its own zero luma.
            const u32 u = data[3], v = data[2], y1 = data[1], y2 = data[0];
            *out++ = y1 ? yuvBytesToHost(y1, u, v, hostFormat) : 0;
            *out++ = y2 ? yuvBytesToHost(y2, u, v, hostFormat) : 0;
        }
        break;
    }
    upload(column * tileWidth, row * lines, tileWidth, lines, decodeBuffer);
}

// Serves a map tile from its record when possible, else decodes it into the record; either way the
// pixels are uploaded at this column and row.
void PatternCache::decodeTile(u32 column, u32 row, u32 key0, u32 key1, u32 subPalette, int paletteOnly) {
    // The shift is log2 of the tile size: 16, 32 or 64 bytes. Neighbouring tiles thus get
    // neighbouring records; in mode 10, addresses 0x0040 and 0x2040 both use record 2, and the
    // full key compare tells them apart.
    u32 shift = mode == 9 ? 4 : mode == 10 ? 5 : 6;
    PatternTileRecord &record = tileRecords[(key0 >> shift) & 255];
    // An 8-bit tile may use any entry and depends on the whole palette's generation; the others
    // depend only on their own sub-palette.
    u32 current = mode == 11 ? generation : subGenerations[subPalette & 15];
    recordLookups++;
    // An all-zero tile is a hit under any palette generation, since entry 0 is transparent in each
    // sub-palette.
    if (record.key0 == key0 && record.key1 == key1 && (record.generation == current || record.nonZero == 0)) {
        recordHits++;
        record.generation = current;
        if (paletteOnly && record.nonZero == 0) return;
        upload(column * 8, row * 8, 8, 8, record.pixels);
        return;
    }
    recordMisses++;
    u8 data[64];
    u32 bytes = 1u << shift;
    // Only the low 24 bits of key0 are the address; the upper bits take part in the compare alone.
    readBytes(key0 & 0xFFFFFF, data, bytes);
    u32 nonZero = 0;
    for (u32 k = 0; k < bytes; k++) nonZero |= data[k];
    u32 *out = record.pixels;
    const u32 *palette = hostPalette;
    if (mode == 9) {
        palette += (subPalette & 15) * 4;
        for (u32 r = 0; r < 8; r++) {
            u32 word = data[2 * r] | static_cast<u32>(data[2 * r + 1]) << 8;
            for (int k = 7; k >= 0; k--) *out++ = palette[(word >> (2 * k)) & 3];
        }
    } else if (mode == 10 && planar) {
        palette += (subPalette & 15) * 16;
        for (u32 r = 0; r < 8; r++) {
            // Planes 0 and 1 sit in the first 16 bytes, planes 2 and 3 in the next 16. With 0x80
            // in planes 0 and 2 only, pixel 0 becomes 1 + 4 = 5.
            u32 word = gPlaneExpandTable[data[2 * r]] | gPlaneExpandTable[data[2 * r + 1]] << 1 |
                       gPlaneExpandTable[data[16 + 2 * r]] << 2 | gPlaneExpandTable[data[17 + 2 * r]] << 3;
            for (u32 i = 0; i < 8; i++) *out++ = palette[(word >> kPixelShift[i]) & 15];
        }
    } else if (mode == 10) {
        palette += (subPalette & 15) * 16;
        for (u32 r = 0; r < 8; r++) {
            for (u32 half = 0; half < 2; half++) {
                // Bytes 0x34, 0x12 give the pixels 1, 2, 3, 4.
                u32 word = data[4 * r + 2 * half] | static_cast<u32>(data[4 * r + 2 * half + 1]) << 8;
                for (int k = 3; k >= 0; k--) *out++ = palette[(word >> (4 * k)) & 15];
            }
        }
    } else {
        for (u32 r = 0; r < 8; r++) {
            for (u32 w = 0; w < 4; w++) {
                *out++ = palette[data[8 * r + 2 * w + 1]];
                *out++ = palette[data[8 * r + 2 * w]];
            }
        }
    }
    record.key0 = key0;
    record.key1 = key1;
    record.generation = current;
    record.nonZero = nonZero;
    upload(column * 8, row * 8, 8, 8, record.pixels);
}

// Combines one planar tile from each source into 8-bit pixels. Records are shared with decodeTile,
// but a hit here always needs the current whole-palette generation.
void PatternCache::decodeMergedTile(u32 column, u32 row, u32 key0, u32 key1) {
    PatternTileRecord &record = tileRecords[key0 & 255];
    recordLookups++;
    if (record.key0 == key0 && record.key1 == key1 && record.generation == generation) {
        recordHits++;
        upload(column * 8, row * 8, 8, 8, record.pixels);
        return;
    }
    recordMisses++;
    // Merged tiles address whole VRAMs (4096 tiles of 32 bytes) on both sides.
    if (!source || !source2 || memorySize < 0x1000 * 32) return;
    // The highest tile, 4095, ends exactly at the 0x20000 bytes demanded of memorySize above.
    const u8 *tileA = source + (key0 & 0xFFF) * 32;
    const u8 *tileB = source2 + (key1 & 0xFFF) * 32;
    u32 nonZero = 0;
    u32 *out = record.pixels;
    for (u32 r = 0; r < 8; r++) {
        u32 a = gPlaneExpandTable[tileA[2 * r]] | gPlaneExpandTable[tileA[2 * r + 1]] << 1 |
                gPlaneExpandTable[tileA[16 + 2 * r]] << 2 | gPlaneExpandTable[tileA[17 + 2 * r]] << 3;
        u32 b = gPlaneExpandTable[tileB[2 * r]] | gPlaneExpandTable[tileB[2 * r + 1]] << 1 |
                gPlaneExpandTable[tileB[16 + 2 * r]] << 2 | gPlaneExpandTable[tileB[17 + 2 * r]] << 3;
        nonZero |= b;
        // The first source supplies the high nibble, the second the low one: 3 and 5 select entry
        // 0x35.
        for (u32 i = 0; i < 8; i++)
            *out++ = hostPalette[((a >> kPixelShift[i]) & 15) << 4 | ((b >> kPixelShift[i]) & 15)];
    }
    // Keys are stored only after the pixels are complete, so the early return above leaves the old
    // record intact.
    record.key0 = key0;
    record.key1 = key1;
    record.generation = generation;
    record.nonZero = nonZero;
    upload(column * 8, row * 8, 8, 8, record.pixels);
}
