// The starting points of KING's links to the picture layer and the sound chip,
// and the forwarders KING's files call; a missing link does the least harm.
#include "king/king_links.h"

#include "king/king_internal.h"
#include "machine/v810_internal.h"
#include "sound/sound.h"
#include "video/picture_layer.h"

// Holds the single table through which KING reaches the rest of the machine, and the thin
// functions its files call in place of the raw pointers. Control passes from a KING file to a
// forwarder here, which looks the pointer up at call time, so a link replaced later takes effect
// on the next call. The chip links have defaults that lead to the functions just below or to the
// shared chip starting points. The others start null, because an object of static storage is
// zeroed first, and their forwarders then do nothing or return a fixed neutral value.
KingLinks gKingLinks;

u32 kingPictureDecodeLine(const u8 *kram, u32 address, u32 strips, u32 line) {
    return mjpegDecodeLine(gMjpegUnit, kram, address, strips, line);
}
void kingSoundSampleDda() { psgSampleDda(&gSound); }
int kingSoundAddSource(u32 index, u32 gain, KingMixSourceFn callback, void *context) {
    return soundAddSource(&gSound, index, gain, callback, context);
}

int kingBusSlot(BusHandlerBlock **block, u32 address, int kind) {
    // Cleared before the link runs, so with no link the caller sees a null block together with the
    // 0 result instead of a stale pointer.
    if (block) *block = nullptr;
    return gKingLinks.busSlot ? gKingLinks.busSlot(block, address, kind) : 0;
}
const u32 *kingPalette() { return gKingLinks.palette ? gKingLinks.palette() : nullptr; }
const u32 *kingPaletteWrites() { return gKingLinks.paletteWrites ? gKingLinks.paletteWrites() : nullptr; }
u32 kingDecodePicture(const u8 *kram, u32 address, u32 strips, u32 line) {
    // The result is the next KRAM address, so returning the address unchanged means that no
    // picture data was consumed.
    return gKingLinks.decodePicture ? gKingLinks.decodePicture(kram, address, strips, line) : address;
}
void kingSampleDda() {
    if (gKingLinks.sampleDda) gKingLinks.sampleDda();
}
int kingAddMixSource(u32 index, u32 gain, KingMixSourceFn callback, void *context) {
    return gKingLinks.addMixSource ? gKingLinks.addMixSource(index, gain, callback, context) : 0;
}

void kingQueueEvent(u32 eventId, u32 cycles) {
    if (gKingLinks.queueEvent) gKingLinks.queueEvent(eventId, cycles);
}
void kingIrqRaise() {
    if (gKingLinks.irqRaise) gKingLinks.irqRaise(kKingIrqLine);
}
void kingIrqClear() {
    if (gKingLinks.irqClear) gKingLinks.irqClear(kKingIrqLine);
}
void kingCpuFatal(u32 code) {
    if (gKingLinks.cpuFatal) gKingLinks.cpuFatal(code);
}
void kingMachineHalt() {
    if (gKingLinks.machineHalt) gKingLinks.machineHalt();
}
u32 kingTocId() { return gKingLinks.tocId ? gKingLinks.tocId() : 0; }
void kingUpdateGameName() {
    if (gKingLinks.updateGameName) gKingLinks.updateGameName();
}
u8 *kingMainRam() {
    // Runs on every call, even when the RAM pointer is null, because writes through the returned
    // pointer pass no forwarder. Fetch the pointer anew for each write instead of keeping it.
    cpuMemoryWritten();
    return gKingLinks.mainRam;
}

int kingReadSector(u8 *buffer, u32 lba, u32 flags) {
    // A missing link counts as a failed read, so callers take their error path and do not use an
    // unfilled buffer.
    return gKingLinks.readSector ? gKingLinks.readSector(buffer, 2048, lba, flags) : -1;
}
int kingReadSectors(u8 *buffer, u32 lba, u32 count, u32 flags) {
    // The buffer must hold count * 2048 bytes: 3 sectors need 6144. The product is 32-bit and
    // would wrap from 0x200000 sectors on.
    return gKingLinks.readSectors ? gKingLinks.readSectors(buffer, count * 2048, lba, count, flags) : -1;
}

int kingTocField(int track, int field) { return gKingLinks.tocField ? gKingLinks.tocField(track, field) : -1; }
int kingTocTrackAt(u32 lba) { return gKingLinks.tocTrackAt ? gKingLinks.tocTrackAt(lba) : -1; }
int kingTocFirstTrack() { return gKingLinks.tocFirstTrack ? gKingLinks.tocFirstTrack() : 0; }
int kingTocLastTrack() { return gKingLinks.tocLastTrack ? gKingLinks.tocLastTrack() : 0; }
int kingTocLeadOut() { return gKingLinks.tocLeadOut ? gKingLinks.tocLeadOut() : 0; }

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
    // Gives a defined offset of 0 when no player is linked; a null byteOffset is passed on to the
    // link as it is.
    if (byteOffset) *byteOffset = 0;
    return gKingLinks.cddaPosition ? gKingLinks.cddaPosition(byteOffset) : 0;
}
int kingCddaPlaying() { return gKingLinks.cddaPlaying ? gKingLinks.cddaPlaying() : 0; }

u32 kingCrc32(const void *data, u32 length) { return gKingLinks.crc32 ? gKingLinks.crc32(data, length) : 0; }

int kingSettingItem(const char *key, u32 index, i32 *value) {
    // With no link *value stays untouched, so callers must test the result or preset the value.
    return gKingLinks.settingItem ? gKingLinks.settingItem(key, index, value) : 0;
}
int kingSetting(const char *key, i32 *value) { return gKingLinks.setting ? gKingLinks.setting(key, value) : 0; }
