/*
 * Builds one control object per pad function and hotkey, keeps them in three global tables indexed
 * by the fields of an action code, and maps codes to controls and to interface texts.
 * createControls empties the tables and fills them through buildPort and buildHotkeys;
 * nameControls then gives names to what was built, and findControl looks codes up. destroyControls
 * deletes the contents and must run before createControls is called again, since the latter clears
 * the slots without deleting.
 */
#include "input/action_codes.h"

#include "gui/gui_host.h"
#include "input/pad_words.h"

// Second index is the pad-function index. Slots 0 and 13..15 stay null here, because the axes and
// the hat are built for gamepads only.
NamedControl *gKeyboardPadControls[5][24];
NamedControl *gGamepadControls[5][16];
// Indexed directly by hotkey index, so slots 0..21 stay null; 20 and 21 are answered by other
// slots in findControl.
NamedControl *gHotkeyControls[HOTKEY_LAST + 1];
int gControlsCreated;

namespace {

// Indexed by pad function, with entry 0 as filler. In each group of four the bits run downwards:
// 1..4 give bits 3..0, 5..8 bits 7..4, 9..12 bits 11..8, so PAD_FN_UP (8) is 0x010.
constexpr u32 kPadMasks[13] = {0, 0x008, 0x004, 0x002, 0x001, 0x080, 0x040, 0x020, 0x010, 0x800, 0x400, 0x200, 0x100};

// Hotkeys 22..85 as runs: `count` indexes from `first`, the parameter
// counting up from `parameter`.
struct HotkeyRun {
    u32 first, count;
    bool hold;
    u32 command;
    i32 parameter;
};

// The runs must cover 22..85 without gap or overlap: a gap leaves a null slot, and an overlap
// overwrites a control that is then never deleted. A command gets a new run where its parameter
// stops counting by one, as FRAMESKIP does: 69..73 give 1..5, but 74 gives 9.
constexpr HotkeyRun kHotkeys[] = {
    {22, 1, false, CMD_PAUSE, 0},
    {23, 1, false, CMD_SCREENSHOT, 0},
    {24, 8, false, CMD_LOAD_STATE, 0},
    {32, 8, false, CMD_SAVE_STATE, 0},
    {40, 1, false, CMD_MAIN_MENU, 0},
    {41, 1, false, CMD_LOAD_ROM_MENU, 0},
    {42, 1, false, CMD_AUDIO_CONFIG_MENU, 0},
    {43, 1, false, CMD_VIDEO_CONFIG_MENU, 0},
    {44, 1, false, CMD_HIGH_RES_TOGGLE, 0},
    {45, 1, false, CMD_FULLSCREEN_ZOOM_TOGGLE, 0},
    {46, 1, false, CMD_GAMMA_UP, 2},
    {47, 1, false, CMD_GAMMA_DOWN, 2},
    {48, 1, false, CMD_MUTE_TOGGLE, 0},
    {49, 1, false, CMD_VOLUME_UP, 2},
    {50, 1, false, CMD_VOLUME_DOWN, 2},
    {51, 1, false, CMD_INTERPOLATION_TOGGLE, 0},
    {52, 6, false, CMD_PSG_CHANNEL_TOGGLE, 0},
    {58, 5, false, CMD_SLOW_MODE, 2},
    {63, 4, true, CMD_TURBO_MODE, 2},
    {67, 1, false, CMD_LAYER_TOGGLE, 1},
    {68, 1, false, CMD_LAYER_TOGGLE, 2},
    {69, 5, false, CMD_FRAMESKIP, 1},
    {74, 1, false, CMD_FRAMESKIP, 9},
    {75, 1, false, CMD_FPS_COUNTER_TOGGLE, 0},
    {76, 1, false, CMD_VU_METER_TOGGLE, 0},
    {77, 2, false, CMD_GAMEPAD_CONFIG, 0},
    {79, 6, false, CMD_KEYBOARD_CONFIG, 0},
    {85, 1, false, CMD_RESET_GAME, 0},
};

template <typename T>
bool store(NamedControl *&slot, T *control) {
    // The slot is written before the test, so what was built before a failure is already in the
    // table for destroyControls to find.
    slot = control;
    return control != nullptr;
}

bool buildPort(u32 p) {
    // Made with index 0 so that each function index can be OR-ed into the low byte: port 2 gives
    // 0x020200, and its PAD_FN_RIGHT 0x020207.
    u32 gamepad = actionCode(ACTION_GAMEPAD_PAD, p, 0);
    for (u32 i = 1; i <= 12; ++i)
        if (!store(gGamepadControls[p][i], new PadBitControl(nullptr, gamepad | i, &gGamepadWords[p], kPadMasks[i])))
            return false;
    if (!store(gGamepadControls[p][PAD_FN_AXIS_X], new AxisControl(nullptr, gamepad | PAD_FN_AXIS_X, &gGamepadWords[p],
                                                                   GAMEPAD_AXIS_LEFT, GAMEPAD_AXIS_RIGHT)) ||
        !store(gGamepadControls[p][PAD_FN_AXIS_Y], new AxisControl(nullptr, gamepad | PAD_FN_AXIS_Y, &gGamepadWords[p],
                                                                   GAMEPAD_AXIS_UP, GAMEPAD_AXIS_DOWN)) ||
        !store(gGamepadControls[p][PAD_FN_HAT],
               new HatControl(nullptr, gamepad | PAD_FN_HAT, &gGamepadWords[p], GAMEPAD_HAT_UP, GAMEPAD_HAT_RIGHT,
                              GAMEPAD_HAT_DOWN, GAMEPAD_HAT_LEFT)))
        return false;
    u32 keyboard = actionCode(ACTION_KEYBOARD_PAD, p, 0);
    for (u32 i = 1; i <= 12; ++i)
        if (!store(gKeyboardPadControls[p][i], new PadBitControl(nullptr, keyboard | i, &gKeyboardWords[p], kPadMasks[i])))
            return false;
    for (u32 i = 0; i < 8; ++i) {
        u32 index = PAD_FN_AUTO_FIRE + i;
        // Packs port, button group and position in the group into separate hex digits. Port 2 with
        // i = 5 (index 21) gives 512 + 16 + 1 = 0x211.
        i32 parameter = static_cast<i32>(p * 256 + (i / 4) * 16 + i % 4);
        if (!store(gKeyboardPadControls[p][index],
                   new CommandControl(nullptr, keyboard | index, CMD_AUTO_FIRE, parameter)))
            return false;
    }
    return true;
}

bool buildHotkeys() {
    for (const HotkeyRun &run : kHotkeys)
        for (u32 i = 0; i < run.count; ++i) {
            u32 index = run.first + i;
            u32 code = actionCode(ACTION_HOTKEY, 0, index);
            // The parameter advances with the index: hotkey 64 is the second of the run {63, 4,
            // true, CMD_TURBO_MODE, 2}, so it gets 2 + 1 = 3.
            i32 parameter = run.parameter + static_cast<i32>(i);
            NamedControl *control =
                run.hold ? static_cast<NamedControl *>(new HoldCommandControl(nullptr, code, run.command, parameter, 0))
                         : new CommandControl(nullptr, code, run.command, parameter);
            if (!store(gHotkeyControls[index], control)) return false;
        }
    return true;
}

template <typename Table>
void deleteAll(Table &table) {
    for (NamedControl *&control : table) {
        // Deleting null does nothing, so unused slots need no test. Resetting the slot makes
        // findControl return null afterwards instead of a dangling pointer.
        delete control;
        control = nullptr;
    }
}

}  // namespace

// The range test keeps the axis, hat and auto-fire indexes from reading past the 13 entries; they
// get 0, no bit.
u32 padFunctionMask(u32 index) { return index >= 1 && index <= 12 ? kPadMasks[index] : 0; }

int createControls() {
    for (auto &row : gKeyboardPadControls)
        for (NamedControl *&c : row) c = nullptr;
    for (auto &row : gGamepadControls)
        for (NamedControl *&c : row) c = nullptr;
    for (NamedControl *&c : gHotkeyControls) c = nullptr;
    // Set before anything is built, so that destroyControls also clears up after a build that
    // stopped halfway.
    gControlsCreated = 1;
    for (u32 p = 0; p < 5; ++p)
        if (!buildPort(p)) return 0;
    return buildHotkeys() ? 1 : 0;
}

int nameControls() {
    for (u32 p = 0; p < 5; ++p) {
        for (u32 i = 1; i <= PAD_FN_HAT; ++i)
            if (NamedControl *c = gGamepadControls[p][i]) controlSetName(c, actionText(c->actionCode(), 0));
        // The null tests here let naming run over a partly built table as well.
        for (u32 i = PAD_FN_AUTO_FIRE; i < 24; ++i)
            if (NamedControl *c = gKeyboardPadControls[p][i]) controlSetName(c, actionText(c->actionCode(), 0));
    }
    for (NamedControl *c : gHotkeyControls)
        if (c) controlSetName(c, actionText(c->actionCode(), 0));
    return 1;
}

void destroyControls() {
    if (!gControlsCreated) return;
    for (auto &row : gKeyboardPadControls) deleteAll(row);
    for (auto &row : gGamepadControls) deleteAll(row);
    deleteAll(gHotkeyControls);
    gControlsCreated = 0;
}

NamedControl *findControl(u32 code) {
    u32 index = actionIndex(code), slot = actionSlot(code);
    switch (actionClass(code)) {
    case ACTION_KEYBOARD_PAD:
        // Leaves out 0 and 13..15, which have no keyboard control, and keeps the index inside the
        // 24 columns.
        if (slot > 4 || !((index >= 1 && index <= 12) || (index >= 16 && index <= 23))) return nullptr;
        return gKeyboardPadControls[slot][index];
    case ACTION_GAMEPAD_PAD:
        if (slot > 4 || index < 1 || index > 15) return nullptr;
        return gGamepadControls[slot][index];
    case ACTION_HOTKEY:
        if (index < HOTKEY_FIRST || index > HOTKEY_LAST) return nullptr;
        // Indexes 20 and 21 have no control of their own; they share those of 58 and 64, so a
        // caller may get a control whose actionCode() differs from the code it asked for.
        if (index == HOTKEY_SLOW) index = HOTKEY_SLOW_30;
        if (index == HOTKEY_TURBO) index = HOTKEY_TURBO_X3;
        return gHotkeyControls[index];
    default: return nullptr;
    }
}

// Adds the index to the first id of the class's block, without a range check. Hotkey 24 gives 24 -
// 20 + 309 = 313 short or 223 long. Unlike findControl it doesn't redirect 20 and 21, which
// therefore keep texts of their own.
int actionTextId(u32 code, int longText) {
    i32 index = static_cast<i32>(actionIndex(code));
    switch (actionClass(code)) {
    case ACTION_KEYBOARD_PAD:
    case ACTION_GAMEPAD_PAD: return index + (longText ? ACTION_PAD_LONG_TEXT : ACTION_PAD_SHORT_TEXT);
    case ACTION_HOTKEY:
        return index - static_cast<i32>(HOTKEY_FIRST) + (longText ? ACTION_HOTKEY_LONG_TEXT : ACTION_HOTKEY_SHORT_TEXT);
    default: return -1;
    }
}

const char *actionText(u32 code, int longText) {
    int id = actionTextId(code, longText);
    // A class without texts yields an empty string rather than null, so that case needs no test by
    // the caller.
    return id < 0 ? "" : guiText(id);
}
