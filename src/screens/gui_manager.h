// The GUI manager: the GUI root. It makes the fonts and the icon picture,
// builds every screen once in a fixed order, switches them (showScreen),
// routes the display-mode and language messages and runs the GUI's own
// hotkeys.
//   build, fonts, icons, showScreen, message routing   gui_manager.cpp
//   registerScreens                                    gui_manager.cpp
//   the GUI hotkeys (runHotkey)                        gui_hotkeys.cpp
#pragma once
#include "core/types.h"
#include "gui/widgets/desktop.h"
#include "screens/ui_text.h"

class BitmapFont;
class Font;
class Surface;
class EmulatorView;
class PcfxView;
class Backdrop;
class StatusBar;
class MainMenu;
class QuestionBox;
class GamepadConfigPage;
class BootCdScreen;
class StateScreen;
class AboutScreen;
class ConfigTabBar;
class PadPanel;
class AudioConfigPage;
class VideoConfigPage;
class FxOptionsPage;
class GuiOptionsPage;
class KeyboardConfigPage;

// Commands of GuiManager::showScreen.
enum ScreenCommand : int {
    SCREEN_MAIN_MENU = 1,
    SCREEN_CONFIG = 3,
    SCREEN_VIDEO_PAGE = 5,
    SCREEN_LOAD_STATE = 6,
    SCREEN_SAVE_STATE = 7,
    SCREEN_ABOUT = 8,
    SCREEN_PAUSE = 9,
    SCREEN_BOOT_CD = 10,
};

// Commands that only the host queue brings.
enum : i32 {
    CMD_BOOT_SCREEN_NOP = 401,
    CMD_TOGGLE_FULLSCREEN = 403,
    CMD_EJECT_CD = 405,
    CMD_SET_CD_SPEED = 406,
};

class GuiManager : public Desktop {
public:
    explicit GuiManager(Widget *owner);
    ~GuiManager() override;

    int getFont(Font **out, i32 kind, i32 size) override;
    int onMessage(u32 msg, intptr_t a, intptr_t b) override;
    int onCommand(i32 code, i32 value) override { return runHotkey(code, value); }
    int onHint(const char *text) override;
    int onDisplayMode(i32 width, i32 height, i32 code) override;
    int onLanguageChanged(i32 language) override;
    int createResources() override { return build(); }
    void freeResources() override;
    int getIcon(Surface **picture, i32 *rect, i32 icon) override;

    int build();
    int showScreen(int command, int argument);
    int runHotkey(int code, int value);
    int loadIconPicture();

    Surface *iconPicture = nullptr;
    Surface *glyphAtlases[3] = {};
    Font *fonts[5] = {};
    BitmapFont *bitmapFont = nullptr;
    i32 guiWidth = 0, guiHeight = 0, guiModeCode = 0;

private:
    void dimMainMenu();
    void undimMainMenu();
    int buildScreens();
};

// The screen instances, each built once by GuiManager::build.
extern Backdrop *gBackdrop;
extern StatusBar *gStatusBar;
extern MainMenu *gMainMenu;
extern BootCdScreen *gBootCdScreen;
extern StateScreen *gStateScreen;
extern ConfigTabBar *gConfigTabBar;
extern PadPanel *gPadPanel;
extern VideoConfigPage *gVideoPage;
extern AudioConfigPage *gAudioPage;
extern KeyboardConfigPage *gKeyboardPage;
extern GamepadConfigPage *gGamepadPage;
extern FxOptionsPage *gFxOptionsPage;
extern GuiOptionsPage *gGuiOptionsPage;
extern AboutScreen *gAboutScreen;
extern PcfxView *gPcfxView;
extern EmulatorView *gCurrentView;
extern QuestionBox *gQuestionBox;

// The GUI root, null until the GUI host creates it.
GuiManager *guiManager();

// What the floors below call up for, installed at start-up (and by tests
// that build the screens): the GUI manager as the GUI host's root and the
// interface texts as the texts by id.
void registerScreens();
