// Address map of the bus: RAM, ROM and the internal backup memory directly,
// everything else through the handler blocks the units installed.
#include "machine/bus.h"

#include "machine/v810.h"
#include "machine/v810_internal.h"

BusQuietWrite gBusQuietWrite16[16];
BusQuietWrite gBusQuietWrite32[16];

// Ports above 0xFFF have no page and would index past the 16 entries. Both widths are replaced at
// once, so a null passed for one removes what was installed there.
void busSetQuietWrites(u32 port, BusQuietWrite write16, BusQuietWrite write32) {
    if (port > 0xFFF) return;
    gBusQuietWrite16[port >> 8] = write16;
    gBusQuietWrite32[port >> 8] = write32;
}

BusDataPort gBusDataPort;

// Assigning a fresh BusDataPort sets its port back to 1; merely zeroing the record would leave 0,
// which is a real port.
void busClearQuietWrites() {
    for (u32 i = 0; i < 16; ++i) gBusQuietWrite16[i] = gBusQuietWrite32[i] = nullptr;
    gBusDataPort = BusDataPort{};
}

u32 busDefaultRead(u32) { return 0; }
void busDefaultWrite(u32, u32) {}

// The console also shows its I/O ports as memory at 0x80000000-0x80000FFF;
// programs read the video controllers' status words there with plain loads.
static inline bool inPortMirror(u32 address) { return address - kBusPortMirrorBase <= 0xFFF; }
// Region 0 spans 64 MB, so the range has to be tested here. 0x80000604 becomes port 0x604 and runs
// the same page handler as a port access.
u32 busPortMirrorRead8(u32 address) { return inPortMirror(address) ? busIn8(address & 0xFFF) : 0; }
u32 busPortMirrorRead16(u32 address) { return inPortMirror(address) ? busIn16(address & 0xFFF) : 0; }
u32 busPortMirrorRead32(u32 address) { return inPortMirror(address) ? busIn32(address & 0xFFF) : 0; }
void busPortMirrorWrite8(u32 address, u32 value) {
    if (inPortMirror(address)) busOut8(address & 0xFFF, value);
}
void busPortMirrorWrite16(u32 address, u32 value) {
    if (inPortMirror(address)) busOut16(address & 0xFFF, value);
}
void busPortMirrorWrite32(u32 address, u32 value) {
    if (inPortMirror(address)) busOut32(address & 0xFFF, value);
}

int busHandlerSlot(V810Core *cpu, BusHandlerBlock **block, u32 address, int kind) {
    *block = nullptr;
    if (kind == BUS_SLOT_IO_PAGE && address <= 0xFFF) {
        *block = &cpu->ioPages[(address >> 8) & 15];
        return 1;
    }
    // 0xE8000000 >> 26 is 58, and & 31 makes that region 26; 0x80000000 becomes region 0.
    if (kind == BUS_SLOT_REGION && address >= 0x80000000u) {
        *block = &cpu->regions[(address >> 26) & 31];
        return 1;
    }
    return 0;
}

// Meant for addresses from 0x80000000 up: the mask drops bit 31, so a lower address would pick a
// region as well.
static inline BusHandlerBlock &regionOf(u32 address) { return gCpu.regions[(address >> 26) & 31]; }

// The subtraction is unsigned, so an address below the base wraps to a large value and one
// comparison covers both ends.
static inline bool inBackup(u32 address) { return address - kBusBackupMemoryBase < 0x10000; }
static inline bool inExternalBackup(u32 address) { return address - 0xE8000000u < 0x20000; }
// 0xE0000002 and 0xE0000003 both give byte 1, and 0xE000FFFF gives the last one, 32767.
static inline u8 &backupByte(u32 address) { return gCpu.backupMemory[(address - kBusBackupMemoryBase) >> 1]; }

// The order of the tests decides: ROM addresses also have a region number, 31, so ROM must be
// answered before regionOf is reached.
u32 busRead8(u32 address) {
    if (address < kBusRamSize) return gCpu.ram[address];
    if (address < 0x80000000u) return 0xFF;
    if (address >= kBusRomBase) return gCpu.rom[address - kBusRomBase];
    if (inBackup(address)) return backupByte(address);
    if (inExternalBackup(address)) return 0xFF;
    return regionOf(address).read8(address);
}

u32 busRead16(u32 address) {
    address &= ~1u;
    if (address < kBusRamSize) return memLoad16(gCpu.ram + address);
    if (address < 0x80000000u) return 0xFFFF;
    if (address >= kBusRomBase) return memLoad16(gCpu.rom + (address - kBusRomBase));
    // The single byte is zero-extended, so the upper half reads 0.
    if (inBackup(address)) return backupByte(address);
    if (address >= 0xF8000000u) return 0;
    return regionOf(address).read16(address);
}

u32 busRead32(u32 address) {
    // Aligning first also keeps the load inside RAM: 0x1FFFFF becomes 0x1FFFFC, the last whole
    // word.
    address &= ~3u;
    if (address < kBusRamSize) return memLoad32(gCpu.ram + address);
    if (address < 0x80000000u) return 0xFFFFFFFFu;
    if (address >= kBusRomBase) return memLoad32(gCpu.rom + (address - kBusRomBase));
    // Backup memory has no direct path at this width; its region's handler answers.
    return regionOf(address).read32(address);
}

void busWrite8(u32 address, u32 value) {
    if (address < kBusRamSize) {
        // The RAM stores in the bus functions all call cpuMemoryWritten first, and a new store
        // path has to do the same.
        cpuMemoryWritten();
        gCpu.ram[address] = static_cast<u8>(value);
        return;
    }
    if (address < 0x80000000u || address >= 0xF8000000u) return;
    regionOf(address).write8(address, value);
}

void busWrite16(u32 address, u32 value) {
    address &= ~1u;
    if (address < kBusRamSize) {
        cpuMemoryWritten();
        memStore16(gCpu.ram + address, value);
        return;
    }
    if (address < 0x80000000u || address >= 0xF8000000u) return;
    if (inBackup(address)) {
        backupByte(address) = static_cast<u8>(value);
        return;
    }
    if (inExternalBackup(address)) return;
    regionOf(address).write16(address, value);
}

void busWrite32(u32 address, u32 value) {
    address &= ~3u;
    if (address < kBusRamSize) {
        cpuMemoryWritten();
        memStore32(gCpu.ram + address, value);
        return;
    }
    if (address < 0x80000000u || address >= kBusRomBase) return;
    regionOf(address).write32(address, value);
}

u32 busIn8(u32 port) { return port <= 0xFFF ? gCpu.ioPages[port >> 8].read8(port) : 0; }
u32 busIn16(u32 port) {
    port &= ~1u;
    return port <= 0xFFF ? gCpu.ioPages[port >> 8].read16(port) : 0;
}
u32 busIn32(u32 port) {
    port &= ~3u;
    return port <= 0xFFF ? gCpu.ioPages[port >> 8].read32(port) : 0;
}
void busOut8(u32 port, u32 value) {
    if (port <= 0xFFF) gCpu.ioPages[port >> 8].write8(port, value & 0xFF);
}
// The handler gets the value already cut to its width: 0x12345 arrives as 0x2345.
void busOut16(u32 port, u32 value) {
    port &= ~1u;
    if (port <= 0xFFF) gCpu.ioPages[port >> 8].write16(port, value & 0xFFFF);
}
void busOut32(u32 port, u32 value) {
    port &= ~3u;
    if (port <= 0xFFF) gCpu.ioPages[port >> 8].write32(port, value);
}

// Writes through the returned pointer cannot be seen here, so cpuMemoryWritten is called when the
// pointer is handed out, once per call.
u8 *busRam() {
    cpuMemoryWritten();
    return gCpu.ram;
}
u8 *busRom() {
    cpuMemoryWritten();
    return gCpu.rom;
}
// The mask wraps and aligns in one step: 0x200006 reads the word at 4.
u32 ramRead32(u32 address) { return memLoad32(gCpu.ram + (address & (kBusRamSize - 4))); }
void ramWrite32(u32 address, u32 value) {
    cpuMemoryWritten();
    memStore32(gCpu.ram + (address & (kBusRamSize - 4)), value);
}
u32 ramRead16(u32 address) { return memLoad16(gCpu.ram + (address & (kBusRamSize - 2))); }
void ramWrite16(u32 address, u32 value) {
    cpuMemoryWritten();
    memStore16(gCpu.ram + (address & (kBusRamSize - 2)), value);
}
// 0xFFF00008 and 8 reach the same word. busWrite32 ignores ROM addresses, so a ROM word is changed
// by address through this function instead.
void romWrite32(u32 address, u32 value) {
    cpuMemoryWritten();
    memStore32(gCpu.rom + (address & (kBusRomSize - 4)), value);
}
