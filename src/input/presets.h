// The built-in keyboard configurations (maps 0..5: CONFIG 1, CONFIG 2,
// HOTROD, HOTROD SE, X-ARCADE 1P, X-ARCADE 2P) and the default binding of a
// game controller.
//   presets.cpp
#pragma once
#include "core/types.h"

struct PresetKey {
    u8 keyCode;
    u32 action;  // an ActionCode
};

// The rows of preset n in binding order; null and 0 rows for n > 5.
const PresetKey *keyboardPreset(u32 n, u32 *count);
// Refills map n with its preset; only map n is enabled afterwards. 1.
int applyKeyboardPreset(u32 n);
inline int applyKeyboardPresetEntry(u32 n) { return applyKeyboardPreset(n); }
// Binds the first axes and buttons of host device `device` to gamepad slot
// `device`'s controls. 1 (also when there is no such device).
int bindGamepadDevice(int reserved, u32 device);
inline int bindGamepadDeviceEntry(int reserved, u32 device) { return bindGamepadDevice(reserved, device); }
