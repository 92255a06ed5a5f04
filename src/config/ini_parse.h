// Value parsing of pcfx.ini and the folders the reader makes sure of.
// Files: ini_reader.cpp.
#pragma once
#include "core/types.h"

// Blanks of pcfx.ini: the space and the tab.
inline bool iniBlank(char c) { return c == ' ' || c == '\t'; }

// An optional '-', then decimal digits or 0x / 0X and hex digits; stops at
// the first other character. Saturates at the 32-bit limits. *digits (when
// given) tells whether any digit was read; no digits read as 0.
i32 parseIniNumber(const char *text, const char **end, int *digits);
// The number, or fallback when it lies outside [min, max].
i32 parseIniInt(const char *text, i32 min, i32 max, i32 fallback);
// 1 for "1", "y" or "yes" in any letter case, else 0.
int parseIniYesNo(const char *text);
// Up to 8 items separated by ','; with yesNo the single letters Y and N
// are items too. Returns NULL-ended pointers into one shared store, which
// the next call overwrites.
const i32 *const *parseIniList(const char *text, int yesNo);
// The path rule: after an optional quote (" or ') to the same quote or the
// end, else to the first space; at most size - 1 characters. NULL when empty.
char *parseIniText(char *buffer, u32 size, const char *text);
// Creates every missing folder of a path in the core's form; 1 when all exist.
int ensureDirectory(const char *path);
