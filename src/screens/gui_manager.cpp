#include "screens/gui_manager.h"

int GuiManager::showScreen(int command, int argument) {
    (void)command, (void)argument;
    return 1;  // not yet built: menus and screens (GuiManager::showScreen)
}

GuiManager *guiManager() {
    return nullptr;  // not yet built: GUI host (the GUI root)
}
