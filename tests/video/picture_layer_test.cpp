// Picture layer unit: ports, keys, the decode trigger and the surface it fills.
#include <gtest/gtest.h>

#include <cstring>

#include "render/surface.h"
#include "support/king_rig.h"
#include "picture_stream.h"
#include "video/picture_layer.h"

namespace {

// Turns colour number n into 0xFF000000 | n, so a pixel read back names the colour that drew it.
// The cached entries hold n + 1, which keeps colour 0 distinct from a zeroed entry.
u32 palette(u32 *out, u32 *cached, u32 first, u32 count, u32 *) {
    for (u32 k = 0; k < count; ++k) {
        cached[k] = first + k + 1;
        out[k] = 0xFF000000u | (first + k);
    }
    return 1;
}

struct PictureLayerTest : ::testing::Test {
    KingRig rig;
    MjpegUnit &unit = gMjpegUnit;
    void SetUp() override {
        // The unit and the decoder are globals shared by the tests, so both are zeroed before
        // init. paletteProc is set last, because the memset would wipe it.
        std::memset(static_cast<void *>(&unit), 0, sizeof unit);
        std::memset(&gMjpegDecoder, 0, sizeof gMjpegDecoder);
        ASSERT_EQ(mjpegInit(unit), 1);
        ASSERT_EQ(mjpegReset(unit, 0), 1);
        gMjpegDecoder.paletteProc = palette;
    }
    void TearDown() override { pictureLayerShutdown(unit); }
    uint32_t pixel(int x, int y) {
        void *pixels = nullptr;
        int pitch = 0;
        i32 format = 0;
        EXPECT_TRUE(unit.surface->lock(&pixels, &pitch, &format));
        // The pitch is in bytes and a pixel is 32 bits wide, hence the division by 4.
        uint32_t p = static_cast<uint32_t *>(pixels)[y * (pitch / 4) + x];
        unit.surface->unlock(0);
        return p;
    }
};

TEST_F(PictureLayerTest, PortsKeepTheLowByte) {
    struct Case {
        uint32_t port, value;
        uint32_t MjpegUnit::*field;
        uint32_t expected;
    };
    const Case cases[] = {
        {0x204, 0x1F2, &MjpegUnit::control, 0xF2},
        {0x214, 0x07, &MjpegUnit::unreadPortByte, 0x07},
    };
    for (const Case &c : cases) {
        pictureLayerPortWrite(c.port, c.value);
        EXPECT_EQ(unit.*c.field, c.expected) << std::hex << c.port;
    }
    pictureLayerPortWrite(0x208, 0x180);
    pictureLayerPortWrite(0x20C, 0x12);
    pictureLayerPortWrite(0x210, 0x34);
    EXPECT_EQ(unit.fill.fillY, 0x80u);
    EXPECT_EQ(unit.fill.fillU, 0x12u);
    EXPECT_EQ(unit.fill.fillV, 0x34u);
    // Port 0x202 holds the high part of the scroll and 0x200 the low part. Writing 1 here gives
    // 0x100; the 32-bit word 0x00010080 then sets both parts, 0x100 + 0x80 = 0x180.
    pictureLayerPortWrite(0x202, 0x01);
    EXPECT_EQ(pictureLayerScroll(unit), 0x100u);
    pictureLayerPortWrite32(0x200, 0x00010080);
    EXPECT_EQ(pictureLayerScroll(unit), 0x180u);
    pictureLayerPortWrite32(0x204, 0x55);
    EXPECT_EQ(unit.control, 0xF2u) << "32-bit writes reach only port 0x200";
    rig.bootGame(0xE95A8757);
    // The low part becomes 0 instead of 0x44, while the high part keeps its 1, so 0x100 remains.
    pictureLayerPortWrite(0x200, 0x44);
    EXPECT_EQ(pictureLayerScroll(unit), 0x100u) << "this game's scroll writes give 0";
}

TEST_F(PictureLayerTest, KeyBoundsAndLineLatch) {
    // The low byte is the lower bound, the high byte the upper one. 0x9070 gives key values -16
    // and 16, while lowY and highY lie further out at -17 and 18.
    mjpegSetYuvKey(unit, 0, 0x9070);
    mjpegSetYuvKey(unit, 2, 0x2010);
    mjpegSetYuvKey(unit, 3, 0xFFFF);
    EXPECT_EQ(unit.key.lowY, 0x70 - 129);
    EXPECT_EQ(unit.key.highY, 0x90 - 126);
    EXPECT_EQ(unit.key.keyYLow, 0x70 - 128);
    EXPECT_EQ(unit.key.keyYHigh, 0x90 - 128);
    EXPECT_EQ(unit.key.lowV, 0x10 - 129);
    EXPECT_EQ(unit.key.highV, 0x20 - 126);
    EXPECT_EQ(unit.key.keyU, 0u);
    pictureLayerPortWrite(0x204, 2);
    // The two halves make 0x345, of which nine bits reach the line: 0x145.
    pictureLayerPortWrite32(0x200, 0x00030045);
    mjpegLineLatch(unit, 30, 1);
    EXPECT_EQ(unit.lineFlags[30], 3);
    EXPECT_EQ(unit.lineScroll[30], 0x145u);
    mjpegSetPaletteOffset(unit, 0x1FF);
    EXPECT_EQ(unit.paletteOffset, 0x1F0u);
}

TEST_F(PictureLayerTest, DecodeLineFillsTheSurfaceForThisFrameOnly) {
    PictureStream s;
    s.at = 0x100;
    s.segment(0xF0, {0x20, 0xFF}, true);  // colour 2, 256 pixels: the whole first row
    // The search starts at 0x10, finds the segment at 0x100 and returns the address just past it.
    // One strip is 16 rows high.
    EXPECT_EQ(mjpegDecodeLine(unit, s.kram.data(), 0x10, 1, 40), s.at);
    EXPECT_EQ(unit.decodedFrame, unit.frameCounter);
    EXPECT_EQ(unit.decodedHeight, 16u);
    EXPECT_EQ(unit.topLine, 40u);
    EXPECT_EQ(pixel(0, 0), 0xFF000002u);
    EXPECT_EQ(pixel(255, 0), 0xFF000002u);
    // A new frame moves frameCounter on, so the last picture no longer matches it and counts as
    // old.
    mjpegFrameStart(unit);
    EXPECT_NE(unit.decodedFrame, unit.frameCounter);

    // Strips 0, or no picture start within 4096 bytes: the layer is hidden.
    EXPECT_EQ(mjpegDecodeLine(unit, s.kram.data(), 0x50, 0, 41), 0x50u);
    EXPECT_EQ(unit.decodedFrame, 0u);
    // The stream holds only zeros from 0x1000 on, so the search fails and returns its start
    // address. topLine is updated all the same.
    EXPECT_EQ(mjpegDecodeLine(unit, s.kram.data(), 0x1000, 3, 42), 0x1000u);
    EXPECT_EQ(unit.decodedFrame, 0u);
    EXPECT_EQ(unit.topLine, 42u);
}

TEST_F(PictureLayerTest, KingStartsTheDecodeOnTheProgrammedLine) {
    // Picture at KRAM byte 0x200 of the window.
    PictureStream s;
    s.segment(0xF1, {0x0F}, false);
    std::memcpy(gKing.kram + 0x200, s.kram.data(), s.at);
    rig.writeReg(0x41, 0x100);  // half-word address
    rig.writeReg(0x42, 77);
    rig.writeReg(0x43, 1);
    rig.writeReg(0x40, 1);
    kingLineStep(gKing, 76);
    EXPECT_EQ(unit.decodedFrame, 0u);
    kingLineStep(gKing, 77);
    EXPECT_EQ(unit.topLine, 77u);
    EXPECT_EQ(unit.decodedFrame, unit.frameCounter);
    EXPECT_EQ(pixel(6, 0), 0xFF000001u);
}

}  // namespace
