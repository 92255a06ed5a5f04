// Display-mode switching and the temporary modes of the menus.
#include "config/config_store.h"
#include "core/host.h"
#include "core/log.h"
#include "gui/gui_host.h"
#include "gui/widgets/desktop.h"

namespace {

// The size in force while a menu mode is active. DisplayState keeps the regular size meanwhile,
// and leaveTemporaryMode compares the two to see whether a switch back is needed.
struct TemporaryMode {
    i32 active;
    i32 kind;
    i32 width, height;
};

TemporaryMode gTemporary;

// The bits under 0xF00 pick the mode family; for fullscreen the low byte is the index into the
// host's mode list.
bool isFullscreenCode(i32 code) { return (code & 0xF00) == DISPLAY_FULLSCREEN_BASE; }

// The member pointer lets one helper serve different integer settings. Without a live store the
// write is skipped, and the readers below give 0.
void setSetting(IntSetting ConfigStore::*member, i32 value) {
    if (gConfigStore.live()) ((*gConfigStore).*member).set(value);
}

i32 liveSetting(IntSetting ConfigStore::*member) { return gConfigStore.live() ? ((*gConfigStore).*member).value : 0; }

i32 listValue(IntListSetting ConfigStore::*member, u32 index) {
    return gConfigStore.live() ? ((*gConfigStore).*member).valueAt(index) : 0;
}

// The size the menus need for a code and a current size: 1 and the new
// size, or 0 to keep the current one.
int menuSize(const DisplayState *state, i32 code, i32 w, i32 h, i32 *outW, i32 *outH) {
    i32 gw = state->guiWidth, gh = state->guiHeight;
    // Kind 1 accepts a current size that covers the GUI area in both directions, before any
    // setting is looked at.
    if (gTemporary.kind == 1 && w >= gw && h >= gh) return 0;
    i32 tw = gw, th = gh;
    bool fullscreen = isFullscreenCode(code);
    if (fullscreen) {
        if (liveSetting(&ConfigStore::custom_resolution)) {
            i32 rw = listValue(&ConfigStore::res_gui, 0), rh = listValue(&ConfigStore::res_gui, 1);
            // The configured size replaces the GUI size only if it is at least as large both ways.
            if (gw <= rw && gh <= rh) tw = rw, th = rh;
        }
    } else {
        bool window = code == DISPLAY_WINDOW || code == DISPLAY_WINDOW_DESKTOP;
        // Entry 0 of the pair belongs to the two window codes, entry 1 to the remaining
        // non-fullscreen codes.
        i32 ratio = listValue(&ConfigStore::screen_ratio_pair, window ? 0 : 1);
        if (ratio == 1) tw = 598, th = 448;
        else if (ratio == 2) tw = 672, th = 448;
        else if (w >= gw && h >= gh) tw = w, th = h;
        else tw = 640, th = 480;
    }
    if (w >= tw && h >= th) return 0;
    *outW = fullscreen ? 640 : tw;
    *outH = fullscreen ? 480 : th;
    return 1;
}

// Packs the width into the low 16 bits and the height into the high 16, as guiCreateRoot does for
// its first message.
void tellRoot(i32 w, i32 h, i32 code) {
    if (Desktop *root = guiRoot())
        sendMessage(root, MSG_DISPLAY_MODE, static_cast<u32>(w) | static_cast<u32>(h) << 16, code);
}

}  // namespace

// Only forgets the temporary mode; the host is not asked to switch back.
void resetTemporaryMode() { gTemporary = {}; }

int isTemporaryMode() { return gTemporary.active; }

// The settings and the display-mode message follow only a mode the host
// accepted, so a refused mode leaves everything as it was.
int setDisplayMode(DisplayState *state, i32 code, i32 width, i32 height) {
    i32 depth = 32, refresh = 0, fullscreen = 0;
    i32 vsync = liveSetting(&ConfigStore::vsync);
    i32 windowed = 1, desktop = 0;
    if (isFullscreenCode(code)) {
        const DisplayMode *mode = nullptr;
        // A fullscreen size comes from the host's list and overrides the caller's width and
        // height. An index the host does not know falls back to 640x480 at 32 bits.
        if (hostGetDisplayMode(code & 0xFF, &mode) && mode) {
            width = static_cast<i32>(mode->width);
            height = static_cast<i32>(mode->height);
            depth = static_cast<i32>(mode->depth);
        } else {
            width = 640, height = 480;
        }
        windowed = 0;
        refresh = 60;
        fullscreen = 1;
    } else if ((code & 0xFF0) == DISPLAY_WINDOW) {
        if (code == DISPLAY_WINDOW_DESKTOP) {
            hostGetDesktopSize(&width, &height, nullptr);
        } else if (code == DISPLAY_WINDOW) {
            // A zero in either dimension asks for the last plain window size; if that is unset
            // too, 640x480 follows below.
            if (!width || !height) width = state->lastWindowedWidth, height = state->lastWindowedHeight;
        } else {
            return 0;
        }
        if (!width || !height) width = 640, height = 480;
    } else if (code == DISPLAY_DESKTOP) {
        hostGetDesktopSize(&width, &height, nullptr);
        desktop = 1;
    } else {
        return 0;
    }
    // A mode chosen while a menu mode is active must still be large enough for the menus.
    if (gTemporary.active) {
        i32 mw = 0, mh = 0;
        if (menuSize(state, code, width, height, &mw, &mh)) width = mw, height = mh;
    }
    if (!hostSetDisplayMode(width, height, depth, refresh, code, fullscreen, vsync)) return 0;
    setSetting(&ConfigStore::windowed, windowed);
    setSetting(&ConfigStore::desktop, desktop);
    tellRoot(width, height, code);
    state->width = width;
    state->height = height;
    state->depth = depth;
    state->refresh = refresh;
    state->code = code;
    state->fullscreen = fullscreen;
    state->vsync = vsync;
    state->modeCode = code;
    if (fullscreen) {
        state->lastFullscreenCode = code;
        setSetting(&ConfigStore::screen_width, width);
        setSetting(&ConfigStore::screen_height, height);
        setSetting(&ConfigStore::screen_depth, depth);
    } else {
        state->lastWindowedCode = code;
        // Only the plain window code updates the remembered size. The other codes here take the
        // desktop's size, which would overwrite the one to return to.
        if (code == DISPLAY_WINDOW) state->lastWindowedWidth = width, state->lastWindowedHeight = height;
    }
    return 1;
}

int enterTemporaryMode(DisplayState *state, i32 kind) {
    if (gTemporary.active) return 1;
    gTemporary.active = 1;
    // Must be set before menuSize, which reads the kind. A nested call returned above, so the
    // first kind stays in effect.
    gTemporary.kind = kind;
    i32 w = state->width, h = state->height;
    if (!menuSize(state, state->code, state->width, state->height, &w, &h)) {
        // Storing the unchanged size lets leaveTemporaryMode see that no host switch is needed.
        gTemporary.width = state->width;
        gTemporary.height = state->height;
        return 1;
    }
    gTemporary.width = w;
    gTemporary.height = h;
    // The state is deliberately not updated: it still holds the mode to go back to. With a 320x240
    // fullscreen state, the menus run at 640x480 and leaving restores 320x240.
    tellRoot(w, h, state->code);
    return hostSetDisplayMode(w, h, state->depth, state->refresh, state->code, state->fullscreen, state->vsync);
}

int leaveTemporaryMode(DisplayState *state) {
    if (!gTemporary.active) return 1;
    gTemporary.active = 0;
    if (gTemporary.width == state->width && gTemporary.height == state->height) return 1;
    tellRoot(state->width, state->height, state->code);
    return hostSetDisplayMode(state->width, state->height, state->depth, state->refresh, state->code, state->fullscreen,
                              state->vsync);
}

// Returns the first entry that matches size and depth exactly. Its code is the fullscreen base
// plus the index, the form setDisplayMode takes apart again. Both outputs are optional and stay
// untouched when nothing matches.
int findDisplayMode(int *code, const DisplayMode **mode, int width, int height, int depth) {
    int count = hostDisplayModeCount();
    for (int i = 0; i < count; ++i) {
        const DisplayMode *candidate = nullptr;
        if (!hostGetDisplayMode(i, &candidate) || !candidate) continue;
        if (candidate->width == static_cast<u32>(width) && candidate->height == static_cast<u32>(height) &&
            candidate->depth == static_cast<u32>(depth)) {
            if (code) *code = DISPLAY_FULLSCREEN_BASE + i;
            if (mode) *mode = candidate;
            return 1;
        }
    }
    logLine("couldn't find video mode... (%ix%ix%i)", width, height, depth);
    return 0;
}
