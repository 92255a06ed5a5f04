// ActionCodes: index in bits 0..7, class in 8..15, slot in 16..23. Class 1
// keyboard pad functions of port `slot`, class 2 gamepad pad functions of
// gamepad slot `slot`, class 3 hotkeys (slot not read). Every code names one
// control, built once by createControls.
//   codes, control tables, names and texts   action_codes.cpp
#pragma once
#include "gui/gui_message.h"
#include "input/input_controls.h"

enum : u32 {
    ACTION_KEYBOARD_PAD = 1,
    ACTION_GAMEPAD_PAD = 2,
    ACTION_HOTKEY = 3,
};

// Pad-function indexes of classes 1 and 2.
enum : u32 {
    PAD_FN_RUN = 1,
    PAD_FN_SELECT = 2,
    PAD_FN_II = 3,
    PAD_FN_I = 4,
    PAD_FN_LEFT = 5,
    PAD_FN_DOWN = 6,
    PAD_FN_RIGHT = 7,
    PAD_FN_UP = 8,
    PAD_FN_VI = 9,
    PAD_FN_V = 10,
    PAD_FN_IV = 11,
    PAD_FN_III = 12,
    PAD_FN_AXIS_X = 13,     // class 2: LEFT / RIGHT
    PAD_FN_AXIS_Y = 14,     // class 2: UP / DOWN
    PAD_FN_HAT = 15,        // class 2
    PAD_FN_AUTO_FIRE = 16,  // class 1: 16..19 button I, 20..23 button II
};

// Hotkey indexes that the presets name.
enum : u32 {
    HOTKEY_SLOW = 20,   // answers SLOW MODE 30 FPS
    HOTKEY_TURBO = 21,  // answers TURBO MODE x3
    HOTKEY_PAUSE = 22,
    HOTKEY_SCREENSHOT = 23,
    HOTKEY_LOAD_STATE = 24,  // 24..31
    HOTKEY_SAVE_STATE = 32,  // 32..39
    HOTKEY_MAIN_MENU = 40,
    HOTKEY_AUDIO_MENU = 42,
    HOTKEY_VIDEO_MENU = 43,
    HOTKEY_GAMMA_UP = 46,
    HOTKEY_GAMMA_DOWN = 47,
    HOTKEY_MUTE = 48,
    HOTKEY_VOLUME_UP = 49,
    HOTKEY_VOLUME_DOWN = 50,
    HOTKEY_INTERPOLATION = 51,
    HOTKEY_PSG_CHANNEL = 52,  // 52..57
    HOTKEY_SLOW_30 = 58,
    HOTKEY_TURBO_X3 = 64,
    HOTKEY_FIRST = 20,
    HOTKEY_FIRST_OWN = 22,  // the first index with a control of its own
    HOTKEY_LAST = 85,
};

constexpr u32 actionCode(u32 actionClass, u32 slot, u32 index) { return slot << 16 | actionClass << 8 | index; }
constexpr u32 actionIndex(u32 code) { return code & 0xff; }
constexpr u32 actionClass(u32 code) { return (code >> 8) & 0xff; }
constexpr u32 actionSlot(u32 code) { return (code >> 16) & 0xff; }

// The mask in a PadWord of the pad-function indexes 1..12.
u32 padFunctionMask(u32 index);

// 1, or 0 at the first failed allocation (what was built stays in the tables).
int createControls();
// Short texts of the current language for the gamepad pad functions, the
// auto-fire controls and the hotkeys; the keyboard pad buttons stay unnamed.
int nameControls();
void destroyControls();
NamedControl *findControl(u32 code);

// Text ids in the screens' text table of pad-function index 0 and of
// HOTKEY_FIRST, long and short (the screens check them against their names).
enum : int {
    ACTION_PAD_LONG_TEXT = 195,
    ACTION_HOTKEY_LONG_TEXT = 219,
    ACTION_PAD_SHORT_TEXT = 285,
    ACTION_HOTKEY_SHORT_TEXT = 309,
};

// The interface-text id of a code's long or short text, -1 for a class
// that has none.
int actionTextId(u32 code, int longText);
// The text of that id through the GUI host's texts by id.
const char *actionText(u32 code, int longText);

extern NamedControl *gKeyboardPadControls[5][24];
extern NamedControl *gGamepadControls[5][16];
extern NamedControl *gHotkeyControls[HOTKEY_LAST + 1];
extern int gControlsCreated;
