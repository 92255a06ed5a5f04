// What the screens reach of units that are not all built yet: the status
// bar's message line and the GUI host's display state.
// Each forwards to the unit when it exists and otherwise does the least.
#pragma once
#include "core/types.h"

// The status bar's message line (text 0 = the idle text, frames 0 = until replaced).
void statusBarSetText(const char *text, int frames);

// The GUI host's display state.
int displayModeCode();                         // the current display-mode code
int displaySetMode(int code, int width, int height);
int displayIsTemporaryMode();
void displayEnterTemporaryMode(int kind);
