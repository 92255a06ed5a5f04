// Forwarders to the units KING calls. The default links reach the machine's
// own units; tests install their own. A missing link does the least harm.
#include "king/king_links.h"

#include <cstring>

#include "cdrom/cd_drive.h"
#include "config/config_store.h"
#include "core/crc32.h"
#include "core/log.h"
#include "machine/io_unit.h"
#include "machine/machine.h"
#include "machine/scheduler.h"
#include "machine/v810.h"

namespace {

void queueDefault(u32 id, u32 cycles) { schedEvent(&gCpu, id, static_cast<i32>(cycles)); }
void irqRaiseDefault(u32 line) { irqRaise(&gIo, line); }
void irqClearDefault(u32 line) { irqClear(&gIo, line); }
void fatalDefault(u32 code) { cpuFatal(&gCpu, code); }
void haltDefault() { machineHalt(&gMachine); }
u32 bootCrcDefault() { return gMachine.bootHeaderCrc; }
u32 gameIdDefault() { return gMachine.gameId; }
u32 tocIdDefault() { return gMachine.tocId; }
u8 *ramDefault() { return gCpu.ram; }
int readSectorDefault(u8 *buffer, u32 bytes, u32 lba, u32 flags) {
    return gCdDrive.readSector(buffer, static_cast<i32>(bytes), static_cast<i32>(lba), flags);
}
int readSectorsDefault(u8 *buffer, u32 bytes, u32 lba, u32 count, u32 flags) {
    return gCdDrive.readSectors(buffer, static_cast<i32>(bytes), static_cast<i32>(lba), count, flags);
}
int tocFieldDefault(int track, int field) { return gCdToc.field(track, static_cast<u32>(field)); }
int tocTrackAtDefault(u32 lba) { return gCdToc.trackAt(static_cast<i32>(lba)); }
int tocFirstDefault() { return gCdToc.firstTrack; }
int tocLastDefault() { return gCdToc.lastTrack; }
int tocLeadOutDefault() { return gCdToc.leadOutIndex; }
u32 crcDefault(const void *data, u32 length) {
    return crc32(coreCrcTable(), static_cast<const u8 *>(data), 0, length, 0);
}
int settingDefault(const char *key, u32 index, i32 *value) {
    if (!gConfigStore.live()) return 0;
    ConfigStore &c = *gConfigStore;
    const IntListSetting *setting = nullptr;
    if (!std::strcmp(key, "bg_adjust_5mhz")) setting = &c.bg_adjust_5mhz;
    else if (!std::strcmp(key, "bg_adjust_7mhz")) setting = &c.bg_adjust_7mhz;
    else if (!std::strcmp(key, "mjpeg_adjust_5mhz")) setting = &c.mjpeg_adjust_5mhz;
    else if (!std::strcmp(key, "mjpeg_adjust_7mhz")) setting = &c.mjpeg_adjust_7mhz;
    return setting ? setting->get(value, index) : 0;
}

}  // namespace

KingLinks kingDefaultLinks() {
    KingLinks links{};
    links.queueEvent = queueDefault;
    links.irqRaise = irqRaiseDefault;
    links.irqClear = irqClearDefault;
    links.cpuFatal = fatalDefault;
    links.machineHalt = haltDefault;
    links.bootHeaderCrc = bootCrcDefault;
    links.gameId = gameIdDefault;
    links.tocId = tocIdDefault;
    links.updateGameName = nullptr;  // not yet built: cpu (updateGameName of the disc boot)
    links.mainRam = ramDefault;
    links.readSector = readSectorDefault;
    links.readSectors = readSectorsDefault;
    links.tocField = tocFieldDefault;
    links.tocTrackAt = tocTrackAtDefault;
    links.tocFirstTrack = tocFirstDefault;
    links.tocLastTrack = tocLastDefault;
    links.tocLeadOut = tocLeadOutDefault;
    // not yet built: cdda player (play, stop, pause, resume, setMode, setStop, reset, position, playing flag)
    links.crc32 = crcDefault;
    links.log = logLine;
    links.settingItem = settingDefault;
    return links;
}

KingLinks gKingLinks = {queueDefault,       irqRaiseDefault, irqClearDefault, fatalDefault,     haltDefault,
                        bootCrcDefault,     gameIdDefault,   tocIdDefault,    nullptr,          ramDefault,
                        readSectorDefault,  readSectorsDefault, tocFieldDefault, tocTrackAtDefault, tocFirstDefault,
                        tocLastDefault,     tocLeadOutDefault, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr,   nullptr,         crcDefault,      logLine,          settingDefault};

void kingQueueEvent(u32 eventId, u32 cycles) {
    if (gKingLinks.queueEvent) gKingLinks.queueEvent(eventId, cycles);
}
void kingIrqRaise() {
    if (gKingLinks.irqRaise) gKingLinks.irqRaise(13);
}
void kingIrqClear() {
    if (gKingLinks.irqClear) gKingLinks.irqClear(13);
}
void kingCpuFatal(u32 code) {
    if (gKingLinks.cpuFatal) gKingLinks.cpuFatal(code);
}
void kingMachineHalt() {
    if (gKingLinks.machineHalt) gKingLinks.machineHalt();
}
u32 kingBootHeaderCrc() { return gKingLinks.bootHeaderCrc ? gKingLinks.bootHeaderCrc() : 0; }
u32 kingGameId() { return gKingLinks.gameId ? gKingLinks.gameId() : 0; }
u32 kingTocId() { return gKingLinks.tocId ? gKingLinks.tocId() : 0; }
void kingUpdateGameName() {
    if (gKingLinks.updateGameName) gKingLinks.updateGameName();
}
u8 *kingMainRam() { return gKingLinks.mainRam ? gKingLinks.mainRam() : nullptr; }

int kingReadSector(u8 *buffer, u32 lba, u32 flags) {
    return gKingLinks.readSector ? gKingLinks.readSector(buffer, 2048, lba, flags) : -1;
}
int kingReadSectors(u8 *buffer, u32 lba, u32 count, u32 flags) {
    return gKingLinks.readSectors ? gKingLinks.readSectors(buffer, count * 2048, lba, count, flags) : -1;
}

int kingTocField(int track, int field) { return gKingLinks.tocField ? gKingLinks.tocField(track, field) : -1; }
int kingTocTrackAt(u32 lba) { return gKingLinks.tocTrackAt ? gKingLinks.tocTrackAt(lba) : -1; }
int kingTocFirstTrack() { return gKingLinks.tocFirstTrack ? gKingLinks.tocFirstTrack() : 0; }
int kingTocLastTrack() { return gKingLinks.tocLastTrack ? gKingLinks.tocLastTrack() : 0; }
int kingTocLeadOut() { return gKingLinks.tocLeadOut ? gKingLinks.tocLeadOut() : 0; }

// not yet built: cdda player (until it lands a play fails and nothing plays)
int kingCddaPlay(u32 start, u32 position, u32 byteOffset, u32 end, u32 mode) {
    return gKingLinks.cddaPlay ? gKingLinks.cddaPlay(start, position, byteOffset, end, mode) : -1;
}
void kingCddaStop() {
    if (gKingLinks.cddaStop) gKingLinks.cddaStop();
}
void kingCddaPause() {
    if (gKingLinks.cddaPause) gKingLinks.cddaPause();
}
void kingCddaResume() {
    if (gKingLinks.cddaResume) gKingLinks.cddaResume();
}
void kingCddaSetMode(u32 mode) {
    if (gKingLinks.cddaSetMode) gKingLinks.cddaSetMode(mode);
}
void kingCddaSetStop(u32 end) {
    if (gKingLinks.cddaSetStop) gKingLinks.cddaSetStop(end);
}
void kingCddaReset() {
    if (gKingLinks.cddaReset) gKingLinks.cddaReset();
}
u32 kingCddaPosition(u32 *byteOffset) {
    if (byteOffset) *byteOffset = 0;
    return gKingLinks.cddaPosition ? gKingLinks.cddaPosition(byteOffset) : 0;
}
int kingCddaPlaying() { return gKingLinks.cddaPlaying ? gKingLinks.cddaPlaying() : 0; }

u32 kingCrc32(const void *data, u32 length) { return gKingLinks.crc32 ? gKingLinks.crc32(data, length) : 0; }

int kingSettingItem(const char *key, u32 index, i32 *value) {
    return gKingLinks.settingItem ? gKingLinks.settingItem(key, index, value) : 0;
}
