// PPF 3.0 patches for the data sectors of the current disc (gPpfPatches).
// Patch offsets address the first data track as an image of 2048-byte sectors.
#pragma once
#include "core/types.h"

struct PpfPiece {
    i32 sector;
    PpfPiece *next;
    const u8 *data;
    u32 placement;  // position in the sector << 16 | byte count
};

struct PpfPatches {
    i32 loaded;
    i32 blockCheck;
    i32 undoData;
    u8 *records;
    PpfPiece *pieces;
    PpfPiece *buckets[1024];

    // Looks in folder (ending in a separator) for a file "*_%08x.ppf" of crc, then the fixed names. 1 / 0.
    i32 find(const char *folder, u32 crc);
    // Reads one PPF 3.0 file against the current disc's first data track. 1 / 0.
    i32 load(const char *path);
    // Copies the pieces of sector into buffer; 1 when it had any.
    i32 apply(i32 sector, u8 *buffer) const;
    void clear();
};

extern PpfPatches gPpfPatches;
