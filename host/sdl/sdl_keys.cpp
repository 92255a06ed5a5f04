/*
 * Passes key changes within the host's scancode range on to the host and remembers which keys are
 * down, so that they can be released together.
 */
#include "sdl/sdl_keys.h"

#include <bitset>

#include "linux_host.h"

namespace sdlhost {
namespace {
std::bitset<256> gHeld;  // main thread only
long gPressed = 0;
}

int hostScancode(SDL_Scancode scancode) {
    int code = static_cast<int>(scancode);
    return code > 0 && code < 256 ? code : 0;
}

void keySet(SDL_Scancode scancode, bool down) {
    int code = hostScancode(scancode);
    if (!code) return;
    // A repeated down of a held key is passed on but not counted.
    if (down && !gHeld[code]) ++gPressed;
    gHeld[code] = down;
    linuxHostSetKey(code, down);
}

void keysReleaseAll() {
    for (int code = 1; code < 256; ++code)
        if (gHeld[code]) linuxHostSetKey(code, false);
    gHeld.reset();
}

long keysPressed() { return gPressed; }

}  // namespace sdlhost
