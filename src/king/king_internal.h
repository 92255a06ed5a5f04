// KING's internals: what its own files call of each other (and its tests);
// other units call what king.h exports.
#pragma once
#include "king/king.h"

// Life cycle and ports (king.cpp).
void kingRaiseCause(King &king, u32 cause);

// KRAM and backgrounds (king_bg.cpp).
void kingKramSetReadAddress(King &king);
void kingKramSetWriteAddress(King &king);
u32 kingKramRead(King &king);
void kingKramWrite(King &king, u32 half);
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
