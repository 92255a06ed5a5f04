// Every call KING makes out of itself goes through this table: the processor's
// bus, interrupt lines, colour encoder, picture layer and sound chip, and the
// scheduler, processor, machine object, CD drive, table of contents, CD-audio
// player, log and settings. The links to the machine's chips start at those
// chips (chip_links.h, king_links.cpp); the machine installs the rest before
// KING's init (the settings with every chip's, machine/setting_links.h);
// tests put in their own. KING's files call them through the
// forwarders of king_internal.h.
#pragma once
#include "core/types.h"
#include "video/chip_links.h"

struct BusHandlerBlock;
struct MixSource;
using KingMixSourceFn = void (*)(i32 *mix, u32 pairs, const MixSource *source, u32 index, void *context);

// The links' starting points that are not shared with the VDCs.
u32 kingPictureDecodeLine(const u8 *kram, u32 address, u32 strips, u32 line);
void kingSoundSampleDda();
int kingSoundAddSource(u32 index, u32 gain, KingMixSourceFn callback, void *context);

struct KingLinks {
    // The machine's chips.
    int (*busSlot)(BusHandlerBlock **block, u32 address, int kind) = chipBusSlot;
    void (*irqRaise)(u32 line) = chipIrqRaise;
    void (*irqClear)(u32 line) = chipIrqClear;
    const u32 *(*palette)() = chipPalette;  // for the BG caches
    const u32 *(*paletteWrites)() = chipPaletteWrites;
    // Starts the picture layer's decode; the next KRAM address.
    u32 (*decodePicture)(const u8 *kram, u32 address, u32 strips, u32 line) = kingPictureDecodeLine;
    void (*sampleDda)() = kingSoundSampleDda;  // the sound chip's DDA voices, at their lines
    int (*addMixSource)(u32 index, u32 gain, KingMixSourceFn callback, void *context) = kingSoundAddSource;

    // Machine core.
    void (*queueEvent)(u32 eventId, u32 cycles);  // delay in CPU cycles, scaled by the scheduler
    void (*cpuFatal)(u32 code);
    void (*machineHalt)();
    u32 (*tocId)();
    void (*updateGameName)();
    u8 *mainRam;  // 2 MB of the processor's RAM

    // CD drive: 0 on success, -1 on failure; flags 3 = cache and patches, 2 = patches only.
    int (*readSector)(u8 *buffer, u32 bytes, u32 lba, u32 flags);
    int (*readSectors)(u8 *buffer, u32 bytes, u32 lba, u32 count, u32 flags);

    // Table of contents of the current disc.
    int (*tocField)(int track, int field);  // -1 outside the table
    int (*tocTrackAt)(u32 lba);
    int (*tocFirstTrack)();
    int (*tocLastTrack)();
    int (*tocLeadOut)();  // index of the lead-out entry

    // CD-audio player: 0 on success, -1 on failure.
    int (*cddaPlay)(u32 start, u32 position, u32 byteOffset, u32 end, u32 mode);
    void (*cddaStop)();
    void (*cddaPause)();
    void (*cddaResume)();
    void (*cddaSetMode)(u32 mode);
    void (*cddaSetStop)(u32 end);
    void (*cddaReset)();
    u32 (*cddaPosition)(u32 *byteOffset);
    int (*cddaPlaying)();

    u32 (*crc32)(const void *data, u32 length);
    void (*log)(const char *format, ...);
    // Settings, read by key: 1 with the value, 0 when it cannot be read.
    int (*settingItem)(const char *key, u32 index, i32 *value);  // an item of a list setting
    int (*setting)(const char *key, i32 *value);
};

extern KingLinks gKingLinks;
