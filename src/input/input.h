// The input layer: keyboard keys and game-controller inputs become the
// button words of the five emulated pads and the hotkey commands.
//   input_controls.h   the control family (sources, pad bits, axes, hats, commands)
//   input_manager.h    key maps and the keyboard poll
//   action_codes.h     action codes, control tables, hotkeys, texts
//   pad_words.h        pad words, routes and auto fire
//   key_config.h       pcfx.cfg
//   presets.h          keyboard presets and the default gamepad binding
//   input_device.h     game controllers and their pictures
#pragma once
#include "input/action_codes.h"
#include "input/input_controls.h"
#include "input/input_device.h"
#include "input/input_manager.h"
#include "input/key_config.h"
#include "input/pad_words.h"
#include "input/presets.h"

// The pad tables that coreMain clears before anything else: words, routes,
// auto fire and the saved gamepad bindings.
void clearPadTables();

// For a host that drives the modules itself: the input steps of the start-up
// (0, or the start-up's exit code), one frame's poll, feed and pad words,
// and the shut-down's steps (pcfx.cfg written first). gInputManager must be
// built.
int inputStart(u32 keyboardConfig, int calibration1, int calibration2);
int inputFrame();
void inputStop();
