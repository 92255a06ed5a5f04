// Bounded copies of interface texts into fixed character arrays.
#pragma once
#include "core/types.h"

// Copies at most size - 1 bytes of text and terminates (nothing when size
// is 0); a cut never splits a Shift-JIS character. Null copies "".
// Returns the bytes copied.
u32 copyTextCut(char *dest, u32 size, const char *text);

// Whether c opens a two-byte Shift-JIS character.
inline bool isSjisLeadByte(u32 c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF); }
