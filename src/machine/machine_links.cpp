// The calls KING makes into the machine core and the CD layer, installed
// before KING's init (its settings links come with every chip's,
// setting_links.cpp).
#include "cdrom/cd_drive.h"
#include "cdrom/cdda_player.h"
#include "core/crc32.h"
#include "core/log.h"
#include "king/king_links.h"
#include "machine/boot.h"
#include "machine/io_unit.h"
#include "machine/machine.h"
#include "machine/scheduler.h"
#include "machine/v810.h"

namespace {

// The delay is counted from the processor's present point in the slice and scaled by its clock
// ratio in schedEvent. An event id of 0 or past the table queues nothing, and KING is not told,
// because the result is dropped here.
void queueEvent(u32 eventId, u32 cycles) { schedEvent(&gCpu, eventId, static_cast<i32>(cycles)); }
void raiseLine(u32 line) { irqRaise(&gIo, line); }
void clearLine(u32 line) { irqClear(&gIo, line); }
void fatal(u32 code) { cpuFatal(&gCpu, code); }
void freezeMachine() { machineHalt(&gMachine); }
// Read at each call, so KING sees the id of the present disc and not the one from when the links
// were installed.
u32 tocId() { return gMachine.tocId; }
void renameGame() { updateGameName(&gMachine); }

// KING counts sectors unsigned and the drive signed. The cast keeps the bits, so an address of
// 0x80000000 or more reaches the drive as a negative number.
int readSector(u8 *buffer, u32 bytes, u32 lba, u32 flags) {
    return gCdDrive.readSector(buffer, static_cast<i32>(bytes), static_cast<i32>(lba), flags);
}
int readSectors(u8 *buffer, u32 bytes, u32 lba, u32 count, u32 flags) {
    return gCdDrive.readSectors(buffer, static_cast<i32>(bytes), static_cast<i32>(lba), count, flags);
}
int tocField(int track, int field) { return gCdToc.field(track, static_cast<u32>(field)); }
int tocTrackAt(u32 lba) { return gCdToc.trackAt(static_cast<i32>(lba)); }
int tocFirstTrack() { return gCdToc.firstTrack; }
int tocLastTrack() { return gCdToc.lastTrack; }
int tocLeadOut() { return gCdToc.leadOutIndex; }

int cddaPlay(u32 start, u32 position, u32 byteOffset, u32 end, u32 mode) {
    return gCddaPlayer.play(static_cast<i32>(start), static_cast<i32>(position), static_cast<i32>(byteOffset),
                            static_cast<i32>(end), static_cast<i32>(mode));
}
void cddaStop() { gCddaPlayer.stop(); }
void cddaPause() { gCddaPlayer.pause(); }
void cddaResume() { gCddaPlayer.resume(); }
void cddaSetMode(u32 mode) { gCddaPlayer.setMode(static_cast<i32>(mode)); }
void cddaSetStop(u32 end) { gCddaPlayer.setStop(static_cast<i32>(end)); }
void cddaReset() { gCddaPlayer.reset(); }
// The player writes a signed offset, so it goes through a local first. That local starts at 0 and
// lets the caller pass null when only the sector is wanted.
u32 cddaPosition(u32 *byteOffset) {
    i32 offset = 0;
    i32 lba = gCddaPlayer.position(nullptr, &offset);
    if (byteOffset) *byteOffset = static_cast<u32>(offset);
    return static_cast<u32>(lba);
}
int cddaPlaying() { return gCddaPlayer.playing.load(); }

u32 crc(const void *data, u32 length) { return crc32(coreCrcTable(), static_cast<const u8 *>(data), 0, length, 0); }

}  // namespace

// Fills gKingLinks in place, and a second call just writes the same entries again.
void machineInstallKingLinks() {
    KingLinks &links = gKingLinks;
    links.queueEvent = queueEvent;
    links.irqRaise = raiseLine;
    links.irqClear = clearLine;
    links.cpuFatal = fatal;
    links.machineHalt = freezeMachine;
    links.tocId = tocId;
    links.updateGameName = renameGame;
    // The one entry that is data and not a function. The address is taken once, here, so main RAM
    // must already be in place and must not move while KING uses the link.
    links.mainRam = gCpu.ram;
    links.readSector = readSector;
    links.readSectors = readSectors;
    links.tocField = tocField;
    links.tocTrackAt = tocTrackAt;
    links.tocFirstTrack = tocFirstTrack;
    links.tocLastTrack = tocLastTrack;
    links.tocLeadOut = tocLeadOut;
    links.cddaPlay = cddaPlay;
    links.cddaStop = cddaStop;
    links.cddaPause = cddaPause;
    links.cddaResume = cddaResume;
    links.cddaSetMode = cddaSetMode;
    links.cddaSetStop = cddaSetStop;
    links.cddaReset = cddaReset;
    links.cddaPosition = cddaPosition;
    links.cddaPlaying = cddaPlaying;
    links.crc32 = crc;
    links.log = logLine;
}
