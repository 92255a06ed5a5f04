// Kanji text-font converter: reads a kanji font written as text (STARTCHAR /
// BITMAP / ENDCHAR blocks) into a store of 94 x 94 cells by JIS X 0208 code,
// and exports it in the layout of the embedded kanji fonts (bitmap_font.h).
//   kanji_font.cpp  the store, the reader, the export and the code conversions
#pragma once
#include "core/types.h"

// The glyph store: one block of 94 cells per JIS row, allocated on first use.
struct KanjiStore {
    u8 *rows[96];
    i32 useCounts[96];
    u32 presence[96][3];  // bit c: cell c of the row holds a glyph
    i32 rowType[96];      // the type the row's block was made for
};

extern KanjiStore gKanjiStore;

int kanjiCacheInit();  // always 1
void kanjiCacheFree();
// Reads a text font of type 0 (16x16) or 1 (12x12); exports into dest when given. 1 / 0.
int kanjiLoadText(const char *path, i32 type, u8 *dest, u32 size);
// The cell of a JIS code (row allocated when missing); null for a bad code or type.
u8 *kanjiCell(u32 jis, i32 type);
int kanjiExport(u8 *dest, u32 size, i32 type);

u32 jisToSjis(u32 jis);
u32 sjisToJis(u32 sjis);
// Number of hexadecimal digits read (1..8), or 0 with *value = 0.
int parseHex(const char *text, u32 *value);
