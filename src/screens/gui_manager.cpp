#include "screens/gui_manager.h"

#include "config/config_store.h"
#include "core/app.h"
#include "core/host.h"
#include "input/input.h"
#include "screens/emulator_view.h"
#include "screens/screen_links.h"

PcfxView *thePcfxView;
EmulatorView *currentView;

namespace {

GuiManager *gRoot;

// Commands that may arrive from outside the core through the host queue.
constexpr int kLowestCommand = 100;
constexpr int kHighestCommand = 499;

}  // namespace

GuiManager::~GuiManager() { freeResources(); }

int GuiManager::build() {
    setUiLanguageFromSetting();
    // not yet built: GUI toolkit (fonts, glyph atlases, icon picture, and the
    // screens before the view: backdrop, status bar, main menu and the screens
    // of the boot-CD, state, configuration and about pages)
    thePcfxView = new PcfxView();
    if (!thePcfxView) return 0;
    currentView = thePcfxView;
    if (!thePcfxView->init()) return 0;
    // not yet built: question box
    return 1;
}

void GuiManager::freeResources() {
    delete thePcfxView;
    thePcfxView = nullptr;
    currentView = nullptr;
}

int GuiManager::showScreen(int command, int argument) {
    if (!currentView) return 1;
    switch (command) {
    case SCREEN_MAIN_MENU:
        // not yet built: main menu, backdrop, status bar (their opening and closing)
        if (argument) {
            displayEnterTemporaryMode(0);
            currentView->setPaused(1);
            menuOpen = 1;
        } else {
            menuOpen = 0;
            currentView->setPaused(0);
        }
        break;
    case SCREEN_VIDEO_PAGE:
        // not yet built: video configuration page
        if (argument == 3) currentView->setPaused(1);
        break;
    case SCREEN_PAUSE:
        currentView->setPaused(argument ? 0 : 1);
        break;
    default:
        // not yet built: configuration, state, about and boot-CD screens
        break;
    }
    return 1;
}

int GuiManager::runHotkey(int code, int value) {
    (void)value;
    // not yet built: the GUI hotkeys (sound, gamma, overlays, keyboard layout, display)
    return code == 101 ? 1 : 0;
}

int GuiManager::onDisplayMode(int width, int height, int code) {
    if (width == guiWidth && height == guiHeight && code == guiModeCode) return 1;
    guiModeCode = code;
    if (gConfigStore.live()) gConfigStore->onDisplayMode(width, height, code);
    if (width == guiWidth && height == guiHeight) return 1;
    guiWidth = width;
    guiHeight = height;
    if (currentView) currentView->onDisplayMode(width, height, code);
    return 1;
}

void GuiManager::deliver(const HostEvent &event) {
    EmulatorView *view = currentView;
    if (!view) return;
    switch (event.code) {
    case MSG_KEY_DOWN:
        if (event.a >= 0 && event.a < 256) view->onKeyDown(static_cast<int>(event.a));
        break;
    case MSG_COMMAND:
        if (event.a < kLowestCommand || event.a > kHighestCommand) break;
        if (!view->onCommand(static_cast<int>(event.a), static_cast<int>(event.b)))
            runHotkey(static_cast<int>(event.a), static_cast<int>(event.b));
        break;
    case MSG_PAD_BUTTONS:
        // Only the core's own words are read; another address is not followed.
        if (event.a == reinterpret_cast<intptr_t>(corePadWords())) view->onMessage(MSG_PAD_BUTTONS, event.a, event.b);
        break;
    default:
        break;
    }
}

int GuiManager::frame() {
    HostEvent event;
    while (hostPollEvent(&event)) deliver(event);
    return currentView ? currentView->tick() : 1;
}

void GuiManager::drawAll() {
    if (currentView) currentView->draw(0, 0, 256);
}

GuiManager *guiManager() { return gRoot; }

int guiRootCreate() {
    gRoot = new GuiManager();
    if (!gRoot) return 0;
    if (!gRoot->build()) return 0;
    gRoot->onDisplayMode(640, 480, DISPLAY_WINDOW);
    return 1;
}

void guiRootDestroy() {
    delete gRoot;
    gRoot = nullptr;
}
