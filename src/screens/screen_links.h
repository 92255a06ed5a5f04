// What the screens reach of units that are not all built yet: settings by
// key id, the status bar's message line and the GUI host's display state.
// Each forwards to the unit when it exists and otherwise does the least.
#pragma once
#include "core/types.h"

// Setting key ids the screens read or write.
enum SettingKey : int {
    KEY_SCREEN_RATIO = 9,
    KEY_VSYNC = 10,
    KEY_FRAMESKIP = 11,
    KEY_FULLSCREEN = 12,
    KEY_ZOOM = 14,
    KEY_FILTER = 16,
    KEY_SCANLINES = 17,
    KEY_SCANLINES_PATTERN_2 = 18,
    KEY_CUSTOM_RESOLUTION = 28,
    KEY_RES_256 = 29,
    KEY_RES_320 = 30,
    KEY_RES_336 = 31,
    KEY_RES_352 = 32,
    KEY_RES_LOCK = 34,
    KEY_FPS_COUNTER = 97,
    KEY_PSG_VU_METER = 98,
    KEY_ESC_KEY_MODE = 102,
    KEY_BACKGROUND_SCROLLING = 103,
    KEY_LANGUAGE = 104,
    KEY_SCREEN_WIDTH_5MHZ = 107,
};

// The current value of an integer setting (its default while the settings
// object lacks the key).
int settingValue(int keyId);
// IntSetting::set when the key exists; 0 otherwise.
int settingSet(int keyId, int value);
// Value index of a list setting, 0 when it has none.
int listSettingValue(int keyId, int index);
int listSettingCount(int keyId);
// The display-mode code start-up found for a res_ list key, 0 for none.
int resolvedModeCode(int keyId);

// The status bar's message line (text 0 = the idle text, frames 0 = until replaced).
void statusBarSetText(const char *text, int frames);

// The GUI host's display state.
int displayModeCode();                         // the current display-mode code
int displaySetMode(int code, int width, int height);
int displayIsTemporaryMode();
void displayEnterTemporaryMode(int kind);
