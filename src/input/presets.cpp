/*
 * Holds the six built-in keyboard maps as constant tables of key code and action, and turns them
 * into live bindings. keyboardPreset hands out a table by map number, and applyKeyboardPreset
 * clears that map and binds its rows through the input manager. bindGamepadDevice chooses controls
 * for a controller from its axis and button numbers. Both binders turn an action code into a
 * control with findControl.
 */
#include "input/presets.h"

#include "input/action_codes.h"
#include "input/input_device.h"
#include "input/input_manager.h"

namespace {

// The middle argument is the pad port: 0 here, 1 in pad1, while hotkeys pass 0.
constexpr u32 pad0(u32 index) { return actionCode(ACTION_KEYBOARD_PAD, 0, index); }
constexpr u32 pad1(u32 index) { return actionCode(ACTION_KEYBOARD_PAD, 1, index); }
constexpr u32 hotkey(u32 index) { return actionCode(ACTION_HOTKEY, 0, index); }

// clang-format off
constexpr PresetKey kConfig1[] = {
    {30, pad0(PAD_FN_SELECT)}, {19, pad0(PAD_FN_RUN)}, {80, pad0(PAD_FN_IV)}, {86, pad0(PAD_FN_V)},
    {68, pad0(PAD_FN_VI)}, {64, pad0(PAD_FN_III)}, {82, pad0(PAD_FN_II)}, {67, pad0(PAD_FN_I)},
    {28, pad0(PAD_FN_LEFT)}, {27, pad0(PAD_FN_DOWN)}, {29, pad0(PAD_FN_RIGHT)}, {26, pad0(PAD_FN_UP)},
    {16, hotkey(HOTKEY_MAIN_MENU)}, {41, hotkey(HOTKEY_AUDIO_MENU)}, {42, hotkey(HOTKEY_VIDEO_MENU)},
    {24, hotkey(HOTKEY_GAMMA_UP)}, {25, hotkey(HOTKEY_GAMMA_DOWN)},
    {32, hotkey(HOTKEY_SAVE_STATE + 0)}, {33, hotkey(HOTKEY_SAVE_STATE + 1)},
    {34, hotkey(HOTKEY_SAVE_STATE + 2)}, {35, hotkey(HOTKEY_SAVE_STATE + 3)},
    {36, hotkey(HOTKEY_LOAD_STATE + 0)}, {37, hotkey(HOTKEY_LOAD_STATE + 1)},
    {38, hotkey(HOTKEY_LOAD_STATE + 2)}, {39, hotkey(HOTKEY_LOAD_STATE + 3)},
    {18, hotkey(HOTKEY_SCREENSHOT)}, {79, hotkey(HOTKEY_PAUSE)}, {112, hotkey(HOTKEY_SLOW_30)},
    {49, hotkey(HOTKEY_PSG_CHANNEL + 0)}, {50, hotkey(HOTKEY_PSG_CHANNEL + 1)}, {51, hotkey(HOTKEY_PSG_CHANNEL + 2)},
    {52, hotkey(HOTKEY_PSG_CHANNEL + 3)}, {53, hotkey(HOTKEY_PSG_CHANNEL + 4)}, {54, hotkey(HOTKEY_PSG_CHANNEL + 5)},
    {125, hotkey(HOTKEY_INTERPOLATION)}, {123, hotkey(HOTKEY_VOLUME_UP)}, {124, hotkey(HOTKEY_VOLUME_DOWN)},
    {126, hotkey(HOTKEY_MUTE)},
};

// Key 16 is bound to the main menu in all six presets; here it is the only row, so applying this
// one leaves the map without pad keys.
constexpr PresetKey kConfig2[] = {{16, hotkey(HOTKEY_MAIN_MENU)}};

constexpr PresetKey kHotrod[] = {
    {30, pad0(PAD_FN_SELECT)}, {1, pad0(PAD_FN_RUN)}, {3, pad0(PAD_FN_II)}, {5, pad0(PAD_FN_I)},
    {116, pad0(PAD_FN_LEFT)}, {114, pad0(PAD_FN_DOWN)}, {118, pad0(PAD_FN_RIGHT)}, {120, pad0(PAD_FN_UP)},
    {80, pad1(PAD_FN_SELECT)}, {86, pad1(PAD_FN_RUN)}, {64, pad1(PAD_FN_II)}, {82, pad1(PAD_FN_I)},
    {67, pad1(PAD_FN_LEFT)}, {69, pad1(PAD_FN_DOWN)}, {70, pad1(PAD_FN_RIGHT)}, {81, pad1(PAD_FN_UP)},
    {49, hotkey(HOTKEY_MAIN_MENU)}, {50, hotkey(HOTKEY_MAIN_MENU)}, {51, hotkey(HOTKEY_PAUSE)},
    {52, hotkey(HOTKEY_PAUSE)}, {16, hotkey(HOTKEY_MAIN_MENU)},
};

// Directions use the same keys as in kHotrod, but button keys change meaning: 30 is SELECT there
// and VI here.
constexpr PresetKey kHotrodSe[] = {
    {49, pad0(PAD_FN_SELECT)}, {66, pad0(PAD_FN_RUN)}, {30, pad0(PAD_FN_VI)}, {5, pad0(PAD_FN_V)},
    {3, pad0(PAD_FN_IV)}, {1, pad0(PAD_FN_III)}, {89, pad0(PAD_FN_II)}, {87, pad0(PAD_FN_I)},
    {116, pad0(PAD_FN_LEFT)}, {114, pad0(PAD_FN_DOWN)}, {118, pad0(PAD_FN_RIGHT)}, {120, pad0(PAD_FN_UP)},
    {50, pad1(PAD_FN_SELECT)}, {99, pad1(PAD_FN_RUN)}, {80, pad1(PAD_FN_VI)}, {82, pad1(PAD_FN_V)},
    {64, pad1(PAD_FN_IV)}, {86, pad1(PAD_FN_III)}, {68, pad1(PAD_FN_II)}, {98, pad1(PAD_FN_I)},
    {67, pad1(PAD_FN_LEFT)}, {69, pad1(PAD_FN_DOWN)}, {70, pad1(PAD_FN_RIGHT)}, {81, pad1(PAD_FN_UP)},
    {51, hotkey(HOTKEY_PAUSE)}, {52, hotkey(HOTKEY_PAUSE)}, {16, hotkey(HOTKEY_MAIN_MENU)},
};

// The twelve port-0 rows that both X-ARCADE presets start with.
#define X_ARCADE_PORT0                                                                                  \
    {66, pad0(PAD_FN_SELECT)}, {53, pad0(PAD_FN_RUN)}, {30, pad0(PAD_FN_VI)}, {5, pad0(PAD_FN_V)},    \
    {3, pad0(PAD_FN_IV)}, {1, pad0(PAD_FN_III)}, {89, pad0(PAD_FN_II)}, {87, pad0(PAD_FN_I)},          \
    {116, pad0(PAD_FN_LEFT)}, {114, pad0(PAD_FN_DOWN)}, {118, pad0(PAD_FN_RIGHT)}, {120, pad0(PAD_FN_UP)}

// Binds port 0 only. Key 66 is SELECT in the shared rows but RUN in kHotrodSe, so the two sets of
// rows are not interchangeable.
constexpr PresetKey kXArcade1p[] = {
    X_ARCADE_PORT0,
    {49, hotkey(HOTKEY_MAIN_MENU)}, {51, hotkey(HOTKEY_PAUSE)}, {16, hotkey(HOTKEY_MAIN_MENU)},
};

constexpr PresetKey kXArcade2p[] = {
    X_ARCADE_PORT0,
    {99, pad1(PAD_FN_SELECT)}, {54, pad1(PAD_FN_RUN)}, {80, pad1(PAD_FN_VI)}, {82, pad1(PAD_FN_V)},
    {64, pad1(PAD_FN_IV)}, {86, pad1(PAD_FN_III)}, {68, pad1(PAD_FN_II)}, {98, pad1(PAD_FN_I)},
    {67, pad1(PAD_FN_LEFT)}, {69, pad1(PAD_FN_DOWN)}, {70, pad1(PAD_FN_RIGHT)}, {81, pad1(PAD_FN_UP)},
    {49, hotkey(HOTKEY_MAIN_MENU)}, {50, hotkey(HOTKEY_MAIN_MENU)}, {51, hotkey(HOTKEY_PAUSE)},
    {52, hotkey(HOTKEY_PAUSE)}, {16, hotkey(HOTKEY_MAIN_MENU)},
};

#undef X_ARCADE_PORT0

struct Preset {
    const PresetKey *rows;
    u32 count;
};

// Takes the row count from the array type, 15 for kXArcade1p, so adding a row to a table needs no
// count to be edited.
template <u32 N>
constexpr Preset preset(const PresetKey (&rows)[N]) {
    return {rows, N};
}

// The position is the map number that applyKeyboardPreset clears and enables, so the order must
// stay.
constexpr Preset kPresets[6] = {preset(kConfig1), preset(kConfig2),    preset(kHotrod),
                                preset(kHotrodSe), preset(kXArcade1p), preset(kXArcade2p)};
// clang-format on

}  // namespace

// count may be null. The rows are constant tables with static lifetime, so the caller must not
// free them.
const PresetKey *keyboardPreset(u32 n, u32 *count) {
    if (n > 5) {
        if (count) *count = 0;
        return nullptr;
    }
    if (count) *count = kPresets[n].count;
    return kPresets[n].rows;
}

int applyKeyboardPreset(u32 n) {
    u32 count = 0;
    const PresetKey *rows = keyboardPreset(n, &count);
    if (!rows) return 1;
    // Cleared first so that keys from an earlier binding do not survive beside the preset. bindKey
    // gets no map number, so the mask is narrowed to map n before the loop; n = 3 gives mask 8.
    inputClearMap(n);
    gInputManager->setEnabledMaps(1u << n);
    for (u32 i = 0; i < count; ++i) gInputManager->bindKey(rows[i].keyCode, 0, findControl(rows[i].action));
    return 1;
}

int bindGamepadDevice(int, u32 device) {
    InputDevice *d = nullptr;
    // No device and no inputs both return before anything is unbound.
    if (!gInputManager.live() || !gInputManager->devices.device(&d, device) || !d) return 1;
    i32 n = d->controlCount(), buttons = d->kind3Count();
    if (n <= 0) return 1;
    HostDeviceInput *input = nullptr;
    // Old bindings go first, since the loop further down sets only a few inputs and the rest must
    // end up unbound.
    for (i32 i = 0; i < n; ++i)
        if (d->controlAt(&input, i)) input->control = nullptr;
    // A device number past the last slot shares slot 0.
    u32 slot = device < PAD_SLOTS ? device : 0;
    auto bindTo = [&](HostDeviceInput *in, u32 index) {
        in->control = findControl(actionCode(ACTION_GAMEPAD_PAD, slot, index));
    };
    for (i32 i = 0; i < n; ++i) {
        if (!d->controlAt(&input, i)) break;
        i32 at = static_cast<i32>(input->index);
        if (input->kind == INPUT_AXIS) {
            if (at == 0) bindTo(input, PAD_FN_AXIS_X);
            if (at == 1) bindTo(input, PAD_FN_AXIS_Y);
        } else if (input->kind == INPUT_BUTTON) {
            if (at == 0) bindTo(input, PAD_FN_II);
            if (at == 1) bindTo(input, PAD_FN_I);
            // RUN and SELECT are counted from the last button. With 8 buttons they are 5 and 4,
            // with 4 buttons 3 and 2; with fewer than 4 neither is bound.
            if (buttons > 5) {
                if (at == buttons - 3) bindTo(input, PAD_FN_RUN);
                if (at == buttons - 4) bindTo(input, PAD_FN_SELECT);
            } else if (buttons >= 4) {
                if (at == buttons - 1) bindTo(input, PAD_FN_RUN);
                if (at == buttons - 2) bindTo(input, PAD_FN_SELECT);
            }
        }
    }
    return 1;
}
