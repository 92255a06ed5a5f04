// The screens that are not built yet, each as the least the GUI manager
// needs: a closed window that opens and closes, and leaves by BACK or the
// MAIN MENU hotkey through the command that closes it.
#pragma once
#include "gui/widgets/screen.h"

class PendingScreen : public Screen {
public:
    PendingScreen(Widget *owner, const char *name, int closeCommand);
    int onCommand(i32 code, i32 value) override;

    const char *name;   // which screen this stands for
    int closeCommand;   // the ScreenCommand that closes it, 0 for none
    i32 openMode = 0;
};
