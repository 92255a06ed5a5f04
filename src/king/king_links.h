// The calls KING makes into other units: scheduler, interrupt controller and
// processor, machine object, CD drive, table of contents, CD-audio player, log
// and settings. The machine installs them before KING's init; tests install their own.
#pragma once
#include "core/types.h"

struct KingLinks {
    // Machine core.
    void (*queueEvent)(u32 eventId, u32 cycles);  // delay in CPU cycles, scaled by the scheduler
    void (*irqRaise)(u32 line);
    void (*irqClear)(u32 line);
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
    // Settings list item: 1 with the value, 0 when it cannot be read.
    int (*settingItem)(const char *key, u32 index, i32 *value);
};

extern KingLinks gKingLinks;


void kingQueueEvent(u32 eventId, u32 cycles);
void kingIrqRaise();
void kingIrqClear();
void kingCpuFatal(u32 code);
void kingMachineHalt();
u32 kingTocId();
void kingUpdateGameName();
u8 *kingMainRam();
int kingReadSector(u8 *buffer, u32 lba, u32 flags);
int kingReadSectors(u8 *buffer, u32 lba, u32 count, u32 flags);
int kingTocField(int track, int field);
int kingTocTrackAt(u32 lba);
int kingTocFirstTrack();
int kingTocLastTrack();
int kingTocLeadOut();
int kingCddaPlay(u32 start, u32 position, u32 byteOffset, u32 end, u32 mode);
void kingCddaStop();
void kingCddaPause();
void kingCddaResume();
void kingCddaSetMode(u32 mode);
void kingCddaSetStop(u32 end);
void kingCddaReset();
u32 kingCddaPosition(u32 *byteOffset);
int kingCddaPlaying();
u32 kingCrc32(const void *data, u32 length);
int kingSettingItem(const char *key, u32 index, i32 *value);

#define kingLog(...)                                      \
    do {                                                  \
        if (gKingLinks.log) gKingLinks.log(__VA_ARGS__); \
    } while (0)
