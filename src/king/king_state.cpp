// The "KING" state chunk, versions 256 to 261, group by group in file order.
// A load goes through the shared state walk: into a staging copy, reaching KING
// only when the whole chunk read well.
#include <cstddef>
#include <cstring>

#include "core/host.h"
#include "core/memory.h"
#include "king/king.h"
#include "king/king_internal.h"
#include "king/king_state.h"
#include "core/chunk_file.h"
#include "core/state_walk.h"

namespace {

constexpr u32 kKramBytes = 0x100000;

// Every field in file order; the groups of versions 257 to 261 follow the first.
void walkKing(King &k, StateWalk &w) {
    kingAdpcmSettle(k);  // the rings as stepped pair by pair
    w.words(k.regs, 128);
    w.words(&k.index);
    w.words(&k.frame);
    w.words(&k.line);
    w.words(k.savedOnlyWords, 8);
    w.words(&k.status);
    w.words(&k.pictureBank);
    w.words(&k.bgBank);
    w.words(k.bgXOffset, 4);
    w.words(k.bgYLine, 4);
    w.bytes(k.lineEnable, 256);
    w.words(&k.lineX[0][0], 1024);
    w.words(&k.lineY[0][0], 1024);
    w.words(k.paletteOffset, 4);
    w.words(k.fetchProgram, 16);
    w.words(&k.fetchMaskAny);
    w.bytes(k.bgMode, 4);
    w.words(&k.modeActive);
    w.words(&k.active);
    w.words(&k.readBank);
    w.words(&k.readSavedOnlyWord);
    w.words(&k.readAddress);
    w.words(&k.readIncrement);
    w.words(&k.writeBank);
    w.words(&k.writeSavedOnlyWord);
    w.words(&k.writeAddress);
    w.words(&k.writeIncrement);
    w.words(&k.writeRunStart);
    w.words(&k.scsiDmaBank);
    w.words(&k.signals);
    w.bytes(k.cdb, 16);
    w.words(&k.commandCount);
    w.words(&k.statusByte);
    w.words(&k.messageByte);
    w.words(&k.lastCommand);
    w.words(&k.currentSector);
    w.words(&k.sectorsLeft);
    w.words(&k.dmaPhase);
    w.words(&k.dmaPair);
    w.words(&k.dataInPosition);
    w.words(&k.dataInLeft);
    w.bytes(k.dataBuffer, 2048);
    CdBackgroundTransfer &t = k.transfer;
    w.words(&t.bytesLeft);
    w.words(&t.kind);
    w.words(&t.kramBase);
    w.words(&t.address);
    w.words(&t.nextSector);
    w.words(&t.sectorsLeft);
    w.words(&t.bytesBuffered);
    w.words(&t.bufferIndex);
    w.bytes(t.sector, 2048);
    w.words(&k.tickPosition);
    w.words(&k.adpcmBank);
    w.words(&k.adpcmPlaying);
    for (KingAdpcmChannel &c : k.adpcm) {
        w.words(&c.startBank);
        w.words(&c.startOffset);
        w.words(&c.endCopy);
        w.words(&c.currentAddress);
        w.words(&c.stepIndex);
        w.words(&c.volumeLeft);
        w.words(&c.volumeRight);
        w.words(&c.value);
        w.words(c.savedOnlyWords, 2);
        w.words(&c.halfWord);
        w.words(&c.nibbleCounter);
        w.words(&c.fadeStep);
        w.words(&c.fadeLevel);
        w.words(&c.ringPosition);
        w.words(&c.frameCount);
        w.words(&c.ring[0][0], 1152);
    }
    w.halves(k.kram, kKramBytes / 2);

    if (w.has(kKingStateBgMasksVersion)) {
        w.words(k.bgWidthMask, 4);
        w.words(k.bgHeightMask, 4);
        w.words(k.linePriority, 256);
        w.words(&k.adpcm[0].active);
        w.words(&k.adpcm[1].active);
    }
    if (w.has(kKingStateCdAudioVersion)) {
        CdAudioState &a = k.cdda;
        w.words(&a.startSector);
        w.words(&a.endSector);
        w.words(&a.positionSector);
        w.words(&a.byteOffset);
        w.words(&a.mode);
        w.words(&a.state);
        w.words(a.savedOnlyWords, 2);
        w.words(&k.ddaPosition);
        w.words(&k.tickWord);
        w.words(&k.rampFlags);
        for (KingAdpcmChannel &c : k.adpcm) {
            w.words(&c.rampStepLeft);
            w.words(&c.rampStepRight);
            w.words(&c.rampTargetLeft);
            w.words(&c.rampTargetRight);
        }
    }
    if (w.has(kKingStateBgSizesVersion)) {
        w.words(k.lineWrap, 256);
        w.words(k.bgWidth, 4);
        w.words(k.bgHeight, 4);
        w.words(&k.sizeValid);
        w.words(&k.subWidthMask);
        w.words(&k.subHeightMask);
        w.words(&k.subWidth);
        w.words(&k.subHeight);
    }
    if (w.has(kKingStateReadPendingVersion)) w.words(&k.readPending);
    if (w.has(kKingStateLoadedWordVersion)) {
        w.words(&k.adpcm[0].savedOnlyLoadedWord);
        w.words(&k.adpcm[1].savedOnlyLoadedWord);
    }
}

int settleKing(King &k, u32 version) {
    // The data port and the 32-bit writes store at bank + address unchecked.
    k.writeAddress &= 0x3FFFF;
    k.writeBank &= 0x40000;
    if (version >= kKingStateCdAudioVersion) {
        if (k.cdda.state != CDDA_PLAYING && k.cdda.state != CDDA_PAUSED) {
            k.cdda.positionSector = k.cdda.startSector;
            k.cdda.byteOffset = 0;
        }
    } else {
        std::memset(&k.cdda, 0, sizeof k.cdda);
        k.cdda.savedOnlyWords[0] = 0x10000;
        k.ddaPosition = k.line << 16;
        k.tickWord = 0;
        k.rampFlags = 0;
        for (KingAdpcmChannel &c : k.adpcm) {
            c.rampStepLeft = c.rampStepRight = 0;
            c.rampTargetLeft = c.rampTargetRight = 0;
        }
    }
    if (version < kKingStateBgSizesVersion) {
        for (u32 line = 0; line < 240; ++line) k.lineWrap[line] = k.regs[KING_BG_WRAP] & 15;
        for (u32 n = 0; n < 4; ++n) {
            k.bgWidth[n] = k.bgWidthMask[n] + 1;
            k.bgHeight[n] = k.bgHeightMask[n] + 1;
        }
        k.sizeValid = 15;
        k.subWidthMask = k.subHeightMask = k.subWidth = k.subHeight = 0;
    }
    if (version < kKingStateReadPendingVersion) k.readPending = 0;
    if (version < kKingStateLoadedWordVersion) k.adpcm[0].savedOnlyLoadedWord = k.adpcm[1].savedOnlyLoadedWord = 0;
    return 1;
}

// The data-port cursor as King's base makes offsetof only conditionally
// supported; both compilers give the plain offset.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
constexpr StagedBuffer kKingBuffers[] = {{static_cast<u32>(offsetof(King, kram)), kKramBytes}};
#pragma GCC diagnostic pop

}  // namespace

int kingWriteStateGroups(King &king, StateIo *io, u32 version) {
    StateWalk walk(io, version);
    walkKing(king, walk);
    return walk.ok();
}

namespace {

// The CD audio position is brought up to date and the read thread left idle before a save.
void settleForSave(King &king) {
    if (gKingLinks.cddaPosition) king.cdda.positionSector = kingCddaPosition(&king.cdda.byteOffset);
    if (king.readThread) kingWaitReadThread(king);
}

// A newer layout than ours cannot be read field by field. The CD audio and the
// read thread stop before a load.
int prepareLoad(King &king, u32 version) {
    if (version > kKingStateVersion) return 0;
    kingCddaReset();
    if (king.readThread) kingWaitReadThread(king);
    return king.kram != nullptr;
}

// A read under way when the state was saved starts again (older chunks hold none).
void loadedKing(King &king) {
    if (king.readPending) scsiStartRead(king, king.currentSector, 1);
}

u32 kingSaveFlags() {
    i32 compress = 0;
    kingSetting("compress_state_file", &compress);
    return compress == 1 ? u32(CHUNK_FLAG_COMPRESSED) : 0u;
}

// Every version reads, older ones with defaults. The words and bytes are never
// compressed, only KRAM takes the chunk's flag.
constexpr StateChunk<King> kKingChunk = {.version = kKingStateVersion,
                                         .walk = walkKing,
                                         .settle = settleKing,
                                         .buffers = kKingBuffers,
                                         .bufferCount = 1,
                                         .loaded = loadedKing,
                                         .tag = "KING",
                                         .minVersion = 0,
                                         .beforeSave = settleForSave,
                                         .beforeLoad = prepareLoad,
                                         .saveFlags = kingSaveFlags};

}  // namespace

constinit const StateUnit kKingState = stateUnit<kKingChunk, [] { return &gKing; }>();

int kingSaveStateTo(King &king, StateIo *io) { return stateSave(king, io, kKingChunk); }

int kingLoadStateFrom(King &king, StateIo *io, const char *tag, u32 version) {
    return stateLoadTagged(king, io, tag, version, kKingChunk);
}

int kingSaveState(King &king, ChunkFile *file) { return stateSaveChunk(king, file, kKingChunk); }

int kingLoadState(King &king, ChunkFile *file, const char *tag, u32 version, u32 flags) {
    return stateLoadChunk(king, file, tag, version, flags, kKingChunk);
}
