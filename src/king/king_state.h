// KING's state chunk versions; the walk itself is in king_state.cpp over the
// shared state walk.
#pragma once
#include "core/state_walk.h"

// The chunk's versions after the first (0x100), each named for the group it added.
constexpr u32 kKingStateBgMasksVersion = 0x101;      // BG size masks, line priorities, channels' active flags
constexpr u32 kKingStateCdAudioVersion = 0x102;      // CD audio, DDA position, ADPCM volume ramps
constexpr u32 kKingStateBgSizesVersion = 0x103;      // line wrap bits, BG and sub-screen sizes
constexpr u32 kKingStateReadPendingVersion = 0x104;  // a CD read in progress
constexpr u32 kKingStateLoadedWordVersion = 0x105;   // the channels' load-only words
constexpr u32 kKingStateVersion = kKingStateLoadedWordVersion;
