// Palette pictures with 9-bit colours (green bits 6-8, red 3-5, blue 0-2):
// ColourTable turns the 512 colours into host colours with picture
// adjustments; PaletteCache keeps 16 sub-palettes of 16 converted entries
// and reports which sub-palettes changed.
#pragma once
#include "core/types.h"

struct ColourTable {
    u32 generation;                               // 1 after init, +1 per recomputation
    u8 entries[512][4];                           // three colour bytes in the host's order, then 0
    i32 gamma, saturation, contrast, brightness;  // 20 is neutral

    void init();
    int update(i32 gamma, i32 saturation, i32 contrast, i32 brightness);
    u32 entry(u32 index) const;  // the four bytes as a word, first byte lowest
};

constexpr u32 kPaletteWordUnset = 0x80010000u;

class PaletteCache {
public:
    PaletteCache();
    void reset();
    void setLocked(u32 value) { locked = value; }
    void setTable(ColourTable *t) { table = t; }
    void clearWord() { unusedWord = 0; }
    u32 update(const u32 *words, u32 alphaBits);  // mask of changed sub-palettes
    void setEntry(u32 index, u32 word, u32 alphaBits);

    u32 locked;
    u32 stamp;
    u32 tableGeneration;
    u32 groupStamps[16];
    u32 sourceWords[256];
    u32 colours[256];
    u32 unusedWord;
    ColourTable *table;

private:
    u32 convert(u32 word) const;
};
