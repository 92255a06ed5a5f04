// The keyboard: SDL scancodes are USB HID usage ids, the host's own key
// numbering (host/input/scancodes.h), so they pass through unchanged.
#pragma once
#include <SDL.h>

namespace sdlhost {

// The host scancode of an SDL key, or 0 for a key outside the host's 256.
int hostScancode(SDL_Scancode scancode);

// Key state for the core; held keys are remembered so that focus loss can
// release them all.
void keySet(SDL_Scancode scancode, bool down);
void keysReleaseAll();
long keysPressed();  // key presses that reached the host so far

}  // namespace sdlhost
