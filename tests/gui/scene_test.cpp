// A whole desktop through the software renderer: a screen with tabs, a
// menu list, buttons, a slider, a label and an open pop-up menu, drawn with
// Liberation Sans and saved as gui_scene.png in the build folder.
#include <cstdio>
#include <string>

#include "config/config_store.h"
#include "gui_fixture.h"
#include "render/bitmap_font.h"
#include "render/surface.h"
#include "gui/widgets/button.h"
#include "gui/widgets/file_list.h"
#include "gui/widgets/image_view.h"
#include "gui/widgets/menu_list.h"
#include "gui/widgets/popup_menu.h"
#include "gui/widgets/screen.h"
#include "gui/widgets/slider.h"
#include "render/render_dump.h"

using namespace guitest;

namespace {

// The root of the scene: two interface fonts on one atlas.
class SceneDesktop : public Desktop {
public:
    SceneDesktop() : Desktop(nullptr) {}
    ~SceneDesktop() override {
        // Deleting a null pointer does nothing, so a root whose createResources gave up halfway
        // can still be destroyed: the fonts it did not reach are null.
        delete text;
        delete tabs;
        delete japanese;
    }
    Font *text = nullptr, *tabs = nullptr;
    BitmapFont *japanese = nullptr;
    int createResources() override {
        if (!Desktop::createResources()) return 0;
        text = new Font();
        tabs = new Font();
        if (!text->create("arial", 13, 0, 0, 32, 255)) return 0;
        // text must be created before this line, because tabs is handed text's atlas. The || stops
        // at the first failure, so create is not tried when the atlas is refused.
        if (!tabs->useAtlas(text->atlas, 128) || !tabs->create("arial", 13, 1, 0, 32, 255)) return 0;
        text->setAtlasFilter(0);
        japanese = new BitmapFont();
        // addGlyphs gets a bare pointer and no count, so keep the 0 at the end when adding codes.
        // The codes lie above 127, the last number given to create, and are added separately.
        static const u8 kana[] = {0xA0, 0xB1, 0xB6, 0xDE, 0xDF, 0};
        if (!japanese->create("arial", 13, 0, 0, 32, 127) || !japanese->addGlyphs(kana)) return 0;
        return 1;
    }
    // Kind 1 picks the tab font and every other kind the plain one; the last argument is ignored.
    // The bitmap font cannot be reached from here, so the label that wants it calls setFont.
    int getFont(Font **out, i32 kind, i32) override {
        *out = kind == 1 ? tabs : text;
        return *out != nullptr;
    }
};

// Rows follow each other without padding, so the width is also the row step. x and y are not
// checked against the picture; callers must keep them inside.
u32 pixel(const u32 *p, int w, int x, int y) { return p[y * w + x]; }

// Pixels in a rectangle that stand out from the given background colour.
int countInk(const u32 *p, int w, int x0, int y0, int x1, int y1, u32 background) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            u32 c = pixel(p, w, x, y);
            int d = 0;
            for (int s = 0; s < 24; s += 8) d += std::abs(int((c >> s) & 0xFF) - int((background >> s) & 0xFF));
            // The sum covers the three low bytes and leaves out alpha. Against a background of
            // 0x202020, a pixel of 0x505050 differs by 3 * 48 = 144 and is not counted, while
            // 0x535353 gives 3 * 51 = 153 and is. Faint shades near the background drop out this
            // way.
            if (d > 150) ++n;
        }
    return n;
}

TEST_F(GuiFixture, DesktopSceneRendersReadableText) {
    // The factory has to be in place before guiCreateRoot, which gets its root from it. The cast
    // to SceneDesktop further down relies on this.
    guiSetRootFactory([]() -> Desktop * { return new SceneDesktop(); });
    ASSERT_EQ(guiCreateRoot(&gDisplayState), 1);
    Desktop *root = guiRoot();
    root->setSize(640, 480);
    ASSERT_EQ(setDisplayMode(&gDisplayState, 0x010, 640, 480), 1);

    Screen *screen = keep(new Screen(nullptr));
    screen->setBorderSides(15);
    screen->shadowSides = 15;
    screen->setTabPlacement(TABS_TOP | TABS_FLUSH_RIGHT);
    root->addWindowSized(screen, 40, 30, 540, 400, 0);
    screen->addTab("Video", 0);
    screen->addTab("Audio", 1);
    screen->addTab("Pads", 2);
    screen->selectTab(1);
    screen->open(0);

    MenuList *list = keep(new MenuList(screen, 0));
    list->addItem("Fullscreen 640 x 480", 1, 0x0100);
    list->addItem("Window", 2, 0x0100);
    list->addItem("--", 0, 0);
    list->addItem("Desktop size", 3, 0);
    list->addItem("Sub-menu", 4, 0x10000);
    list->checkItem(1);
    // Lay out first: the next line takes the list's width and height as the size of the child.
    list->layout(nullptr, nullptr);
    addChildAt(screen, list, 20, 20, list->width, list->height);
    list->hoveredItem = 3;

    Button *ok = keep(new Button(screen, BUTTON_PUSH, BUTTON_TOGGLE, 1));
    ok->setCaption("OK");
    addChildAt(screen, ok, 300, 320, 90, 24);
    Button *cancel = keep(new Button(screen, BUTTON_PUSH, BUTTON_TOGGLE, 2));
    cancel->setCaption("Cancel");
    addChildAt(screen, cancel, 400, 320, 90, 24);
    Button *vsync = keep(new Button(screen, BUTTON_CHECK_BOX, BUTTON_TOGGLE, 3));
    vsync->setCaption("Wait for vertical sync");
    vsync->check();
    addChildAt(screen, vsync, 20, 180, 220, 16);

    IntSetting volume;
    volume.define(1, 25, 0, 40, nullptr);
    Slider *slider = keep(new Slider(screen));
    slider->frame = 1;
    addChildAt(screen, slider, 20, 250, 200, 18);
    slider->bindSetting(&volume);
    Label *label = keep(new Label(screen));
    label->setText("Master volume");
    addChildAt(screen, label, 230, 250, 150, 18);

    // Kanji and, inside a kanji group, half-width kana from the bitmap font.
    Label *japanese = keep(new Label(screen));
    japanese->setFont(static_cast<SceneDesktop *>(root)->japanese);
    japanese->setText("\x93\xfa\x96\x7b\x8c\xea \x13\x83\x4b\x1f");
    addChildAt(screen, japanese, 300, 180, 150, 18);

    Button *language = keep(new Button(screen, BUTTON_DROP_DOWN, BUTTON_TOGGLE, 4));
    language->setCaption("Language");
    addChildAt(screen, language, 300, 60, 160, 20);
    MenuList *choices = keep(new MenuList(language, 1));
    choices->addItem("English", 10, 0);
    choices->addItem("Francais", 11, 0);
    choices->addItem("Japanese", 12, 0);
    language->setPopupMenu(choices);
    choices->layout(nullptr, nullptr);
    // setPopupMenu must come before this, as popup is used from here on. It gets the full 640 x
    // 480 of the desktop, and then a click inside the 160 x 20 button opens it.
    language->popup->setSize(640, 480);
    language->onClick(5, 5);
    ASSERT_TRUE(language->popup->isVisible());
    choices->hoveredItem = 1;

    // Drawing belongs between beginScene and endScene, and the frame must be presented before it
    // is read back below.
    ASSERT_EQ(gDrawList->beginScene(), 1);
    gDrawList->clear(0xFF202020u);
    guiDraw();
    gDrawList->endScene();
    gDrawList->present();
    const std::string path = std::string(PCFX_BINARY_DIR) + "/gui_scene.png";
    // The picture is saved before the pixel checks, so when one of them fails there is an image to
    // look at.
    ASSERT_EQ(hostRenderDumpPng(0, path.c_str()), 1) << path;

    int w = 0, h = 0;
    const u32 *p = hostRenderPresented(&w, &h);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(w, 640);
    // The body colour of the screen, and text inked onto it in the list rows.
    i32 lx = 40 + screen->clientOriginX + 20, ly = 30 + screen->clientOriginY + 20;
    // Samples the screen 30 pixels right of the list and 100 below its top. The colour found here
    // is the background for the ink counts of the list, the button and the kanji.
    u32 body = pixel(p, w, lx + list->width + 30, ly + 100);
    int listInk = countInk(p, w, lx, ly, lx + list->width, ly + list->height, body);
    EXPECT_GT(listInk, 200) << "the list's texts";
    // The rectangle repeats the placement of the OK button, x 300 to 300 + 90 and y 320 to 320 +
    // 24, moved by the screen's position 40, 30 and its client origin. If the button moves, these
    // numbers must follow.
    int captionInk = countInk(p, w, 40 + screen->clientOriginX + 300, 30 + screen->clientOriginY + 320,
                              40 + screen->clientOriginX + 390, 30 + screen->clientOriginY + 344, body);
    EXPECT_GT(captionInk, 20) << "the push button";
    // The pop-up page below the drop-down button: the dark box with texts.
    const PopupMenu::StackEntry &page = language->popup->stack[1];
    EXPECT_EQ(page.page, choices);
    u32 box = pixel(p, w, page.x + 2, page.y + page.height - 2);
    int popupInk = countInk(p, w, page.x, page.y, page.x + page.width, page.y + page.height, box);
    EXPECT_GT(popupInk, 100) << "the pop-up's texts";
    // Shows that the page painted a background of its own, different from the screen around it.
    EXPECT_NE(box, body);
    int kanjiInk = countInk(p, w, 40 + screen->clientOriginX + 300, 30 + screen->clientOriginY + 180,
                            40 + screen->clientOriginX + 450, 30 + screen->clientOriginY + 198, body);
    EXPECT_GT(kanjiInk, 60) << "the bitmap font's kanji";
}

// A desktop with a pointer picture and a cursor sprite attached: the
// built-in arrow is drawn with its tip at the pointer, its faint shadow three
// pixels to the right.
class CursorDesktop : public Desktop {
public:
    CursorDesktop() : Desktop(nullptr) {
        setSize(640, 480);
        cursorImage = new Surface();
        cursorWidget = new CursorSprite(this);
    }
};

TEST_F(GuiFixture, TheCursorSpriteDrawsTheBuiltInArrowAtThePointer) {
    guiSetRootFactory([]() -> Desktop * { return new CursorDesktop(); });
    ASSERT_EQ(guiCreateRoot(&gDisplayState), 1);
    Desktop *root = guiRoot();
    ASSERT_EQ(setDisplayMode(&gDisplayState, 0x010, 640, 480), 1);
    ASSERT_EQ(static_cast<CursorSprite *>(root->cursorWidget)->picture, root->cursorImage);
    root->moveCursor(200, 100);

    const u32 grey = 0xFF808080u;
    ASSERT_EQ(gDrawList->beginScene(), 1);
    gDrawList->clear(grey);
    guiDraw();
    gDrawList->endScene();
    gDrawList->present();
    int w = 0, h = 0;
    const u32 *p = hostRenderPresented(&w, &h);
    ASSERT_NE(p, nullptr);
    struct Spot {
        const char *what;
        int dx, dy;
        u32 colour;
    } spots[] = {
        {"the tip, outlined", 0, 0, 0xFF000000u},
        {"inside the arrow", 1, 5, 0xFFFFFFFFu},
        {"the outline down the left edge", 0, 12, 0xFF000000u},
        // grey under black at 0x28: 128 * 215 / 255 = 108
        {"the shadow beside the tip", 3, 0, 0xFF6C6C6Cu},
        {"beside the arrow, nothing", 20, 2, grey},
        {"left of the pointer, nothing", -2, 5, grey},
    };
    // EXPECT lets the loop go on after a wrong spot, so one run reports them all. Offsets count
    // from the pointer: 3, 0 reads pixel 203, 100. The whole 32-bit value is compared, alpha
    // included.
    for (const Spot &s : spots) EXPECT_EQ(pixel(p, w, 200 + s.dx, 100 + s.dy), s.colour) << s.what;
}

}  // namespace
