// The pcfx window: one SDL window and renderer, one streaming texture that
// shows each frame the software renderer finished, the display-mode slots
// and the pointer mapping between the window and the core's screen.
#pragma once
#include <string>

#include "core/host_services.h"

namespace sdlhost {

// Reads the display's modes and makes the (hidden) window; false with a
// message naming SDL_GetError. SDL's video must be initialised.
bool displayStart(bool vsync, std::string *error);
void displayStop();
// Slots 100-102, 109, 110, 134 and 139; the software renderer keeps the rest.
void displayFill(HostServices &table);

// Window pixel to the core's screen pixel (clamped into the screen).
void windowToScreen(int x, int y, int *screenX, int *screenY);
bool windowFocused();
unsigned windowId();

struct PresentStats {
    long presents = 0;     // frames shown
    double recentFps = 0;  // over the last (up to) 600 shown frames
    int recentFrames = 0;  // how many frames recentFps spans
};
PresentStats presentStats();

}  // namespace sdlhost
