/*
 * Turns SDL's events into core messages, key states, controller changes and stop requests.
 * eventsFill puts keepRunning in front of the host's own function, so each time the core asks
 * whether to go on, the waiting events are handled first, then the controllers, and the host's
 * answer is passed back. Losing the focus also pauses a running game until it returns.
 */
#include "sdl/sdl_events.h"

#include "linux_host.h"
#include "sdl/sdl_display.h"
#include "sdl/sdl_keys.h"
#include "sdl/sdl_pads.h"

namespace sdlhost {
namespace {

int (*gKeepRunning)() = nullptr;
void (*gPost)(u32, intptr_t, intptr_t, intptr_t) = nullptr;
bool gFocusPaused = false;  // we paused the game when the window lost the focus

void post(u32 code, intptr_t a, intptr_t b) {
    if (gPost) gPost(code, a, b, 0);
}

void postPointer(u32 code, int x, int y) {
    int sx = 0, sy = 0;
    windowToScreen(x, y, &sx, &sy);
    post(code, sx, sy);
}

// The core tells the host when it pauses (a menu opened); only a running
// game is paused here, and only a pause of ours is undone.
void focusChanged(bool gained) {
    bool paused = linuxHostPauseNotes().paused;
    if (!gained) {
        // The releases of held keys would go to another window, so the keys are let go here.
        keysReleaseAll();
        if (!paused) {
            post(MSG_COMMAND, CMD_PAUSE, 0);
            gFocusPaused = true;
        }
        return;
    }
    // CMD_PAUSE serves for pausing and for resuming, so it is sent only while the game is still
    // paused; otherwise it would stop a game that had been resumed meanwhile.
    if (gFocusPaused && paused) post(MSG_COMMAND, CMD_PAUSE, 0);
    gFocusPaused = false;
}

void windowEvent(const SDL_WindowEvent &w) {
    if (w.windowID != windowId()) return;
    switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE: linuxHostRequestStop(); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: focusChanged(false); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: focusChanged(true); break;
    default: break;
    }
}

int keepRunning() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
    padsFrame();
    // Without a wrapped function the answer is 0.
    return gKeepRunning ? gKeepRunning() : 0;
}

}  // namespace

void handleEvent(const SDL_Event &event) {
    switch (event.type) {
    case SDL_QUIT: linuxHostRequestStop(); break;
    case SDL_WINDOWEVENT: windowEvent(event.window); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeat is dropped, so a held key is set once.
        if (!event.key.repeat) keySet(event.key.keysym.scancode, event.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEMOTION: postPointer(MSG_POINTER_MOVE, event.motion.x, event.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) postPointer(MSG_BUTTON_DOWN, event.button.x, event.button.y);
        break;
    case SDL_MOUSEBUTTONUP:
        // The toolkit turns a release inside the pressed widget into its click.
        if (event.button.button == SDL_BUTTON_LEFT) postPointer(MSG_BUTTON_UP, event.button.x, event.button.y);
        break;
    case SDL_MOUSEWHEEL: {
        // Flipped scrolling is turned back to the usual sign. Each notch counts 120, so two give
        // 240; a purely sideways scroll gives 0 and posts nothing.
        int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (notches) post(MSG_WHEEL, notches * 120, 0);
        break;
    }
    // SDL's which is a device index when a controller is added but an instance id when it is
    // removed, so the two numbers must not be compared.
    case SDL_CONTROLLERDEVICEADDED: padsAdded(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: padsRemoved(event.cdevice.which); break;
    default: break;
    }
}

// The old function is saved before keepRunning replaces it; a second call on the same table would
// make keepRunning call itself.
void eventsFill(HostServices &table) {
    gKeepRunning = table.hostKeepRunning;
    gPost = table.hostPostEvent;
    table.hostKeepRunning = keepRunning;
}

// Forgets a pause left over from before, so that the next focus gain does not undo a pause it did
// not cause.
void eventsReset() { gFocusPaused = false; }

}  // namespace sdlhost
