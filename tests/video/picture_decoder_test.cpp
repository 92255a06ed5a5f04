// Picture decoder: run-length and transform-coded strips built by the test-side writer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "core/host.h"
#include "support/king_rig.h"
#include "picture_stream.h"
#include "video/picture_decoder.h"

namespace {

// Fills the picture before a decode, so a pixel that still holds this value was not written.
constexpr uint32_t kSentinel = 0x12345678;
// The count argument of each palette conversion in call order; SetUp empties it and the tests look
// at the last entry.
std::vector<uint32_t> gPaletteCounts;

// Entry k of the run-length palette: 0x100 + palette index, entry 0 transparent.
u32 testPalette(u32 *out, u32 *cached, u32 first, u32 count, u32 *) {
    // Stands in for the palette conversion the decoder calls through paletteProc. It follows a
    // cache protocol: out[k] is written just when cached[k] differs from the new word, and the
    // result is 1 if at least one entry changed, otherwise 0.
    gPaletteCounts.push_back(count);
    u32 changed = 0;
    for (u32 k = 0; k < count; ++k) {
        // The + 1 keeps the word of palette index 0 from being 0, which would match a cache
        // cleared by memset and leave out[0] unset.
        u32 word = first + k + 1;
        if (cached[k] == word) continue;
        cached[k] = word;
        out[k] = (k ? 0xFF000000u : 0) | (0x100 + first + k);
        changed = 1;
    }
    return changed;
}

// Runs the decoder, whose state is the global gMjpegDecoder, on a 256 by 256 picture. Tests that
// loop over cases call SetUp again to drop that state. SetUp leaves pixels alone, so such tests
// refill them where leftovers from the last case would matter.
struct DecoderTest : ::testing::Test {
    KingRig rig;  // host table
    std::vector<uint32_t> pixels = std::vector<uint32_t>(256 * 256, kSentinel);
    void SetUp() override {
        // The memset has to come first, since it would also clear the paletteProc set below it.
        std::memset(&gMjpegDecoder, 0, sizeof gMjpegDecoder);
        gMjpegDecoder.paletteProc = testPalette;
        gPaletteCounts.clear();
        mjpegDecoderInit();
    }
    // Decodes from offset 0 of the stream's memory and returns the offset the decoder reached,
    // which tests compare with s.at, the writer's own end.
    uint32_t decode(PictureStream &s, uint32_t strips, const PictureKeyRecord *key = nullptr,
                    const PictureFillRecord *fill = nullptr, uint32_t *done = nullptr) {
        return mjpegDecodePicture(pixels.data(), s.kram.data(), 0, strips, key, fill, done);
    }
    // A strip is 16 rows of 256 pixels, 4096 in all, so px(1, 0, 0) is pixels[4096].
    uint32_t px(uint32_t strip, uint32_t row, uint32_t col) const { return pixels[(strip * 16 + row) * 256 + col]; }
};

// The colour testPalette gives for an index when the conversion starts at entry 0; index 0 keeps
// its low bits but has alpha 0.
uint32_t pal(uint32_t index) { return (index ? 0xFF000000u : 0) | (0x100 + index); }

// Type 0xF0 splits a byte into 4 colour bits and 4 run bits, and each later type moves one bit
// from run to colour, up to 7 and 1 for 0xF3. For 0xF0 the payload is 0xFF, 0x31, 0x10, 9: fifteen
// pixels of colour 15, one of colour 3, then ten of colour 1, because a run of 0 takes the next
// byte plus one. Pixel 26 is the first left untouched.
TEST_F(DecoderTest, RunLengthStripsOfEveryType) {
    for (uint8_t type = 0xF0; type <= 0xF3; ++type) {
        SetUp();
        std::fill(pixels.begin(), pixels.end(), kSentinel);
        const int colourBits = 4 + (type - 0xF0);
        const uint32_t maxRun = (1u << (8 - colourBits)) - 1, maxColour = (1u << colourBits) - 1;
        auto byte = [&](uint32_t colour, uint32_t run) { return uint8_t(colour << (8 - colourBits) | run); };
        PictureStream s;
        // The largest colour with the longest run is 0xFF and carries a stuffing byte.
        s.segment(type, {byte(maxColour, maxRun), byte(3, 1), byte(1, 0), 9}, true);
        uint32_t done = 0;
        EXPECT_EQ(decode(s, 1, nullptr, nullptr, &done), s.at) << int(type);
        EXPECT_EQ(done, 1u);
        uint32_t i = 0;
        for (; i < maxRun; ++i) ASSERT_EQ(pixels[i], pal(maxColour)) << int(type) << " pixel " << i;
        EXPECT_EQ(pixels[i++], pal(3));
        for (uint32_t n = 0; n < 10; ++n, ++i) ASSERT_EQ(pixels[i], pal(1)) << int(type);
        EXPECT_EQ(pixels[i], kSentinel) << "the rest of the strip keeps its pixels";
        // The palette conversion covers as many entries as the colour bits can address: 16, 32, 64
        // and 128.
        EXPECT_EQ(gPaletteCounts.back(), 16u << (type - 0xF0));
    }
}

TEST_F(DecoderTest, RunOfZeroTakesTheNextByteAsLengthUpTo256) {
    PictureStream s;
    // 0x20 is colour 2 with run 0, so the length byte 0xFF means 256 pixels; 0x31 then adds one
    // pixel of colour 3.
    s.segment(0xF0, {0x20, 0xFF, 0x31}, true);
    decode(s, 1);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(pixels[i], pal(2)) << i;
    EXPECT_EQ(pixels[256], pal(3));
    EXPECT_EQ(pixels[257], kSentinel);
}

TEST_F(DecoderTest, RunsPastTheStripStopAtItsLastPixelAndSkipThePayload) {
    PictureStream s;
    std::vector<uint8_t> payload;
    // Each pair is colour 5 for 0xFE + 1 = 255 pixels. Sixteen runs reach pixel 4080, the
    // seventeenth is cut after 16 pixels, and the last three draw nothing, yet the returned offset
    // must still be the end of the payload.
    for (int i = 0; i < 20; ++i) payload.insert(payload.end(), {0x50, 0xFE});  // 20 runs of 255
    s.segment(0xF0, payload, true);
    const uint32_t end = s.at;
    EXPECT_EQ(decode(s, 1), end);
    EXPECT_EQ(pixels[4095], pal(5));
    EXPECT_EQ(pixels[4096], kSentinel);
}

TEST_F(DecoderTest, MixedTypesConvertTheLargestPalette) {
    PictureStream s;
    s.segment(0xF0, {0x11}, false);
    // With 7 colour bits 0x03 is colour 1, run 1. The 16 entries the first strip needs are not
    // enough here, so the last conversion must cover 128.
    s.segment(0xF3, {0x03}, false);
    decode(s, 2);
    ASSERT_FALSE(gPaletteCounts.empty());
    EXPECT_EQ(gPaletteCounts.back(), 128u);
    EXPECT_EQ(px(1, 0, 0), pal(1));
}

TEST_F(DecoderTest, UnknownTypeDrawsTheTestPatternAndSkipsItsPayload) {
    PictureStream s;
    s.segment(0xF5, std::vector<uint8_t>(8, 0xFF), false);
    // Four header bytes plus the eight payload bytes.
    EXPECT_EQ(decode(s, 1), 12u);
    // The four samples show a checkerboard: one colour throughout, with alpha 0x00 where row +
    // column is even and 0x80 where it is odd.
    EXPECT_EQ(px(0, 0, 0), 0x00FFC0FFu);
    EXPECT_EQ(px(0, 0, 1), 0x80FFC0FFu);
    EXPECT_EQ(px(0, 1, 0), 0x80FFC0FFu);
    EXPECT_EQ(px(0, 15, 255), 0x00FFC0FFu);
}

TEST_F(DecoderTest, MissingSegmentBlackensThatStripAndTheRest) {
    PictureStream s;
    std::vector<uint8_t> wholeStrip;
    // 0x10, 0xFF is colour 1 for 256 pixels, so sixteen pairs fill a strip exactly and no sentinel
    // is left in strips 0 to 2.
    for (int i = 0; i < 16; ++i) wholeStrip.insert(wholeStrip.end(), {0x10, 0xFF});  // 16 runs of 256
    for (int strip = 0; strip < 3; ++strip) s.segment(0xF0, wholeStrip, true);
    uint32_t done = 0;
    decode(s, 5, nullptr, nullptr, &done);
    // The picture counts as done even though two of the five requested strips had no segment.
    EXPECT_EQ(done, 1u);
    for (uint32_t strip = 0; strip < 5; ++strip)
        EXPECT_EQ(px(strip, 7, 100), strip < 3 ? pal(1) : 0xFF000000u) << strip;
    // Blackening ends with the requested strips; the sixth keeps its pixels.
    EXPECT_EQ(pixels[5 * 4096], kSentinel);
}

TEST_F(DecoderTest, UnchangedPictureIsNotDecodedAgain) {
    PictureStream s;
    s.segment(0xF1, {0x0F}, false);
    const uint32_t end = decode(s, 1);
    std::fill(pixels.begin(), pixels.end(), kSentinel);
    // The second call must return the same end offset although it draws nothing, so a caller can
    // still move on in the stream.
    EXPECT_EQ(decode(s, 1), end);
    EXPECT_EQ(pixels[0], kSentinel);
    // A new header length decodes again.
    s.at = 0;
    // Written over the old segment: the first payload byte is the same, and the payload grows from
    // one byte to two.
    s.segment(0xF1, {0x0F, 0x0F}, false);
    decode(s, 1);
    EXPECT_EQ(pixels[0], pal(1));
}

TEST_F(DecoderTest, StripCountOutOfRangeDrawsNothing) {
    PictureStream s;
    s.segment(0xF0, {0x11}, false);
    // The picture holds 16 strips of 16 rows, so 17 would run past its 256 rows. done starts at 7
    // to prove that the refusal writes 0 to it.
    for (uint32_t strips : {0u, 17u}) {
        uint32_t done = 7;
        EXPECT_EQ(decode(s, strips, nullptr, nullptr, &done), 0u);
        EXPECT_EQ(done, 0u);
    }
    EXPECT_EQ(pixels[0], kSentinel);
}

// --- transform-coded strips ---------------------------------------------------------

const uint8_t kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
                             41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
                             30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// One block: DC difference, then (run, value) pairs, then end of block.
void writeBlock(BitWriter &w, bool luma, int dc, const std::vector<std::pair<int, int>> &ac) {
    // The size symbol tells the reader how many value bits follow. dc is a difference from the
    // predictor, so 0 repeats the previous DC instead of setting it to 0.
    int size = BitWriter::sizeOf(dc);
    w.code(luma ? Table::LumaDc : Table::ChromaDc, uint8_t(size));
    w.value(dc, size);
    for (auto [run, v] : ac) {
        // Sixteen zeros are the symbol 0x10 without value bits, where baseline JPEG has 0xF0.
        // Other pairs need a run below 16 and a nonzero value, since run 1 with size 0 would give
        // this same symbol.
        if (run == 16 && v == 0) {
            w.code(luma ? Table::LumaAc : Table::ChromaAc, 0x10);
            continue;
        }
        int s = BitWriter::sizeOf(v);
        w.code(luma ? Table::LumaAc : Table::ChromaAc, uint8_t(run << 4 | s));
        w.value(v, s);
    }
    // Written even when ac is empty.
    w.endOfBlock();
}

// Four luma blocks, then one U and one V block, all with difference 0 and no AC values. The
// macroblock therefore repeats the DC levels in force, which are 0 only if nothing before it moved
// them.
void writeFlatMacroblock(BitWriter &w) {
    for (int b = 0; b < 4; ++b) writeBlock(w, true, 0, {});
    writeBlock(w, false, 0, {});
    writeBlock(w, false, 0, {});
}

int clampByte(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Reference conversion in fixed point: the chroma is scaled by 16 and the product shifted down by
// 16, so 5742 acts as 5742 / 4096, about 1.402. For v = 100, 1600 * 5742 >> 16 adds 140 to red.
// Red is the lowest byte. The rounding of negative products matters, because the pixels are
// compared for equality.
uint32_t plainPixel(int y, int u, int v) {
    int su = int16_t(u * 16), sv = int16_t(v * 16);
    int r = clampByte(y + 128 + ((sv * 5742) >> 16));
    int b = clampByte(y + 128 + ((su * 7257) >> 16));
    int g = clampByte(y + 128 - ((su * 1409 + sv * 2924) >> 16));
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | 0xFF000000u;
}

TEST(Huffman, CodesOfTheTablesAsHandChecked) {
    EXPECT_EQ(codeText(Table::LumaDc, 0x00), "000");
    EXPECT_EQ(codeText(Table::LumaDc, 0x01), "1110");
    EXPECT_EQ(codeText(Table::LumaDc, 0x0F), "1111011");
    EXPECT_EQ(codeText(Table::LumaDc, 0x10), "111110000");
    EXPECT_EQ(codeText(Table::ChromaDc, 0x00), "00");
    EXPECT_EQ(codeText(Table::LumaAc, 0x01), "00");
    EXPECT_EQ(codeText(Table::LumaAc, 0x31), "110111");
    EXPECT_EQ(codeText(Table::ChromaAc, 0x11), "100");
    // The end-of-block code 11111 prefixes no canonical code.
    for (Table t : {Table::LumaAc, Table::ChromaAc})
        for (int sym = 0; sym < 256; ++sym) {
            // The loop covers just the AC tables, as DC codes may start with 11111: luma DC symbol
            // 0x10 above is 111110000.
            std::string c = codeText(t, uint8_t(sym));
            // With position 0, rfind returns 0 if the code begins with 11111 and npos otherwise.
            EXPECT_NE(c.rfind("11111", 0), 0u) << sym;
        }
}

TEST(Idct, MatchesTheMathematicalTransformScaledByFour) {
    const double pi = std::acos(-1.0);
    // The fixed seed makes each run test the same blocks.
    std::mt19937 random(7);
    for (int trial = 0; trial < 200; ++trial) {
        int16_t block[64] = {};
        double f[64] = {};
        const int terms = 1 + trial % 6;
        for (int t = 0; t < terms; ++t) block[random() % 64] = int16_t(int(random() % 257) - 128);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                double sum = 0;
                for (int v = 0; v < 8; ++v)
                    for (int u = 0; u < 8; ++u) {
                        double cu = u ? 1 : std::sqrt(0.5), cv = v ? 1 : std::sqrt(0.5);
                        sum += cu * cv * block[v * 8 + u] * std::cos((2 * x + 1) * u * pi / 16) *
                               std::cos((2 * y + 1) * v * pi / 16);
                    }
                // The reference must be complete before idctBlock runs, because that call
                // overwrites the coefficients in place.
                f[y * 8 + x] = sum / 4;
            }
        idctBlock(block);
        // The integer result may lie from 4f to 4f + 4. A DC of 128 gives f = 16, so 64 to 68
        // passes.
        for (int i = 0; i < 64; ++i) ASSERT_NEAR(block[i], 4 * f[i] + 2, 2.0) << "trial " << trial << " sample " << i;
    }
}

TEST(Idct, DcOnlyBlockAsHandChecked) {
    int16_t block[64] = {128};
    idctBlock(block);
    // The ideal value is 64 plus a bias of 2, but rows 3 and 4 come out one lower. Tests on flat
    // areas therefore allow a tolerance or run idctBlock for their expected values.
    const int column[8] = {66, 66, 66, 65, 65, 66, 66, 66};
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) EXPECT_EQ(block[r * 8 + c], column[r]) << r << "," << c;
}

TEST_F(DecoderTest, ZeroQuantiserStripShowsOnlyTheRowBias) {
    BitWriter w;
    for (int m = 0; m < 16; ++m) writeFlatMacroblock(w);
    w.flush();
    PictureStream s;
    s.segment(0xF8, w.bytes, false);
    uint32_t done = 0;
    decode(s, 1, nullptr, nullptr, &done);
    EXPECT_EQ(done, 1u);
    for (uint32_t i = 0; i < 4096; ++i) {
        const uint32_t p = pixels[i];
        // Samples near the bias of 2 in Y, U and V do not give pure grey: 2, 2, 2 converts to red
        // 132, green 128 and blue 133, hence the tolerance of 3.
        for (int c = 0; c < 3; ++c) ASSERT_NEAR(int((p >> (8 * c)) & 0xFF), 130, 3) << i;
        ASSERT_EQ(p >> 24, 0xFFu);
    }
}

TEST_F(DecoderTest, CoefficientsLandInZigzagOrderAndEndOfBlockZeroesTheRest) {
    // Quantiser 2 everywhere; block 0 of macroblock 0 carries DC 10, a value at zigzag 1,
    // sixteen zeros, then a value at zigzag 18; every other block is flat.
    BitWriter w;
    writeBlock(w, true, 10, {{0, 5}, {16, 0}, {0, -3}});
    for (int b = 1; b < 4; ++b) writeBlock(w, true, 0, {});
    // The first chroma block is U. Its run of 2 skips zigzag 1 and 2, so the 7 lands at zigzag 3.
    writeBlock(w, false, 4, {{2, 7}});
    writeBlock(w, false, 0, {});
    for (int m = 1; m < 16; ++m) writeFlatMacroblock(w);
    w.flush();
    PictureStream s;
    s.quantSegment(std::vector<uint8_t>(64, 2), std::vector<uint8_t>(64, 2), w.bytes);
    decode(s, 1);

    int16_t luma[4][64] = {}, u[64] = {}, v[64] = {};
    // The expected coefficients are the coded values times the quantiser 2: 10 becomes 20, 5
    // becomes 10 and -3 becomes -6.
    luma[0][0] = 20;
    luma[0][kZigzag[1]] = 10;
    luma[0][kZigzag[18]] = -6;
    // The predictor carries the DC to the later luma blocks of the macroblock.
    for (int b = 1; b < 4; ++b) luma[b][0] = 20;
    u[0] = 8;
    u[kZigzag[3]] = 14;
    for (auto &blk : luma) idctBlock(blk);
    idctBlock(u);
    idctBlock(v);
    for (uint32_t row = 0; row < 16; ++row)
        for (uint32_t col = 0; col < 16; ++col) {
            // Luma blocks run down the columns: block 1 is below block 0 and block 2 is to its
            // right. One chroma sample serves two by two pixels.
            int y = luma[(col >= 8 ? 2 : 0) + (row >= 8 ? 1 : 0)][(row & 7) * 8 + (col & 7)];
            int c = (row >> 1) * 8 + (col >> 1);
            ASSERT_EQ(px(0, row, col), plainPixel(y, u[c], v[c])) << row << "," << col;
        }
}

TEST_F(DecoderTest, StuffingBytesInsideEntropyDataAreSkipped) {
    BitWriter w;
    w.stuffing = 0x00;
    for (int m = 0; m < 16; ++m) {
        writeBlock(w, true, m % 2 ? -255 : 255, {});
        for (int b = 1; b < 4; ++b) writeBlock(w, true, 0, {});
        writeBlock(w, false, 0, {});
        writeBlock(w, false, 0, {});
    }
    w.flush();
    // Without at least one stuffing byte in the data the test would prove nothing.
    ASSERT_GT(w.stuffed, 0);
    PictureStream s;
    s.quantSegment(std::vector<uint8_t>(64, 1), std::vector<uint8_t>(64, 1), w.bytes);
    decode(s, 1);
    // Predictors alternate 255 and 0: bright and mid-grey macroblocks.
    for (uint32_t m = 0; m < 16; ++m) {
        // DC 255 with quantiser 1 gives a luma sample of about 129; adding 128 passes 255, so red
        // is clamped.
        int red = int(px(0, 0, m * 16) & 0xFF);
        if (m % 2 == 0) EXPECT_EQ(red, 255) << m;
        else EXPECT_NEAR(red, 130, 3) << m;
    }
}

TEST_F(DecoderTest, ScaleSymbolsRescaleTheActiveTables) {
    struct Case {
        uint8_t symbol, stored;
        uint16_t luma, chroma0;
    };
    // The results fit a factor of the symbol's low nibble in quarters, held within 1 to 254: 64 *
    // 15 / 4 is 240, 80 * 15 / 4 is 300 and becomes 254, and factor 0 gives 1. Chroma entry 0 does
    // not follow the symbol: it is a quarter of the stored value, 16 for 64, and 2 / 4 is raised
    // to 1.
    const Case cases[] = {{0x1F, 64, 240, 16}, {0x1F, 80, 254, 20}, {0x10, 64, 1, 16}, {0x10, 2, 1, 1}};
    for (const Case &c : cases) {
        SetUp();
        BitWriter w;
        // The scale symbol stands where a luma DC size is expected; the real DC code of the first
        // block follows it.
        w.code(Table::LumaDc, c.symbol);
        for (int m = 0; m < 16; ++m) writeFlatMacroblock(w);
        w.flush();
        PictureStream s;
        s.quantSegment(std::vector<uint8_t>(64, c.stored), std::vector<uint8_t>(64, c.stored), w.bytes);
        decode(s, 1);
        EXPECT_EQ(gMjpegDecoder.lumaActive[9], c.luma) << int(c.symbol) << " " << int(c.stored);
        EXPECT_EQ(gMjpegDecoder.chromaActive[9], c.luma);
        EXPECT_EQ(gMjpegDecoder.chromaActive[0], c.chroma0);
        // The stored table keeps its values; the scaling shows in the active ones.
        EXPECT_EQ(gMjpegDecoder.lumaStored[9], c.stored);
    }
}

TEST_F(DecoderTest, SkipRunsPaintTheFillColour) {
    const PictureFillRecord fill = {0x20, 0, 0};  // Y 32: grey 160
    const uint32_t fillPixel = 0xFFA0A0A0u;
    struct Case {
        int flatBefore, skipRun;
        uint32_t firstFilled, endFilled;
    };
    // A skip run of n fills n + 1 macroblocks: 3 covers 0 to 3. From macroblock 5 a run of 15
    // would reach past the strip, so it stops at 16.
    const Case cases[] = {{0, 3, 0, 4}, {5, 15, 5, 16}};
    for (const Case &c : cases) {
        SetUp();
        std::fill(pixels.begin(), pixels.end(), kSentinel);
        BitWriter w;
        for (int m = 0; m < c.flatBefore; ++m) writeFlatMacroblock(w);
        w.code(Table::LumaDc, 0x0F);
        w.code(Table::LumaAc, uint8_t(c.skipRun << 4 | 1));
        // The size nibble of the AC symbol is 1, so one value bit has to follow it.
        w.put(1, 1);
        for (uint32_t m = c.endFilled; m < 16; ++m) writeFlatMacroblock(w);
        w.flush();
        PictureStream s;
        s.segment(0xF8, w.bytes, false);
        decode(s, 1, nullptr, &fill);
        for (uint32_t m = 0; m < 16; ++m) {
            bool filled = m >= c.firstFilled && m < c.endFilled;
            EXPECT_EQ(px(0, 9, m * 16 + 3) == fillPixel, filled) << "skip " << c.skipRun << " macroblock " << m;
        }
    }
}

TEST_F(DecoderTest, KeyedPixelsBecomeTransparent) {
    BitWriter w;
    for (int m = 0; m < 16; ++m) writeFlatMacroblock(w);
    w.flush();
    PictureStream s;
    s.segment(0xF8, w.bytes, false);
    // The first three words hold 0x90 above 0x70, and the flat strip's samples near 130 (0x82)
    // fall between the two.
    PictureKeyRecord key = {0x9070,     0x9070,     0x9070,     0x70 - 129, 0x70 - 129, 0x70 - 129,
                            0x70 - 128, 0x90 - 126, 0x90 - 126, 0x90 - 126, 0x90 - 128};
    decode(s, 1, &key);
    for (uint32_t i = 0; i < 4096; ++i) ASSERT_EQ(pixels[i], 0u) << i;
    // Y 0 with U and V at 0x8080: no keying, and made-up pixels are transparent.
    PictureStream missing;
    PictureKeyRecord off = {0, 0x8080, 0x8080, 0, 0, 0, 0, 0, 0, 0, 0};
    mjpegDecoderInit();
    missing.segment(0xF0, {0x11}, false);
    // Two strips are asked for and one exists, so strip 1 is made up: with this record it is 0,
    // where a decode without a key gives opaque black.
    decode(missing, 2, &off);
    EXPECT_EQ(px(1, 0, 0), 0x00000000u);
}

TEST_F(DecoderTest, StreamThatNeverEndsStopsWithinItsBound) {
    // The whole window repeats scale codes: the DC of the first block never arrives.
    BitWriter w;
    while (w.bytes.size() < 0x40000) w.code(Table::LumaDc, 0x13);
    // The header goes in after the copy, which fills the window from its first byte and would
    // overwrite it.
    PictureStream s;
    std::copy(w.bytes.begin(), w.bytes.begin() + 0x40000, s.kram.begin());
    s.kram[0] = 0xFF;
    s.kram[1] = 0xF8;
    s.kram[2] = 0x00;
    s.kram[3] = 0x02;
    uint32_t done = 0;
    decode(s, 16, nullptr, nullptr, &done);
    EXPECT_EQ(done, 1u);
}

}  // namespace
