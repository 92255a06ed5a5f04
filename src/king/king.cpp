// KING's life cycle, its four ports on page 0x600 and the register table.
#include <cstring>

#include "core/host.h"
#include "king/king.h"
#include "king/king_internal.h"
#include "machine/bus.h"

King gKing;

namespace {

inline void setLow(u32 &reg, u32 value) { reg = (reg & 0xFFFF0000u) | (value & 0xFFFF); }
inline void setHigh(u32 &reg, u32 value) { reg = (reg & 0xFFFFu) | ((value & 0xFFFF) << 16); }

void clearCause(King &king, u32 cause) {
    king.status &= ~cause;
    if (king.status == 0) kingIrqClear();
}

void writeBanks(King &king, u32 value) {
    king.regs[0x0F] = value;
    king.scsiDmaBank = (value & 0x0001) ? 0x40000 : 0;
    king.bgBank = (value & 0x0010) ? 0x40000 : 0;
    king.adpcmBank = (value & 0x0100) ? 0x40000 : 0;
    king.pictureBank = (value & 0x1000) ? 0x40000 : 0;
}

void readBgAdjust(King &king) {
    i32 v[4];
    const bool ok = kingSettingItem("bg_adjust_5mhz", 0, &v[0]) && kingSettingItem("bg_adjust_5mhz", 1, &v[1]) &&
                    kingSettingItem("bg_adjust_7mhz", 0, &v[2]) && kingSettingItem("bg_adjust_7mhz", 1, &v[3]);
    if (!ok) v[0] = v[2] = 4, v[1] = v[3] = 252;
    king.adjust5Offset = v[0];
    king.adjust5Width = v[1];
    king.adjust7Offset = v[2];
    king.adjust7Width = v[3];
}

u32 readAddressWord(const King &king, u32 reg) {
    const u32 address = reg == 0x0C ? king.readAddress : king.writeAddress;
    return (king.regs[reg] & 0xFFFC0000u) | (address & 0x3FFFF);
}

void writeHigh(King &king, u32 value) {
    switch (king.index) {
    case 0x05: scsiWriteDataHigh(king, value); break;
    case 0x0E: kingKramWrite(king, value); break;
    case 0x41:
    case 0x59:
    case 0x5D: setHigh(king.regs[king.index], value); break;
    default: break;
    }
}

u32 readHigh(King &king) {
    switch (king.index) {
    case 0x05: return scsiReadDataHigh(king);
    case 0x0E: return kingKramRead(king);
    case 0x40: return king.regs[0x40] >> 16;
    default: return 0;
    }
}

}  // namespace

void kingRaiseCause(King &king, u32 cause) {
    king.status |= cause;
    kingIrqRaise();
}

u32 kingReadRegister16(King &king, u32 reg) {
    if (reg > 0x53) return 0;
    switch (reg) {
    case 0x00: return scsiReadData(king);
    case 0x01:
    case 0x0F:
    case 0x10:
    case 0x15: return king.regs[reg] & 0xFFFF;
    case 0x05:
        if (king.dataInLeft) return 0x40;
        if (kingLooseHandshake() && (king.signals == PHASE_COMMAND || king.signals == PHASE_STATUS_WAIT)) return 0x40;
        return 0;
    case 0x07:
        if (king.status == 0) kingIrqClear();
        return king.regs[0x07] & 0xFFFF;
    case 0x0B: {
        const u32 value = king.regs[0x0B] & 0xFFFF;
        clearCause(king, kKingStatusTransfer);
        return value;
    }
    case 0x0C: return king.readAddress & 0xFFFF;
    case 0x0D: return king.writeAddress & 0xFFFF;
    case 0x0E: return kingKramRead(king);
    case 0x53: {
        const u32 value = king.regs[0x53];
        king.regs[0x53] = 0;
        clearCause(king, kKingStatusAdpcm);
        return value;
    }
    default:
        if (reg >= 0x30 && reg <= 0x37) return king.regs[reg] & 0xFFFF;
        return 0;
    }
}

void kingWriteRegister16(King &king, u32 reg, u32 value) {
    value &= 0xFFFF;
    if (reg > 0x61) return;
    switch (reg) {
    case 0x00: king.regs[0x00] = value & 0xFF; return;
    case 0x01: scsiWriteControl(king, value); return;
    case 0x03: scsiWritePhase(king, value); return;
    case 0x05: return;
    case 0x07:
        king.regs[0x07] = value;
        king.dmaPhase = 0;
        return;
    case 0x09:
    case 0x41:
    case 0x59:
    case 0x5D: setLow(king.regs[reg], value); return;
    case 0x0A: king.regs[0x0A] = value | 1; return;
    case 0x0B:
        king.regs[0x0B] = value;
        if (value & 1) kingTransferStep(king);
        return;
    case 0x0C:
        setLow(king.regs[0x0C], value);
        kingKramSetReadAddress(king);
        return;
    case 0x0D:
        setLow(king.regs[0x0D], value);
        kingKramSetWriteAddress(king);
        return;
    case 0x0E: kingKramWrite(king, value); return;
    case 0x0F: writeBanks(king, value); return;
    case 0x10:
        if (value != king.regs[0x10]) kingSetBgMode(king, value);
        return;
    case 0x14:
        king.fetchProgram[king.regs[0x13] & 15] = value;
        king.regs[0x13] = (king.regs[0x13] + 1) & 0xFFFF;
        return;
    case 0x15: kingSetBgEnable(king, value); return;
    case 0x2C:
    case 0x2D:
    case 0x2E:
    case 0x2F:
        king.regs[reg] = value;
        kingSetBgSize(king, reg - 0x2C, value);
        return;
    case 0x40: setLow(king.regs[0x40], value); return;
    case 0x50: kingAdpcmControl(king, value); return;
    case 0x58:
    case 0x5C: kingAdpcmSetStart(king, reg, value); return;
    case 0x53: return;
    default:
        if (reg == 0x02 || reg == 0x12 || reg == 0x13 || reg == 0x16 || (reg >= 0x20 && reg <= 0x2B) ||
            (reg >= 0x30 && reg <= 0x3D) || (reg >= 0x42 && reg <= 0x44) || reg == 0x51 || reg == 0x52 || reg == 0x5A ||
            reg == 0x5E)
            king.regs[reg] = value;
        return;
    }
}

u32 kingPortRead8(u32 port) {
    King &king = gKing;
    switch (port & 0x7FF) {
    case 0x602: return king.signals & 0xFF;
    case 0x604: return king.index == 0x53 ? kingReadRegister16(king, 0x53) & 0xFF : 0;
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
        case 0x00:
        case 0x53: return kingReadRegister16(king, king.index);
        case 0x0C:
        case 0x0D: return readAddressWord(king, king.index);
        case 0x0E: {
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
        case 0x0B:
        case 0x15:
        case 0x40:
        case 0x50:
        case 0x51:
        case 0x52: kingWriteRegister16(king, king.index, value & 0xFF); return;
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
        case 0x09:
        case 0x41:
        case 0x59:
        case 0x5D: king.regs[king.index] = value; return;
        case 0x0A: king.regs[0x0A] = value | 1; return;
        case 0x0C:
            king.regs[0x0C] = value;
            kingKramSetReadAddress(king);
            return;
        case 0x0D:
            king.regs[0x0D] = value;
            kingKramSetWriteAddress(king);
            return;
        case 0x0E: kingKramWrite32(king, value); return;
        default: kingWriteRegister16(king, king.index, value & 0xFFFF); return;
        }
    default: return;
    }
}

u32 kingDataRead16(u32) { return kingPortRead16(0x604); }
void kingDataWrite16(u32, u32 value) { kingPortWrite16(0x604, value); }

int kingInit(King &king) {
    king.kram = static_cast<u8 *>(hostAllocLarge(0x100000));
    if (!king.kram) return 0;
    std::memset(king.kram, 0, 0x100000);
    BusHandlerBlock *page = nullptr, *region = nullptr;
    if (!kingBusSlot(&page, 0x600, BUS_SLOT_IO_PAGE) || !kingBusSlot(&region, 0xBC000000u, BUS_SLOT_REGION)) return 0;
    page->read8 = kingPortRead8;
    page->read16 = kingPortRead16;
    page->read32 = kingPortRead32;
    page->write8 = kingPortWrite8;
    page->write16 = kingPortWrite16;
    page->write32 = kingPortWrite32;
    busSetQuietWrites(0x600, kingQuietWrite16, kingQuietWrite32);
    gBusDataPort = {0x604, &king.index, 0x0E, king.kram, &king.writeAddress, &king.writeIncrement, &king.writeBank,
                    0x3FFFF};
    region->read16 = kingDataRead16;
    region->write16 = kingDataWrite16;
    king.doubleBuffer = static_cast<u8 *>(hostAllocLarge(0x10000));
    king.doubleBufferSize = king.doubleBuffer ? 0x10000 : 0;
    if (!kingCreateBgCaches(king)) return 0;
    if (!kingAdpcmInit(king)) return 0;
    readBgAdjust(king);
    king.readThread = hostThreadCreate(0, cdReadThreadMain, &king);
    return 1;
}

int kingReset(King &king, u32 kind) {
    if (kind == 0) {
        std::memset(king.regs, 0, sizeof king.regs);
        king.index = king.frame = king.line = 0;
        std::memset(king.savedOnlyWords, 0, sizeof king.savedOnlyWords);
        king.status = 0;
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
}

void kingLineStep(King &king, u32 line) {
    king.line = line;
    kingCdHandOff(king);
    const u32 strips = king.regs[0x43] & 0x1F;
    if ((king.regs[0x40] & 1) && (king.regs[0x42] & 0x1FF) == line && strips != 0) {
        const u32 window = (king.regs[0x41] & 0x20000) | king.pictureBank;
        kingDecodePicture(king.kram + window * 2, (king.regs[0x41] & 0x1FFFF) * 2, strips, line);
    }
    kingAdpcmLineStep(king, line);  // DDA sampling of the sound chip, volume ramps, ADPCM ticks
}

void kingFrameEnd(King &king, u32 frame) {
    king.frame = frame;
    kingBgFrameEnd(king);
    kingAdpcmFrameEnd(king);
}
