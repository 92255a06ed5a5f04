// SCSI bus as the game sees it: phases, selection and REQ/ACK handshake,
// command bytes, data in byte by byte or by DMA into KRAM, status and message.
#include <cstring>

#include "king/king.h"
#include "king/king_internal.h"
#include "machine/game_quirks.h"

namespace {

// Runs the drive's side of the SCSI bus as a state machine whose phase is kept in king.signals.
// Writes to the control register move it by signal edges: selection opens the command phase, each
// ACK pair delivers a command byte, and the last byte dispatches the command's handler. Data in
// and status are first entered as wait phases, and a queued event later turns them into the phase
// the game can act on. Data bytes leave one sector buffer, drained by register reads or by the DMA
// step, and refilled as it empties. After the last byte come status, message in and bus free.
enum InitiatorBits : u32 {
    INIT_ATN = 0x02,
    INIT_SEL = 0x04,
    INIT_ACK = 0x10,
    INIT_RST = 0x80,
};

// Command length by operation code; 0 = unknown to the drive.
u32 commandLength(u8 opcode) {
    // The length includes the operation code itself, so 0x06 with length 1 is dispatched on its
    // first byte.
    switch (opcode) {
    case 0x06: return 1;
    case 0x00:
    case 0x01:
    case 0x03:
    case 0x08:
    case 0x12:
    case 0x1B:
    case 0x1E:
    case 0xDB: return 6;
    case 0x15:
    case 0x28:
    case 0x2B:
    case 0x34:
    case 0x42:
    case 0x43:
    case 0x48:
    case 0x4B:
    case 0xD8:
    case 0xD9:
    case 0xDA:
    case 0xDD:
    case 0xDE: return 10;
    case 0xA8: return 12;
    default: return 0;
    }
}

// Bit 7 with at most one of the three low bits: 0x84 selects, 0x83 does not.
bool isSelection(u32 value) { return value == 0x80 || value == 0x81 || value == 0x82 || value == 0x84; }

// Ends the command with status 2, SCSI's check condition, and reports to the processor as well. It
// serves both operation codes without a length and those without a handler.
void checkConditionFatal(King &king) {
    king.statusByte = 2;
    king.messageByte = 0;
    king.signals = PHASE_STATUS_WAIT;
    kingQueueEvent(EVENT_SCSI_STATUS_REQ, 128);
    kingCpuFatal(4);
}

}  // namespace

bool kingLooseHandshake() { return gGameQuirks.looseScsiHandshake; }

// Sets only status and phase; the caller provides the buffer and its counts. The wait phase must
// be in place when the event arrives, or the event is ignored.
void scsiEnterDataIn(King &king) {
    king.statusByte = 0;
    king.messageByte = 0;
    king.signals = PHASE_DATA_IN_WAIT;
    kingQueueEvent(EVENT_SCSI_DATA_IN_REQ, 64);
}

void scsiEnterStatus(King &king, u32 status) {
    king.statusByte = status;
    king.messageByte = 0;
    king.signals = PHASE_STATUS_WAIT;
    kingQueueEvent(EVENT_SCSI_STATUS_REQ, 128);
}

void scsiGoodStatus(King &king) { scsiEnterStatus(king, 0); }

// A REQ that a bus reset or a new phase has overtaken raises nothing.
void kingScsiDataInReq(King &king) {
    if (king.signals == PHASE_DATA_IN_WAIT) king.signals = PHASE_DATA_IN;
}

void kingScsiStatusReq(King &king) {
    if (king.signals == PHASE_STATUS_WAIT) king.signals = PHASE_STATUS;
}

int scsiDataInReqEvent() {
    kingScsiDataInReq(gKing);
    return 0;
}

int scsiStatusReqEvent() {
    kingScsiStatusReq(gKing);
    return 0;
}

// Drops the command in progress but keeps the command bytes and their count; the next selection
// zeroes the count.
void scsiBusReset(King &king) {
    king.readPending = 0;
    king.dataInLeft = 0;
    king.dataInPosition = 0;
    king.dataBufferSector.store(0, std::memory_order_relaxed);
    king.firstSectorReady.store(0, std::memory_order_relaxed);
    king.sectorsLeft = 0;
    king.signals = PHASE_BUS_FREE;
    king.statusByte = 0;
    king.messageByte = 0;
    king.lastCommand = 0;
}

void scsiReset(King &king) {
    king.signals = 0;
    std::memset(king.cdb, 0, sizeof king.cdb);
    king.commandCount = 0;
    king.statusByte = 0;
    king.messageByte = 0;
    king.lastCommand = 0;
    king.readPending = 0;
    king.currentSector = 0;
    king.sectorsLeft = 0;
    king.dataInPosition = 0;
    king.dataInLeft = 0;
    // Pairing restarts at the low byte. A leftover 1 would put the next transfer's first byte into
    // the high half.
    king.dmaPhase = 0;
    king.dmaPair = 0;
}

// Acts on changes against the stored register, so whether a branch stores the new value decides
// what the next write counts as an edge. SEL is examined before ACK and ACK before RST, and a
// write handled for one is not examined for the next.
void scsiWriteControl(King &king, u32 value) {
    const u32 old = king.regs[KING_SCSI_CONTROL];
    const u32 next = value & 0xFFFF;
    const u32 diff = old ^ next;
    if (diff == 0) return;
    // Needs ATN to rise while bit 0 stays the same: 0x00 to 0x02 enters message out, 0x00 to 0x03
    // does not. There is no return, so an ACK edge in the same write is still handled.
    if ((diff & INIT_ATN) && !(diff & 0x01) && (next & INIT_ATN)) king.signals = PHASE_MESSAGE_OUT;

    if (diff & INIT_SEL) {
        // The target's bits must be in the data register before SEL rises.
        if ((next & INIT_SEL) && king.signals == PHASE_BUS_FREE && isSelection(king.regs[KING_SCSI_DATA])) {
            king.signals = PHASE_COMMAND;
            king.commandCount = 0;
        }
        king.regs[KING_SCSI_CONTROL] = next;
        return;
    }
    if ((diff & INIT_ACK) && (next & INIT_ACK)) {
        switch (king.signals) {
        case PHASE_COMMAND:
            // The byte is latched as ACK rises but examined only when ACK falls, in
            // scsiCommandByte.
            king.cdb[king.commandCount & 15] = static_cast<u8>(king.regs[KING_SCSI_DATA]);
            king.signals = PHASE_COMMAND_ACK;
            king.regs[KING_SCSI_CONTROL] = next;
            return;
        case PHASE_STATUS:
            // Here the wait phase means that ACK is held on the status byte. No event is queued;
            // the fall of ACK moves on to message in.
            king.signals = PHASE_STATUS_WAIT;
            king.regs[KING_SCSI_CONTROL] = next;
            return;
        case PHASE_MESSAGE_IN:
            king.signals = PHASE_MESSAGE_IN_ACK;
            king.regs[KING_SCSI_CONTROL] = next;
            return;
        case PHASE_MESSAGE_OUT:
            // 0x06 is SCSI's abort message: the remaining data is dropped and the fall of ACK
            // frees the bus. Another byte changes neither phase nor register, unless the loose
            // handshake accepts it.
            if ((king.regs[KING_SCSI_DATA] & 0xFF) == 0x06 || kingLooseHandshake()) {
                king.dataInLeft = 0;
                king.dataInPosition = 0;
                king.sectorsLeft = 0;
                king.statusByte = 6;
                king.messageByte = 0;
                king.signals = PHASE_MESSAGE_OUT_ACK;
                king.regs[KING_SCSI_CONTROL] = next;
            }
            return;
        // Data in has no case, as its bytes advance through scsiReadDataHigh or DMA. ACK is not
        // stored here, so from 0x00 a write of 0x10 followed by 0x00 shows no change the second
        // time.
        default: return;
        }
    }
    if ((diff & INIT_ACK) && !(next & INIT_ACK)) {
        switch (king.signals) {
        case PHASE_COMMAND_ACK:
            king.regs[KING_SCSI_CONTROL] = next;
            scsiCommandByte(king);
            return;
        case PHASE_STATUS_WAIT:
            // The status byte has been taken: message in follows at once.
            king.signals = PHASE_MESSAGE_IN;
            king.regs[KING_SCSI_CONTROL] = next;
            return;
        case PHASE_MESSAGE_IN_ACK:
        case PHASE_MESSAGE_OUT_ACK:
            king.signals = PHASE_BUS_FREE;
            king.lastCommand = 0;
            king.regs[KING_SCSI_CONTROL] = next;
            return;
        case PHASE_DATA_IN_WAIT: return;
        default:
            if (gGameQuirks.ackStoresSignalsInAnyPhase) king.regs[KING_SCSI_CONTROL] = next;
            return;
        }
    }
    if ((diff & INIT_RST) && (next & INIT_RST)) {
        scsiBusReset(king);
        king.regs[KING_SCSI_CONTROL] = next;
        return;
    }
    king.regs[KING_SCSI_CONTROL] = next;
}

void scsiWritePhase(King &king, u32 value) {
    if (kingLooseHandshake()) return;
    // Replaces bits 2 to 4 and keeps the rest: signals 0x43 with value 5 become 0x57.
    king.signals = (king.signals & 0xE3) | ((value & 7) << 2);
}

u32 scsiReadData(King &king) {
    // Reading consumes nothing; the ACK edges advance the phase.
    if (king.signals == PHASE_STATUS) return king.statusByte;
    if (king.signals == PHASE_MESSAGE_IN) return king.messageByte;
    return 0;
}

u32 scsiReadDataHigh(King &king) {
    if (king.dataInLeft == 0) return 0;
    // Fetched before scsiDataIn, which may load the next sector over this buffer when the last
    // byte is taken.
    u32 byte = king.dataBuffer[king.dataInPosition & 2047];
    scsiDataIn(king);
    return byte;
}

void scsiWriteDataHigh(King &king, u32 value) {
    if (!kingLooseHandshake() || king.signals != PHASE_COMMAND) return;
    king.cdb[king.commandCount & 15] = static_cast<u8>(value);
    scsiCommandByte(king);
}

void scsiCommandByte(King &king) {
    const u8 opcode = king.cdb[0];
    const u32 length = commandLength(opcode);
    if (length == 0) {
        kingLog("scsi: unknown cmd %x", opcode);
        checkConditionFatal(king);
        return;
    }
    // The count is that of the bytes before this one: for 0x28, length 10, counts 0 to 8 ask for
    // another byte and count 9 dispatches.
    if (king.commandCount >= length - 1) {
        scsiDispatch(king);
        return;
    }
    king.signals |= SCSI_REQ;
    ++king.commandCount;
}

void scsiDispatch(King &king) {
    king.readPending = 0;
    ScsiHandler handler = scsiHandler(king.cdb[0]);
    if (!handler) {
        checkConditionFatal(king);
        return;
    }
    handler(king);
}

void scsiDataIn(King &king) {
    if (king.dataInLeft == 0) return;
    ++king.dataInPosition;
    --king.dataInLeft;
    if (king.dataInLeft > 0) {
        king.signals |= SCSI_REQ;
        return;
    }
    // The buffer is empty and no sector is to follow, so the command ends with good status.
    if (king.sectorsLeft == 0) {
        scsiGoodStatus(king);
        king.dataInPosition = 0;
        return;
    }
    // A sector already read ahead is taken first; otherwise it is read here, while the caller
    // waits. On failure dataInLeft is already 0, so later reads return 0.
    if (!kingTakeFromDoubleBuffer(king, king.currentSector)) {
        if (kingReadSector(king.dataBuffer, king.currentSector, 3) != 0) {
            kingLog("cd read error (%i)", static_cast<int>(king.currentSector));
            king.sectorsLeft = 0;
            scsiEnterStatus(king, 2);
            kingMachineHalt();
            return;
        }
    }
    // Stepped only after a successful load, so currentSector names the next sector to fetch.
    --king.sectorsLeft;
    ++king.currentSector;
    king.signals |= SCSI_REQ;
    king.dataInLeft = 2048;
    king.dataInPosition = 0;
}

namespace {

void stepBackgroundTransfer(King &king) {
    CdBackgroundTransfer &t = king.transfer;
    if (t.bytesLeft == 0) return;
    // At most 20 bytes move per call, so a full sector takes 103 calls.
    for (u32 moved = 0; t.bytesLeft > 0 && moved < 20; ++moved) {
        if (t.bytesBuffered == 0) {
            if (t.sectorsLeft == 0) break;
            if (kingReadSector(t.sector, t.nextSector, 3) != 0) {
                // A failed read ends the transfer, and kind bit 7 still raises the cause below.
                t.bytesLeft = 0;
                break;
            }
            ++t.nextSector;
            --t.sectorsLeft;
            t.bytesBuffered = 2048;
            t.bufferIndex = 0;
        }
        const u8 byte = t.sector[t.bufferIndex & 2047];
        switch (t.kind & 15) {
        case 1:
            if (u8 *ram = kingMainRam()) ram[t.address & 0x1FFFFF] = byte;
            t.address = (t.address + 1) & 0x1FFFFF;
            break;
        case 2: {
            // kramBase counts 16-bit halves while address counts bytes and wraps at 256 KB. With
            // base 0x20000, address 0x3FFFF gives 0x7FFFF, and the next byte goes to 0x40000.
            u32 at = (t.kramBase * 2 + t.address) & 0xFFFFF;
            king.kram[at] = byte;
            kingBumpGranule(king, at >> 5);
            t.address = (t.address + 1) & 0x3FFFF;
            break;
        }
        default: break;
        }
        ++t.bufferIndex;
        --t.bytesBuffered;
        --t.bytesLeft;
    }
    // Raised once, because the next call returns at the top with no bytes left.
    if (t.bytesLeft == 0 && (t.kind & 0x80)) kingRaiseCause(king, kKingStatusTransfer);
}

void stepScsiDma(King &king) {
    if (!(king.regs[KING_DMA_CONTROL] & 1) || king.regs[KING_DMA_COUNT] < 2 || king.dataInLeft == 0) return;
    // scsiDataIn refills the buffer inside the loop, so one call can cross a sector boundary.
    for (u32 moved = 0; moved < 24 && king.regs[KING_DMA_COUNT] >= 2 && king.dataInLeft > 0; ++moved) {
        const u8 byte = king.dataBuffer[king.dataInPosition & 2047];
        scsiDataIn(king);
        // The low byte comes first: 0x34 then 0x12 make 0x1234. The phase outlives the call, so a
        // pair may be split between two steps.
        if (king.dmaPhase == 0) {
            king.dmaPair = (king.dmaPair & 0xFF00) | byte;
            king.dmaPhase = 1;
        } else {
            king.dmaPair = (king.dmaPair & 0x00FF) | (u32(byte) << 8);
            king.dmaPhase = 0;
            const u32 reg = king.regs[KING_DMA_ADDRESS];
            const u32 half = (king.scsiDmaBank + (reg & 0x20000) + (reg & 0x1FFFF)) & 0x7FFFF;
            king.kram[half * 2] = static_cast<u8>(king.dmaPair);
            king.kram[half * 2 + 1] = static_cast<u8>(king.dmaPair >> 8);
            const u32 window = (reg & 0x3FFFF) * 2;
            kingMarkKramDirty(king, king.scsiDmaBank * 2, window, window + 2, 0x3FFF);
            // Only the low 17 bits count up: 0x3FFFF is followed by 0x20000.
            king.regs[KING_DMA_ADDRESS] = (reg & ~0x1FFFFu) | ((reg + 1) & 0x1FFFF);
        }
        --king.regs[KING_DMA_COUNT];
    }
    if (king.regs[KING_DMA_COUNT] < 2 && (king.regs[KING_DMA_CONTROL] & 2)) kingRaiseCause(king, kKingStatusTransfer);
}

}  // namespace

// Both transfers can advance in one call and raise the same cause, so the cause alone does not
// tell which one finished.
void kingTransferStep(King &king) {
    stepBackgroundTransfer(king);
    stepScsiDma(king);
}
