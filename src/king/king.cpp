// KING's life cycle, its four ports on page 0x600 and the register table.
#include <cstring>

#include "core/host.h"
#include "core/speed_paths.h"
#include "king/king.h"
#include "king/king_internal.h"
#include "machine/bus.h"
#include "video/video_settings.h"

King gKing;

namespace {

// Replaces one half and keeps the other: 0x12345678 with value 0xABCD becomes 0x1234ABCD here and
// 0xABCD5678 in setHigh.
inline void setLow(u32 &reg, u32 value) { reg = (reg & 0xFFFF0000u) | (value & 0xFFFF); }
inline void setHigh(u32 &reg, u32 value) { reg = (reg & 0xFFFFu) | ((value & 0xFFFF) << 16); }

// The interrupt request is dropped only when no cause is left, so acknowledging one source cannot
// hide another that is still pending.
void clearCause(King &king, u32 cause) {
    king.status &= ~cause;
    if (king.status == 0) kingIrqClear();
}

// Bits 0, 4, 8 and 12 each pick one of two banks. pictureBank counts 16-bit words (kingLineStep
// doubles it), so its 0x40000 is byte 0x80000, the middle of KRAM. The derived fields must change
// together with the register.
void writeBanks(King &king, u32 value) {
    king.regs[KING_KRAM_BANKS] = value;
    king.scsiDmaBank = (value & 0x0001) ? 0x40000 : 0;
    king.bgBank = (value & 0x0010) ? 0x40000 : 0;
    king.adpcmBank = (value & 0x0100) ? 0x40000 : 0;
    king.pictureBank = (value & 0x1000) ? 0x40000 : 0;
}

void readBgAdjust(King &king) {
    const LineAdjust adjust = readLineAdjust(kingSettingItem, "bg_adjust_5mhz", "bg_adjust_7mhz");
    king.adjust5Offset = adjust.offset5;
    king.adjust5Width = adjust.width5;
    king.adjust7Offset = adjust.offset7;
    king.adjust7Width = adjust.width7;
}

// The low 18 bits come from the working address and the rest from the register as last written.
u32 readAddressWord(const King &king, u32 reg) {
    const u32 address = reg == KING_KRAM_READ_ADDRESS ? king.readAddress : king.writeAddress;
    return (king.regs[reg] & 0xFFFC0000u) | (address & 0x3FFFF);
}

void writeHigh(King &king, u32 value) {
    switch (king.index) {
    case KING_SCSI_DATA_IN: scsiWriteDataHigh(king, value); break;
    case KING_KRAM_DATA: kingKramWrite(king, value); break;
    case KING_PICTURE_ADDRESS:
    case KING_ADPCM0_END:
    case KING_ADPCM1_END: setHigh(king.regs[king.index], value); break;
    default: break;
    }
}

u32 readHigh(King &king) {
    switch (king.index) {
    case KING_SCSI_DATA_IN: return scsiReadDataHigh(king);
    case KING_KRAM_DATA: return kingKramRead(king);
    case KING_PICTURE_CONTROL: return king.regs[KING_PICTURE_CONTROL] >> 16;
    default: return 0;
    }
}

}  // namespace

void kingRaiseCause(King &king, u32 cause) {
    king.status |= cause;
    kingIrqRaise();
}

// Reads can change the chip: the transfer and ADPCM status reads acknowledge causes, and a KRAM
// data read goes through kingKramRead. Do not use this to peek at registers.
u32 kingReadRegister16(King &king, u32 reg) {
    if (reg > KING_LAST_READ) return 0;
    switch (reg) {
    case KING_SCSI_DATA: return scsiReadData(king);
    case KING_SCSI_CONTROL:
    case KING_KRAM_BANKS:
    case KING_BG_MODES:
    case KING_FETCH_CONTROL: return king.regs[reg] & 0xFFFF;
    case KING_SCSI_DATA_IN:
        if (king.dataInLeft) return 0x40;
        if (kingLooseHandshake() && (king.signals == PHASE_COMMAND || king.signals == PHASE_STATUS_WAIT)) return 0x40;
        return 0;
    case KING_DMA_PHASE:
        if (king.status == 0) kingIrqClear();
        return king.regs[KING_DMA_PHASE] & 0xFFFF;
    case KING_DMA_CONTROL: {
        const u32 value = king.regs[KING_DMA_CONTROL] & 0xFFFF;
        clearCause(king, kKingStatusTransfer);
        return value;
    }
    case KING_KRAM_READ_ADDRESS: return king.readAddress & 0xFFFF;
    case KING_KRAM_WRITE_ADDRESS: return king.writeAddress & 0xFFFF;
    case KING_KRAM_DATA: return kingKramRead(king);
    case KING_ADPCM_STATUS: {
        // Read and clear: the value is saved first because the register is zeroed and its cause
        // dropped before returning.
        const u32 value = king.regs[KING_ADPCM_STATUS];
        king.regs[KING_ADPCM_STATUS] = 0;
        clearCause(king, kKingStatusAdpcm);
        return value;
    }
    default:
        if (reg >= KING_BG_SCROLL_X && reg <= KING_BG_SCROLL_LAST) return king.regs[reg] & 0xFFFF;
        return 0;
    }
}

void kingWriteRegister16(King &king, u32 reg, u32 value) {
    value &= 0xFFFF;
    if (reg > KING_LAST_WRITE) return;
    switch (reg) {
    case KING_SCSI_DATA: king.regs[KING_SCSI_DATA] = value & 0xFF; return;
    case KING_SCSI_CONTROL: scsiWriteControl(king, value); return;
    case KING_SCSI_PHASE: scsiWritePhase(king, value); return;
    case KING_SCSI_DATA_IN: return;
    case KING_DMA_PHASE:
        king.regs[KING_DMA_PHASE] = value;
        king.dmaPhase = 0;
        return;
    case KING_DMA_ADDRESS:
    case KING_PICTURE_ADDRESS:
    case KING_ADPCM0_END:
    case KING_ADPCM1_END: setLow(king.regs[reg], value); return;
    // Bit 0 is forced on, so a count of 0x10 is kept as 0x11.
    case KING_DMA_COUNT: king.regs[KING_DMA_COUNT] = value | 1; return;
    case KING_DMA_CONTROL:
        king.regs[KING_DMA_CONTROL] = value;
        // The register is stored first, then a write with bit 0 set runs a transfer step at once,
        // inside the port write.
        if (value & 1) kingTransferStep(king);
        return;
    case KING_KRAM_READ_ADDRESS:
        // The register must be updated first, since the helper gets no value and has only king to
        // work from.
        setLow(king.regs[KING_KRAM_READ_ADDRESS], value);
        kingKramSetReadAddress(king);
        return;
    case KING_KRAM_WRITE_ADDRESS:
        setLow(king.regs[KING_KRAM_WRITE_ADDRESS], value);
        kingKramSetWriteAddress(king);
        return;
    case KING_KRAM_DATA: kingKramWrite(king, value); return;
    case KING_KRAM_BANKS: writeBanks(king, value); return;
    case KING_BG_MODES:
        if (value != king.regs[KING_BG_MODES]) kingSetBgMode(king, value);
        return;
    case KING_FETCH_WORD:
        // The slot uses the low four bits while the index register keeps counting, so after slot
        // 15 the next word lands in slot 0.
        king.fetchProgram[king.regs[KING_FETCH_INDEX] & 15] = value;
        king.regs[KING_FETCH_INDEX] = (king.regs[KING_FETCH_INDEX] + 1) & 0xFFFF;
        return;
    case KING_FETCH_CONTROL: kingSetBgEnable(king, value); return;
    case KING_BG_SIZE:
    case KING_BG_SIZE + 1:
    case KING_BG_SIZE + 2:
    case KING_BG_SIZE + 3:
        king.regs[reg] = value;
        kingSetBgSize(king, reg - KING_BG_SIZE, value);
        return;
    case KING_PICTURE_CONTROL: setLow(king.regs[KING_PICTURE_CONTROL], value); return;
    case KING_ADPCM_CONTROL: kingAdpcmControl(king, value); return;
    case KING_ADPCM0_START:
    case KING_ADPCM1_START: kingAdpcmSetStart(king, reg, value); return;
    case KING_ADPCM_STATUS: return;
    default:
        // These registers are just stored and take effect where other code reads them, as
        // kingLineStep does with KING_PICTURE_LINE; writes to anything not listed are dropped.
        if (reg == KING_SCSI_SPARE || reg == KING_BG_PRIORITIES || reg == KING_FETCH_INDEX || reg == KING_BG_WRAP ||
            (reg >= KING_BG0_DATA && reg <= KING_BG3_BASE) || (reg >= KING_BG_SCROLL_X && reg <= KING_BG_SPARE_LAST) ||
            (reg >= KING_PICTURE_LINE && reg <= KING_PICTURE_SPARE) || reg == KING_ADPCM0_CONTROL ||
            reg == KING_ADPCM1_CONTROL || reg == KING_ADPCM0_MIDDLE || reg == KING_ADPCM1_MIDDLE)
            king.regs[reg] = value;
        return;
    }
}

u32 kingPortRead8(u32 port) {
    King &king = gKing;
    // Only the low 11 bits are decoded, so 0xE04 reaches the same port as 0x604.
    switch (port & 0x7FF) {
    case 0x602: return king.signals & 0xFF;
    case 0x604: return king.index == KING_ADPCM_STATUS ? kingReadRegister16(king, KING_ADPCM_STATUS) & 0xFF : 0;
    default: return 0;
    }
}

u32 kingPortRead16(u32 port) {
    King &king = gKing;
    switch (port & 0x7FF) {
    case 0x600: return (king.status & 0xFF00) | king.index;
    case 0x602: return king.signals;
    case 0x604: return kingReadRegister16(king, king.index);
    case 0x606: return readHigh(king);
    default: return 0;
    }
}

u32 kingPortRead32(u32 port) {
    King &king = gKing;
    switch (port & 0x7FF) {
    case 0x600: return (king.signals << 16) | (king.status & 0xFF00) | king.index;
    case 0x604:
        switch (king.index) {
        case KING_SCSI_DATA:
        case KING_ADPCM_STATUS: return kingReadRegister16(king, king.index);
        case KING_KRAM_READ_ADDRESS:
        case KING_KRAM_WRITE_ADDRESS: return readAddressWord(king, king.index);
        case KING_KRAM_DATA: {
            // Low word first, in a statement of its own: C++ does not fix the order in which the
            // operands of | are evaluated, and two reads in one expression could swap the halves.
            const u32 low = kingKramRead(king);
            return low | (kingKramRead(king) << 16);
        }
        default: return 0;
        }
    default: return 0;
    }
}

void kingPortWrite8(u32 port, u32 value) {
    King &king = gKing;
    switch (port & 0x7FF) {
    case 0x600: king.index = value & 0x7F; return;
    case 0x604:
        switch (king.index) {
        case KING_DMA_CONTROL:
        case KING_FETCH_CONTROL:
        case KING_PICTURE_CONTROL:
        case KING_ADPCM_CONTROL:
        case KING_ADPCM0_CONTROL:
        // The byte is handed on as a 16-bit value with bits 8-15 zero; registers outside this list
        // ignore byte writes.
        case KING_ADPCM1_CONTROL: kingWriteRegister16(king, king.index, value & 0xFF); return;
        default: return;
        }
    default: return;
    }
}

void kingPortWrite16(u32 port, u32 value) {
    King &king = gKing;
    switch (port & 0x7FF) {
    case 0x600: king.index = value & 0x7F; return;
    case 0x604: kingWriteRegister16(king, king.index, value); return;
    case 0x606: writeHigh(king, value); return;
    default: return;
    }
}

void kingPortWrite32(u32 port, u32 value) {
    King &king = gKing;
    switch (port & 0x7FF) {
    case 0x600: king.index = value & 0x7F; return;
    case 0x604:
        switch (king.index) {
        case KING_DMA_ADDRESS:
        case KING_PICTURE_ADDRESS:
        case KING_ADPCM0_END:
        case KING_ADPCM1_END: king.regs[king.index] = value; return;
        case KING_DMA_COUNT: king.regs[KING_DMA_COUNT] = value | 1; return;
        case KING_KRAM_READ_ADDRESS:
            king.regs[KING_KRAM_READ_ADDRESS] = value;
            kingKramSetReadAddress(king);
            return;
        case KING_KRAM_WRITE_ADDRESS:
            king.regs[KING_KRAM_WRITE_ADDRESS] = value;
            kingKramSetWriteAddress(king);
            return;
        case KING_KRAM_DATA: kingKramWrite32(king, value); return;
        // Registers without a 32-bit form take the low half and lose the rest.
        default: kingWriteRegister16(king, king.index, value & 0xFFFF); return;
        }
    default: return;
    }
}

// The address is ignored: the whole region acts as port 0x604 for whatever register is selected.
u32 kingDataRead16(u32) { return kingPortRead16(0x604); }
void kingDataWrite16(u32, u32 value) { kingPortWrite16(0x604, value); }

// Returns 0 when KRAM, a bus slot, the background caches or the ADPCM part cannot be set up. A
// missing shadow or double buffer is not an error; a doubleBufferSize of 0 records the latter.
int kingInit(King &king) {
    king.kram = static_cast<u8 *>(hostAllocLarge(0x100000));
    if (!king.kram) return 0;
    std::memset(king.kram, 0, 0x100000);
    // Without room for the shadow, write runs mark every granule they cover.
    if (gSpeedPaths.sameKramBytes && !king.kramShadow) king.kramShadow = static_cast<u8 *>(hostAllocLarge(0x100000));
    // Every flag starts at 1 because nothing here has copied KRAM into the shadow.
    std::memset(king.kramShadowStale, 1, sizeof king.kramShadowStale);
    BusHandlerBlock *page = nullptr, *region = nullptr;
    if (!kingBusSlot(&page, 0x600, BUS_SLOT_IO_PAGE) || !kingBusSlot(&region, 0xBC000000u, BUS_SLOT_REGION)) return 0;
    page->read8 = kingPortRead8;
    page->read16 = kingPortRead16;
    page->read32 = kingPortRead32;
    page->write8 = kingPortWrite8;
    page->write16 = kingPortWrite16;
    page->write32 = kingPortWrite32;
    busSetQuietWrites(0x600, kingQuietWrite16, kingQuietWrite32);
    // Hands the bus the KRAM pointer itself, so this has to follow the allocation and be renewed
    // if KRAM ever moves.
    gBusDataPort = {0x604, KING_KRAM_DATA, &king, king.kram, 0x3FFFF};
    region->read16 = kingDataRead16;
    region->write16 = kingDataWrite16;
    king.doubleBuffer = static_cast<u8 *>(hostAllocLarge(0x10000));
    king.doubleBufferSize = king.doubleBuffer ? 0x10000 : 0;
    if (!kingCreateBgCaches(king)) return 0;
    if (!kingAdpcmInit(king)) return 0;
    readBgAdjust(king);
    // Started last: the thread gets the King and may run at once, so buffers and caches have to be
    // set up already.
    king.readThread = hostThreadCreate(0, cdReadThreadMain, &king);
    return 1;
}

// Kind 0 is a cold start; any other kind keeps the registers, which then hold a loaded state. The
// ADPCM and background parts are reset either way and get the kind.
int kingReset(King &king, u32 kind) {
    if (kind == 0) {
        std::memset(king.regs, 0, sizeof king.regs);
        king.index = king.frame = king.line = 0;
        std::memset(king.savedOnlyWords, 0, sizeof king.savedOnlyWords);
        king.status = 0;
        // Goes through writeBanks so the four bank offsets return to 0 along with the register.
        writeBanks(king, 0);
        king.dmaPhase = 0;
        kingCdAudioReset(king);
        scsiReset(king);
        kingCdReadReset(king);
    } else {
        // The halves predate the loaded state: always dropped, refilled when a read is in progress.
        kingSyncFill(king);
    }
    kingAdpcmReset(king, kind);
    kingBgReset(king, kind);
    return 1;
}

void kingShutdown(King &king) {
    kingAdpcmShutdown(king);  // no fill callback runs past this point
    if (king.readThread) {
        // The thread must be idle and gone before the double buffer and KRAM are freed, as it may
        // still be using the King's memory.
        kingWaitReadThread(king);
        hostThreadDestroy(king.readThread);
        king.readThread = 0;
    }
    hostFreeLarge(king.doubleBuffer);
    king.doubleBuffer = nullptr;
    king.doubleBufferSize = 0;
    kingDeleteBgCaches(king);
    hostFreeLarge(king.kram);
    king.kram = nullptr;
    hostFreeLarge(king.kramShadow);
    king.kramShadow = nullptr;
}

void kingLineStep(King &king, u32 line) {
    king.line = line;
    kingCdHandOff(king);
    const u32 strips = king.regs[KING_PICTURE_STRIPS] & 0x1F;
    if ((king.regs[KING_PICTURE_CONTROL] & 1) && (king.regs[KING_PICTURE_LINE] & 0x1FF) == line && strips != 0) {
        // Address bit 17 and the bank choose a window of 0x20000 words and the low 17 bits are the
        // offset in it; both are doubled to bytes. Address 0x20100 with the bank set gives base
        // 0xC0000 and offset 0x200.
        const u32 window = (king.regs[KING_PICTURE_ADDRESS] & 0x20000) | king.pictureBank;
        kingDecodePicture(king.kram + window * 2, (king.regs[KING_PICTURE_ADDRESS] & 0x1FFFF) * 2, strips, line);
    }
    kingAdpcmLineStep(king, line);  // DDA sampling of the sound chip, volume ramps, ADPCM ticks
}

void kingFrameEnd(King &king, u32 frame) {
    king.frame = frame;
    kingBgFrameEnd(king);
    kingAdpcmFrameEnd(king);
}
