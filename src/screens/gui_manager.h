// The calls of the menus and screens that the core's start-up makes.
#pragma once
#include "core/types.h"
#include "screens/ui_text.h"

class GuiManager {
public:
    int showScreen(int command, int argument);
};

// The GUI root, NULL until the GUI host creates it.
GuiManager *guiManager();
