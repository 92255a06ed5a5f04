// The built-in table of PC-FX games, found by the normalised READ TOC reply of a disc.
#pragma once
#include "core/types.h"

struct GameDbRecord {
    const char *displayTitle;
    const char *title;
    const char *shortName;
    const char *shortName2;
    u32 flags;
    u32 tocCrc;          // CRC-32 of the normalised TOC bytes
    const u8 *tocBytes;  // normalised READ TOC reply; its first two bytes the big-endian data length
    const char *stem;    // the game name used for files
    i32 tocLength = 0;   // length of the normalised TOC; a row with bytes takes theirs
};

struct GameDb {
    const GameDbRecord *rows;
    i32 count;
};

enum : i32 {
    GAME_DB_UNKNOWN = 0,
    GAME_DB_BY_TOC = 1,
    GAME_DB_BY_SECTOR = 2,
};

constexpr u32 kGameDbSectorCrc = 0x7C084E4D;  // a disc known by one of its sectors
constexpr u32 kGameDbSectorRow = 0xC662A8C1;  // the TOC CRC of its row

extern const GameDb gGameDb;  // the shipped table

i32 gameDbInit();
void gameDbShutdown();
// Normalises toc in place (length 0: from its length word) and looks it up. A row
// with TOC bytes matches them byte for byte; a row with only a TOC CRC and length
// matches on those two.
i32 gameDbFindByToc(const GameDb &db, const GameDbRecord **record, u8 *toc, i32 length, u32 sectorCrc);
i32 gameDbFindById(const GameDb &db, const GameDbRecord **record, u32 tocCrc, u32 sectorCrc);
// Clears what differs between drives: reserved bytes, ADR, the lead-out's control.
void gameDbNormalise(u8 *toc, i32 length);
