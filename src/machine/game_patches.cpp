// Per-game patches: after the boot and after every state load a few games get
// BiosTrap halfwords (codes 0x10 up) written over their busy waits and loaders,
// keyed by the boot-header CRC; gamePatchHook answers those traps for the
// current game, doing in one step what the game's own loop would have done.
#include "machine/game_patches.h"

#include <cstring>

#include "cdrom/cd_drive.h"
#include "core/log.h"
#include "core/text_utils.h"
#include "machine/bus.h"
#include "machine/machine.h"
#include "machine/v810.h"
#include "king/king.h"
#include "video/vce.h"

namespace {

constexpr u32 kContinuation = 0xFFF000F0;  // ROM trap 3: wait for the load, then return

struct PatchWord {
    u32 address;
    u16 value;
    bool onlyOverTrap;  // written only where a BiosTrap already stands
};

// The CD file loader, the pad routine and the busy waits of one game: traps
// 0x10 to 0x29, most written only over the game's own traps.
constexpr PatchWord kFileLoaderPatches[] = {
    {0xF7DE, 0xC81D, false}, {0xC6A6, 0xC81C, false}, {0x1A734, 0xC823, false}, {0xAFB8, 0xC810, true},
    {0xB0A6, 0xC811, true},  {0xB18C, 0xC812, true},  {0xB27A, 0xC813, true},   {0xB370, 0xC814, true},
    {0xB490, 0xC815, true},  {0xB576, 0xC816, true},  {0xB664, 0xC817, true},   {0xB7FA, 0xC818, true},
    {0xB814, 0xC819, true},  {0xB942, 0xC81A, true},  {0xBBA8, 0xC81B, true},   {0x10920, 0xC81E, true},
    {0x10AEE, 0xC81F, true}, {0x10E76, 0xC820, true}, {0x18E4C, 0xC822, true},  {0x1AEE2, 0xC824, true},
    {0x1B522, 0xC826, true}, {0x1B5B0, 0xC827, true}, {0x1B5F2, 0xC828, true},  {0x1B77C, 0xC829, true},
};

struct GamePatches {
    u32 key;
    const PatchWord *words;
    u32 count;
};

// A wait for a 16-bit counter at 0x1180C to move; otherwise on to 0x101D4.
constexpr PatchWord kWaitA[] = {{0x101CC, 0xC810, false}};
// The polling loop at 0x8512, run in one trap until a condition of it fails or the slice ends.
constexpr PatchWord kPollLoop[] = {{0x8512, 0xC810, false}};
// A wait for the word at 0x6DC24 to leave r29's value; otherwise on to 0xC1E2.
constexpr PatchWord kWaitB[] = {{0xC1D6, 0xC810, false}};
// A wait for the counter at 0x1B308C to leave r10's value; otherwise on to 0x28D7A.
constexpr PatchWord kWaitC[] = {{0x28D62, 0xC810, false}};
// Two waits on the counter at 0x2728: the frame wait, and one that also waits for line 255.
constexpr PatchWord kWaitD[] = {{0x40840, 0xC810, false}, {0x956E, 0xC811, false}};

constexpr GamePatches kPatchTable[] = {
    {PATCH_GAME_FILE_LOADER, kFileLoaderPatches, sizeof kFileLoaderPatches / sizeof kFileLoaderPatches[0]},
    {PATCH_GAME_WAIT_A, kWaitA, 1},
    {PATCH_GAME_POLL_LOOP, kPollLoop, 1},
    {PATCH_GAME_WAIT_B, kWaitB, 1},
    {PATCH_GAME_WAIT_C, kWaitC, 1},
    {PATCH_GAME_WAIT_D, kWaitD, 2},
};

bool isTrap(u32 halfword) { return (halfword >> 10) == 0x32; }

// PC back onto the trap; the slice ends and the trap runs again after the next event.
int wait() {
    gCpu.pc -= 2;
    gCpu.budget = 1;
    return 1;
}
int returnToCaller() {
    gCpu.pc = gCpu.r[31];
    return 1;
}
void charge(i32 cycles) { gCpu.budget -= cycles; }
int jump(u32 address) {
    gCpu.pc = address;
    return 1;
}

// KING's CD background transfer, which kingTransferStep moves along the scanlines.
CdBackgroundTransfer &transfer() { return gKing.transfer; }
u32 scsiTransferBank() { return gKing.scsiDmaBank; }
u32 rasterLine() { return gVce.rasterLine; }

void startLoad(u32 sector, u32 count, u32 address) {
    CdBackgroundTransfer &t = transfer();
    t.nextSector = sector;
    t.sectorsLeft = count;
    t.bytesLeft = count * 2048;
    t.bytesBuffered = 0;
    t.kind = 1;
    t.address = address;
}

// The game's directory records: name[16], first sector, sector count; a
// first sector of 0xFFFFFFFF ends the table. The name asked for is a pattern.
bool findFile(u32 nameAddress, u32 table, u32 *sector, u32 *count) {
    char name[16];
    for (u32 i = 0; i < 15; i++) {
        u32 c = busRead8(nameAddress + i);
        if (c == 0) {
            name[i] = 0;
            break;
        }
        name[i] = c == ' ' ? '_' : static_cast<char>(c);
        name[i + 1] = 0;
    }
    name[15] = 0;
    // The table lies in RAM; a damaged one ends at the end of RAM.
    for (u32 record = table; record + 24 <= kBusRamSize; record += 24) {
        u32 first = busRead32(record + 16);
        if (first == 0xFFFFFFFF) return false;
        char entry[17];
        for (u32 i = 0; i < 16; i++) entry[i] = static_cast<char>(busRead8(record + i));
        entry[16] = 0;
        if (wildcardMatch(name, entry)) {
            *sector = first;
            *count = busRead32(record + 20);
            return true;
        }
    }
    return false;
}

// A file load into RAM that resumes at the continuation once complete.
int loadFile(u32 name, u32 table, u32 address, u32 resume, u32 notFound) {
    u32 sector, count;
    if (!findFile(name, table, &sector, &count)) return jump(notFound);
    startLoad(sector, count, address);
    gCpu.r[31] = resume;
    return jump(kContinuation);
}

u8 *ramAt(u32 address, u32 length) {
    return static_cast<u64>(address) + length <= kBusRamSize ? busRam() + address : nullptr;
}

int readSectorInto(u32 address, u32 lba) {
    u8 *dest = ramAt(address, 2048);
    if (!dest) return 0;
    return gCdDrive.readSector(dest, 2048, static_cast<i32>(lba), CD_READ_CACHED | CD_READ_PATCHED) == 0;
}

// KRAM part of the file load of codes 0x1E to 0x20.
void continueKramLoad() {
    u32 left = busRead32(0x183B64);
    u32 n = left < 64 ? left : 64;
    CdBackgroundTransfer &t = transfer();
    t.sectorsLeft = n;
    t.bytesLeft = n * 2048;
}

int fileLoaderPadRoutine() {
    for (u32 record = 8; record < 8 + 12 * 16; record += 16) {
        u32 now = busRead32(record), old = busRead32(record + 4);
        busWrite32(record + 4, now);
        busWrite32(record + 8, now & ~old);
    }
    i32 cycles = 144;
    struct Pad {
        u32 stateAddress, wordAddress, statusAddress, port, dataPort;
        i32 extra;
        bool writeIdle;
    } pads[2] = {{2, 0x14, 0, 0x000, 0x040, 11, false}, {6, 0x74, 4, 0x080, 0x0C0, 8, true}};
    for (const Pad &p : pads) {
        u32 h = busRead16(p.stateAddress);
        u32 v = (h & 0x8000) ? 3 : 1;
        if (h & 0x6000) {
            if (h & 0x4000) {
                busOut16(p.port, v | 4);
                busWrite16(p.statusAddress, h & 0xFF00);
            } else {
                busOut32(p.dataPort, busRead32(p.wordAddress));
                busOut16(p.port, v);
                busWrite16(p.statusAddress, 0x10 | (h & 0xFF00));
            }
            cycles += p.extra;
        } else if (p.writeIdle) {
            busWrite16(p.statusAddress, 1 | (h & 0xFF00));
        }
    }
    busOut16(0xE40, busIn16(0xE40) & ~0x10u);
    charge(cycles);
    return returnToCaller();
}

int fileLoaderHook(u32 code) {
    CdBackgroundTransfer &t = transfer();
    switch (code) {
    case 3: return t.bytesLeft ? wait() : returnToCaller();
    case 0x10: return loadFile(gCpu.r[6], 0x1E714, 0x97B64, 0xB082, 0xB010);
    case 0x11: return loadFile(gCpu.r[6], 0x1E714, gCpu.r[7], 0xB16C, 0xB0FE);
    case 0x12: return loadFile(gCpu.r[6], 0x204CC, 0x97B64, 0xB256, 0xB1E4);
    case 0x13: return loadFile(gCpu.r[6], 0x20A9C, busRead32(0x217A4 + 4 * (gCpu.r[7] & 0xFF)), 0xB350, 0xB2D2);
    case 0x14: return loadFile(gCpu.r[6], 0x2160C, 0x77964, 0xB43A, 0xB3C8);
    case 0x15: return loadFile(gCpu.r[6], 0x2115C, 0x59CB6, 0xB55A, 0xB4E8);
    case 0x16: return loadFile(0xBADA, 0x2160C, 0x77964, 0xB644, 0xB5D2);
    case 0x17: return loadFile(gCpu.r[6], 0x208A4, 0x97B64, 0xB72E, 0xB6BC);
    case 0x19: return loadFile(gCpu.r[6], 0x216B4, 0x87964, 0xB8E4, 0xB86C);
    case 0x1A: return loadFile(gCpu.r[6], 0x208A4, 0x97B64, 0xBA0C, 0xB99A);
    case 0x1B: return loadFile(gCpu.r[6], 0x217B4, 0x749B6, 0xBC72, 0xBC00);
    case 0x1C:
        if (busRead8(0x15DD7E)) {
            charge(3);
            return jump(0xC6B2);
        }
        if (busRead8(0x184B7E)) return wait();
        charge(7);
        return jump(0xC6C2);
    case 0x1D:
        if (static_cast<i32>(gCpu.r[6]) < static_cast<i32>(busRead32(0x15DD58))) {
            busWrite32(0x15DD58, 0);
            return returnToCaller();
        }
        return wait();
    case 0x1E: {
        u32 sector, count;
        if (!findFile(busRead32(gCpu.r[3] + 0x20), 0x167BE4, &sector, &count) || !readSectorInto(0x183B7C, sector))
            return jump(0x1097C);
        u32 remaining = count ? count - 1 : 0;
        busWrite32(0x183B60, sector + 1);
        busWrite32(0x183B64, remaining);
        busWrite32(0x183B78, 0x183B7C);
        u32 n = remaining < 64 ? remaining : 64;
        t.kind = 2;
        t.kramBase = 0x60000;
        t.address = 0;
        t.nextSector = sector + 1;
        t.sectorsLeft = n;
        t.bytesLeft = n * 2048;
        t.bytesBuffered = 0;
        gCpu.r[31] = 0x10A60;
        return jump(kContinuation);
    }
    case 0x1F:
    case 0x20:
        continueKramLoad();
        gCpu.r[31] = code == 0x1F ? 0x10B2C : 0x10ECA;
        return jump(kContinuation);
    case 0x22: {
        u32 lba = gCpu.r[7];
        if (busRead32(0x17A498) == 1 || !readSectorInto(0x184BE4, lba)) return jump(0x18E58);
        busWrite32(0x17A4A4, 0x184BE4);
        u32 n = busRead32(0x184C0C);
        if (n >= 21) return jump(0x18E58);
        for (u32 i = 1; i < n; i++)
            if (!readSectorInto(0x184BE4 + i * 2048, lba + i)) return jump(0x18E58);
        gCpu.r[29] = 0x184BE4;
        return jump(0x18EC6);
    }
    case 0x23: return fileLoaderPadRoutine();
    case 0x24: {
        u32 record = gCpu.r[6];
        if (busRead32(0x18EC74) == 0 && busRead32(0x18EC6C) == 0) {
            busWrite32(0x18EC74, record);
            for (u32 a = 0x18EC7C; a < 0x18EC7C + 36; a += 4) busWrite32(a, 0);
            busWrite32(0x18EC84, busRead32(record + 4));
            busWrite32(0x18EC94, 0x800);
            busWrite32(0x18EC98, 3);
            busWrite32(0x18EC9C, 0x18ECA0);
            busWrite32(0x18ECAC, busRead32(record + 12) * 2048);
            t.kind = 0x82;
            t.nextSector = busRead32(record + 8);
            t.sectorsLeft = busRead32(record + 12);
            t.bytesLeft = 0;
            busWrite32(record, 1);
            gCpu.r[10] = 0;
        } else {
            busWrite32(record, 3);
            gCpu.r[10] = 0xFFFFFFFF;
        }
        return returnToCaller();
    }
    case 0x26: {
        u32 record = gCpu.r[6];
        if (!(busRead8(record) & 0x80)) {
            busWrite32(0x18EC70, record);
            busWrite32(0x18EC6C, 0xFFFFFFFF);
            u32 word4 = busRead32(record + 16);
            t.kramBase = (word4 & 0x20000) + scsiTransferBank();
            t.address = (word4 & 0x1FFFF) * 2;
            t.bytesLeft = (busRead32(record + 20) + 1) & ~1u;
            charge(24);
        }
        charge(16);
        return returnToCaller();
    }
    case 0x27:
        gCpu.r[31] = 0x1B5F2;
        charge(22);
        return jump(busRead32(0x17A698 + 4 * busRead32(gCpu.r[6] + 0x1C)));
    case 0x28:
        gCpu.r[10] = busRead32(gCpu.r[6] + 0x1C) == 3 ? 0xFFFFFFFF : 0;
        charge(11);
        return jump(0x1B60A);
    case 0x29: busWrite32(0x18EC6C, 0); return returnToCaller();
    default: return 0;
    }
}

int pollLoopHook() {
    while (gCpu.budget > 0) {
        if (busRead32(0x741F0) == 0) {
            charge(21);
            gCpu.r[10] = 0;
        } else if (busRead32(0x7421C) != 0) {
            if (busRead32(0x740A0) != 2) break;
            charge(59);
            gCpu.r[10] = 1;
        } else {
            if (busRead32(0x74208) != busRead32(0x74218)) break;
            charge(43);
            gCpu.r[10] = 0;
        }
        gCpu.r[30] += 1;
        if (busRead8(0x4028) == 0) {
            gCpu.r[1] = 0;
            return jump(0x8520);
        }
    }
    if (gCpu.budget > 0) {
        // A condition of the loop failed: the game's own handler takes over.
        gCpu.r[31] = 0x8516;
        return jump(0xCA6C);
    }
    return 1;  // budget spent: go on after the trap in the next slice
}

}  // namespace

int applyGamePatches(Machine *, u32 bootHeaderCrc) {
    for (const GamePatches &game : kPatchTable) {
        if (game.key != bootHeaderCrc) continue;
        for (u32 i = 0; i < game.count; i++) {
            const PatchWord &w = game.words[i];
            if (w.onlyOverTrap && !isTrap(ramRead16(w.address))) continue;
            ramWrite16(w.address, w.value);
        }
        if (game.key == PATCH_GAME_FILE_LOADER) memStore16(busRom() + (kContinuation - kBusRomBase), 0xC803);
    }
    return 1;
}

int gamePatchHook(Machine *, u32 code) {
    u32 key = gMachine.bootHeaderCrc;
    switch (key) {
    case PATCH_GAME_FILE_LOADER: return fileLoaderHook(code);
    case PATCH_GAME_WAIT_A:
        if (code != 0x10) return 0;
        return gCpu.r[10] == busRead16(0x1180C) ? wait() : jump(0x101D4);
    case PATCH_GAME_WAIT_B:
        if (code != 0x10) return 0;
        return gCpu.r[29] == busRead32(0x6DC24) ? wait() : jump(0xC1E2);
    case PATCH_GAME_WAIT_C:
        if (code != 0x10) return 0;
        return (gCpu.r[10] & 0xFFFF) == busRead16(0x1B308C) ? wait() : jump(0x28D7A);
    case PATCH_GAME_WAIT_D:
        if (code == 0x10) return gCpu.r[10] == busRead16(0x2728) ? wait() : jump(0x40848);
        if (code == 0x11) {
            if (gCpu.r[11] != busRead16(0x2728)) return jump(0x958A);
            return rasterLine() <= 254 ? wait() : jump(0x9586);
        }
        return 0;
    case PATCH_GAME_POLL_LOOP:
        if (code != 0x10) return 0;
        return pollLoopHook();
    default: logLine("patch: error game=%x code=%x", key, code); return 0;
    }
}
