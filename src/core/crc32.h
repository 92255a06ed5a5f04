// The reflected CRC-32 (polynomial 0xEDB88320) by which discs, boot programs
// and sectors are identified.
#pragma once
#include "core/types.h"

int crc32Table(u32 table[256]);
// CRC of length bytes; continue nonzero resumes from a previous result.
u32 crc32(const u32 table[256], const u8 *data, u32 previous, u32 length, int resume);
// The application's table, filled at start-up (filled on first use when no
// application object exists).
const u32 *coreCrcTable();
