/*
 * Converts 9-bit palette words to 32-bit colours and finds out which of 16 sub-palettes a new
 * palette changes. ColourTable holds all 512 results and raises generation when it recomputes
 * them. PaletteCache compares incoming words with the stored ones and converts those that differ,
 * through the table if one is set and otherwise through a fixed ramp. A generation it hasn't seen
 * yet makes it convert everything.
 */
#include "render/colour_table.h"

#include "core/host.h"

namespace {

// Spreads 0..7 over the full byte: 7 gives 252 + 3 = 255 and 4 gives 144 + 2 = 146.
u8 expand3(u32 c) { return static_cast<u8>(c * 36 + c / 2); }

const u8 kDirect[8] = {0, 36, 72, 108, 145, 181, 217, 255};

double clamp01(double c) {
    if (!(c >= 0)) return 0;  // NaN included
    return c > 1 ? 1 : c;
}

}  // namespace

void ColourTable::init() {
    generation = 1;
    gamma = saturation = contrast = brightness = 20;
    for (u32 i = 0; i < 512; ++i) {
        entries[i][0] = expand3((i >> 3) & 7);
        entries[i][1] = expand3((i >> 6) & 7);
        entries[i][2] = expand3(i & 7);
        entries[i][3] = 0;
    }
}

u32 ColourTable::entry(u32 index) const {
    const u8 *e = entries[index & 0x1FF];
    return e[0] | e[1] << 8 | e[2] << 16 | static_cast<u32>(e[3]) << 24;
}

int ColourTable::update(i32 g, i32 s, i32 c, i32 b) {
    // Unchanged settings keep the generation, which spares the caches a full conversion.
    if (g == gamma && s == saturation && c == contrast && b == brightness) return 0;
    gamma = g;
    saturation = s;
    contrast = c;
    brightness = b;
    ++generation;
    // At 20 these become 1, 0.5, 1 and 1, which leaves a channel as it was.
    const double curve = 1.625 - g / 32.0, sat = s / 40.0, k = c / 20.0, bright = b / 20.0;
    const bool swapped = hostPreferredFormat(10) == 11;
    for (u32 i = 0; i < 512; ++i) {
        double ch[3] = {hostPow(((i >> 3) & 7) / 7.0, curve), hostPow(((i >> 6) & 7) / 7.0, curve),
                        hostPow((i & 7) / 7.0, curve)};
        // Contrast stretches around the middle and may leave 0..1; the clamp waits until
        // brightness is applied.
        for (double &v : ch) v = (v - 0.5) * k + 0.5;
        double y = 0.2989541 * ch[0] + 0.5864340 * ch[1] + 0.1146120 * ch[2];
        for (double &v : ch) {
            // At sat 1 the distance from y doubles; at sat 0 the other branch yields y itself, a
            // grey.
            if (sat > 0.5) v = v - (y - v) * (sat - 0.5) * 2;
            else if (sat < 0.5) v = v + (y - v) * (0.5 - sat) * 2;
            v = clamp01(v * bright);
        }
        u8 bytes[3];
        for (int j = 0; j < 3; ++j) bytes[j] = static_cast<u8>(static_cast<int>(ch[j] * 255 + 0.49));
        entries[i][0] = swapped ? bytes[2] : bytes[0];
        entries[i][1] = bytes[1];
        entries[i][2] = swapped ? bytes[0] : bytes[2];
        entries[i][3] = 0;
    }
    return 1;
}

PaletteCache::PaletteCache() : locked(0), table(nullptr) { reset(); }

// No 9-bit word equals the marker, so the next update converts everything. The lock and the table
// stay.
void PaletteCache::reset() {
    stamp = 0;
    tableGeneration = 0;
    for (u32 &g : groupStamps) g = 0;
    for (u32 &w : sourceWords) w = kPaletteWordUnset;
    for (u32 &c : colours) c = 0;
    unusedWord = 0;
}

u32 PaletteCache::convert(u32 w) const {
    if (table) return table->entry(w & 0x1FF);
    return kDirect[(w >> 3) & 7] | kDirect[(w >> 6) & 7] << 8 | kDirect[w & 7] << 16;
}

u32 PaletteCache::update(const u32 *words, u32 alphaBits) {
    if (locked) return 0;
    u32 changed = 0;
    // Word 0 colours the first entry of all 16 sub-palettes, without alphaBits.
    auto setBackground = [&] {
        u32 c = convert(words[0]);
        for (int g = 0; g < 16; ++g) colours[16 * g] = c;
    };
    if (table && table->generation != tableGeneration) {
        tableGeneration = table->generation;
        for (int i = 0; i < 256; ++i) {
            sourceWords[i] = words[i];
            if (i & 15) colours[i] = convert(words[i]) | alphaBits;
        }
        setBackground();
        changed = 0xFFFF;
    } else {
        if (words[0] != sourceWords[0]) {
            sourceWords[0] = words[0];
            setBackground();
            changed = 0xFFFF;
        }
        for (int i = 0; i < 256; ++i) {
            if (!(i & 15) || words[i] == sourceWords[i]) continue;
            sourceWords[i] = words[i];
            colours[i] = convert(words[i]) | alphaBits;
            // Entry 37 sets bit 2, for instance.
            changed |= 1u << (i >> 4);
        }
    }
    if (changed) {
        stamp += 0x10000;
        for (int g = 0; g < 16; ++g)
            if (changed & (1u << g)) ++groupStamps[g];
    }
    return changed;
}

// Leaves the stamps alone, and as the word is stored, a later update with the same word doesn't
// report it either.
void PaletteCache::setEntry(u32 index, u32 word, u32 alphaBits) {
    if (!table || index > 255 || word == sourceWords[index]) return;
    sourceWords[index] = word;
    if (index == 0) {
        u32 c = table->entry(word & 0x1FF);
        for (int g = 0; g < 16; ++g) colours[16 * g] = c;
    } else if (index & 15) {
        colours[index] = table->entry(word & 0x1FF) | alphaBits;
    }
}
