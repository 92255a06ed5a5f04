// The full-screen modes pcfx offers: the display's own modes as SDL lists them.
#pragma once
#include <SDL.h>

#include <vector>

#include "core/host_types.h"

namespace sdlhost {

// Bits per pixel the core is told for an SDL pixel format: 32 for four-byte
// formats, 16 for two-byte ones, 0 for anything else (not offered).
int modeDepth(Uint32 format);

// Index 0 is the desktop's own size (the mode the core falls back to), then
// every other size from small to large, each size and depth once.
std::vector<DisplayMode> buildModeList(const SDL_DisplayMode *modes, int count, const SDL_DisplayMode &desktop);

}  // namespace sdlhost
