// KING's state chunk version; the walk itself is in king_state.cpp over the
// shared state walk.
#pragma once
#include "core/state_walk.h"

constexpr u32 kKingStateVersion = 0x105;
