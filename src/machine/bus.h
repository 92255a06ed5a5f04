// Bus and address map: what the processor, the BIOS and the game hooks reach
// outside plain RAM and ROM. Units install their port and region handlers once,
// at machine init (busHandlerSlot), and never change them afterwards.
//   bus.cpp  busHandlerSlot, busRead*/busWrite*, busIn*/busOut*, default handlers
#pragma once
#include <cstring>

#include "core/types.h"

struct V810Core;

using BusReadHandler = u32 (*)(u32 address);
using BusWriteHandler = void (*)(u32 address, u32 value);

// The handlers of one I/O page (256 ports) or one 64 MB memory region.
// A unit fills only the widths it serves; the others keep the defaults
// (reads return 0, writes do nothing).
struct BusHandlerBlock {
    BusReadHandler read8;
    BusReadHandler read16;
    BusReadHandler read32;
    void *unused3;
    BusWriteHandler write8;
    BusWriteHandler write16;
    BusWriteHandler write32;
    void *unused7;
};

// Kinds for busHandlerSlot.
enum BusSlotKind : int {
    BUS_SLOT_REGION = 0,   // memory region of an address 0x80000000 and above (bits 26-30)
    BUS_SLOT_IO_PAGE = 1,  // I/O page of a port 0x000-0xFFF (bits 8-11)
};

// Fixed sizes of the address map.
constexpr u32 kBusRamSize = 0x200000;  // 0x00000000-0x001FFFFF
constexpr u32 kBusRomSize = 0x100000;  // 0xFFF00000-0xFFFFFFFF
constexpr u32 kBusRomBase = 0xFFF00000;
constexpr u32 kBusBackupMemorySize = 32768;  // seen at 0xE0000000, one byte per address pair
constexpr u32 kBusBackupMemoryBase = 0xE0000000;

// Gives the handler block for an address (kind 0) or port (kind 1):
// 1 with *block set, or 0 with *block = nullptr for any other port, address or kind.
// Usage in a unit's init:
//   BusHandlerBlock *page;
//   if (!busHandlerSlot(&gCpu, &page, 0x300, BUS_SLOT_IO_PAGE)) return 0;
//   page->read16 = vcePortRead; page->write16 = vcePortWrite;
int busHandlerSlot(V810Core *cpu, BusHandlerBlock **block, u32 address, int kind);

// Memory accesses by the address map (16-bit clears bit 0, 32-bit bits 0-1 first).
u32 busRead8(u32 address);
u32 busRead16(u32 address);
u32 busRead32(u32 address);
void busWrite8(u32 address, u32 value);
void busWrite16(u32 address, u32 value);
void busWrite32(u32 address, u32 value);

// Port accesses: ports above 0xFFF read 0 and ignore writes;
// the 16-bit forms clear port bit 0, the 32-bit forms bits 0-1.
u32 busIn8(u32 port);
u32 busIn16(u32 port);
u32 busIn32(u32 port);
void busOut8(u32 port, u32 value);
void busOut16(u32 port, u32 value);
void busOut32(u32 port, u32 value);

// Quiet port writes: a unit may give an I/O page a second write path for
// the writes that touch only its own memory (no interrupt, timed event,
// processor state or RAM). The decoded blocks try it first and go on with
// the block when it returns 1; with 0 (or none installed) the page's
// ordinary handler runs. cpuInit removes them all.
using BusQuietWrite = int (*)(u32 port, u32 value);
extern BusQuietWrite gBusQuietWrite16[16];  // port & ~1, value & 0xFFFF
extern BusQuietWrite gBusQuietWrite32[16];  // port & ~3
void busSetQuietWrites(u32 port, BusQuietWrite write16, BusQuietWrite write32);
void busClearQuietWrites();

// A data port into a unit's half-word memory, written by the decoded blocks
// themselves: while the cursor's index equals selected and its increment is
// not 0, a 16-bit write to port or port + 2, or a 32-bit write to port (low
// half first), stores at memory[writeBank + writeAddress] and moves
// writeAddress on by writeIncrement within mask. Anything else goes the quiet
// or the ordinary way. A unit whose memory changes so must track it by the
// address alone (as a write run).
// The unit's record starts with its cursor, so one pointer reaches it all.
struct BusDataCursor {
    u32 index;  // the unit's register index
    u32 writeBank;
    u32 writeAddress;
    u32 writeIncrement;
};
struct BusDataPort {
    u32 port = 1;  // a multiple of 4; the default 1 is no port's, so no data port
    u32 selected = 0;
    BusDataCursor *cursor = nullptr;
    u8 *memory = nullptr;
    u32 mask = 0;
};
extern BusDataPort gBusDataPort;

// The default handlers every slot starts with.
u32 busDefaultRead(u32 address);
void busDefaultWrite(u32 address, u32 value);

// Region 0 starts with these instead: 0x80000000-0x80000FFF reach the I/O
// ports (address bits 0-11), the rest of the region reads 0 and ignores writes.
// A unit that installs its own region-0 handlers replaces them for its widths.
constexpr u32 kBusPortMirrorBase = 0x80000000;
u32 busPortMirrorRead8(u32 address);
u32 busPortMirrorRead16(u32 address);
u32 busPortMirrorRead32(u32 address);
void busPortMirrorWrite8(u32 address, u32 value);
void busPortMirrorWrite16(u32 address, u32 value);
void busPortMirrorWrite32(u32 address, u32 value);

// Little-endian access to the console's memories (RAM, ROM, the backup memory,
// a unit's own buffers); the pointer needs no alignment.
inline u32 memLoad8(const u8 *p) { return p[0]; }
inline u32 memLoad16(const u8 *p) {
    u16 v;
    std::memcpy(&v, p, 2);
    return v;
}
inline u32 memLoad32(const u8 *p) {
    u32 v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void memStore8(u8 *p, u32 v) { p[0] = static_cast<u8>(v); }
inline void memStore16(u8 *p, u32 v) {
    u16 h = static_cast<u16>(v);
    std::memcpy(p, &h, 2);
}
inline void memStore32(u8 *p, u32 v) { std::memcpy(p, &v, 4); }

// RAM and ROM of the global processor by console address, for the BIOS,
// the boot code and the game hooks (offsets wrap inside each memory).
u8 *busRam();  // 2 MB, console address 0x00000000
u8 *busRom();  // 1 MB, console address 0xFFF00000
u32 ramRead32(u32 address);
void ramWrite32(u32 address, u32 value);
u32 ramRead16(u32 address);
void ramWrite16(u32 address, u32 value);
void romWrite32(u32 address, u32 value);  // address 0xFFF00000-0xFFFFFFFF or an offset below 1 MB
