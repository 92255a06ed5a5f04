// Transform-coded strips: Huffman decoding, dequantising, the 8 x 8 inverse
// transform in 16-bit lane arithmetic, and colour conversion with or without key.
#include <cmath>
#include <cstring>

#include "video/picture_decoder.h"

namespace {

// Decodes one strip of sixteen 16 x 16 macroblocks from the bit stream into host pixels. For each
// macroblock decodeTransformStrip reads four luma and two chroma blocks as Huffman-coded DC
// differences and AC runs, dequantises them while reading, runs idctBlock on all six and lets
// storeMacroblock convert the colours. Bit reader, quantisers, DC predictors and blocks live in
// gMjpegDecoder, so a strip without tables of its own uses those already loaded. The Huffman and
// transform tables are built together on first use.
struct HuffmanTable {
    i32 minCode[17];
    i32 maxCode[17];  // -1 when a length has no codes
    i32 valPtr[17];
    u8 symbols[256];
};

HuffmanTable gLumaDc, gChromaDc, gLumaAc, gChromaAc;
// Set as the last step of buildIdctTables; idctBlock and decodeTransformStrip both test it before
// they use a table.
bool gTablesBuilt = false;

// Rows of the inverse transform: c1..c7 per row group, and the row bias.
i32 gRowTable[8][8];
const i32 kRowBias[8] = {65536, 3597, 2260, 1203, 0, 120, 512, 512};
i16 gTg1, gTg2, gTg3, gCos4;

const u8 kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
                        41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
                        30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Codes of one length are consecutive, and the next length continues at twice the following code.
// For chroma DC the 2-bit codes 0..2 are symbols 0..2, then 3 << 1 = 6 makes 110 the code of
// symbol 3.
void buildTable(HuffmanTable &t, const u8 *counts, const u8 *symbols, u32 symbolCount) {
    std::memset(&t, 0, sizeof t);
    std::memcpy(t.symbols, symbols, symbolCount);
    i32 code = 0, k = 0;
    for (int length = 1; length <= 16; ++length) {
        if (counts[length - 1] == 0) {
            t.maxCode[length] = -1;
        } else {
            t.valPtr[length] = k;
            t.minCode[length] = code;
            code += counts[length - 1];
            k += counts[length - 1];
            t.maxCode[length] = code - 1;
        }
        code <<= 1;
    }
}

// Symbols of an AC table: the first listed ones, the size-9 row, every other
// symbol of run 0..15 and size 1..8 in ascending order, then 0x10.
u32 buildAcSymbols(u8 *out, const u8 *first, u32 firstCount) {
    // The order follows code length: the 17 listed symbols take up to 9 bits, the size-9 row 11
    // bits, the rest 12 bits. That makes 17 + 16 + 111 + 1 = 145 symbols, the sum of either AC
    // count list, so lists and counts must change together.
    u32 n = 0;
    for (u32 i = 0; i < firstCount; ++i) out[n++] = first[i];
    for (u32 run = 0; run < 16; ++run) out[n++] = static_cast<u8>((run << 4) | 9);
    for (u32 symbol = 0; symbol < 256; ++symbol) {
        u32 size = symbol & 15;
        if (size < 1 || size > 8) continue;
        bool listed = false;
        for (u32 i = 0; i < firstCount; ++i) listed |= first[i] == symbol;
        if (!listed) out[n++] = static_cast<u8>(symbol);
    }
    out[n++] = 0x10;
    return n;
}

void buildHuffmanTables() {
    static const u8 lumaDcCounts[16] = {0, 0, 7, 1, 0, 1, 2, 0, 16, 0, 0, 0, 0, 0, 0, 0};
    u8 lumaDcSymbols[27] = {0x00, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x01, 0x08, 0x09, 0x0F};
    // The sixteen 9-bit codes carry quantiser scales 0..15. Only the luma DC table has them and
    // the skip symbol 0x0F.
    for (u32 i = 0; i < 16; ++i) lumaDcSymbols[11 + i] = static_cast<u8>(0x10 + i);
    buildTable(gLumaDc, lumaDcCounts, lumaDcSymbols, 27);

    static const u8 chromaDcCounts[16] = {0, 3, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    static const u8 chromaDcSymbols[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    buildTable(gChromaDc, chromaDcCounts, chromaDcSymbols, 10);

    u8 symbols[256];
    static const u8 lumaAcCounts[16] = {0, 2, 1, 2, 3, 4, 3, 0, 2, 0, 16, 112, 0, 0, 0, 0};
    static const u8 lumaAcFirst[17] = {0x01, 0x02, 0x03, 0x04, 0x11, 0x05, 0x12, 0x21, 0x06,
                                       0x31, 0x41, 0x51, 0x13, 0x22, 0x61, 0x07, 0x71};
    u32 n = buildAcSymbols(symbols, lumaAcFirst, 17);
    buildTable(gLumaAc, lumaAcCounts, symbols, n);

    static const u8 chromaAcCounts[16] = {0, 2, 1, 2, 4, 1, 5, 0, 2, 0, 16, 112, 0, 0, 0, 0};
    static const u8 chromaAcFirst[17] = {0x01, 0x02, 0x11, 0x03, 0x21, 0x04, 0x12, 0x31, 0x41,
                                         0x51, 0x05, 0x13, 0x22, 0x61, 0x71, 0x32, 0x81};
    n = buildAcSymbols(symbols, chromaAcFirst, 17);
    buildTable(gChromaAc, chromaAcCounts, symbols, n);
}

// --- bit reader -----------------------------------------------------------------

u32 getBits(MjpegDecoder &d, u32 n) {
    // The unread bits are the low bitCount bits of bitBuffer, the next one highest. Asking for 0
    // bits consumes nothing and returns 0, which symbols of size 0 rely on.
    while (d.bitCount < n) {
        u8 b = d.kram[d.readPosition & kPictureKramMask];
        d.bitBuffer = (d.bitBuffer << 8) | b;
        d.bitCount += 8;
        d.readPosition = (d.readPosition + 1) & kPictureKramMask;
        // The byte behind a 0xFF is stuffing and never enters the buffer.
        if (b == 0xFF) d.readPosition = (d.readPosition + 1) & kPictureKramMask;
        // A stream longer than its whole window can never end: the strip gives up.
        if (++d.bytesThisStrip > kPictureKramMask + 1) d.exhausted = 1;
    }
    d.bitCount -= n;
    return (d.bitBuffer >> d.bitCount) & ((1u << n) - 1);
}

u32 peekBits(MjpegDecoder &d, u32 n) {
    u32 value = getBits(d, n);
    // The bits are still in the buffer, so raising the count gives them back. readPosition may
    // have moved on, which is harmless because the next read takes the buffered bits first.
    d.bitCount += n;
    return value;
}

i32 extend(u32 v, u32 size) {
    if (size == 0) return 0;
    // A leading 0 bit marks a negative value: with size 3, 5 stays 5 and 2 becomes 2 - 8 + 1 = -5.
    return v >= (1u << (size - 1)) ? static_cast<i32>(v) : static_cast<i32>(v) - static_cast<i32>(1u << size) + 1;
}

// Walks the code bit by bit from `length` with `code` already read; -1 when no code matches.
int decodeFrom(MjpegDecoder &d, const HuffmanTable &t, i32 code, int length) {
    while (length <= 16) {
        if (t.maxCode[length] >= 0 && code <= t.maxCode[length] && code >= t.minCode[length])
            return t.symbols[t.valPtr[length] + code - t.minCode[length]];
        // Stops before reading a bit that no table length could use.
        if (length == 16) break;
        code = (code << 1) | static_cast<i32>(getBits(d, 1));
        ++length;
    }
    return -1;
}

int decodeDcSymbol(MjpegDecoder &d, const HuffmanTable &t) {
    // Neither DC table has a 1-bit code, so two bits can be read at once.
    return decodeFrom(d, t, static_cast<i32>(getBits(d, 2)), 2);
}

// One AC symbol; 0x00 is the end-of-block code 11111.
int decodeAcSymbol(MjpegDecoder &d, const HuffmanTable &t) {
    // Codes up to 5 bits are matched in the peeked value and only their own length is consumed.
    // 11111 is free for the end of block: the last 12-bit code of both AC tables is 111101111111.
    u32 five = peekBits(d, 5);
    if (five == 0x1F) {
        getBits(d, 5);
        return 0x00;
    }
    for (int length = 1; length <= 5; ++length) {
        i32 code = static_cast<i32>(five >> (5 - length));
        if (t.maxCode[length] >= 0 && code <= t.maxCode[length] && code >= t.minCode[length]) {
            getBits(d, static_cast<u32>(length));
            return t.symbols[t.valPtr[length] + code - t.minCode[length]];
        }
    }
    // None of the short lengths matched, so the five bits are consumed and the walk goes on one
    // bit at a time.
    getBits(d, 5);
    int symbol = decodeFrom(d, t, static_cast<i32>(five), 5);
    // A code that matches nothing ends the block.
    return symbol < 0 ? 0x00 : symbol;
}

// Works from the stored tables, not the active ones, so successive scales do not multiply up.
// Scale 4 is neutral: a stored 16 with q = 6 gives 96 >> 2 = 24. Results are held to 1..254.
void rescaleQuantisers(MjpegDecoder &d, u32 q) {
    auto limit = [](u32 v) -> u16 { return static_cast<u16>(v == 0 ? 1 : (v > 254 ? 254 : v)); };
    for (u32 i = 0; i < 64; ++i) d.lumaActive[i] = limit(((d.lumaStored[i] * q) & 0xFFFF) >> 2);
    // The chroma DC quantiser ignores q but is still divided by 4.
    d.chromaActive[0] = limit(d.chromaStored[0] >> 2u);
    for (u32 i = 1; i < 64; ++i) d.chromaActive[i] = limit(((d.chromaStored[i] * q) & 0xFFFF) >> 2);
}

// DC difference with scale and skip symbols; skip gets 0 or the skip count.
i32 decodeDc(MjpegDecoder &d, const HuffmanTable &t, u32 *skip) {
    *skip = 0;
    for (;;) {
        // Scale symbols may follow one another without limit, so this check is what ends the loop
        // on a stream that never brings a difference.
        if (d.exhausted) return 0;
        int symbol = decodeDcSymbol(d, t);
        if (symbol < 0) return 0;
        if (symbol >= 0x10) {
            rescaleQuantisers(d, static_cast<u32>(symbol - 16));
            continue;
        }
        if (symbol == 0x0F) {
            int ac = decodeAcSymbol(d, gLumaAc);
            // The symbol's size bits are read only to move past them; the run half gives the
            // count. Symbol 0x31 drops one bit and skips 4 macroblocks.
            getBits(d, static_cast<u32>(ac & 15));
            *skip = static_cast<u32>(ac >> 4) + 1;
            return 0;
        }
        return extend(getBits(d, static_cast<u32>(symbol)), static_cast<u32>(symbol));
    }
}

void decodeBlock(MjpegDecoder &d, i16 *block, i32 difference, i32 &predictor, const u16 *table, const HuffmanTable &ac) {
    std::memset(block, 0, 64 * sizeof(i16));
    // The predictor holds the sum before dequantising, so a scale change between blocks applies to
    // the whole DC value and not just to the difference.
    predictor += difference;
    block[0] = static_cast<i16>(static_cast<u32>(table[0] * predictor));
    u32 position = 1;
    while (position < 64 && !d.exhausted) {
        int symbol = decodeAcSymbol(d, ac);
        u32 size = static_cast<u32>(symbol & 15);
        u32 run = static_cast<u32>(symbol >> 4);
        // Read before the symbol is tested; 0x00 and 0x10 have size 0, so nothing is consumed for
        // them.
        i32 value = extend(getBits(d, size), size);
        if (symbol == 0x00) break;
        // Sixteen zero coefficients with no value behind them.
        if (symbol == 0x10) {
            position += 16;
            continue;
        }
        // Symbol 0x21 at position 1 moves to 3, stores at kZigzag[3] = 16 and goes on from 4. A
        // run that passes 63 ends the block and its value is dropped.
        position += run;
        if (position >= 64) break;
        u32 p = kZigzag[position];
        // The quantiser is looked up by p, the place in the block, so the tables are in row order
        // and not in zigzag order.
        block[p] = static_cast<i16>(static_cast<u32>(value * static_cast<i32>(table[p])));
        ++position;
    }
}

// --- inverse transform ------------------------------------------------------------

inline i16 sat16(i32 v) { return static_cast<i16>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v)); }
// Sums in the column pass clamp to 16 bits instead of wrapping.
inline i16 adds(i16 a, i16 b) { return sat16(static_cast<i32>(a) + b); }
inline i16 subs(i16 a, i16 b) { return sat16(static_cast<i32>(a) - b); }
// Keeps the upper half of the product, so the constant c counts in 65536ths.
inline i16 mulHigh(i16 a, i16 c) { return static_cast<i16>((static_cast<i32>(a) * c) >> 16); }
// Row sums are formed in 64 bits and cut to 32, which gives defined wrapping where 32-bit signed
// arithmetic would overflow.
inline i32 wrap32(i64 v) { return static_cast<i32>(static_cast<u32>(static_cast<u64>(v))); }

void storeMacroblock(u32 *out, const MjpegDecoder &d, bool swapped, const PictureKeyRecord *key, bool keyed) {
    for (u32 row = 0; row < 16; ++row) {
        for (u32 col = 0; col < 16; ++col) {
            // The blocks run down the left half first, so the column chooses between 0 and 2 and
            // the row adds 1.
            const i16 *luma = d.blocks[(col >= 8 ? 2 : 0) + (row >= 8 ? 1 : 0)];
            int y = luma[(row & 7) * 8 + (col & 7)];
            // One chroma sample serves 2 x 2 pixels.
            u32 c = (row >> 1) * 8 + (col >> 1);
            int u = d.blocks[4][c], v = d.blocks[5][c];
            int r, g, b;
            if (keyed) {
                // The bounds are inclusive and all three components must lie inside. A keyed pixel
                // becomes 0, so its alpha is 0 too.
                if (y >= key->lowY && y <= key->highY && u >= key->lowU && u <= key->highU && v >= key->lowV &&
                    v <= key->highV) {
                    out[row * 256 + col] = 0;
                    continue;
                }
                r = y + 128 + ((v * 91881) >> 16);
                g = y + 128 - ((v * 46786 + u * 22550) >> 16);
                b = y + 128 + ((u * 116117 - v * 79) >> 16);
            } else {
                // The factors here are a sixteenth of the keyed ones: 16 * 5742 = 91872 against
                // 91881. The two paths can therefore differ slightly for the same sample.
                i32 su = static_cast<i16>(static_cast<u32>(u * 16));
                i32 sv = static_cast<i16>(static_cast<u32>(v * 16));
                r = y + 128 + ((sv * 5742) >> 16);
                b = y + 128 + ((su * 7257) >> 16);
                g = y + 128 - ((su * 1409 + sv * 2924) >> 16);
            }
            r = r < 0 ? 0 : (r > 255 ? 255 : r);
            g = g < 0 ? 0 : (g > 255 ? 255 : g);
            b = b < 0 ? 0 : (b > 255 ? 255 : b);
            u32 lo = static_cast<u32>(swapped ? b : r), hi = static_cast<u32>(swapped ? r : b);
            out[row * 256 + col] = lo | (static_cast<u32>(g) << 8) | (hi << 16) | 0xFF000000u;
        }
    }
}

}  // namespace

void buildIdctTables() {
    // Row r is scaled by cos of its group's angle so that the column pass can work with tangents.
    const double pi = 3.14159265358979323846;
    static const int group[8] = {4, 1, 2, 3, 4, 3, 2, 1};
    for (int r = 0; r < 8; ++r) {
        double scale = std::cos(group[r] * pi / 16.0);
        // Starts at 1 because the row pass never uses entry 0 of a table row.
        for (int k = 1; k < 8; ++k)
            gRowTable[r][k] = static_cast<i32>(std::lround(32768.0 * scale * std::cos(k * pi / 16.0)));
    }
    gTg1 = static_cast<i16>(std::lround(std::tan(pi / 16.0) * 65536.0));
    gTg2 = static_cast<i16>(std::lround(std::tan(2.0 * pi / 16.0) * 65536.0));
    // tan(3 pi / 16) * 65536 is about 43790, too large for an i16. The table holds the value less
    // 1, and the column pass adds the input once more to make up for it.
    gTg3 = static_cast<i16>(std::lround((std::tan(3.0 * pi / 16.0) - 1.0) * 65536.0));
    // Scaled by 32768 because 65536 would not fit either; the column pass doubles the product
    // after mulHigh.
    gCos4 = static_cast<i16>(std::lround(std::cos(pi / 4.0) * 32768.0));
    buildHuffmanTables();
    gTablesBuilt = true;
}

// Works in place, rows first. Each pass splits its input into an even and an odd half, whose sum
// and difference give two mirrored outputs, so four pairs make eight values.
void idctBlock(i16 *x) {
    if (!gTablesBuilt) buildIdctTables();
    for (int r = 0; r < 8; ++r) {
        i16 *row = x + r * 8;
        const i32 *c = gRowTable[r];
        const i64 x0 = row[0], x1 = row[1], x2 = row[2], x3 = row[3], x4 = row[4], x5 = row[5], x6 = row[6], x7 = row[7];
        // The bias is part of the even half only, so it reaches both mirrored outputs with the
        // same sign.
        const i32 e0 = wrap32(c[4] * x0 + c[4] * x4 + c[2] * x2 + c[6] * x6 + kRowBias[r]);
        const i32 e1 = wrap32(c[4] * x0 - c[4] * x4 + c[6] * x2 - c[2] * x6 + kRowBias[r]);
        const i32 e2 = wrap32(c[4] * x0 - c[4] * x4 - c[6] * x2 + c[2] * x6 + kRowBias[r]);
        const i32 e3 = wrap32(c[4] * x0 + c[4] * x4 - c[2] * x2 - c[6] * x6 + kRowBias[r]);
        const i32 o0 = wrap32(c[1] * x1 + c[3] * x3 + c[5] * x5 + c[7] * x7);
        const i32 o1 = wrap32(c[3] * x1 - c[7] * x3 - c[1] * x5 - c[5] * x7);
        const i32 o2 = wrap32(c[5] * x1 - c[1] * x3 + c[7] * x5 + c[3] * x7);
        const i32 o3 = wrap32(c[7] * x1 - c[5] * x3 + c[3] * x5 - c[1] * x7);
        // If row 0 holds only x0 = 16, c[4] is 16384 and each output is (16 * 16384 + 65536) >> 11
        // = 160.
        row[0] = sat16(wrap32(static_cast<i64>(e0) + o0) >> 11);
        row[7] = sat16(wrap32(static_cast<i64>(e0) - o0) >> 11);
        row[1] = sat16(wrap32(static_cast<i64>(e1) + o1) >> 11);
        row[6] = sat16(wrap32(static_cast<i64>(e1) - o1) >> 11);
        row[2] = sat16(wrap32(static_cast<i64>(e2) + o2) >> 11);
        row[5] = sat16(wrap32(static_cast<i64>(e2) - o2) >> 11);
        row[3] = sat16(wrap32(static_cast<i64>(e3) + o3) >> 11);
        row[4] = sat16(wrap32(static_cast<i64>(e3) - o3) >> 11);
    }
    for (int col = 0; col < 8; ++col) {
        i16 v[8];
        // The column is copied first because the results overwrite it.
        for (int r = 0; r < 8; ++r) v[r] = x[r * 8 + col];
        const i16 tp17 = adds(v[1], mulHigh(v[7], gTg1));
        const i16 tm17 = subs(mulHigh(v[1], gTg1), v[7]);
        // Adding v[3] and v[5] before the product supplies the 1 taken off gTg3.
        const i16 tp35 = adds(adds(v[3], v[5]), mulHigh(v[5], gTg3));
        const i16 tm35 = subs(adds(v[3], mulHigh(v[3], gTg3)), v[5]);
        const i16 b0 = adds(tp17, tp35);
        const i16 b3 = subs(tm17, tm35);
        const i16 t1 = subs(tp17, tp35);
        const i16 t2 = adds(tm17, tm35);
        const i16 h1 = mulHigh(adds(t1, t2), gCos4);
        const i16 h2 = mulHigh(subs(t1, t2), gCos4);
        const i16 b1 = adds(h1, h1);
        const i16 b2 = adds(h2, h2);
        const i16 tp26 = adds(v[2], mulHigh(v[6], gTg2));
        const i16 tm26 = subs(mulHigh(v[2], gTg2), v[6]);
        const i16 s04 = adds(v[0], v[4]);
        const i16 d04 = subs(v[0], v[4]);
        const i16 a0 = adds(s04, tp26);
        const i16 a3 = subs(s04, tp26);
        const i16 a1 = adds(d04, tm26);
        const i16 a2 = subs(d04, tm26);
        const i16 out[8] = {adds(a0, b0), adds(a1, b1), adds(a2, b2), adds(a3, b3),
                            subs(a3, b3), subs(a2, b2), subs(a1, b1), subs(a0, b0)};
        for (int r = 0; r < 8; ++r) x[r * 8 + col] = static_cast<i16>(out[r] >> 4);
    }
}

void decodeTransformStrip(u32 *out, u32 type, const PictureKeyRecord *key, bool keyed, u32 fillPixel) {
    if (!gTablesBuilt) buildIdctTables();
    MjpegDecoder &d = gMjpegDecoder;
    // Type 0xFF brings 64 luma and 64 chroma quantisers ahead of the bit data. They are read as
    // plain bytes, without stuffing. The stored copy stays as the base for later scale symbols.
    if (type == 0xFF) {
        for (u32 i = 0; i < 64; ++i) {
            d.lumaStored[i] = d.lumaActive[i] = d.kram[d.readPosition];
            d.readPosition = (d.readPosition + 1) & kPictureKramMask;
        }
        for (u32 i = 0; i < 64; ++i) {
            d.chromaStored[i] = d.chromaActive[i] = d.kram[d.readPosition];
            d.readPosition = (d.readPosition + 1) & kPictureKramMask;
        }
    }
    // Bits left over from the previous strip must go, or they would be read as the start of this
    // one.
    d.bitBuffer = 0;
    d.bitCount = 0;
    d.bytesThisStrip = 0;
    d.exhausted = 0;
    u32 m = 0;
    while (m <= 15 && !d.exhausted) {
        u32 skip;
        i32 difference = decodeDc(d, gLumaDc, &skip);
        if (skip > 0) {
            // A skip also restarts the DC prediction for the next coded macroblock.
            d.dcLuma = d.dcU = d.dcV = 0;
            // The count can reach past the strip: with m = 14 and skip 4, macroblocks 14 and 15
            // are filled, m becomes 18 and the loop ends.
            for (u32 k = m; k < m + skip && k <= 15; ++k)
                for (u32 row = 0; row < 16; ++row)
                    for (u32 col = 0; col < 16; ++col) out[row * 256 + k * 16 + col] = fillPixel;
            m += skip;
            continue;
        }
        decodeBlock(d, d.blocks[0], difference, d.dcLuma, d.lumaActive, gLumaAc);
        // The first luma difference was already read above to test for a skip. The four luma
        // blocks share one predictor, so their order matters.
        for (u32 b = 1; b < 4; ++b) {
            u32 unused;
            i32 diff = decodeDc(d, gLumaDc, &unused);
            decodeBlock(d, d.blocks[b], diff, d.dcLuma, d.lumaActive, gLumaAc);
        }
        u32 unused;
        i32 diffU = decodeDc(d, gChromaDc, &unused);
        decodeBlock(d, d.blocks[4], diffU, d.dcU, d.chromaActive, gChromaAc);
        i32 diffV = decodeDc(d, gChromaDc, &unused);
        decodeBlock(d, d.blocks[5], diffV, d.dcV, d.chromaActive, gChromaAc);
        for (u32 b = 0; b < 6; ++b) idctBlock(d.blocks[b]);
        storeMacroblock(out + m * 16, d, d.swapped != 0, key, keyed);
        ++m;
    }
}
