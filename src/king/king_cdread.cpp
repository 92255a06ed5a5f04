// CD read-ahead: the read thread fills a 64 KB double buffer of two 16-sector
// halves; the emulation hands sector after sector to the data-in phase.
//
// The thread writes only what its message names (both halves, the data buffer
// and the first-sector hand-off for a new read; one half for a refill) and
// publishes with a release store of the ready, done or valid word last. The
// emulation posts only to an idle thread, so it never clears a buffer the
// thread is still writing.
#include <cstring>

#include "core/host.h"
#include "king/king.h"
#include "king/king_internal.h"
#include "machine/game_quirks.h"

namespace {

enum CdReadMessage : int {
    CD_READ_SINGLE = 0x20,
    CD_READ_START = 0x21,
    CD_READ_REFILL_0 = 0x22,
    CD_READ_REFILL_1 = 0x23,
};

// First-sector-ready values: where the first sector of the read lies.
constexpr u32 kReadyInDataBuffer = 1;
constexpr u32 kReadyInDoubleBuffer = 2;

constexpr auto kAcquire = std::memory_order_acquire;
constexpr auto kRelease = std::memory_order_release;
constexpr auto kRelaxed = std::memory_order_relaxed;

void readSingle(King &king) {
    if (kingReadSector(king.singleBuffer, king.singleLba, 3) != 0) king.singleError.store(1, kRelaxed);
    king.singleDone.store(1, kRelease);
}

void setHalf(King &king, u32 h, u32 first, u32 end) {
    king.halfFirst[h].store(first, kRelaxed);
    king.halfEnd[h].store(end, kRelaxed);
    king.halfValid[h].store(1, kRelease);
}

// Fills from the read-ahead position; 0 when nothing was read.
u32 fillFromDrive(King &king, u8 *destination, u32 maxCount, u32 &first) {
    const u32 left = king.readAheadLeft.load(kRelaxed);
    if (!king.doubleBuffer || left == 0) return 0;
    const u32 count = left < maxCount ? left : maxCount;
    first = king.readAheadNext.load(kRelaxed);
    if (kingReadSectors(destination, first, count, 2) != 0) return 0;
    king.readAheadNext.store(first + count, kRelaxed);
    king.readAheadLeft.store(left - count, kRelaxed);
    king.lastCount.store(count, kRelaxed);
    return count;
}

void setHalvesOfStart(King &king, u32 first, u32 count) {
    if (count <= 16) {
        setHalf(king, 0, first, first + count);
    } else {
        setHalf(king, 0, first, first + 16);
        setHalf(king, 1, first + 16, first + count);
    }
}

// Waits until the thread can take a message; 1 when it is idle.
int threadReady(King &king) {
    const int busy = hostThreadBusy(king.readThread);
    if (busy == 0) return 1;
    if (busy == 1) return hostThreadWait(king.readThread) != 0;
    return 0;
}

void postRefill(King &king, u32 h) {
    if (!threadReady(king)) return;
    king.halfValid[h].store(0, kRelaxed);
    king.halfFirst[h].store(0, kRelaxed);
    king.halfEnd[h].store(0, kRelaxed);
    king.lastCount.store(0, kRelaxed);
    hostThreadPost(king.readThread, h == 0 ? CD_READ_REFILL_0 : CD_READ_REFILL_1, 0);
}

}  // namespace

int cdReadThreadMain(void *context, int message, volatile int * /*abort*/) {
    King &king = *static_cast<King *>(context);
    u32 first = 0;
    switch (message) {
    case CD_READ_SINGLE: readSingle(king); break;
    case CD_READ_START: {
        const u32 count = fillFromDrive(king, king.doubleBuffer, 32, first);
        if (count == 0) {
            readSingle(king);
            break;
        }
        setHalvesOfStart(king, first, count);
        // The first sector stays at the buffer start; the hand-off copies it, so the
        // data buffer is never written behind a reply of another command.
        king.dataBufferSector.store(first, kRelaxed);
        king.firstSectorReady.store(kReadyInDoubleBuffer, kRelease);
        break;
    }
    case CD_READ_REFILL_0:
    case CD_READ_REFILL_1: {
        const u32 h = message == CD_READ_REFILL_0 ? 0 : 1;
        if (!king.doubleBuffer) break;
        const u32 count = fillFromDrive(king, king.doubleBuffer + h * 0x8000, 16, first);
        if (count) setHalf(king, h, first, first + count);
        break;
    }
    default: break;
    }
    return 1;
}

int kingWaitReadThread(King &king) {
    if (!king.readThread) return 1;
    return threadReady(king);
}

int scsiStartRead(King &king, u32 lba, u32 count) {
    // A message still running would write the buffers cleared below.
    const bool threadIdle = king.readThread && kingWaitReadThread(king);
    king.readPending = 0;
    king.dataBufferSector.store(0, kRelaxed);
    king.firstSectorReady.store(0, kRelaxed);

    const GameQuirks &quirks = gGameQuirks;
    const bool discCheck = quirks.discCheckSector && lba == quirks.discCheckSector && count == 1;
    if (discCheck) {
        if (kingReadSector(king.dataBuffer, lba, 2) != 0) {
            kingLog("cd read error (%i)", static_cast<int>(lba));
            return 0;
        }
        const u32 crc = kingCrc32(king.dataBuffer, 2048);
        for (u32 i = 0; i < 2; ++i) {
            const DiscCheckAnswer &answer = quirks.discCheckAnswers[i];
            if (answer.sectorCrc == crc && kingTocId() != answer.tocId) kingUpdateGameName();
        }
    } else if (!threadIdle) {
        if (kingReadSector(king.dataBuffer, lba, 3) != 0) {
            kingLog("cd read error (%i)", static_cast<int>(lba));
            return 0;
        }
    } else {
        king.readAheadLeft.store(count, kRelaxed);
        king.singleDone.store(0, kRelaxed);
        king.singleError.store(0, kRelaxed);
        king.halfValid[0].store(0, kRelaxed);
        king.halfValid[1].store(0, kRelaxed);
        king.singleLba = lba;
        king.readAheadNext.store(lba, kRelaxed);
        king.lastCount.store(0, kRelaxed);
        king.lastTaken = 0;
        if (!hostThreadPost(king.readThread, CD_READ_START, 0)) {
            kingLog("cd thread message error");
            return 0;
        }
        king.readPending = 1;
        return 1;
    }
    king.dataBufferSector.store(lba, kRelaxed);
    king.firstSectorReady.store(kReadyInDataBuffer, kRelaxed);
    king.readPending = 1;
    return 1;
}

void kingCdHandOff(King &king) {
    if (!king.readPending) return;
    const u32 readyWord = king.firstSectorReady.load(kAcquire);
    const bool ready = readyWord != 0;
    const bool single = !ready && king.singleDone.load(kAcquire) != 0;
    if (!ready && !single) return;
    king.readPending = 0;
    bool failed = false;
    if (ready) {
        king.firstSectorReady.store(0, kRelaxed);
        if (readyWord == kReadyInDoubleBuffer) std::memcpy(king.dataBuffer, king.doubleBuffer, 2048);
    } else {
        king.singleDone.store(0, kRelaxed);
        if (king.singleError.load(kRelaxed)) {
            kingLog("scsi thread: read error (%i)", static_cast<int>(king.singleLba));
            king.singleError.store(0, kRelaxed);
            failed = true;
        } else {
            std::memcpy(king.dataBuffer, king.singleBuffer, 2048);
            king.dataBufferSector.store(king.singleLba, kRelaxed);
        }
    }
    if (!failed && king.dataBufferSector.load(kRelaxed) == king.currentSector) {
        --king.sectorsLeft;
        ++king.currentSector;
        king.dataInLeft = 2048;
        king.dataInPosition = 0;
        king.signals = PHASE_DATA_IN_WAIT;
        kingQueueEvent(EVENT_SCSI_DATA_IN_REQ, 64);
        return;
    }
    king.sectorsLeft = 0;
    scsiEnterStatus(king, 2);
}

int kingTakeFromDoubleBuffer(King &king, u32 lba) {
    if (!king.doubleBuffer) return 0;
    for (u32 h = 0; h < 2; ++h) {
        if (!king.halfValid[h].load(kAcquire)) continue;
        const u32 first = king.halfFirst[h].load(kRelaxed);
        if (lba < first || lba >= king.halfEnd[h].load(kRelaxed)) continue;
        const u32 index = lba - first;
        std::memcpy(king.dataBuffer, king.doubleBuffer + h * 0x8000 + index * 2048, 2048);
        king.lastTaken = lba;
        if (index == 15 && king.readAheadLeft.load(kRelaxed) > 0 && king.readThread) postRefill(king, h);
        return 1;
    }
    return 0;
}

void kingSyncFill(King &king) {
    // The restarted read of a state load may still be filling the same halves.
    kingWaitReadThread(king);
    king.halfValid[0].store(0, kRelaxed);
    king.halfValid[1].store(0, kRelaxed);
    if (king.currentSector == 0 || king.sectorsLeft == 0 || !king.doubleBuffer) return;
    king.readAheadLeft.store(king.sectorsLeft, kRelaxed);
    king.readAheadNext.store(king.currentSector, kRelaxed);
    u32 first = 0;
    const u32 count = fillFromDrive(king, king.doubleBuffer, 32, first);
    if (count) setHalvesOfStart(king, first, count);
}

void kingCdReadReset(King &king) {
    kingWaitReadThread(king);
    king.readPending = 0;
    king.firstSectorReady.store(0, kRelaxed);
    king.singleDone.store(0, kRelaxed);
    king.singleError.store(0, kRelaxed);
    king.singleLba = 0;
    king.halfValid[0].store(0, kRelaxed);
    king.halfValid[1].store(0, kRelaxed);
    king.halfFirst[0].store(0, kRelaxed);
    king.halfFirst[1].store(0, kRelaxed);
    king.halfEnd[0].store(0, kRelaxed);
    king.halfEnd[1].store(0, kRelaxed);
    king.readAheadNext.store(0, kRelaxed);
    king.readAheadLeft.store(0, kRelaxed);
    king.lastCount.store(0, kRelaxed);
    king.lastTaken = 0;
    king.dataBufferSector.store(0, kRelaxed);
    CdBackgroundTransfer &t = king.transfer;
    t.bytesLeft = t.kind = t.bytesBuffered = t.bufferIndex = t.sectorsLeft = 0;
}
