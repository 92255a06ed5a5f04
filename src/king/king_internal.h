// KING's internals: what its own files call of each other (and its tests);
// other units call what king.h exports.
#pragma once
#include "king/king.h"
#include "king/king_links.h"

// A KRAM granule (32 bytes) written: the tiles over it are decoded again, and
// its shadow bytes compared again on the next write run.
inline void kingBumpGranule(King &king, u32 index) {
    index &= 0x7FFF;
    king.kramMap[index] = static_cast<u8>(king.kramMap[index] + 1);
    king.kramShadowStale[index] = 1;
}

// The calls out of KING, through its links (king_links.cpp).
int kingBusSlot(BusHandlerBlock **block, u32 address, int kind);
const u32 *kingPalette();
const u32 *kingPaletteWrites();  // the palette's write count, null when none is kept
u32 kingDecodePicture(const u8 *kram, u32 address, u32 strips, u32 line);
void kingSampleDda();
int kingAddMixSource(u32 index, u32 gain, KingMixSourceFn callback, void *context);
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
int kingSetting(const char *key, i32 *value);

#define kingLog(...)                                     \
    do {                                                 \
        if (gKingLinks.log) gKingLinks.log(__VA_ARGS__); \
    } while (0)

// Life cycle and ports (king.cpp): the bus handlers of page 0x600 and region 0xBC000000.
void kingRaiseCause(King &king, u32 cause);
u32 kingPortRead8(u32 port);
u32 kingPortRead16(u32 port);
u32 kingPortRead32(u32 port);
void kingPortWrite8(u32 port, u32 value);
void kingPortWrite16(u32 port, u32 value);
void kingPortWrite32(u32 port, u32 value);
u32 kingDataRead16(u32 address);
void kingDataWrite16(u32 address, u32 value);
u32 kingReadRegister16(King &king, u32 reg);
void kingWriteRegister16(King &king, u32 reg, u32 value);

// KRAM and backgrounds (king_bg.cpp).
void kingKramSetReadAddress(King &king);
void kingKramSetWriteAddress(King &king);
u32 kingKramRead(King &king);
void kingKramWrite(King &king, u32 half);
void kingKramWrite32(King &king, u32 value);  // low half, then high half
int kingQuietWrite16(u32 port, u32 value);
int kingQuietWrite32(u32 port, u32 value);
void kingFoldWriteRun(King &king);
void kingMarkKramDirty(King &king, u32 bankBase, u32 first, u32 last, u32 wrapMask);
void kingSetBgMode(King &king, u32 value);
void kingSetBgEnable(King &king, u32 value);
int kingSetBgSize(King &king, u32 bg, u32 value);
void kingBgFrameEnd(King &king);
void kingBgReset(King &king, u32 kind);
void kingComputeWindow(King &king, u32 scale);

// Drawing for the compositor (king_bg_draw.cpp); visible line v reads latched line v + 8.
void kingRenderBgsTo(King &king, KingBgSink *sink, int x, int y, u32 scale, u32 mask);
void kingRenderBgLayerTo(King &king, KingBgSink *sink, int x, int y, u32 scale, u32 first, u32 end,
                         const ColourRecord *record, u32 bg, u32 mask);
KingBgSink *kingListSink();
int kingCreateBgCaches(King &king);
void kingDeleteBgCaches(King &king);

// SCSI bus (king_scsi.cpp).
void scsiWriteControl(King &king, u32 value);
void scsiWritePhase(King &king, u32 value);
u32 scsiReadData(King &king);
u32 scsiReadDataHigh(King &king);
void scsiWriteDataHigh(King &king, u32 value);
void scsiCommandByte(King &king);
void scsiDispatch(King &king);
void scsiDataIn(King &king);
void scsiEnterDataIn(King &king);
void scsiEnterStatus(King &king, u32 status);
void scsiGoodStatus(King &king);
void scsiBusReset(King &king);
void scsiReset(King &king);
// Events 9 and 10 raise REQ (the scheduler's handlers call these).
void kingScsiDataInReq(King &king);
void kingScsiStatusReq(King &king);
bool kingLooseHandshake();

// Drive commands (king_drive.cpp).
ScsiHandler scsiHandler(u32 opcode);
void kingCdAudioReset(King &king);

// ADPCM channels (king_adpcm.cpp, king_adpcm_output.cpp).
void kingAdpcmTick(King &king, u32 mask);
void adpcmDecodeNibble(King &king, u32 channel, u32 nibble);
void kingAdpcmFrameOutput(const i32 (*samples)[2], u32 count, u32 rateFlags, u32 channel);
// Both channels' frames at once (a count of 0: nothing for that channel).
void kingAdpcmFrameOutputs(const i32 (*const samples[2])[2], const u32 count[2], const u32 rateFlags[2]);
// The kernel resampler of the frame output: 737 pairs from m (and 16 more)
// 16-bit inputs per side; wide takes the 256-bit path (the processor must have it).
void kingAdpcmResample(const i16 *left, const i16 *right, u32 m, i32 (*out)[2], bool wide);

// CD read thread (king_cdread.cpp).
int cdReadThreadMain(void *context, int message, volatile int *abort);
int scsiStartRead(King &king, u32 lba, u32 count);
int kingTakeFromDoubleBuffer(King &king, u32 lba);
void kingSyncFill(King &king);
void kingCdHandOff(King &king);
int kingWaitReadThread(King &king);
void kingCdReadReset(King &king);

// State chunk (king_state.cpp) over any array reader or writer.
int kingSaveStateTo(King &king, StateIo *io);
int kingLoadStateFrom(King &king, StateIo *io, const char *tag, u32 version);
inline int kingSaveState(King &king, StateIo &io) { return kingSaveStateTo(king, &io); }
inline int kingLoadState(King &king, StateIo &io, const char *tag, u32 version) {
    return kingLoadStateFrom(king, &io, tag, version);
}
// Writes the groups of chunk versions 256 up to `version` (the saver writes the newest).
int kingWriteStateGroups(King &king, StateIo *io, u32 version);
