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

Backdrop *theBackdrop;
StatusBar *theStatusBar;
MainMenu *theMainMenu;
BootCdScreen *theBootCdScreen;
StateScreen *theStateScreen;
ConfigTabBar *theConfigTabBar;
PadPanel *thePadPanel;
VideoConfigPage *theVideoPage;
AudioConfigPage *theAudioPage;
KeyboardConfigPage *theKeyboardPage;
GamepadConfigPage *theGamepadPage;
FxOptionsPage *theFxOptionsPage;
GuiOptionsPage *theGuiOptionsPage;
AboutScreen *theAboutScreen;
PcfxView *thePcfxView;
EmulatorView *currentView;
QuestionBox *theQuestionBox;

namespace {

GuiManager *gManager;

// The six fonts: face "arial", characters 32 to 127, each on its band of an atlas.
struct FontRow {
    i32 height, flagA, flagB, atlas, row;
};
const FontRow kFontRows[] = {
    {9, 0, 0, 0, 0}, {11, 0, 0, 0, 64}, {12, 0, 0, 0, 128}, {13, 1, 1, 1, 0}, {13, 1, 0, 1, 128},
};
const FontRow kBitmapFontRow = {13, 0, 0, 2, 0};

// Inline icons {left, top, right, bottom, width, height} of the icon picture.
const i32 kIcons[3][6] = {{0, 72, 8, 80, 8, 8}, {0, 88, 7, 102, 7, 14}, {0, 117, 11, 128, 11, 11}};

template <typename T>
void deleteScreen(T *&screen) {
    delete screen;
    screen = nullptr;
}

}  // namespace

GuiManager::GuiManager(Widget *ownerWidget) : Desktop(ownerWidget) { gManager = this; }

GuiManager::~GuiManager() {
    GuiManager::freeResources();
    if (gManager == this) gManager = nullptr;
}

GuiManager *guiManager() { return gManager; }

void registerScreens() {
    guiSetDefaultRootFactory([]() -> Desktop * { return new GuiManager(nullptr); });
    // Widgets and controls that hold texts by id fetch them from the interface texts.
    guiSetTextLookup(static_cast<const char *(*)(int)>(uiText));
}

int GuiManager::loadIconPicture() {
    return iconPicture->create(128, 128, SURFACE_RGBA) &&
           iconPicture->loadImage(nullptr, kIconPicturePng, kIconPicturePngSize, kImageColourKey, 0, nullptr, nullptr);
}

int GuiManager::build() {
    if (!Desktop::createResources()) return 0;
    setUiLanguageFromSetting();
    for (Surface *&atlas : glyphAtlases)
        if (!(atlas = new Surface())) return 0;
    for (Font *&font : fonts)
        if (!(font = new Font())) return 0;
    if (!(bitmapFont = new BitmapFont())) return 0;
    for (Surface *atlas : glyphAtlases)
        if (!atlas->create(kFontAtlasSize, kFontAtlasSize, SURFACE_ALPHA)) return 0;
    for (int i = 0; i < 5; ++i)
        if (!fonts[i]->useAtlas(glyphAtlases[kFontRows[i].atlas], kFontRows[i].row)) return 0;
    if (!bitmapFont->useAtlas(glyphAtlases[kBitmapFontRow.atlas], kBitmapFontRow.row)) return 0;
    for (int i = 0; i < 5; ++i) {
        const FontRow &r = kFontRows[i];
        if (!fonts[i]->create("arial", r.height, r.flagA, r.flagB, 32, 127)) return 0;
    }
    if (!bitmapFont->create("arial", kBitmapFontRow.height, 0, 0, 32, 127)) return 0;
    u8 katakana[65];
    for (int i = 0; i < 64; ++i) katakana[i] = static_cast<u8>(0xA0 + i);
    katakana[64] = 0;
    if (!bitmapFont->addGlyphs(katakana)) return 0;
    for (Font *font : fonts) font->setAtlasFilter(0);
    bitmapFont->setAtlasFilter(0);
    if (!(iconPicture = new Surface()) || !loadIconPicture()) return 0;
    if (!buildScreens()) return 0;
    currentView = thePcfxView;
    return 1;
}

// Every screen once, its pointer kept before its own build runs, then all
// placed on the desktop: among equal z the list keeps this order.
int GuiManager::buildScreens() {
    if (!(theBackdrop = new Backdrop(this)) || !theBackdrop->build()) return 0;
    if (!(theStatusBar = new StatusBar(this)) || !theStatusBar->build()) return 0;
    if (!(theMainMenu = new MainMenu(this)) || !theMainMenu->build()) return 0;
    if (!(theGamepadPage = new GamepadConfigPage(this)) || !theGamepadPage->build()) return 0;
    if (!(theKeyboardPage = new KeyboardConfigPage(this)) || !theKeyboardPage->build()) return 0;
    if (!(theBootCdScreen = new BootCdScreen(this)) || !theBootCdScreen->build()) return 0;
    if (!(theStateScreen = new StateScreen(this)) || !theStateScreen->build()) return 0;
    if (!(theConfigTabBar = new ConfigTabBar(this)) || !theConfigTabBar->build()) return 0;
    if (!(thePadPanel = new PadPanel(this)) || !thePadPanel->build()) return 0;
    if (!(theVideoPage = new VideoConfigPage(this)) || !theVideoPage->build()) return 0;
    if (!(theAudioPage = new AudioConfigPage(this)) || !theAudioPage->build()) return 0;
    if (!(theFxOptionsPage = new FxOptionsPage(this)) || !theFxOptionsPage->build()) return 0;
    if (!(theGuiOptionsPage = new GuiOptionsPage(this)) || !theGuiOptionsPage->build()) return 0;
    if (!(theAboutScreen = new AboutScreen(this)) || !theAboutScreen->build()) return 0;
    if (!(thePcfxView = new PcfxView(this)) || !thePcfxView->init()) return 0;
    if (!(theQuestionBox = new QuestionBox(this)) || !theQuestionBox->build()) return 0;

    addWindowSized(thePcfxView, 0, 0, 640, 480, 0);
    addWindowSized(theBackdrop, 0, 0, 640, 480, 10);
    addWindow(theMainMenu, -160, 60, 20);
    for (Screen *s : std::initializer_list<Screen *>{theBootCdScreen, theStateScreen, theAboutScreen, theConfigTabBar,
                                                     theKeyboardPage, theGamepadPage, thePadPanel})
        addWindow(s, 2048, 0, 30);
    for (Screen *s : std::initializer_list<Screen *>{theAudioPage, theVideoPage, theFxOptionsPage, theGuiOptionsPage})
        addWindow(s, 2048, 0, 40);
    addWindow(theStatusBar, 0, 480, 40);
    addWindow(theQuestionBox, 0, 0, 50);
    return 1;
}

void GuiManager::freeResources() {
    unlinkChildren(&windows, this);
    activeWindow = nullptr;
    deleteScreen(theQuestionBox);
    deleteScreen(theStatusBar);
    deleteScreen(theGuiOptionsPage);
    deleteScreen(theFxOptionsPage);
    deleteScreen(theAudioPage);
    deleteScreen(theVideoPage);
    deleteScreen(theGamepadPage);
    deleteScreen(theKeyboardPage);
    deleteScreen(thePadPanel);
    deleteScreen(theConfigTabBar);
    deleteScreen(theAboutScreen);
    deleteScreen(theStateScreen);
    deleteScreen(theBootCdScreen);
    deleteScreen(theMainMenu);
    deleteScreen(theBackdrop);
    deleteScreen(thePcfxView);
    currentView = nullptr;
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

int GuiManager::getFont(Font **out, i32 kind, i32 size) {
    int language = gConfigStore.live() ? gConfigStore->language.value : 0;
    Font *font = nullptr;
    if (kind == FONT_TEXT || kind == FONT_TEXT_LATIN) {
        if (kind == FONT_TEXT && language == 2) font = bitmapFont;
        else font = size == FONT_SIZE_SMALL ? fonts[0] : size == FONT_SIZE_LARGE ? fonts[2] : fonts[1];
    } else if (kind == FONT_HEADING || kind == FONT_LIST) {
        Font *plain = fonts[kind == FONT_HEADING ? 3 : 4];
        if (!plain) {
            if (out) *out = nullptr;
            return 0;
        }
        if (language < 0 || language > 2) return 1;
        font = language == 2 ? bitmapFont : plain;
    }
    if (out) *out = font;
    return font ? 1 : 0;
}

int GuiManager::getIcon(Surface **picture, i32 *rect, i32 icon) {
    if (picture) *picture = iconPicture;
    if (rect && icon >= 0 && icon <= 2)
        for (int i = 0; i < 6; ++i) rect[i] = kIcons[icon][i];
    return 1;
}

int GuiManager::onMessage(u32 msg, intptr_t a, intptr_t b) {
    if (msg >= MSG_WINDOW_ENABLED && msg <= MSG_WINDOW_HIDDEN) {
        updateActiveWindow();
        return 1;
    }
    return Desktop::onMessage(msg, a, b);
}

int GuiManager::onHint(const char *text) {
    if (!theStatusBar) return 1;
    if (text) theStatusBar->setText(text, 0);
    else if (!theStatusBar->messageFrames) theStatusBar->setText(nullptr, 0);
    return 1;
}

int GuiManager::onDisplayMode(i32 width, i32 height, i32 code) {
    if (width == guiWidth && height == guiHeight && code == guiModeCode) return 1;
    guiModeCode = code;
    // A bank switch changes the live display settings that the video page shows.
    if (gConfigStore.live() && gConfigStore->onDisplayMode(code) && theVideoPage) theVideoPage->refresh();
    screenModeText(theVideoPage, code);
    if (width == guiWidth && height == guiHeight) return 1;
    guiWidth = width;
    guiHeight = height;
    setSize(width, height);
    for (ListNode *n = windows.first(); n; n = windows.next())
        sendMessage(asWidget(n), MSG_DISPLAY_MODE, width | height << 16, code);
    return 1;
}

int GuiManager::onLanguageChanged(i32 language) {
    for (ListNode *n = windows.first(); n; n = windows.next())
        sendMessage(asWidget(n), MSG_LANGUAGE_CHANGED, language, 0);
    return 1;
}

void GuiManager::dimMainMenu() {
    theMainMenu->holdHover();
    theMainMenu->disable();
    theMainMenu->fadeTo(192, 1, 24);
}

void GuiManager::undimMainMenu() {
    theMainMenu->releaseHover();
    theMainMenu->enable();
    theMainMenu->fadeTo(256, 1, 40);
}

int GuiManager::showScreen(int command, int argument) {
    if (!theMainMenu || !currentView) return 1;
    switch (command) {
    case SCREEN_MAIN_MENU:
        if (argument) {
            enterTemporaryMode(&gDisplayState, 0);
            theMainMenu->open(0);
            theBackdrop->opacity = 0;
            theBackdrop->fadeIn(20);
            currentView->setPaused(1);
            theStatusBar->menuOpen = 1;
            theStatusBar->open(0);
            theStatusBar->clearMessage();
        } else {
            // The view resumes when the menu has slid out.
            theMainMenu->close(0);
            theBackdrop->fadeOut(40);
            theStatusBar->menuOpen = 0;
            theStatusBar->close(0);
        }
        break;
    case SCREEN_CONFIG:
        if (argument) dimMainMenu(), theConfigTabBar->open(0);
        else undimMainMenu(), theConfigTabBar->close(0);
        break;
    case SCREEN_VIDEO_PAGE:
        if (argument == 1) {
            theVideoPage->open(1);
        } else if (argument == 3) {
            theVideoPage->open(3);
            currentView->setPaused(1);
        } else {
            theVideoPage->close(0);
        }
        break;
    case SCREEN_LOAD_STATE:
    case SCREEN_SAVE_STATE:
        if (argument == 1) {
            dimMainMenu();
            theStateScreen->open(command == SCREEN_SAVE_STATE ? 1 : 0);
        } else if (argument == 0) {
            undimMainMenu();
            theStateScreen->close(0);
        } else if (command == SCREEN_LOAD_STATE) {
            theMainMenu->enable();
            theStateScreen->close(2);
        }
        break;
    case SCREEN_ABOUT:
        if (argument == 1) theMainMenu->close(1), theAboutScreen->open(0);
        else theMainMenu->open(0), theAboutScreen->close(0);
        break;
    case SCREEN_PAUSE: currentView->setPaused(argument ? 0 : 1); break;
    case SCREEN_BOOT_CD:
        if (argument) dimMainMenu(), theBootCdScreen->open(0);
        else undimMainMenu(), theBootCdScreen->close(0);
        break;
    default: break;
    }
    return 1;
}
