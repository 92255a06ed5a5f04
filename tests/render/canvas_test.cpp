// The software RGBA canvas.
#include <gtest/gtest.h>

#include "render/rgba_canvas.h"
#include "render/surface.h"
#include "render_host.h"

using namespace rendertest;

namespace {

// Red sits in the low byte and alpha in the high byte, so shifting a pixel right by 24 yields its
// alpha.
constexpr u32 rgba(u32 r, u32 g, u32 b, u32 a) { return r | g << 8 | b << 16 | a << 24; }

// Gives each test a cleared 16 x 16 canvas and an active draw list. The global pointer is reset in
// TearDown because the list dies with the fixture.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        gDrawList = &list;
        ASSERT_TRUE(canvas.create(16, 16));
        canvas.clear();
    }
    void TearDown() override { gDrawList = nullptr; }
    RenderHost host;
    DrawList list;
    RgbaCanvas canvas;
};

TEST_F(CanvasTest, CreateKeepsPixelsOfTheSameSizeAndRefusesEmptySizes) {
    canvas.pixels[5] = 0x12345678u;
    ASSERT_TRUE(canvas.create(16, 16));
    EXPECT_EQ(canvas.pixels[5], 0x12345678u);
    // A refused size also drops the old pixels, so a pointer kept from before the call is stale.
    EXPECT_FALSE(canvas.create(0, 4));
    EXPECT_EQ(canvas.pixels, nullptr);
    EXPECT_EQ(canvas.width, 0);
    ASSERT_TRUE(canvas.create(2, 3));
    EXPECT_EQ(canvas.height, 3);
}

TEST_F(CanvasTest, SpansAndTheCoverRule) {
    const u32 red = rgba(200, 0, 0, 255);
    // A negative length runs left from the start and leaves the start itself out: 5 with -3 paints
    // columns 2 to 4.
    canvas.hline(5, 2, -3, red);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(canvas.pixel(x, 2), x >= 2 && x <= 4 ? red : 0u) << x;
    canvas.hline(14, 3, 10, red);  // cut at the right edge
    EXPECT_EQ(canvas.pixel(15, 3), red);
    // Seven pixels from -5 cover rows -5 to 1, so the clipped part still counts towards the
    // length.
    canvas.vline(0, -5, 7, red);  // cut at the top
    EXPECT_EQ(canvas.pixel(0, 1), red);
    EXPECT_EQ(canvas.pixel(0, 2), 0u);

    // translucent over transparent: the colour word itself; over opaque:
    // (100 * 127 + 200 * 128) >> 8 = 149, 100 * 127 >> 8 = 49, alpha kept
    const u32 half = rgba(200, 0, 0, 128);
    canvas.hline(0, 5, 1, half);
    EXPECT_EQ(canvas.pixel(0, 5), half);
    canvas.fillRect(0, 6, 1, 1, rgba(100, 100, 100, 255));
    canvas.hline(0, 6, 1, half);
    EXPECT_EQ(canvas.pixel(0, 6), rgba(149, 49, 49, 255));
}

TEST_F(CanvasTest, LinesIncludeBothEndPoints) {
    const u32 c = rgba(1, 2, 3, 255);
    canvas.line(4, 4, 0, 0, c);
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(canvas.pixel(i, i), c) << i;
    canvas.line(10, 0, 11, 6, c);  // steep
    EXPECT_EQ(canvas.pixel(10, 0), c);
    EXPECT_EQ(canvas.pixel(11, 6), c);
    // Clipping must not shift the line: the parts on the canvas are painted although both ends lie
    // outside.
    canvas.line(-50, 8, 50, 8, c);  // off the canvas: painted where it lies on it
    EXPECT_EQ(canvas.pixel(0, 8), c);
    EXPECT_EQ(canvas.pixel(15, 8), c);
}

TEST_F(CanvasTest, HorizontalAntiAliasedLine) {
    // With 0 as the last argument both neighbours of the line are painted, here the rows above and
    // below.
    canvas.aaLine(2, 5, 10, 5, rgba(255, 255, 255, 255), 0);
    for (int x = 2; x <= 10; ++x) {
        EXPECT_EQ(canvas.pixel(x, 5) >> 24, 255u) << x;
        EXPECT_EQ(canvas.pixel(x, 4) >> 24, 85u) << x;  // 255 * (255 - 170) / 255
        EXPECT_EQ(canvas.pixel(x, 6) >> 24, 85u) << x;
    }
    EXPECT_EQ(canvas.pixel(11, 5), 0u);
    EXPECT_EQ(canvasLineWeight(255, 2.0), 0);
    // The weight scales the colour's own alpha, and the sign of the distance does not matter: 128
    // * 85 / 255 = 42.
    EXPECT_EQ(canvasLineWeight(128, -1.0), 128 * 85 / 255);
}

TEST_F(CanvasTest, SteepAntiAliasedLinePaintsSidesOnlyWhereAsked) {
    const u32 c = rgba(255, 255, 255, 255);
    // Read as two-bit fields from the bottom, the flags hold 2 for the first pixel, 1 for those
    // between and 1 for the last. 2 leaves the right side and 1 the left, where 0 painted both.
    canvas.aaLine(5, 2, 5, 8, c, 0x02 | 0x04 | 0x10);  // first: right; between: left; last: left
    for (int y = 2; y <= 8; ++y) EXPECT_EQ(canvas.pixel(5, y) >> 24, 255u) << y;
    EXPECT_EQ(canvas.pixel(6, 2) >> 24, 85u);
    EXPECT_EQ(canvas.pixel(4, 2), 0u);
    EXPECT_EQ(canvas.pixel(4, 5) >> 24, 85u);
    EXPECT_EQ(canvas.pixel(6, 5), 0u);
    EXPECT_EQ(canvas.pixel(4, 8) >> 24, 85u);
    EXPECT_EQ(canvas.pixel(6, 8), 0u);
}

TEST_F(CanvasTest, AntiAliasedLineOverABase) {
    // 200 * 128 / 255 + 100 * 127 / 255 = 100 + 49; alpha from the base
    canvas.aaLineOver(2, 5, 6, 5, rgba(100, 100, 100, 255), rgba(200, 0, 0, 128), 0);
    EXPECT_EQ(canvas.pixel(3, 5), rgba(149, 49, 49, 255));
}

TEST_F(CanvasTest, Discs) {
    // The alpha of 77 does not reach the canvas: the disc sets alpha from the distance to its
    // edge.
    const u32 c = rgba(10, 20, 30, 77);
    canvas.fill(0x11111111u);
    canvas.fillDisc(8, 8, 4, 1, c);
    EXPECT_EQ(canvas.pixel(8, 8), rgba(10, 20, 30, 255));
    EXPECT_EQ(canvas.pixel(8, 12), rgba(10, 20, 30, 255));  // on the radius: full edge weight
    EXPECT_EQ(canvas.pixel(8, 13), rgba(10, 20, 30, 85));   // (1.5 - 1) * 255 / 1.5
    // The square covers 2 to 13 in each direction, one pixel further to the left and top than to
    // the right and bottom. That is why row 2 is cleared while row 14 keeps its fill.
    EXPECT_EQ(canvas.pixel(2, 2), 0u);                      // inside the square, far out
    EXPECT_EQ(canvas.pixel(8, 14), 0x11111111u);            // outside the square: untouched
    canvas.fillDisc(8, 8, 4, 0, c);
    EXPECT_EQ(canvas.pixel(8, 8), 0u);  // a ring: the inside is cleared
    EXPECT_EQ(canvas.pixel(8, 12), rgba(10, 20, 30, 255));
    canvas.fillDisc(0, 0, 3, 1, c);  // cut at the corner
    EXPECT_EQ(canvas.pixel(0, 0), rgba(10, 20, 30, 255));
}

TEST_F(CanvasTest, UploadToASwappedSurfaceSwapsTheCanvas) {
    ASSERT_TRUE(canvas.create(1, 1));
    canvas.pixels[0] = rgba(1, 2, 3, 4);
    Surface s;
    ASSERT_TRUE(s.create(1, 1, SURFACE_BGRA));
    // Copying to this format exchanges red and blue in the canvas's own pixels, so a second copy
    // turns them back and uploads the opposite order. Code that goes on using the canvas after a
    // copy has to allow for that.
    canvas.copyTo(&s);
    EXPECT_EQ(pixelAt(s.handle, 0, 0), rgba(1, 2, 3, 4));  // the renderer reads 11 back as colours
    EXPECT_EQ(canvas.pixels[0], rgba(3, 2, 1, 4));
    canvas.copyTo(&s);
    EXPECT_EQ(canvas.pixels[0], rgba(1, 2, 3, 4));
    EXPECT_EQ(pixelAt(s.handle, 0, 0), rgba(3, 2, 1, 4));
    Surface plain;
    ASSERT_TRUE(plain.create(1, 1, SURFACE_RGBA));
    canvas.copyTo(&plain);
    EXPECT_EQ(pixelAt(plain.handle, 0, 0), rgba(1, 2, 3, 4));
    canvas.copyTo(nullptr);
    s.release();
    plain.release();
}

TEST_F(CanvasTest, FrameNormalisesNegativeSizes) {
    const u32 c = rgba(9, 9, 9, 255);
    canvas.frame(6, 6, -4, -4, c);  // the rectangle 2..5
    EXPECT_EQ(canvas.pixel(2, 2), c);
    EXPECT_EQ(canvas.pixel(5, 5), c);
    EXPECT_EQ(canvas.pixel(3, 3), 0u);
    EXPECT_EQ(canvas.pixel(6, 6), 0u);
    // At a width of 2 the left and right edges touch, so there is no interior to leave clear.
    canvas.frame(10, 0, 2, 3, c);  // narrow: two columns
    EXPECT_EQ(canvas.pixel(11, 2), c);
    // The pixel is still written: it takes the colour with alpha 0 instead of keeping its old
    // value of 0.
    canvas.plotAA(14, 14, c, 2.0);  // a fade beyond 1 paints nothing visible
    EXPECT_EQ(canvas.pixel(14, 14), rgba(9, 9, 9, 0));
}

}  // namespace
