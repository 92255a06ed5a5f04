// pcfx.cfg: the six key maps, the gamepad routes and the game-controller
// bindings, a chunk file of kind "CONFIG" read once at start-up and written
// once at shut-down (through pcfx.cfg.TMP). Chunks "KEYBOARD", "KB_2".."KB_6"
// hold pairs {KeyCode, ActionCode} ended by {0, 0}; "GAMEPAD" holds per
// gamepad slot a route word and triples {kind, index, ActionCode} ended by
// {0, 0, 0}. Without a file the presets and the default gamepad binding
// apply; a damaged file keeps what it holds whole and is not written over
// unless the bindings change.
//   key_config.cpp
#pragma once
#include "core/types.h"

struct SavedPadBinding {
    u32 kind, index, action;
};

enum : u32 {
    SAVED_PAD_BINDINGS = 64,  // the terminator included
    SAVED_PAD_TRIPLES = 63,   // at most this many before it
    KEY_CONFIG_VERSION = 0x100,
};

extern SavedPadBinding gSavedPadBindings[5][SAVED_PAD_BINDINGS];
extern int gKeyConfigLoaded;
extern int gKeyConfigDamaged;

// 1 (the start-up goes on with the defaults whatever the file holds; 0 only
// when the staging memory cannot be had).
int loadKeyConfig();
// 1 when nothing had to be written or the file was replaced; 0 when it
// could not be written (the old one stays).
int saveKeyConfig();
// Presets 0..5 and device 0's default binding, as for a missing file.
void applyDefaultBindings();
void clearKeyConfig();
