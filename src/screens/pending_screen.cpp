#include "screens/pending_screen.h"

#include "screens/gui_manager.h"

// not yet built: each screen named here (its Part's screen replaces it)
PendingScreen::PendingScreen(Widget *ownerWidget, const char *screenName, int command)
    : Screen(ownerWidget), name(screenName), closeCommand(command) {
    disable();
    hide();
}

int PendingScreen::onCommand(i32 code, i32 value) {
    (void)value;
    if (code != CMD_NAV_BACK && code != CMD_MAIN_MENU) return 0;
    if (GuiManager *manager = guiManager()) {
        if (closeCommand) manager->showScreen(closeCommand, 0);
        else close(0);
    }
    return 1;
}
