// Log lines and CRC-32 for the CD layer and its neighbours.
#pragma once
#include "core/types.h"

// not yet built: core/log.h (logLine); a line of the log channel at level 1.
void cdLog(const char *format, ...);
// Formats into buffer (always terminated): %i %d %u %x %X %s %c %% with flags 0 - and a width.
i32 cdFormat(char *buffer, i32 size, const char *format, ...);

// not yet built: core/crc32.h (crc32); the CRC-32 of the whole program, continued from crc.
u32 cdCrc32(const void *data, u32 length, u32 crc = 0);
