// Small text services shared by several units.
#pragma once
#include "core/format.h"
#include "core/types.h"

// '*' any run (also empty), '?' one character, others themselves (case counts).
int wildcardMatch(const char *pattern, const char *text);
// In place: leading blanks/tabs skipped, cut at CR/LF/NUL, trailing blanks/tabs dropped.
char *trimLine(char *line);
// h := length, then h * 13 + signed byte; NULL gives 0.
u32 hashString(const char *text);
inline char pathSeparator() { return '\\'; }
inline const char *pathSeparatorText() { return "\\"; }

// Bounded copy: 1 and out holds the whole text, or 0 when the text (or NULL)
// does not fit into size bytes with its NUL; out is then the empty text.
int copyText(char *out, u32 size, const char *text);
// Appends text after what out holds; 0 and out unchanged when it does not fit.
int appendText(char *out, u32 size, const char *text);
// ASCII case-blind comparison of unsigned bytes; NULL counts as empty.
int compareNoCase(const char *a, const char *b);
// Whether c opens a two-byte Shift-JIS character.
inline bool isSjisLeadByte(u32 c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF); }
