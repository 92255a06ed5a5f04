// Disc boot and game identification: find the boot area, load the boot
// program into RAM, start it with the BIOS boot words, name the game.
//   boot.cpp  findBootSector, bootCdGame, updateGameName
#pragma once
#include "core/types.h"

struct Machine;

// CRC-32 of the identification sector that starts a bootable data track.
constexpr u32 kBootIdentificationCrc = 0x1009E674;

struct BootHeader {
    u32 track;
    u32 relativeStart;  // sector of the program, relative to the track
    u32 absoluteStart;  // the track's start LBA + relativeStart
    u32 count;          // sectors of 2048 bytes
    u32 loadAddress;
    u32 entry;
    u32 headerCrc;   // CRC-32 of the 2048-byte header sector
    u32 unusedZero;  // always 0
};

// buffer: 4096 bytes (two sectors). 1 found, 0 not found or error.
int findBootSector(u8 *buffer, BootHeader *header);
int bootCdGame(Machine *machine);      // 1 booted, 0 failed (the machine is left powered on afresh)
int updateGameName(Machine *machine);  // 1, or 0 when the disc cannot be loaded
// "FX_%08X" of a game id (upper-case hex) into name (at least 12 bytes).
void bootUnknownGameName(u32 gameId, char *name);
