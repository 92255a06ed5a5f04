#include "screens/gui_manager.h"

namespace {
int gLanguage;
GuiManager *gManager;
}

void setUiLanguage(int language) {
    gLanguage = language;
    // not yet built: interface texts (select the text table: 2 Japanese, 1 French, else English)
}

int uiLanguage() { return gLanguage; }

GuiManager::GuiManager(Widget *ownerWidget) : Desktop(ownerWidget) { gManager = this; }

GuiManager::~GuiManager() {
    if (gManager == this) gManager = nullptr;
}

int GuiManager::showScreen(int command, int argument) {
    (void)command, (void)argument;
    return 1;  // not yet built: menus and screens (GuiManager::showScreen)
}

GuiManager *guiManager() { return gManager; }
