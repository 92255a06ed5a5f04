#include "screens/screen_links.h"

#include "config/config_store.h"
#include "core/app.h"
#include "core/host.h"
#include "screens/gui_manager.h"

namespace {

struct Default {
    int keyId;
    int value;
};

// Defaults of the keys the screens read, for a settings object that does
// not define them yet.
const Default kDefaults[] = {
    {KEY_SCREEN_RATIO, 1}, {KEY_ZOOM, 1}, {KEY_BACKGROUND_SCROLLING, 1}, {KEY_SCREEN_WIDTH_5MHZ, 252},
};

int gDisplayCode;
int gTemporaryMode;

}  // namespace

int settingValue(int keyId) {
    if (gConfigStore.live())
        if (IntSetting *setting = gConfigStore->findInt(keyId)) return setting->value;
    for (const Default &row : kDefaults)
        if (row.keyId == keyId) return row.value;
    return 0;
}

int settingSet(int keyId, int value) {
    if (!gConfigStore.live()) return 0;
    IntSetting *setting = gConfigStore->findInt(keyId);
    return setting ? setting->set(value) : 0;
}

int listSettingValue(int keyId, int index) {
    if (!gConfigStore.live() || index < 0) return 0;
    IntListSetting *list = gConfigStore->findList(keyId);
    return list ? list->valueAt(static_cast<u32>(index)) : 0;
}

int listSettingCount(int keyId) {
    if (!gConfigStore.live()) return 0;
    IntListSetting *list = gConfigStore->findList(keyId);
    return list ? static_cast<int>(list->count) : 0;
}

int resolvedModeCode(int keyId) {
    if (!gConfigStore.live() || keyId < KEY_RES_256 || keyId > KEY_RES_352) return 0;
    return gConfigStore->resolvedMode[keyId - KEY_RES_256];
}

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
