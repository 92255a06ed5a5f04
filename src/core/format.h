// The core's own printf-style formatter (no C library output).
#pragma once
#include <cstdarg>

#include "core/types.h"

// Formats into out (at most size - 1 characters and a NUL when size > 0) and
// returns the full length of the result, as if the buffer had been large
// enough. Supports %s %c %d %i %u %x %X %p %%, the flags '-' and '0', widths
// and precisions (also '*'), and the length modifiers l, ll, z. A NULL text
// argument prints as "<NULL>".
u32 coreVformat(char *out, u32 size, const char *format, va_list args);
u32 coreFormat(char *out, u32 size, const char *format, ...) __attribute__((format(printf, 3, 4)));
