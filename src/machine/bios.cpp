// The ROM image (data only) and the native answers to the BIOS calls.
#include "machine/bios.h"

#include <cstring>

#include "core/chunk_file.h"
#include "core/state_walk.h"
#include "core/host.h"
#include "render/bitmap_font.h"
#include "machine/bus.h"
#include "machine/game_patches.h"
#include "machine/machine.h"
#include "machine/v810.h"

// The one instance that the trap handler and the state unit at the end both use.
Bios gBios;

namespace {

// Where buildBiosRom puts each font (offsets in the 1 MB image).
struct RomFont {
    u32 offset;
    i32 type;
};
// These offsets must agree with the addresses in biosFontAddress, which are 0xFFF00000 plus the
// offset. The four single-byte fonts lie back to back: 256 glyphs of 16 bytes take 0x1000, from
// 0xED0D4 to 0xEE0D4.
constexpr RomFont kRomFonts[] = {
    {0x95AD2, FONT_KANJI16}, {0xCDA16, FONT_KANJI12}, {0xED0D4, FONT_ANK16},
    {0xEE0D4, FONT_ANK12},   {0xEECD4, FONT_ANK8},    {0xEF4D4, FONT_ANK12B},
};

// Backup-memory media from 32 KB to 8 MB in the console's FAT-like layout.
constexpr u8 kMediaRecords[9][24] = {
    {0x80, 0, 1, 1, 1, 0, 0x40, 0, 0, 0x01, 0xF9, 0x03, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0},
    {0x80, 0, 1, 1, 1, 0, 0x88, 0, 0, 0x02, 0xF9, 0x06, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0},
    {0x80, 0, 1, 1, 1, 0, 0xFC, 0, 0, 0x04, 0xF9, 0x0C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0},
    {0x80, 0, 1, 1, 1, 0, 0x00, 1, 0, 0x08, 0xF9, 0x17, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0},
    {0x80, 0, 1, 1, 1, 0, 0x00, 1, 0, 0x10, 0xF9, 0x2F, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0},
    {0x80, 0, 1, 1, 1, 0, 0x04, 1, 0, 0x20, 0xF9, 0x7E, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0},
    {0x80, 0, 2, 1, 1, 0, 0x00, 1, 0, 0x40, 0xF9, 0x7F, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0},
    {0x80, 0, 4, 1, 1, 0, 0xFC, 0, 0, 0x80, 0xF9, 0x80, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0},
    {0x80, 0, 8, 1, 1, 0, 0xFC, 0, 0, 0x00, 0xF9, 0x80, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0},
};

constexpr u8 kDeviceName[12] = {'/', 'D', 'E', 'V', '/', 'D', 'O', 'S'};
constexpr u8 kMediaNames[20] = {0x24, 0x8A, 0xDF, 'P', 'C', 'F', 'X', 'S', 'r', 'a',
                                'm',  'P',  'C',  'F', 'X', 'C', 'a', 'r', 'd', 0};
// Two zero-terminated names in one block, so the inner zero has to stay.
constexpr u8 kDosNames[21] = {'D', 'O', 'S', '/', 'S', 'R', 'A', 'M', 0, '/', 'D',
                              'O', 'S', '/', 'C', 'A', 'R', 'D', 0,   0, 0};

// The processor's hook passes only the trap code, so this adds the instance.
int trapHandler(u32 code) { return biosTrap(&gBios, code); }

// Drops open files without writing them back: data written since the open is lost. Buffers are
// kept, and biosShutdown frees them.
void closeHandles(Bios *bios) {
    for (BiosFileHandle &h : bios->handles) {
        if (h.hostFile) hostFileClose(h.hostFile);
        h.hostFile = 0;
        h.mode = 0;
        h.size = 0;
        h.position = 0;
        h.hostPath[0] = 0;
    }
}

void closeSearch(Bios *bios) {
    if (bios->searchOpen) hostFindClose(kBiosFindSearch);
    bios->searchOpen = 0;
}

// RETI: back from the interrupt (or from the fatal exception when PSW.NP is set).
void returnFromInterrupt() {
    u32 psw = cpuPackPsw(&gCpu);
    bool fatal = (psw & (1u << 15)) != 0;
    // A fatal exception saves its return state in a separate register pair, so the NP bit must be
    // read before the PSW is replaced.
    gCpu.pc = gCpu.sr[fatal ? SR_FEPC : SR_EIPC];
    cpuWritePsw(&gCpu, gCpu.sr[fatal ? SR_FEPSW : SR_EIPSW]);
    gCpu.budget -= 9;
}

}  // namespace

// Gives a host pointer only if the whole range lies in RAM or in ROM. ROM pointers come back too,
// so code that writes must check for RAM itself.
u8 *biosMemory(u32 address, u32 length) {
    if (address == 0) return nullptr;
    // The 64-bit sum keeps a range near the top from wrapping: 0xFFFFFFF0 plus 0x20 is 0x100000010
    // and is refused.
    u64 end = static_cast<u64>(address) + length;
    if (address >= kBusRomBase) return end <= 0x100000000ull ? busRom() + (address - kBusRomBase) : nullptr;
    if (end <= kBusRamSize) return busRam() + address;
    return nullptr;
}

// Succeeds only if the terminator is found within size bytes and before the memory region ends. On
// failure out is an empty string, unless size is 0.
int biosReadString(u32 address, char *out, u32 size) {
    if (size == 0) return 0;
    out[0] = 0;
    u8 *p = biosMemory(address, 1);
    if (!p) return 0;
    u64 limit = address >= kBusRomBase ? 0x100000000ull : kBusRamSize;
    for (u32 i = 0; i < size; i++) {
        if (address + static_cast<u64>(i) >= limit) break;
        out[i] = static_cast<char>(p[i]);
        if (p[i] == 0) return 1;
    }
    out[0] = 0;
    return 0;
}

// The fixed offsets are where games look for this data. The 12-byte device name and the media
// records, 9 times 24 or 0xD8 bytes, run on without a gap up to 0x5C9E4.
int buildBiosRom(Bios *bios) {
    u8 *rom = busRom();
    for (const RomFont &f : kRomFonts) std::memcpy(rom + f.offset, fontTable(f.type), fontTableSize(f.type));
    std::memcpy(rom + 0x5C900, kDeviceName, sizeof kDeviceName);
    std::memcpy(rom + 0x5C90C, kMediaRecords, sizeof kMediaRecords);
    std::memcpy(rom + 0x5C9E4, kMediaNames, sizeof kMediaNames);
    std::memcpy(rom + 0x5D69E, kDosNames, sizeof kDosNames);
    closeHandles(bios);
    bios->currentFolder[0] = 0;
    closeSearch(bios);
    cpuSetBiosTrapHandler(trapHandler);
    return 1;
}

// Returns the glyph's emulated address, or 0 for a character the font lacks. Kind 2 with character
// 0x41 gives 0xFFFED0D4 + 0x410 = 0xFFFED4E4. An unknown kind gives the start of the ROM image.
u32 biosFontAddress(Bios *, u32 character, u32 kind) {
    switch (kind) {
    case 0:
    case 1: {
        i32 index = sjisGlyphIndex(character >> 8, character & 0xFF);
        if (index < 0) return 0;
        return kind == 0 ? 0xFFF95AD2 + static_cast<u32>(index) * 32 : 0xFFFCDA16 + static_cast<u32>(index) * 18;
    }
    case 2: return character < 256 ? 0xFFFED0D4 + character * 16 : 0;
    case 3: return character < 256 ? 0xFFFEE0D4 + character * 12 : 0;
    case 4: return character < 256 ? 0xFFFEECD4 + character * 8 : 0;
    case 5: return character < 256 ? 0xFFFEF4D4 + character * 12 : 0;
    default: return 0xFFF00000;
    }
}

int biosTrap(Bios *bios, u32 code) {
    switch (code) {
    case 1:
        // Steps back over the 2-byte TRAP so that it is met again, and the budget of 1 ends the
        // current run soon instead of spinning.
        gCpu.pc -= 2;
        gCpu.budget = 1;
        return 1;
    case 2: gCpu.pc = gCpu.r[31]; return 1;
    case 4:
        gCpu.r[10] = biosFontAddress(bios, gCpu.r[6], gCpu.r[7]);
        gCpu.pc = gCpu.r[31];
        return 1;
    case 5:
        // r10 carries the function number in and the result out.
        gCpu.r[10] = static_cast<u32>(biosFileService(bios, gCpu.r[4], gCpu.r[10]));
        gCpu.pc = gCpu.r[31];
        return 1;
    case 6:
        // Reading both status ports acknowledges both video controllers.
        busIn16(0x400);
        busIn16(0x500);
        returnFromInterrupt();
        return 1;
    default: return gamePatchHook(&gMachine, code);
    }
}

// Only kind 0 forgets the current folder; files and searches are closed for every kind.
int biosReset(Bios *bios, int kind) {
    if (kind == 0) bios->currentFolder[0] = 0;
    closeHandles(bios);
    closeSearch(bios);
    return 1;
}

void biosShutdown(Bios *bios) {
    closeHandles(bios);
    closeSearch(bios);
    for (BiosFileHandle &h : bios->handles) {
        hostFree(h.buffer);
        // Cleared so that a later open allocates a new buffer.
        h.buffer = nullptr;
    }
}

namespace {

constexpr u32 kBiosStateVersion = 0x100;

// Only the current folder is saved; open files and a running search are not part of the state.
void walkBios(Bios &bios, StateWalk &w) { w.bytes(bios.currentFolder, kBiosPathSize); }

int settleBios(Bios &bios, u32) {
    bios.currentFolder[kBiosPathSize - 1] = 0;  // a damaged file may lack the end
    return 1;
}

constexpr StateChunk<Bios> kBiosChunk = {
    .version = kBiosStateVersion, .walk = walkBios, .settle = settleBios, .tag = "SYSTEM", .minVersion = 0x100};

}  // namespace

constinit const StateUnit kBiosState = stateUnit<kBiosChunk, [] { return &gBios; }>();

int biosSaveState(Bios *bios, ChunkFile *file) { return stateSaveChunk(*bios, file, kBiosChunk); }

int biosLoadState(Bios *bios, ChunkFile *file, const char *tag, u32 version) {
    // Flags are 0 because this chunk declares no buffers that could be compressed.
    return stateLoadChunk(*bios, file, tag, version, 0, kBiosChunk);
}
