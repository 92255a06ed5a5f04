/*
 * Plays the machine around KING for the tests: the free functions fill the KingLinks table, and
 * each reads or records through gRig, the rig that is alive. Events that KING queues wait in a
 * list until advance moves the clock up to their due cycle and hands them back to KING. A SCSI
 * command goes out byte by byte through the ports in sendCommand, then finish runs scanlines until
 * KING offers data or status. The rig works on the globals gKing and gKingLinks, so tests must not
 * keep two rigs at once.
 */
#include "king_rig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <thread>

#include "core/host.h"
#include "machine/game_quirks.h"
#include "machine/setting_links.h"

KingRig *gRig = nullptr;

namespace {

// --- links --------------------------------------------------------------------

void linkQueue(u32 id, u32 cycles) {
    // An id has at most one pending entry: queueing it again moves its due time. With now at 1000
    // and 500 cycles it falls due at 1500.
    auto &ev = gRig->events;
    for (auto &e : ev)
        if (e.id == id) {
            e.due = gRig->now + cycles;
            return;
        }
    ev.push_back({id, gRig->now + cycles});
}
void linkIrqRaise(u32) { gRig->irq = true; }
void linkIrqClear(u32) { gRig->irq = false; }
void linkFatal(u32 code) { gRig->fatalCode = static_cast<int>(code); }
void linkHalt() { ++gRig->halts; }

int readOne(u8 *buffer, u32 lba) {
    // The default failLba of -1 matches no sector of the disc. The field is atomic, as reads can
    // run on a worker thread while the test changes it.
    if (static_cast<int>(lba) == gRig->failLba.load()) return -1;
    for (u32 i = 0; i < 2048; ++i) buffer[i] = discByte(lba, i);
    ++gRig->sectorsRead;
    return 0;
}
int linkReadSector(u8 *buffer, u32, u32 lba, u32) { return readOne(buffer, lba); }
int linkReadSectors(u8 *buffer, u32, u32 lba, u32 count, u32) {
    // The delay applies once per call, whatever the count.
    if (int ms = gRig->readDelayMs.load()) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    // A failure part way leaves the earlier sectors in the buffer and counted: 3 sectors from 10
    // with failLba 11 store sector 10, add one to sectorsRead and return -1.
    for (u32 i = 0; i < count; ++i)
        if (readOne(buffer + i * 2048, lba + i) != 0) return -1;
    return 0;
}

int linkTocField(int track, int field) {
    // Track 0 is refused because its entry is a placeholder. The upper bound is the table's size,
    // not lastTrack, so the lead-out entry can be read too.
    if (track < 1 || track >= static_cast<int>(gRig->toc.size())) return -1;
    const TocEntry &e = gRig->toc[track];
    const int v[6] = {e.control, e.minute, e.second, e.frame, e.start, e.end};
    return field >= 0 && field < 6 ? v[field] : -1;
}
int linkTrackAt(u32 lba) {
    // The end is exclusive, so sector 1000 belongs to track 2, not track 1. From 9000 on no track
    // matches and the answer is -1.
    for (int t = 1; t <= gRig->lastTrack; ++t)
        if (static_cast<int>(lba) >= gRig->toc[t].start && static_cast<int>(lba) < gRig->toc[t].end) return t;
    return -1;
}
int linkFirst() { return gRig->firstTrack; }
int linkLast() { return gRig->lastTrack; }
int linkLeadOut() { return gRig->lastTrack + 1; }

int linkPlay(u32 s, u32 p, u32 o, u32 e, u32 m) {
    // Recorded before the failure check, so a refused play is listed too, while playing and
    // position keep their old values.
    gRig->plays.push_back({s, p, o, e, m});
    if (gRig->playFails) return -1;
    gRig->playing = true;
    gRig->position = p;
    return 0;
}
void linkStop() {
    gRig->playerCalls.push_back("stop");
    gRig->playing = false;
}
void linkPause() { gRig->playerCalls.push_back("pause"); }
void linkResume() { gRig->playerCalls.push_back("resume"); }
void linkSetMode(u32 m) { gRig->playerCalls.push_back("mode " + std::to_string(m)); }
void linkSetStop(u32 e) { gRig->playerCalls.push_back("stop at " + std::to_string(e)); }
void linkReset() { gRig->playerCalls.push_back("reset"); }
u32 linkPosition(u32 *offset) {
    if (offset) *offset = 0;
    // Nothing in the rig moves the position on by itself; it stays where the last accepted play
    // put it until a test changes it.
    return gRig->position;
}
int linkPlaying() { return gRig->playing ? 1 : 0; }

void linkLog(const char *format, ...) {
    // Longer lines are cut to 255 characters, which matters because KingRig::logged compares whole
    // lines.
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    gRig->log.push_back(line);
}

}  // namespace

bool KingRig::logged(const std::string &line) const {
    for (const auto &l : log)
        if (l == line) return true;
    return false;
}

KingRig::KingRig() {
    // Set before anything else because the links dereference gRig, and KING may call them from
    // kingInit on.
    gRig = this;
    KingLinks links{};
    links.queueEvent = linkQueue;
    links.irqRaise = linkIrqRaise;
    links.irqClear = linkIrqClear;
    links.cpuFatal = linkFatal;
    links.machineHalt = linkHalt;
    links.readSector = linkReadSector;
    links.readSectors = linkReadSectors;
    links.tocField = linkTocField;
    links.tocTrackAt = linkTrackAt;
    links.tocFirstTrack = linkFirst;
    links.tocLastTrack = linkLast;
    links.tocLeadOut = linkLeadOut;
    links.cddaPlay = linkPlay;
    links.cddaStop = linkStop;
    links.cddaPause = linkPause;
    links.cddaResume = linkResume;
    links.cddaSetMode = linkSetMode;
    links.cddaSetStop = linkSetStop;
    links.cddaReset = linkReset;
    links.cddaPosition = linkPosition;
    links.cddaPlaying = linkPlaying;
    links.log = linkLog;
    links.setting = settingFromStore;  // as the machine installs it
    gKingLinks = links;

    // A data track and two audio tracks.
    toc = {{0, 0, 0, 0, 0, 0},
           {4, 0, 2, 0, 0, 1000},
           {0, 0, 15, 25, 1000, 5000},
           {0, 1, 8, 50, 5000, 9000},
           {0, 2, 2, 0, 9000, 9000}};
    // Entry 4 is the lead-out, so it lies past lastTrack. The times agree with the start sectors:
    // track 2 at 0:15:25 is 15 * 75 + 25 = 1150 frames, less the 150 of the two-second offset,
    // giving 1000.
    lastTrack = 3;

    // gKing is a global that outlives each rig, so it is zeroed to keep an earlier test's state
    // out.
    std::memset(static_cast<void *>(&gKing), 0, sizeof(King));
    EXPECT_EQ(kingInit(gKing), 1);
    EXPECT_EQ(kingReset(gKing, 0), 1);
}

KingRig::~KingRig() {
    // KING goes down while the links, gRig and the host's slots still work; the host member is
    // destroyed only after this body.
    kingShutdown(gKing);
    gKingLinks = KingLinks{};
    gameQuirksFill(&gGameQuirks, 0, 0);
    gRig = nullptr;
}

void KingRig::bootGame(uint32_t bootHeaderCrc) { gameQuirksFill(&gGameQuirks, bootHeaderCrc, 0); }

void KingRig::advance(uint64_t cycles) {
    now += cycles;
    // The entry is erased before its handler runs, because the handler may queue the same id again
    // and linkQueue would otherwise update an entry about to vanish. Erasing moves the next entry
    // to index i, so i steps on only when nothing was removed. An event queued by a handler and
    // already due runs in the same pass.
    for (size_t i = 0; i < events.size();) {
        if (events[i].due <= now) {
            uint32_t id = events[i].id;
            events.erase(events.begin() + static_cast<long>(i));
            if (id == EVENT_SCSI_DATA_IN_REQ) kingScsiDataInReq(gKing);
            if (id == EVENT_SCSI_STATUS_REQ) kingScsiStatusReq(gKing);
        } else {
            ++i;
        }
    }
}

void KingRig::line() {
    kingTransferStep(gKing);
    advance(1376);
    // The line number follows from the clock: at 2752 cycles it is 2, and after 263 lines (361888
    // cycles) it is 0 again.
    kingLineStep(gKing, static_cast<u32>((now / 1376) % 263));
}

bool KingRig::runUntil(uint32_t a, uint32_t b, int lineLimit) {
    for (int i = 0; i < lineLimit; ++i) {
        uint32_t s = signals();
        if (s == a || s == b) return true;
        line();
        // Lines pass much faster than a real worker thread reads, so the loop yields time while a
        // read is pending. At the default limit that allows at least 10 seconds.
        if (gKing.readPending) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    // The last line run may have reached the phase, so it is tested once more.
    uint32_t s = signals();
    return s == a || s == b;
}

void KingRig::writeReg(uint32_t reg, uint32_t value) {
    kingPortWrite16(0x600, reg);
    kingPortWrite16(0x604, value);
}
uint32_t KingRig::readReg(uint32_t reg) {
    kingPortWrite16(0x600, reg);
    return kingPortRead16(0x604);
}
uint32_t KingRig::readHigh(uint32_t reg) {
    kingPortWrite16(0x600, reg);
    return kingPortRead16(0x606);
}

void KingRig::sendCommand(const std::vector<uint8_t> &cdb) {
    writeReg(0x00, 0x81);
    writeReg(0x01, 0x04);  // SEL
    EXPECT_EQ(signals(), 0x68u);
    writeReg(0x01, 0x00);
    // No scanline runs between bytes, so KING must raise REQ again within the register writes
    // themselves. A missing REQ is reported, but the remaining bytes are still sent.
    for (size_t i = 0; i < cdb.size(); ++i) {
        EXPECT_EQ(signals() & 0x20, 0x20u) << "no REQ before byte " << i;
        writeReg(0x00, cdb[i]);
        writeReg(0x01, 0x10);  // ACK
        writeReg(0x01, 0x00);
    }
}

int KingRig::finish(std::vector<uint8_t> *data, size_t maxBytes) {
    for (;;) {
        if (!runUntil(0x64, 0x6C)) return -1;
        if (signals() == 0x6C) break;
        kingPortWrite16(0x600, 0x05);
        while (signals() == 0x64 && (kingPortRead16(0x604) & 0x40)) {
            uint32_t byte = kingPortRead16(0x606);
            // Bytes beyond maxBytes, or with no data vector, are still read from the port and
            // dropped, so the transfer can go on to the status phase.
            if (data && data->size() < maxBytes) data->push_back(static_cast<uint8_t>(byte));
        }
    }
    int status = static_cast<int>(readReg(0x00));
    // This ACK takes the status byte and leads to the message phase (0x7C), whose byte must be 0;
    // the second ACK frees the bus.
    writeReg(0x01, 0x10);
    writeReg(0x01, 0x00);
    EXPECT_EQ(signals(), 0x7Cu);
    EXPECT_EQ(readReg(0x00), 0u);
    writeReg(0x01, 0x10);
    writeReg(0x01, 0x00);
    EXPECT_EQ(signals(), 0x00u);
    return status;
}

int KingRig::transaction(const std::vector<uint8_t> &cdb, std::vector<uint8_t> *data) {
    sendCommand(cdb);
    return finish(data);
}

void KingRig::busReset() {
    writeReg(0x01, 0x80);
    writeReg(0x01, 0x00);
}
