// The assignable functions offered by the pop-up menus of the keyboard map
// and of the controller assignment list: constant tables of hotkeys and
// speeds, the pad-function pages built from text ids, and the sub-menu ids
// that link the pages. A value is an ActionCode without its slot.
//   the tables, actionPage       action_menus.cpp
#pragma once
#include "core/types.h"

struct ActionMenuEntry {
    const char *text;  // null ends a table
    i32 value;
    u32 type;  // kActionSubmenu marks an item that opens a page
};

constexpr u32 kActionSubmenu = 0x10000;

enum ActionSubmenu : i32 {
    SUB_OPTIONS = 0x990,
    SUB_SCREEN = 0x991,
    SUB_AUDIO = 0x992,
    SUB_VIDEO = 0x993,
    SUB_GAME = 0x994,
    SUB_PSG_CHANNEL = 0x995,
    SUB_LOAD_STATE = 0x996,
    SUB_SAVE_STATE = 0x997,
    SUB_SLOW = 0x998,
    SUB_TURBO = 0x999,
    SUB_AUTO_FIRE_1 = 0x99a,
    SUB_AUTO_FIRE_2 = 0x99b,
    SUB_LAYER = 0x99c,
    SUB_FRAMESKIP = 0x99d,
    SUB_GAMEPAD_CONFIG = 0x99e,
    SUB_KEYBOARD_CONFIG = 0x99f,
};
constexpr int kActionSubmenus = 16;

inline bool isActionSubmenu(i32 value) { return value >= SUB_OPTIONS && value <= SUB_KEYBOARD_CONFIG; }

// Frame and label colour by slot: pad ports 0 to 4, index 5 the hotkeys.
extern const u32 slotLabelColours[6];

extern const ActionMenuEntry hotkeyRootTable[];
// The table of a sub-menu id (SUB_OPTIONS to SUB_KEYBOARD_CONFIG).
const ActionMenuEntry *actionPage(i32 submenu);

// A row of a page built from interface texts: textId 0 takes the literal.
struct ActionFunctionRow {
    i32 textId;
    const char *text;
    i32 keyboardValue, gamepadValue;
    u32 type;
};
extern const ActionFunctionRow padFunctionRows[];   // ends with textId 0 and null text
extern const ActionFunctionRow axisFunctionRows[];  // gamepad only
extern const ActionFunctionRow hatFunctionRows[];   // gamepad only
