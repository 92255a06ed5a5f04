// The calls of the menus and screens that the core's start-up makes.
#pragma once
#include "core/types.h"
#include "gui/widgets/desktop.h"
#include "screens/ui_text.h"

// The GUI root.
// not yet built: menus and screens (fonts, icons and every screen; until
// then the root is a bare desktop that builds only the skin)
class GuiManager : public Desktop {
public:
    explicit GuiManager(Widget *owner);
    ~GuiManager() override;
    int showScreen(int command, int argument);
};

// The GUI root, NULL until the GUI host creates it.
GuiManager *guiManager();
