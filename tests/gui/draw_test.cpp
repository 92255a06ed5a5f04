// What the painters send to the render list, decoded: stripes, tiles,
// button looks, slider marks.
#include "config/config_store.h"
#include "gui_fixture.h"
#include "render/surface.h"
#include "gui/widgets/button.h"
#include "gui/widgets/panel.h"
#include "gui/widgets/slider.h"

using namespace guitest;

namespace {

class DrawTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        // The recorded list is static and keeps the commands of earlier tests until it is cleared.
        recordedCommands().clear();
        host.inner.hostSubmitDrawList = recordCommands;
        u32 theme[kThemeColours];
        // Each theme colour is opaque and carries its own index in the low bits, so a recorded
        // colour tells which entry was used. Entry 0 is 0xFF000000.
        for (int i = 0; i < kThemeColours; ++i) theme[i] = 0xFF000000u | static_cast<u32>(i);
        gDrawList->setThemeColours(theme);
    }
    // Command words are unsigned, but coordinates can be negative. Without the cast a texel
    // position of -2 would read as a huge number.
    static i32 word(const DrawCommand &c, int i) { return static_cast<i32>(c.word[i]); }
};

TEST_F(DrawTest, StripesAreCutAtTheBottom) {
    Background bg(nullptr);
    bg.fillMode = BG_FILL_STRIPES;
    bg.colours[0] = 0xFF0000FFu;
    bg.colours[1] = 0xFF00FF00u;
    paintBackground(&bg, 10, 20, 50, 30, 256);
    std::vector<DrawCommand> rects = recorded(DL_FILL_RECT);
    ASSERT_EQ(rects.size(), 3u);
    // A height of 30 holds two full stripes of 14 rows and leaves 2 rows for the third. Word 3
    // less word 1 of a rectangle is its height.
    const i32 heights[3] = {14, 14, 2};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(word(rects[i], 3) - word(rects[i], 1), heights[i]);
    std::vector<DrawCommand> colours = recorded(DL_COLOUR);
    ASSERT_EQ(colours.size(), 3u);
    EXPECT_EQ(colours[1].word[0], 0xFF00FF00u) << "odd stripes in the second colour";
}

TEST_F(DrawTest, TiledPictureStartsAtTheTruncatingRemainder) {
    Surface picture;
    ASSERT_EQ(picture.create(16, 8, SURFACE_RGBA), 1);
    Background bg(nullptr);
    bg.fillMode = BG_FILL_NONE;
    bg.imageMode = BG_IMAGE_TILED;
    bg.image = &picture;
    bg.scrollX = -3;
    struct Case {
        i32 x, u;
    };
    // The start texel is (x + scrollX) % 16, where 16 is the picture width and C++ rounds the
    // division towards zero. For x = 1 that is -2 % 16 = -2 and not 14; x = 3 gives 0, and x = 20
    // gives 17 % 16 = 1.
    for (Case c : {Case{1, -2}, Case{3, 0}, Case{20, 1}}) {
        recordedCommands().clear();
        paintBackground(&bg, c.x, 0, 40, 10, 256);
        std::vector<DrawCommand> quads = recorded(DL_QUAD);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(word(quads[0], 4), c.u) << c.x;
        // The picture is 16 wide, yet one quad spans all 40 pixels. The painter sends no quad per
        // tile.
        EXPECT_EQ(word(quads[0], 6) - word(quads[0], 4), 40) << "as many texels as pixels: the host wraps";
    }
}

TEST_F(DrawTest, ButtonLooks) {
    TestFont font(8, 12, 8);
    FontParent page(&font);
    struct Case {
        const char *name;
        i32 style, opacity;
        bool enabled, checked;
        size_t fills, quads;
    };
    const Case cases[] = {
        {"opacity 0", BUTTON_PUSH, 0, true, false, 0, 0},
        {"style 3", BUTTON_HIDDEN_3, 256, true, false, 0, 0},
        {"style 0", BUTTON_NONE, 256, true, true, 0, 0},
        {"disabled checked flat: outline only", BUTTON_FLAT, 256, false, true, 0, 2},
        {"enabled checked flat: fill and outline", BUTTON_FLAT, 256, true, true, 3, 2},
    };
    for (const Case &c : cases) {
        Button b(&page, c.style, BUTTON_TOGGLE, 0);
        // The flat cases have no caption, so fills and lines are all that their counts have to
        // cover. The others do have one, which shows that their text is held back as well.
        b.setCaption(c.style == BUTTON_FLAT ? "" : "Caption");
        b.setSize(60, 20);
        b.opacity = c.opacity;
        if (!c.enabled) b.disable();
        if (c.checked) b.flags |= WF_CHECKED;
        // Cleared after the set-up calls, so the counts hold just what draw sends.
        recordedCommands().clear();
        b.draw(0, 0, 256);
        EXPECT_EQ(recorded(DL_FILL_RECT).size(), c.fills) << c.name;
        EXPECT_EQ(recorded(DL_QUAD).size(), 0u) << c.name;
        // A flat button's outline is four lines. The other cases must send no command at all, not
        // even a colour.
        if (c.style == BUTTON_FLAT) {
            EXPECT_EQ(recorded(DL_LINE).size(), 4u) << c.name;
            std::vector<DrawCommand> colours = recorded(DL_COLOUR);
            ASSERT_FALSE(colours.empty());
            // The last colour set is the one checked, with its alpha in the top byte. Disabled,
            // the factor is (256 * 3) >> 3 = 96, and (255 * 96) >> 8 gives 95.
            u32 alpha = colours.back().word[0] >> 24;
            // Theme colour 0 of this test is opaque; disabled draws at 3/8.
            EXPECT_EQ(alpha, c.enabled ? 255u : (255u * ((256 * 3) >> 3)) >> 8) << c.name;
        } else {
            EXPECT_TRUE(recordedCommands().empty()) << c.name;
        }
    }
}

TEST_F(DrawTest, SliderMiddleMarkTakesTheNextColour) {
    FontParent page(nullptr);
    IntSetting setting;
    setting.define(1, 40, 0, 40, nullptr);
    Slider s(&page);
    s.setSize(140, 20);
    s.bindSetting(&setting);
    s.draw(0, 0, 256);
    std::vector<DrawCommand> rects = recorded(DL_FILL_RECT);
    // One rectangle for each mark, 0 to 40. At a pitch of 3 after a margin of 3, mark 20 starts at
    // 63 and is (3 + 1) / 2 = 2 wide.
    ASSERT_EQ(rects.size(), 41u);
    EXPECT_EQ(word(rects[20], 0), 3 + 20 * 3);
    EXPECT_EQ(word(rects[20], 2) - word(rects[20], 0), 2) << "marks are (pitch + 1) / 2 wide";
    std::vector<DrawCommand> colours = recorded(DL_COLOUR);
    // Filled marks in the first colour, the middle one in the second, then back.
    ASSERT_EQ(colours.size(), 3u);
    // Three colour commands for 41 marks mean that the colour is set at a change and not for each
    // mark. The middle one is opaque red, as red sits in the lowest byte.
    EXPECT_EQ(colours[1].word[0], 0xff0000ffu);
}

}  // namespace
