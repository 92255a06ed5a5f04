/*
 * Builds the whole GUI as one root window and then switches between screens that all exist from
 * the start. build makes glyph atlases, fonts and the icon picture before buildScreens, which
 * creates every screen and parks most of them outside the visible area. showScreen later opens and
 * closes them, dimming the main menu or pausing the game view as needed. The screens are shared
 * through global pointers that are null before the build and again after freeResources.
 * Display-mode and language changes enter at the root and are passed on to each window in its
 * list.
 */
#include "screens/gui_manager.h"

#include <initializer_list>

#include "screens/about_screen.h"
#include "screens/boot_cd_screen.h"
#include "screens/config/audio_config_page.h"
#include "screens/config/config_tab_bar.h"
#include "screens/config/fx_options_page.h"
#include "screens/config/gamepad_page.h"
#include "screens/config/gui_options_page.h"
#include "screens/config/keyboard_page.h"
#include "screens/config/pad_panel.h"
#include "screens/config/video_config_page.h"
#include "screens/state_screen.h"

#include "config/config_store.h"
#include "gui/gui_host.h"
#include "render/bitmap_font.h"
#include "render/font.h"
#include "render/surface.h"
#include "screens/backdrop.h"
#include "screens/emulator_view.h"
#include "screens/main_menu.h"
#include "screens/pictures.h"
#include "screens/question_box.h"
#include "screens/status_bar.h"

// These globals own the screens: buildScreens sets them and freeResources deletes and clears them.
// The exception is gCurrentView, which only points at the view owned by gPcfxView.
Backdrop *gBackdrop;
StatusBar *gStatusBar;
MainMenu *gMainMenu;
BootCdScreen *gBootCdScreen;
StateScreen *gStateScreen;
ConfigTabBar *gConfigTabBar;
PadPanel *gPadPanel;
VideoConfigPage *gVideoPage;
AudioConfigPage *gAudioPage;
KeyboardConfigPage *gKeyboardPage;
GamepadConfigPage *gGamepadPage;
FxOptionsPage *gFxOptionsPage;
GuiOptionsPage *gGuiOptionsPage;
AboutScreen *gAboutScreen;
PcfxView *gPcfxView;
EmulatorView *gCurrentView;
QuestionBox *gQuestionBox;

namespace {

// The most recently constructed manager. A manager being destroyed clears it only if it still
// points to itself, so a newer one is kept.
GuiManager *gManager;

// The six fonts: face "arial", characters 32 to 127, each on its band of an atlas.
struct FontRow {
    i32 height, flagA, flagB, atlas, row;
};
// The order is a contract with getFont: 0 small, 1 normal, 2 large, 3 heading, 4 list. The last
// two numbers give the atlas and the top of the font's band, and bands on one atlas must not
// overlap.
const FontRow kFontRows[] = {
    {9, 0, 0, 0, 0}, {11, 0, 0, 0, 64}, {12, 0, 0, 0, 128}, {13, 1, 1, 1, 0}, {13, 1, 0, 1, 128},
};
const FontRow kBitmapFontRow = {13, 0, 0, 2, 0};

// Inline icons {left, top, right, bottom, width, height} of the icon picture.
const i32 kIcons[3][6] = {{0, 72, 8, 80, 8, 8}, {0, 88, 7, 102, 7, 14}, {0, 117, 11, 128, 11, 11}};

// Takes the pointer by reference so that the global itself becomes null and later null tests work.
// Deleting null does nothing, so this also suits a build that stopped halfway.
template <typename T>
void deleteScreen(T *&screen) {
    delete screen;
    screen = nullptr;
}

}  // namespace

GuiManager::GuiManager(Widget *ownerWidget) : Desktop(ownerWidget) { gManager = this; }

GuiManager::~GuiManager() {
    // May run after an earlier freeResources: the screens, fonts and surfaces are null by then and
    // deleting them again has no effect.
    GuiManager::freeResources();
    if (gManager == this) gManager = nullptr;
}

GuiManager *guiManager() { return gManager; }

void registerScreens() {
    guiSetDefaultRootFactory([]() -> Desktop * { return new GuiManager(nullptr); });
    // Widgets and controls that hold texts by id fetch them from the interface texts.
    guiSetTextLookup(static_cast<const char *(*)(int)>(uiText));
}

// Needs iconPicture to be allocated already. The rectangles in kIcons are pixel positions inside
// this 128 by 128 surface.
int GuiManager::loadIconPicture() {
    return iconPicture->create(128, 128, SURFACE_RGBA) &&
           iconPicture->loadImage(nullptr, kIconPicturePng, kIconPicturePngSize, kImageColourKey, 0, nullptr, nullptr);
}

// Makes everything the screens draw with before the screens themselves. Any failure returns 0 at
// once and leaves what was made so far in the members and globals, where freeResources finds it.
int GuiManager::build() {
    if (!Desktop::createResources()) return 0;
    // Set before any screen is built, so texts fetched during the build are in the chosen
    // language.
    setUiLanguageFromSetting();
    for (Surface *&atlas : glyphAtlases)
        if (!(atlas = new Surface())) return 0;
    for (Font *&font : fonts)
        if (!(font = new Font())) return 0;
    if (!(bitmapFont = new BitmapFont())) return 0;
    for (Surface *atlas : glyphAtlases)
        if (!atlas->create(kFontAtlasSize, kFontAtlasSize, SURFACE_ALPHA)) return 0;
    // Each font is bound to its atlas band before create makes its glyphs, and the atlas surfaces
    // must exist before that.
    for (int i = 0; i < 5; ++i)
        if (!fonts[i]->useAtlas(glyphAtlases[kFontRows[i].atlas], kFontRows[i].row)) return 0;
    if (!bitmapFont->useAtlas(glyphAtlases[kBitmapFontRow.atlas], kBitmapFontRow.row)) return 0;
    for (int i = 0; i < 5; ++i) {
        const FontRow &r = kFontRows[i];
        if (!fonts[i]->create("arial", r.height, r.flagA, r.flagB, 32, 127)) return 0;
    }
    if (!bitmapFont->create("arial", kBitmapFontRow.height, 0, 0, 32, 127)) return 0;
    u8 katakana[65];
    // Fills in codes 0xA0 to 0xDF, the single-byte half-width katakana range of Shift-JIS, and
    // ends them with a zero. Only the bitmap font gets them; getFont hands it out for language 2.
    for (int i = 0; i < 64; ++i) katakana[i] = static_cast<u8>(0xA0 + i);
    katakana[64] = 0;
    if (!bitmapFont->addGlyphs(katakana)) return 0;
    for (Font *font : fonts) font->setAtlasFilter(0);
    bitmapFont->setAtlasFilter(0);
    if (!(iconPicture = new Surface()) || !loadIconPicture()) return 0;
    if (!buildScreens()) return 0;
    // Set only after all screens are built. showScreen tests it, so commands arriving earlier do
    // nothing.
    gCurrentView = gPcfxView;
    return 1;
}

// Every screen once, its pointer kept before its own build runs, then all
// placed on the desktop: among equal z the list keeps this order.
int GuiManager::buildScreens() {
    if (!(gBackdrop = new Backdrop(this)) || !gBackdrop->build()) return 0;
    if (!(gStatusBar = new StatusBar(this)) || !gStatusBar->build()) return 0;
    if (!(gMainMenu = new MainMenu(this)) || !gMainMenu->build()) return 0;
    if (!(gGamepadPage = new GamepadConfigPage(this)) || !gGamepadPage->build()) return 0;
    if (!(gKeyboardPage = new KeyboardConfigPage(this)) || !gKeyboardPage->build()) return 0;
    if (!(gBootCdScreen = new BootCdScreen(this)) || !gBootCdScreen->build()) return 0;
    if (!(gStateScreen = new StateScreen(this)) || !gStateScreen->build()) return 0;
    if (!(gConfigTabBar = new ConfigTabBar(this)) || !gConfigTabBar->build()) return 0;
    if (!(gPadPanel = new PadPanel(this)) || !gPadPanel->build()) return 0;
    if (!(gVideoPage = new VideoConfigPage(this)) || !gVideoPage->build()) return 0;
    if (!(gAudioPage = new AudioConfigPage(this)) || !gAudioPage->build()) return 0;
    if (!(gFxOptionsPage = new FxOptionsPage(this)) || !gFxOptionsPage->build()) return 0;
    if (!(gGuiOptionsPage = new GuiOptionsPage(this)) || !gGuiOptionsPage->build()) return 0;
    if (!(gAboutScreen = new AboutScreen(this)) || !gAboutScreen->build()) return 0;
    // The game view is started with init, where the other screens use build.
    if (!(gPcfxView = new PcfxView(this)) || !gPcfxView->init()) return 0;
    if (!(gQuestionBox = new QuestionBox(this)) || !gQuestionBox->build()) return 0;

    // The last number is the z order: the game view lies at the bottom, the backdrop covers it,
    // and the question box is above everything else.
    addWindowSized(gPcfxView, 0, 0, 640, 480, 0);
    addWindowSized(gBackdrop, 0, 0, 640, 480, 10);
    // Starts left of the visible area, at x -160.
    addWindow(gMainMenu, -160, 60, 20);
    // An x of 2048 lies far right of the 640-wide layout, so these screens exist but stay out of
    // sight until opened.
    for (Screen *s : std::initializer_list<Screen *>{gBootCdScreen, gStateScreen, gAboutScreen, gConfigTabBar,
                                                     gKeyboardPage, gGamepadPage, gPadPanel})
        addWindow(s, 2048, 0, 30);
    // One level above the tab bar and pad panel, so a configuration page lies over them.
    for (Screen *s : std::initializer_list<Screen *>{gAudioPage, gVideoPage, gFxOptionsPage, gGuiOptionsPage})
        addWindow(s, 2048, 0, 40);
    // Placed just below the 480 visible lines.
    addWindow(gStatusBar, 0, 480, 40);
    addWindow(gQuestionBox, 0, 0, 50);
    return 1;
}

void GuiManager::freeResources() {
    // The windows are unlinked first, so the desktop's list and activeWindow never refer to a
    // deleted screen. Screens go next, then fonts, then the atlases the fonts were bound to, and
    // the base class last, as build started with it.
    unlinkChildren(&windows, this);
    activeWindow = nullptr;
    deleteScreen(gQuestionBox);
    deleteScreen(gStatusBar);
    deleteScreen(gGuiOptionsPage);
    deleteScreen(gFxOptionsPage);
    deleteScreen(gAudioPage);
    deleteScreen(gVideoPage);
    deleteScreen(gGamepadPage);
    deleteScreen(gKeyboardPage);
    deleteScreen(gPadPanel);
    deleteScreen(gConfigTabBar);
    deleteScreen(gAboutScreen);
    deleteScreen(gStateScreen);
    deleteScreen(gBootCdScreen);
    deleteScreen(gMainMenu);
    deleteScreen(gBackdrop);
    deleteScreen(gPcfxView);
    gCurrentView = nullptr;
    delete bitmapFont;
    bitmapFont = nullptr;
    for (int i : {3, 4, 0, 1, 2}) {
        delete fonts[i];
        fonts[i] = nullptr;
    }
    for (Surface *&atlas : glyphAtlases) {
        delete atlas;
        atlas = nullptr;
    }
    delete iconPicture;
    iconPicture = nullptr;
    Desktop::freeResources();
}

// Picks a font by use, size and language, where settings that aren't live count as language 0.
// Language 2 swaps in the bitmap font, except for FONT_TEXT_LATIN, which ignores the language. An
// unknown kind yields null and 0.
int GuiManager::getFont(Font **out, i32 kind, i32 size) {
    int language = gConfigStore.live() ? gConfigStore->language.value : 0;
    Font *font = nullptr;
    if (kind == FONT_TEXT || kind == FONT_TEXT_LATIN) {
        // Any size other than small or large gets the normal font.
        if (kind == FONT_TEXT && language == 2) font = bitmapFont;
        else font = size == FONT_SIZE_SMALL ? fonts[0] : size == FONT_SIZE_LARGE ? fonts[2] : fonts[1];
    } else if (kind == FONT_HEADING || kind == FONT_LIST) {
        Font *plain = fonts[kind == FONT_HEADING ? 3 : 4];
        if (!plain) {
            if (out) *out = nullptr;
            return 0;
        }
        // Returns 1 without writing to out, so callers should preset their pointer to null and
        // test it as well as the result.
        if (language < 0 || language > 2) return 1;
        font = language == 2 ? bitmapFont : plain;
    }
    if (out) *out = font;
    return font ? 1 : 0;
}

// Either output may be null. An icon number outside 0 to 2 leaves rect untouched and still returns
// 1.
int GuiManager::getIcon(Surface **picture, i32 *rect, i32 icon) {
    if (picture) *picture = iconPicture;
    if (rect && icon >= 0 && icon <= 2)
        for (int i = 0; i < 6; ++i) rect[i] = kIcons[icon][i];
    return 1;
}

int GuiManager::onMessage(u32 msg, intptr_t a, intptr_t b) {
    // The range test depends on the window state messages being numbered consecutively. They end
    // here and don't reach Desktop.
    if (msg >= MSG_WINDOW_ENABLED && msg <= MSG_WINDOW_HIDDEN) {
        updateActiveWindow();
        return 1;
    }
    return Desktop::onMessage(msg, a, b);
}

// A new hint replaces whatever is shown. A null text, meaning the hint is gone, clears the bar
// only when no timed message is still counting down.
int GuiManager::onHint(const char *text) {
    if (!gStatusBar) return 1;
    if (text) gStatusBar->setText(text, 0);
    else if (!gStatusBar->messageFrames) gStatusBar->setText(nullptr, 0);
    return 1;
}

int GuiManager::onDisplayMode(i32 width, i32 height, i32 code) {
    // The mode code is compared along with the size, because two modes of equal size can still
    // need different settings.
    if (width == guiWidth && height == guiHeight && code == guiModeCode) return 1;
    guiModeCode = code;
    // A bank switch changes the live display settings that the video page shows.
    if (gConfigStore.live() && gConfigStore->onDisplayMode(code) && gVideoPage) gVideoPage->refresh();
    screenModeText(gVideoPage, code);
    // With only the code changed, the video page has been updated above and the windows need no
    // new layout.
    if (width == guiWidth && height == guiHeight) return 1;
    guiWidth = width;
    guiHeight = height;
    setSize(width, height);
    // Width goes in the low 16 bits and height above them: 640 by 480 is sent as 0x01E00280. The
    // list itself keeps the place of the walk, so a handler must not start another walk over it.
    for (ListNode *n = windows.first(); n; n = windows.next())
        sendMessage(asWidget(n), MSG_DISPLAY_MODE, width | height << 16, code);
    return 1;
}

int GuiManager::onLanguageChanged(i32 language) {
    for (ListNode *n = windows.first(); n; n = windows.next())
        sendMessage(asWidget(n), MSG_LANGUAGE_CHANGED, language, 0);
    return 1;
}

// Used while another screen lies over the menu: it takes no input and fades to 192 of 256, three
// quarters. Each call needs a matching undimMainMenu, which releases the hover and restores full
// opacity.
void GuiManager::dimMainMenu() {
    gMainMenu->holdHover();
    gMainMenu->disable();
    gMainMenu->fadeTo(192, 1, 24);
}

void GuiManager::undimMainMenu() {
    gMainMenu->releaseHover();
    gMainMenu->enable();
    gMainMenu->fadeTo(256, 1, 40);
}

// Opens or closes a screen by command; for most of them a nonzero argument opens and 0 closes.
// Unknown commands are ignored, and the result is 1 in every case.
int GuiManager::showScreen(int command, int argument) {
    if (!gMainMenu || !gCurrentView) return 1;
    switch (command) {
    case SCREEN_MAIN_MENU:
        if (argument) {
            enterTemporaryMode(&gDisplayState, 0);
            gMainMenu->open(0);
            // Reset to 0 so that the fade-in starts from fully clear, even if an earlier fade left
            // some opacity behind.
            gBackdrop->opacity = 0;
            gBackdrop->fadeIn(20);
            gCurrentView->setPaused(1);
            gStatusBar->menuOpen = 1;
            gStatusBar->open(0);
            gStatusBar->clearMessage();
        } else {
            // The view resumes when the menu has slid out.
            gMainMenu->close(0);
            gBackdrop->fadeOut(40);
            gStatusBar->menuOpen = 0;
            gStatusBar->close(0);
        }
        break;
    case SCREEN_CONFIG:
        if (argument) dimMainMenu(), gConfigTabBar->open(0);
        else undimMainMenu(), gConfigTabBar->close(0);
        break;
    case SCREEN_VIDEO_PAGE:
        if (argument == 1) {
            gVideoPage->open(1);
        } else if (argument == 3) {
            gVideoPage->open(3);
            // Argument 3 also pauses the game, which argument 1 doesn't. Closing the page doesn't
            // resume it.
            gCurrentView->setPaused(1);
        } else {
            gVideoPage->close(0);
        }
        break;
    case SCREEN_LOAD_STATE:
    case SCREEN_SAVE_STATE:
        if (argument == 1) {
            dimMainMenu();
            gStateScreen->open(command == SCREEN_SAVE_STATE ? 1 : 0);
        } else if (argument == 0) {
            undimMainMenu();
            gStateScreen->close(0);
        } else if (command == SCREEN_LOAD_STATE) {
            // For loading, an argument other than 0 or 1 enables the menu without undoing its
            // dimming and closes the state screen in mode 2. For saving, such an argument does
            // nothing.
            gMainMenu->enable();
            gStateScreen->close(2);
        }
        break;
    case SCREEN_ABOUT:
        // The about screen replaces the menu instead of lying over a dimmed one, so the menu
        // closes here and opens again afterwards.
        if (argument == 1) gMainMenu->close(1), gAboutScreen->open(0);
        else gMainMenu->open(0), gAboutScreen->close(0);
        break;
    // The argument is inverted: nonzero lets the game run and 0 pauses it.
    case SCREEN_PAUSE: gCurrentView->setPaused(argument ? 0 : 1); break;
    case SCREEN_BOOT_CD:
        if (argument) dimMainMenu(), gBootCdScreen->open(0);
        else undimMainMenu(), gBootCdScreen->close(0);
        break;
    default: break;
    }
    return 1;
}
