/*
 * Converts a kanji font from text form to packed glyphs. kanjiLoadText empties the store, reads
 * the blocks line by line, packs them into the cells that kanjiCell hands out, and lets
 * kanjiExport copy them to their Shift-JIS positions. The store is global and serves one load at a
 * time: it is emptied again at the end, whether the load worked or not, so the exported bytes are
 * the only result. A single bad block fails the whole load, and nothing is exported then.
 */
#include "render/kanji_font.h"

#include <cstring>

#include "core/fs_node.h"
#include "core/host.h"
#include "core/log.h"
#include "render/bitmap_font.h"

KanjiStore gKanjiStore;

namespace {

constexpr i32 kCells = 94;

// Bytes per packed glyph: 16 rows of 2 bytes make 32, and 12 rows of 12 bits make 144 bits, or 18
// bytes.
u32 glyphSize(i32 type) { return type == FONT_KANJI16 ? 32 : 18; }

bool startsWith(const char *line, const char *keyword) {
    return std::strncmp(line, keyword, std::strlen(keyword)) == 0;
}

// Packs one glyph of 32-bit rows (pixels from bit 31 down) into its cell.
void packGlyph(u8 *cell, const u32 *rows, i32 type) {
    if (type == FONT_KANJI16) {
        for (i32 y = 0; y < 16; y++) {
            cell[2 * y] = static_cast<u8>(rows[y] >> 24);
            cell[2 * y + 1] = static_cast<u8>(rows[y] >> 16);
        }
        return;
    }
    // Two rows of 12 pixels share three bytes, the middle one split between them: rows 0xABC00000
    // and 0xDEF00000 become AB CD EF.
    for (i32 k = 0; k < 6; k++) {
        u32 even = rows[2 * k], odd = rows[2 * k + 1];
        cell[3 * k] = static_cast<u8>(even >> 24);
        cell[3 * k + 1] = static_cast<u8>(((even >> 20) & 0x0F) << 4 | ((odd >> 28) & 0x0F));
        cell[3 * k + 2] = static_cast<u8>(odd >> 20);
    }
}

}  // namespace

// Only zeroes the store and frees nothing, so row blocks still held would be lost; kanjiCacheFree
// frees them before it comes here.
int kanjiCacheInit() {
    std::memset(&gKanjiStore, 0, sizeof gKanjiStore);
    return 1;
}

void kanjiCacheFree() {
    for (u8 *&row : gKanjiStore.rows) {
        hostFree(row);
        row = nullptr;
    }
    kanjiCacheInit();
}

u8 *kanjiCell(u32 jis, i32 type) {
    if (type != FONT_KANJI16 && type != FONT_KANJI12) return nullptr;
    u32 hi = jis >> 8, lo = jis & 0xFF;
    // Both bytes must lie in 0x21 to 0x7E, which gives row and cell numbers 0 to 93. Code 0x3021
    // is row 15, cell 0.
    if (hi < 0x21 || hi > 0x7E || lo < 0x21 || lo > 0x7E) return nullptr;
    u32 row = hi - 0x21, cell = lo - 0x21;
    u32 size = glyphSize(type);
    KanjiStore &s = gKanjiStore;
    if (s.rows[row] && s.rowType[row] != type) {
        // A row holds cells of one size only; a block of the other type is remade.
        hostFree(s.rows[row]);
        s.rows[row] = nullptr;
        s.useCounts[row] = 0;
        std::memset(s.presence[row], 0, sizeof s.presence[row]);
    }
    if (!s.rows[row]) {
        s.rows[row] = static_cast<u8 *>(hostAlloc(kCells * size));
        if (!s.rows[row]) return nullptr;
        std::memset(s.rows[row], 0, kCells * size);
        s.rowType[row] = type;
    }
    // Asking for a cell already marks it as present, so the caller is expected to fill it. The
    // count goes up with every successful request, also for the same cell. The returned address
    // holds until the row is remade or the store is freed.
    s.useCounts[row] += 1;
    s.presence[row][cell >> 5] |= 1u << (cell & 31);
    return s.rows[row] + cell * size;
}

// Returns 1 even when nothing is copied. Places in dest whose glyph is absent keep their old
// bytes, so the caller prepares the buffer.
int kanjiExport(u8 *dest, u32 size, i32 type) {
    if (!dest || (type != FONT_KANJI16 && type != FONT_KANJI12)) return 1;
    u32 glyph = glyphSize(type);
    const KanjiStore &s = gKanjiStore;
    for (u32 row = 0; row < kCells; row++) {
        if (!s.rows[row] || s.useCounts[row] == 0 || s.rowType[row] != type) continue;
        for (u32 cell = 0; cell < kCells; cell++) {
            if (!(s.presence[row][cell >> 5] & (1u << (cell & 31)))) continue;
            u32 sjis = jisToSjis((row + 0x21) << 8 | (cell + 0x21));
            i32 index = sjisGlyphIndex(sjis >> 8, sjis & 0xFF);
            if (index < 0) continue;
            // Computed in 64 bits so that a large index cannot wrap round and pass the test. A
            // glyph that would not fit completely is left out.
            if ((static_cast<u64>(index) + 1) * glyph > size) continue;
            std::memcpy(dest + static_cast<u32>(index) * glyph, s.rows[row] + cell * glyph, glyph);
        }
    }
    return 1;
}

u32 jisToSjis(u32 jis) {
    u32 hi = jis >> 8, lo = jis & 0xFF;
    if (hi < 0x21 || hi > 0x7E || lo < 0x21 || lo > 0x7E) return 0;
    // Two JIS rows share one lead byte, and leads jump from 0x9F to 0xE0 after row 0x5E. An odd
    // row takes the lower trail bytes, stepping over 0x7F, and an even row those from 0x9F: 0x2121
    // becomes 0x8140 and 0x3021 becomes 0x889F.
    u32 lead = (hi + 1) / 2 + (hi <= 0x5E ? 0x70 : 0xB0);
    u32 trail;
    if (hi & 1) trail = lo + (lo <= 0x5F ? 0x1F : 0x20);
    else trail = lo + 0x7E;
    return lead << 8 | trail;
}

u32 sjisToJis(u32 sjis) {
    u32 lead = (sjis >> 8) & 0xFF, trail = sjis & 0xFF;
    if (!((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF))) return 0;
    if (!((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC))) return 0;
    // Gives the even row of the pair; a trail below 0x9F belongs to the odd row before it. 0x889F
    // gives 0x3021, and 0x8140 gives 0x2221 less one row, 0x2121.
    u32 hi = (lead - (lead <= 0x9F ? 0x70 : 0xB0)) * 2;
    u32 lo;
    if (trail < 0x9F) {
        hi -= 1;
        lo = trail - (trail >= 0x80 ? 0x20 : 0x1F);
    } else {
        lo = trail - 0x7E;
    }
    return hi << 8 | lo;
}

int parseHex(const char *text, u32 *value) {
    *value = 0;
    if (!text) return 0;
    while (*text == ' ' || *text == '\t') text++;
    u32 v = 0;
    int digits = 0;
    for (;; text++) {
        char c = *text;
        u32 d;
        if (c >= '0' && c <= '9') d = static_cast<u32>(c - '0');
        else if (c >= 'a' && c <= 'f') d = static_cast<u32>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') d = static_cast<u32>(c - 'A' + 10);
        else break;
        // Leading zeros count as digits, because the reader takes the width of a bitmap row from
        // the result. A ninth digit makes the text invalid.
        if (++digits > 8) return 0;
        v = v << 4 | d;
    }
    char end = *text;
    // The number must end at white space or the end of the text, so 0x30 is refused at its x.
    if (digits == 0 || !(end == 0 || end == ' ' || end == '\t' || end == '\r' || end == '\n')) return 0;
    *value = v;
    return digits;
}

int kanjiLoadText(const char *path, i32 type, u8 *dest, u32 size) {
    kanjiCacheFree();
    i32 rowsNeeded;
    if (type == FONT_KANJI16) rowsNeeded = 16;
    else if (type == FONT_KANJI12) rowsNeeded = 12;
    else {
        logLine("kanji: bad type %i", type);
        return 0;
    }
    FsNode file;
    // Text and binary are one on the host; its gets strips the line ends.
    if (!file.open(path, "rb")) return 0;

    char line[256];
    u32 code = 0;
    i32 count = 0;
    bool failed = false;
    while (!failed && file.gets(line, sizeof line)) {
        if (startsWith(line, "STARTCHAR")) {
            if (!parseHex(line + 9, &code)) {
                logLine("kanji: can not get char index (line=%s)", line);
                failed = true;
            }
            continue;
        }
        if (!startsWith(line, "BITMAP")) continue;
        // Code 0 stands for no STARTCHAR seen. It is set back after each glyph, so a second BITMAP
        // without its own STARTCHAR fails.
        if (code == 0) {
            logLine("kanji: no char index");
            failed = true;
            break;
        }
        u32 rows[16] = {};
        i32 n = 0;
        while (file.gets(line, sizeof line)) {
            if (startsWith(line, "ENDCHAR")) break;
            u32 value;
            int digits = parseHex(line, &value);
            if (!digits) {
                logLine("kanji: bad bitmap (idx=%x line=%s)", code, line);
                failed = true;
                break;
            }
            // Checked before the row is stored, which also keeps n inside rows. The next line
            // aligns a row by its digit count: 0FF0 has four digits and is shifted by 16 to
            // 0x0FF00000.
            if (n >= rowsNeeded) {
                logLine("kanji: bitmap too big (nb > %i)", rowsNeeded);
                failed = true;
                break;
            }
            // Taken left-aligned in 32 bits.
            rows[n++] = digits == 8 ? value : value << (32 - 4 * digits);
        }
        if (failed) break;
        // The end of the file closes a bitmap just as ENDCHAR does, so a file cut short in a glyph
        // is caught here.
        if (n < rowsNeeded) {
            logLine("kanji: uncomplete bitmap (nb=%i size=%i)", n, rowsNeeded);
            failed = true;
            break;
        }
        u8 *cell = kanjiCell(code, type);
        if (!cell) {
            logLine("kanji: unpack error (idx=%x type=%i)", code, type);
            failed = true;
            break;
        }
        packGlyph(cell, rows, type);
        count += 1;
        code = 0;
    }
    file.close();
    if (failed) {
        kanjiCacheFree();
        return 0;
    }
    logLine("kanji: %i chars", count);
    if (dest) kanjiExport(dest, size, type);
    kanjiCacheFree();
    return 1;
}
