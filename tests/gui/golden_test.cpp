// A few pixels through the real software renderer: the plain dialog's box,
// stripe rows, slider mark columns and the span of a bitmap-font text.
#include <algorithm>

#include "gui_fixture.h"
#include "render/bitmap_font.h"
#include "gui/widgets/panel.h"
#include "gui/widgets/screen.h"
#include "gui/widgets/slider.h"
#include "render/render_dump.h"

using namespace guitest;

namespace {

// Red is in the low byte and alpha in the top one, always opaque: rgb(0xff, 0, 0) is 0xFF0000FF.
constexpr u32 rgb(u32 r, u32 g, u32 b) { return r | g << 8 | b << 16 | 0xFF000000u; }

class GoldenTest : public GuiFixture {
protected:
    const u32 *pixels = nullptr;
    int w = 0, h = 0;

    // Draws one whole frame on black and then fetches the pixels, which exist only once the scene
    // has been presented. It must return void, because ASSERT_NE leaves the function with a plain
    // return.
    template <typename F>
    void frame(F draw) {
        gDrawList->beginScene();
        gDrawList->clear(0xFF000000u);
        draw();
        gDrawList->endScene();
        gDrawList->present();
        pixels = hostRenderPresented(&w, &h);
        ASSERT_NE(pixels, nullptr);
    }
    // Alpha is forced to opaque, so comparisons with rgb() depend on the colour alone. Call frame
    // first, and keep x and y inside w by h.
    u32 at(int x, int y) const { return pixels[y * w + x] | 0xFF000000u; }
};

TEST_F(GoldenTest, PlainDialogBox) {
    PlainDialog dialog(nullptr);
    dialog.setSize(20, 10);
    frame([&] { dialog.draw(10, 10, 256); });
    // 0x40 is 64 and 0xe0 is 224, so over black each channel becomes 64 * 224 / 256 = 56.
    EXPECT_EQ(at(15, 15), rgb(56, 56, 56)) << "0x40 at alpha 0xe0 over black";
    // Drawn at 10, 10 with a size of 20 x 10, the box ends at pixel 29, 19. Both corners have the
    // border colour, and the pixels just outside stay black.
    EXPECT_EQ(at(10, 10), rgb(0x80, 0x80, 0x80));
    EXPECT_EQ(at(29, 19), rgb(0x80, 0x80, 0x80));
    EXPECT_EQ(at(9, 9), rgb(0, 0, 0));
    EXPECT_EQ(at(30, 15), rgb(0, 0, 0));
}

TEST_F(GoldenTest, StripeRows) {
    Background bg(nullptr);
    bg.fillMode = BG_FILL_STRIPES;
    bg.colours[0] = rgb(200, 0, 0);
    bg.colours[1] = rgb(0, 200, 0);
    frame([&] { paintBackground(&bg, 0, 0, 20, 30, 256); });
    struct Row {
        int y;
        u32 colour;
    };
    // The rows sit on both sides of each edge: 0 to 13 first colour, 14 to 27 second, 28 and 29
    // the cut third stripe, and 30 is below the area.
    for (Row r : {Row{0, rgb(200, 0, 0)}, Row{13, rgb(200, 0, 0)}, Row{14, rgb(0, 200, 0)}, Row{27, rgb(0, 200, 0)},
                  Row{28, rgb(200, 0, 0)}, Row{29, rgb(200, 0, 0)}, Row{30, rgb(0, 0, 0)}})
        EXPECT_EQ(at(5, r.y), r.colour) << r.y;
}

TEST_F(GoldenTest, SliderMarkColumns) {
    FontParent page(nullptr);
    Slider s(&page);
    s.setSize(140, 20);
    s.value = 40;
    frame([&] { s.draw(0, 0, 256); });
    const u32 mark = rgb(0xe0, 0xe0, 0xe0), middle = rgb(0xff, 0, 0);
    EXPECT_EQ(at(3, 10), mark);
    EXPECT_EQ(at(4, 10), mark);
    EXPECT_EQ(at(5, 10), rgb(0, 0, 0)) << "marks 2 wide at a pitch of 3";
    EXPECT_EQ(at(3 + 20 * 3, 10), middle) << "mark 20 of 41 is the middle mark";
    // The last mark starts at 123 and also fills column 124. A 42nd mark would start at 126, which
    // must be black.
    EXPECT_EQ(at(3 + 40 * 3 + 1, 10), mark);
    EXPECT_EQ(at(3 + 41 * 3, 10), rgb(0, 0, 0));
}

TEST_F(GoldenTest, BitmapTextSpansItsAdvances) {
    BitmapFont font;
    ASSERT_EQ(font.create("arial", 13, 0, 0, 32, 127), 1);
    u32 white = 0xFFFFFFFFu;
    font.setColour(&white, 256);
    i32 advance = 0;
    frame([&] { advance = font.drawText(100, 100, "HH"); });
    EXPECT_EQ(advance, 14);
    // Both start outside the scanned area. If nothing is drawn, right stays -1 and the last check
    // fails, although the other two would pass.
    int left = 1000, right = -1;
    for (int y = 100; y < 120; ++y)
        for (int x = 90; x < 130; ++x)
            if (at(x, y) != rgb(0, 0, 0)) left = std::min(left, x), right = std::max(right, x);
    // Glyphs at x + 1, 6 columns each, 7 apart.
    EXPECT_GE(left, 101);
    // The second glyph starts at 108 and its sixth column is 113. Reaching at least 108 shows that
    // the second letter was drawn too.
    EXPECT_LE(right, 100 + 1 + 7 + 5);
    EXPECT_GE(right, 100 + 7 + 1);
}

}  // namespace
