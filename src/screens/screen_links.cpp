#include "screens/screen_links.h"

#include "config/config_store.h"
#include "core/app.h"
#include "core/host.h"
#include "screens/gui_manager.h"

namespace {

int gDisplayCode;
int gTemporaryMode;

}  // namespace

void statusBarSetText(const char *text, int frames) {
    (void)text, (void)frames;  // not yet built: status bar (StatusBar::setText)
}

int displayModeCode() { return gDisplayCode; }

// not yet built: GUI host (setDisplayMode on the display state): the mode's
// size is resolved here and handed to the host directly.
int displaySetMode(int code, int width, int height) {
    int depth = 32;
    if ((code & 0xF00) == DISPLAY_FULLSCREEN_BASE) {
        const DisplayMode *mode = nullptr;
        if (!hostGetDisplayMode(code - DISPLAY_FULLSCREEN_BASE, &mode) || !mode) return 0;
        width = static_cast<int>(mode->width);
        height = static_cast<int>(mode->height);
    } else if (code == DISPLAY_WINDOW_DESKTOP || code == DISPLAY_DESKTOP || !width || !height) {
        hostGetDesktopSize(&width, &height, &depth);
    }
    if (width <= 0 || height <= 0) return 0;
    if (!hostSetDisplayMode(width, height, depth, 0, code, (code & 0xF00) == DISPLAY_FULLSCREEN_BASE, depth)) return 0;
    gDisplayCode = code;
    if (GuiManager *root = guiManager()) {
        hostGetDisplaySize(&width, &height);
        root->onDisplayMode(width, height, code);
    }
    return 1;
}

int displayIsTemporaryMode() { return gTemporaryMode; }

void displayEnterTemporaryMode(int kind) {
    (void)kind;  // not yet built: GUI host (enterTemporaryMode)
}
