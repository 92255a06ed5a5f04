/*
 * Draws the characters of one face at one pixel height into an atlas and records each one's quad
 * and advance in the descriptor. rasterize turns the face name into a file path, takes the opened
 * face from a cache and lays the glyph cells out left to right in rows. gLock guards the FreeType
 * library, the cache and the font folder.
 */
#include "fonts/fonts.h"
#include "host_parts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <strings.h>

namespace {

std::mutex gLock;
FT_Library gLibrary;
std::string gFontDir = kDefaultFontDir;
// Keyed by file path, so regular and bold are separate entries. Faces stay open between calls;
// rasterize sets the pixel size anew each time.
std::map<std::string, FT_Face> gFaces;

// Interface texts are single-byte Latin text: codes 0x80-0x9F follow the
// Windows code page, 0xA0 and above are Latin-1 itself.
const u16 kHighCodes[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Gives 0 for codes that have no character: controls, DEL and the gaps in the table. 0x80 becomes
// 0x20AC, while 0xE9 stays 0xE9.
u32 unicodeOf(int code) {
    if (code < 0x20 || code == 0x7F) return 0;
    if (code >= 0x80 && code < 0xA0) return kHighCodes[code - 0x80];
    return static_cast<u32>(code);
}

void dropFaces() {
    for (auto &entry : gFaces) FT_Done_Face(entry.second);
    gFaces.clear();
}

// The caller holds gLock. A failed open is not cached, so the next call tries the file again.
FT_Face openFace(const std::string &path) {
    auto it = gFaces.find(path);
    if (it != gFaces.end()) return it->second;
    if (!gLibrary && FT_Init_FreeType(&gLibrary)) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(gLibrary, path.c_str(), 0, &face)) {
        std::fprintf(stderr, "pcfx: font file missing or unreadable: %s\n", path.c_str());
        return nullptr;
    }
    gFaces[path] = face;
    return face;
}

// pitch counts bytes. Format 4 holds the coverage alone; 10 and 11 hold white with the coverage as
// alpha, so the order of the colour channels makes no difference.
bool writeCoverage(FontDescriptor *d, int x, int y, int value) {
    u8 *row = d->pixels + static_cast<long>(y) * d->pitch;
    if (d->pixelFormat == 4) {
        row[x] = static_cast<u8>(value);
    } else if (d->pixelFormat == 10 || d->pixelFormat == 11) {
        u8 *p = row + x * 4;
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<u8>(value);
    } else {
        return false;
    }
    return true;
}

int rasterize(const char *faceName, FontDescriptor *d) {
    if (!d || !d->pixels || d->height <= 0 || d->atlasWidth <= 0 || d->atlasHeight <= 0) return 0;
    if (d->pixelFormat != 4 && d->pixelFormat != 10 && d->pixelFormat != 11) return 0;
    // This comes before the lock below because linuxHostFontFile takes gLock itself, and a
    // std::mutex must not be locked twice by one thread.
    std::string path = linuxHostFontFile(faceName ? faceName : d->faceName, d->styleA);
    if (path.empty()) {
        std::fprintf(stderr, "pcfx: no font for the face \"%s\"\n", faceName ? faceName : "");
        return 0;
    }
    std::lock_guard<std::mutex> lock(gLock);
    FT_Face face = openFace(path);
    if (!face || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(d->height))) return 0;
    // FreeType gives these metrics in 1/64 pixel; adding 63 rounds up, so 905 units become 15
    // pixels. The descender is negative below the baseline, hence the minus sign.
    int ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    int descender = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    int lineHeight = ascender + descender;
    // end is exclusive and never below first, so a reversed range draws nothing.
    int first = std::clamp(d->firstCode, 0, 256), end = std::clamp(d->endCode, first, 256);
    int penX = 0, penY = d->originRow, maxAdvance = 0, digitAdvance = 0;
    for (int code = first; code < end; ++code) {
        GlyphInfo &g = d->glyphs[code];
        // Cleared first, so a code without a glyph keeps an empty quad and no advance.
        g = GlyphInfo{};
        d->advances[code] = 0;
        u32 unicode = unicodeOf(code);
        FT_UInt index = unicode ? FT_Get_Char_Index(face, unicode) : 0;
        if (!index || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT)) continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap &bm = slot->bitmap;
        // Rounded to the nearest pixel and capped at 255, because advances are stored as bytes.
        int advance = std::min(255, static_cast<int>((slot->advance.x + 32) >> 6));
        // Ink that would start left of the pen is moved to the cell's edge, which keeps it out of
        // the cell before it.
        int left = std::max(0, slot->bitmap_left);
        int cellW = std::max(advance, left + static_cast<int>(bm.width));
        if (cellW <= 0) continue;
        // In an atlas 256 wide, a cell of 10 at penX 250 would end at 260, so it starts the next
        // row, one clear line further down.
        if (penX + cellW > d->atlasWidth) penX = 0, penY += lineHeight + 1;
        if (penY + lineHeight > d->atlasHeight || cellW > d->atlasWidth) {
            std::fprintf(stderr, "pcfx: the glyphs of \"%s\" %i px do not fit the atlas\n", d->faceName, d->height);
            return 0;
        }
        // bitmap_top is the height of the top ink row above the baseline: with ascender 15 and
        // bitmap_top 11 the ink starts at row 4 of the cell.
        int top = ascender - slot->bitmap_top;
        for (int y = 0; y < lineHeight; ++y) {
            for (int x = 0; x < cellW; ++x) {
                // The whole cell is written, with 0 outside the bitmap, so old atlas contents do
                // not show around the ink.
                int bx = x - left, by = y - top, value = 0;
                if (bx >= 0 && by >= 0 && bx < static_cast<int>(bm.width) && by < static_cast<int>(bm.rows)) {
                    const u8 *src = bm.buffer + by * bm.pitch;
                    // Monochrome bitmaps pack eight pixels to a byte, highest bit first: bx 10 is
                    // bit 5 of byte 1.
                    value = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((src[bx >> 3] >> (7 - (bx & 7))) & 1) * 255 : src[bx];
                }
                if (!writeCoverage(d, penX + x, penY + y, value)) return 0;
            }
        }
        // The quad ends with the ink: blank columns on the right and rows
        // below cost fill and are not drawn. It starts at the cell's corner,
        // so the pen places it without offsets.
        int inkW = std::min(cellW, left + static_cast<int>(bm.width));
        int inkH = std::clamp(top + static_cast<int>(bm.rows), 0, lineHeight);
        // A space has no ink: its quad is empty, but its advance still moves the pen.
        if (!bm.width || !bm.rows) inkW = inkH = 0;
        g = GlyphInfo{penX, penY, penX + inkW, penY + inkH, inkW, inkH};
        d->advances[code] = static_cast<u8>(advance);
        maxAdvance = std::max(maxAdvance, advance);
        if (code >= '0' && code <= '9') digitAdvance = std::max(digitAdvance, advance);
        penX += cellW + 1;  // a clear column keeps filtered neighbours apart
    }
    d->lineHeight = lineHeight;
    // Fixed cells hold figures (clocks, times, counts): a cell as wide as the
    // widest digit keeps them apart without spreading them out as the face's
    // widest glyph (W, M) would.
    int cell = digitAdvance ? digitAdvance : maxAdvance;
    d->fixedAdvance = cell;
    d->cellWidth = cell;
    d->alwaysBlend = 1;  // anti-aliased coverage needs blending
    return 1;
}

}  // namespace

std::string linuxHostFontFile(const char *face, int bold) {
    if (!face || strcasecmp(face, "arial") != 0) return std::string();
    std::lock_guard<std::mutex> lock(gLock);
    return gFontDir + (bold ? "LiberationSans-Bold.ttf" : "LiberationSans-Regular.ttf");
}

void linuxHostSetFontDir(const std::string &dir) {
    std::lock_guard<std::mutex> lock(gLock);
    dropFaces();
    gFontDir = dir.empty() ? kDefaultFontDir : dir;
    // linuxHostFontFile joins folder and file name directly, so the folder must end with '/'.
    if (!gFontDir.empty() && gFontDir.back() != '/') gFontDir += '/';
}

void hostFillFonts(HostServices &table) { table.hostRasterizeFont = rasterize; }
