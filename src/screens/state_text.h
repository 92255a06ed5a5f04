// The texts of the game-state screen: one slot's entry with the emulated
// time of its state, and the hint that names the file a choice would use.
//   stateEntryText, stateHintText      state_text.cpp
#pragma once
#include "core/types.h"

struct StateSlot;

// "FILE n" and hh:mm:ss of the state (60 frames a second), or dashes for an
// empty slot; at most 31 characters. slot is 0 to 7.
void stateEntryText(char *out, u32 size, int slot, const StateSlot *record);
// "SAVE GAME STATE #n - "name.bvn"" (save) or "LOAD ..." (load).
void stateHintText(char *out, u32 size, int save, int slot, const char *gameName);
