// Bounded copies of interface texts into fixed character arrays.
#pragma once
#include "core/types.h"

// Copies at most size - 1 bytes of text and terminates (nothing when size
// is 0); a cut never splits a Shift-JIS character. Null copies "".
// Returns the bytes copied.
u32 copyTextCut(char *dest, u32 size, const char *text);
