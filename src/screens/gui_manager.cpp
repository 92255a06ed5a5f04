#include "screens/gui_manager.h"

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

GuiManager *guiManager() { return gManager; }
