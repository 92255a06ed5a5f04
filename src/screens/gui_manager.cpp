#include "screens/gui_manager.h"

#include "config/config_store.h"

namespace {
GuiManager *gManager;
}

GuiManager::GuiManager(Widget *ownerWidget) : Desktop(ownerWidget) { gManager = this; }

GuiManager::~GuiManager() {
    if (gManager == this) gManager = nullptr;
}

int GuiManager::showScreen(int command, int argument) {
    (void)command, (void)argument;
    return 1;  // not yet built: menus and screens (GuiManager::showScreen)
}

// The settings keep a bank of the live display settings per kind of display.
int GuiManager::onDisplayMode(i32 width, i32 height, i32 code) {
    if (gConfigStore.live()) sendMessage(gConfigStore.get(), MSG_DISPLAY_MODE, width | height << 16, code);
    return 1;  // not yet built: menus and screens (every window lays itself out again)
}

GuiManager *guiManager() { return gManager; }
