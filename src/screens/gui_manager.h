// The GUI manager: the root of everything the user sees. It builds every
// screen once, switches them (showScreen), routes the display-mode and
// language messages and runs the GUI's own hotkeys.
//   gui_manager.cpp   build, showScreen, hotkeys, the root's frame and draw
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "core/types.h"
#include "screens/ui_text.h"

class EmulatorView;
class PcfxView;
struct HostEvent;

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

// GUI messages the root hands on.
enum : int {
    MSG_KEY_DOWN = 201,
    MSG_KEY_UP = 202,
};

// not yet built: GUI toolkit (Desktop base: window list, active window, timers, fonts)
class GuiManager : public HostObject {
public:
    GuiManager() = default;
    ~GuiManager();
    GuiManager(const GuiManager &) = delete;
    GuiManager &operator=(const GuiManager &) = delete;

    int build();
    void freeResources();
    int showScreen(int command, int argument);
    int runHotkey(int code, int value);
    int onDisplayMode(int width, int height, int code);

    // One GUI frame: the host's events to the windows, then their ticks.
    // 0 when a window's tick ends the run.
    int frame();
    void drawAll();
    // Hands one event from the host queue on; values out of range are dropped.
    void deliver(const HostEvent &event);

    int guiWidth = 0, guiHeight = 0, guiModeCode = 0;
    int menuOpen = 0;  // the main menu is shown: the view is paused under it
};

extern PcfxView *thePcfxView;
extern EmulatorView *currentView;

// The GUI root, null until the start-up creates it.
GuiManager *guiManager();
// The start-up's and the shut-down's calls for the root. 1 / 0.
int guiRootCreate();
void guiRootDestroy();
