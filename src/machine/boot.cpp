/*
 * Boots a game from the disc: findBootSector locates the program by the CRC of a data track's
 * first sector, and bootCdGame loads it into RAM, points the processor at it and derives the ids
 * used to look up patches, quirks and play time. The order matters: the header CRC is known before
 * the load, the game id only after it. The name may be built from that id, so the screenshot
 * count, which takes the name, follows the naming.
 */
#include "machine/boot.h"

#include <cstring>

#include "cdrom/cd_drive.h"
#include "cdrom/ppf.h"
#include "config/config_store.h"
#include "core/crc32.h"
#include "machine/bios.h"
#include "machine/bus.h"
#include "machine/game_db.h"
#include "machine/game_patches.h"
#include "machine/game_quirks.h"
#include "machine/game_state.h"
#include "machine/play_time.h"
#include "machine/machine.h"
#include "machine/v810.h"

namespace {

constexpr u32 kSector = 2048;

// The game database's stem for the disc's table of contents, else "FX_%08X".
// The lookup normalises a copy: the table keeps the drive's reply for the states.
void nameGame(Machine *machine) {
    const GameDbRecord *record = nullptr;
    i32 found = GAME_DB_UNKNOWN;
    const u8 *raw = nullptr;
    const i32 length = gCdToc.raw(&raw);
    if (length > 0 && length <= kCdTocMaxReply) {
        u8 toc[kCdTocMaxReply];
        std::memcpy(toc, raw, static_cast<size_t>(length));
        found = gameDbFindByToc(gGameDb, &record, toc, length, 0);
    }
    // A reply that is missing or too long, and a record without a stem, both end in the name built
    // from the game id.
    if (found != GAME_DB_UNKNOWN && record && record->stem) {
        std::strncpy(machine->gameName, record->stem, sizeof machine->gameName - 1);
        machine->gameName[sizeof machine->gameName - 1] = 0;
    } else {
        bootUnknownGameName(machine->gameId, machine->gameName);
    }
}

}  // namespace

void bootUnknownGameName(u32 gameId, char *name) {
    static const char kHex[] = "0123456789ABCDEF";
    std::memcpy(name, "FX_", 3);
    // Takes the digits from the top four bits down and keeps leading zeros: 0x0012ABCD gives
    // "FX_0012ABCD".
    for (int i = 0; i < 8; i++) name[3 + i] = kHex[(gameId >> (28 - 4 * i)) & 0xF];
    name[11] = 0;
}

// Leaves the identification sector in the first half of buffer and the header in the second, for
// the first track that matches. A read error or an absent track position ends the whole search;
// audio tracks and other CRCs only move it on.
int findBootSector(u8 *buffer, BootHeader *header) {
    if (gCdDrive.loadDisc() != 0) return 0;
    const u32 *crcTable = coreCrcTable();
    for (i32 track = gCdToc.firstTrack; track <= gCdToc.lastTrack; track++) {
        if (!gCdToc.isDataTrack(track)) continue;
        i32 start = gCdToc.field(track, 4), end = gCdToc.field(track, 5);
        if (start == -1 || end == -1) return 0;
        if (gCdDrive.readSector(buffer, kSector, start, 0) != 0) return 0;
        if (gCdDrive.readSector(buffer + kSector, kSector, start + 1, 0) != 0) return 0;
        if (crc32(crcTable, buffer, 0, kSector, 0) != kBootIdentificationCrc) continue;
        const u8 *h = buffer + kSector;
        header->track = static_cast<u32>(track);
        header->relativeStart = memLoad32(h + 0x20);
        header->absoluteStart = static_cast<u32>(start) + header->relativeStart;
        header->count = memLoad32(h + 0x24);
        header->loadAddress = memLoad32(h + 0x28);
        header->entry = memLoad32(h + 0x2C);
        header->headerCrc = crc32(crcTable, h, 0, kSector, 0);
        header->unusedZero = 0;
        return 1;
    }
    return 0;
}

int bootCdGame(Machine *machine) {
    if (!machineReset(machine, 0)) return 0;
    BootHeader header;
    if (!findBootSector(machine->sectorBuffer, &header)) return 0;
    // Checked before anything changes, in 64 bits so that no address wraps.
    u64 end = static_cast<u64>(header.loadAddress) + static_cast<u64>(header.count) * kSector;
    // The end may equal the RAM size: 0x3F0 sectors at 0x8000 end at exactly 0x200000 and pass,
    // while one more is refused.
    if (end > kBusRamSize) return 0;

    const char *patches = gConfigStore->patchesDir();
    bool patchedByHeader = gPpfPatches.find(patches, header.headerCrc) == 1;

    u8 *ram = busRam();
    for (u32 i = 0; i < header.count; i++) {
        u8 *dest = ram + header.loadAddress + i * kSector;
        if (gCdDrive.readSector(dest, kSector, static_cast<i32>(header.absoluteStart + i), CD_READ_PATCHED) != 0) {
            // A half-loaded program must not run: back to the power-on state.
            machineReset(machine, 0);
            return 0;
        }
    }

    gCpu.pc = header.entry;
    // Written after the load, so these words win where the program covers the same addresses, and
    // the game id below is then computed over them too.
    ramWrite32(0x7F40, 0x81);
    ramWrite32(0x7F44, header.track);
    ramWrite32(0x7F48, header.relativeStart);
    ramWrite32(0x7F4C, header.entry);
    ramWrite32(0x7F50, 0);

    u32 gameId = crc32(coreCrcTable(), ram + header.loadAddress, 0, header.count * kSector, 0);
    u32 tocId = gCdToc.crc();
    // Found by the game id, the patches apply only to later reads.
    if (!patchedByHeader) gPpfPatches.find(patches, gameId);

    machine->bootHeaderCrc = header.headerCrc;
    machine->gameId = gameId;
    machine->tocId = tocId;
    gameQuirksFill(&gGameQuirks, machine->bootHeaderCrc, machine->gameId);
    nameGame(machine);

    scanStateSlots(machine);
    formatBackupImage(nullptr, gCpu.backupMemory);
    i32 shots = 0, shots2 = 0;
    machine->screenshotCounter =
        static_cast<u32>(countScreenshots(nullptr, machine->gameName, gameId, tocId, &shots, &shots2));
    machine->screenshotRescan = 1;
    // Widened before the multiplication, so that the product is formed in 64 bits.
    machine->playFrames = u64{playTimeLookup(&gPlayTimeLog, gameId)} * 60;

    applyGamePatches(machine, header.headerCrc);

    u8 *rom = busRom();
    // Console addresses 0xFFF00008 and 0xFFF0000C. The stores go through the ROM pointer because
    // busWrite16 ignores that range.
    memStore16(rom + 0x08, 0xC805);  // file service
    memStore16(rom + 0x0C, 0xC804);  // font service
    return 1;
}

// gameId stays as the last boot left it, and a disc unknown to the database is named from it.
int updateGameName(Machine *machine) {
    if (gCdDrive.loadDisc() != 0) return 0;
    machine->tocId = gCdToc.crc();
    nameGame(machine);
    return 1;
}
