// The "KING" state chunk, versions 256 to 261, group by group in file order.
// A load goes into a staging copy and reaches KING only when the whole chunk read well.
#include <cstring>

#include "core/host.h"
#include "core/memory.h"
#include "king/king.h"
#include "king/king_state.h"
#include "config/config_store.h"
#include "core/chunk_file.h"

namespace {

int words(KingStateIo *io, u32 *data, u32 count) { return io->words(data, count); }
int words(KingStateIo *io, i32 *data, u32 count) { return io->words(reinterpret_cast<u32 *>(data), count); }

// Each group returns 1 when it transferred completely.
int group256(King &k, KingStateIo *io) {
    int ok = words(io, k.regs, 128) && words(io, &k.index, 1) && words(io, &k.frame, 1) && words(io, &k.line, 1) &&
             words(io, k.spareA, 4) && words(io, k.spareB, 4) && words(io, &k.status, 1) &&
             words(io, &k.pictureBank, 1) && words(io, &k.bgBank, 1) && words(io, k.bgXOffset, 4) &&
             words(io, k.bgYLine, 4) && io->bytes(k.lineEnable, 256) && words(io, &k.lineX[0][0], 1024) &&
             words(io, &k.lineY[0][0], 1024) && words(io, k.paletteOffset, 4) && words(io, k.fetchProgram, 16) &&
             words(io, &k.fetchMaskAny, 1) && io->bytes(k.bgMode, 4) && words(io, &k.modeActive, 1) &&
             words(io, &k.active, 1);
    ok = ok && words(io, &k.readBank, 1) && words(io, &k.readSpare, 1) && words(io, &k.readAddress, 1) &&
         words(io, &k.readIncrement, 1);
    ok = ok && words(io, &k.writeBank, 1) && words(io, &k.writeSpare, 1) && words(io, &k.writeAddress, 1) &&
         words(io, &k.writeIncrement, 1) && words(io, &k.writeRunStart, 1);
    ok = ok && words(io, &k.scsiDmaBank, 1) && words(io, &k.signals, 1) && io->bytes(k.cdb, 16);
    ok = ok && words(io, &k.commandCount, 1) && words(io, &k.statusByte, 1) && words(io, &k.messageByte, 1) &&
         words(io, &k.lastCommand, 1) && words(io, &k.currentSector, 1) && words(io, &k.sectorsLeft, 1) &&
         words(io, &k.dmaPhase, 1) && words(io, &k.dmaPair, 1);
    ok = ok && words(io, &k.dataInPosition, 1) && words(io, &k.dataInLeft, 1) && io->bytes(k.dataBuffer, 2048);
    CdBackgroundTransfer &t = k.transfer;
    ok = ok && words(io, &t.bytesLeft, 1) && words(io, &t.kind, 1) && words(io, &t.kramBase, 1) &&
         words(io, &t.address, 1) && words(io, &t.nextSector, 1) && words(io, &t.sectorsLeft, 1) &&
         words(io, &t.bytesBuffered, 1) && words(io, &t.bufferIndex, 1) && io->bytes(t.sector, 2048);
    ok = ok && words(io, &k.tickPosition, 1) && words(io, &k.adpcmBank, 1) && words(io, &k.adpcmPlaying, 1);
    for (KingAdpcmChannel &c : k.adpcm) {
        ok = ok && words(io, &c.startBank, 1) && words(io, &c.startOffset, 1) && words(io, &c.endCopy, 1) &&
             words(io, &c.currentAddress, 1) && words(io, &c.stepIndex, 1) && words(io, &c.volumeLeft, 1) &&
             words(io, &c.volumeRight, 1) && words(io, &c.value, 1) && words(io, c.spare, 2) &&
             words(io, &c.halfWord, 1) && words(io, &c.nibbleCounter, 1) && words(io, &c.fadeStep, 1) &&
             words(io, &c.fadeLevel, 1) && words(io, &c.ringPosition, 1) && words(io, &c.frameCount, 1) &&
             words(io, &c.ring[0][0], 1152);
    }
    return ok && io->halves(k.kram, 0x80000);
}

int group257(King &k, KingStateIo *io) {
    return words(io, k.bgWidthMask, 4) && words(io, k.bgHeightMask, 4) && words(io, k.linePriority, 256) &&
           words(io, &k.adpcm[0].active, 1) && words(io, &k.adpcm[1].active, 1);
}

int group258(King &k, KingStateIo *io) {
    CdAudioState &a = k.cdda;
    int ok = words(io, &a.startSector, 1) && words(io, &a.endSector, 1) && words(io, &a.positionSector, 1) &&
             words(io, &a.byteOffset, 1) && words(io, &a.mode, 1) && words(io, &a.state, 1) &&
             words(io, a.spare, 2) && words(io, &k.ddaPosition, 1) && words(io, &k.tickWord, 1) &&
             words(io, &k.rampFlags, 1);
    for (KingAdpcmChannel &c : k.adpcm)
        ok = ok && words(io, &c.rampStepLeft, 1) && words(io, &c.rampStepRight, 1) &&
             words(io, &c.rampTargetLeft, 1) && words(io, &c.rampTargetRight, 1);
    return ok;
}

int group259(King &k, KingStateIo *io) {
    return words(io, k.lineWrap, 256) && words(io, k.bgWidth, 4) && words(io, k.bgHeight, 4) &&
           words(io, &k.sizeValid, 1) && words(io, &k.subWidthMask, 1) && words(io, &k.subHeightMask, 1) &&
           words(io, &k.subWidth, 1) && words(io, &k.subHeight, 1);
}

int group260(King &k, KingStateIo *io) { return words(io, &k.readPending, 1); }

int group261(King &k, KingStateIo *io) { return words(io, &k.adpcm[0].word261, 1) && words(io, &k.adpcm[1].word261, 1); }

int walkGroups(King &k, KingStateIo *io, u32 version) {
    int ok = version < 256 || group256(k, io);
    ok = ok && (version < 257 || group257(k, io));
    ok = ok && (version < 258 || group258(k, io));
    ok = ok && (version < 259 || group259(k, io));
    ok = ok && (version < 260 || group260(k, io));
    ok = ok && (version < 261 || group261(k, io));
    return ok;
}

// Copies every saved field from one record to another: the walk hands out
// addresses in `to`, and the same offset in `from` holds the source.
struct CopyIo final : KingStateIo {
    King &to;
    const King &from;
    CopyIo(King &t, const King &f) : to(t), from(f) {}
    const u8 *source(const void *data) const {
        const u8 *p = static_cast<const u8 *>(data);
        if (p >= to.kram && p < to.kram + 0x100000) return from.kram + (p - to.kram);
        return reinterpret_cast<const u8 *>(&from) + (p - reinterpret_cast<const u8 *>(&to));
    }
    int words(u32 *data, u32 count) override { return copy(data, count * 4); }
    int bytes(u8 *data, u32 count) override { return copy(data, count); }
    int halves(u8 *data, u32 count) override { return copy(data, count * 2); }
    int copy(void *data, u32 size) {
        std::memmove(data, source(data), size);
        return 1;
    }
    bool saving() const override { return false; }
    int status() const override { return 1; }
};

void applyDefaults(King &k, u32 version) {
    if (version >= 258) {
        if (k.cdda.state != CDDA_PLAYING && k.cdda.state != CDDA_PAUSED) {
            k.cdda.positionSector = k.cdda.startSector;
            k.cdda.byteOffset = 0;
        }
    } else {
        std::memset(&k.cdda, 0, sizeof k.cdda);
        k.cdda.spare[0] = 0x10000;
        k.ddaPosition = k.line << 16;
        k.tickWord = 0;
        k.rampFlags = 0;
        for (KingAdpcmChannel &c : k.adpcm) {
            c.rampStepLeft = c.rampStepRight = 0;
            c.rampTargetLeft = c.rampTargetRight = 0;
        }
    }
    if (version < 259) {
        for (u32 line = 0; line < 240; ++line) k.lineWrap[line] = k.regs[0x16] & 15;
        for (u32 n = 0; n < 4; ++n) {
            k.bgWidth[n] = k.bgWidthMask[n] + 1;
            k.bgHeight[n] = k.bgHeightMask[n] + 1;
        }
        k.sizeValid = 15;
        k.subWidthMask = k.subHeightMask = k.subWidth = k.subHeight = 0;
    }
    if (version < 260) k.readPending = 0;
    if (version < 261) k.adpcm[0].word261 = k.adpcm[1].word261 = 0;
}

}  // namespace

int kingWriteStateGroups(King &king, KingStateIo *io, u32 version) { return walkGroups(king, io, version); }

int kingSaveStateTo(King &king, KingStateIo *io) {
    if (gKingLinks.cddaPosition) king.cdda.positionSector = kingCddaPosition(&king.cdda.byteOffset);
    if (king.readThread) kingWaitReadThread(king);
    walkGroups(king, io, kKingStateVersion);
    return io->status();
}

int kingLoadStateFrom(King &king, KingStateIo *io, const char *tag, u32 version) {
    if (!tag || std::strcmp(tag, "KING") != 0) return 0;
    // A newer layout than ours cannot be read field by field.
    if (version > kKingStateVersion) return 0;
    kingCddaReset();
    if (king.readThread) kingWaitReadThread(king);

    King *staging = coreNew<King>();
    u8 *stagingKram = static_cast<u8 *>(hostAllocLarge(0x100000));
    if (!staging || !stagingKram || !king.kram) {
        coreDelete(staging);
        hostFreeLarge(stagingKram);
        return 0;
    }
    staging->kram = stagingKram;
    CopyIo fromLive(*staging, king);
    walkGroups(*staging, &fromLive, kKingStateVersion);

    int ok = walkGroups(*staging, io, version) && io->status() == 1;
    if (ok) {
        applyDefaults(*staging, version);
        CopyIo toLive(king, *staging);
        walkGroups(king, &toLive, kKingStateVersion);
    }
    coreDelete(staging);
    hostFreeLarge(stagingKram);
    if (!ok) return 0;
    if (version >= 260 && king.readPending) scsiStartRead(king, king.currentSector, 1);
    return io->status();
}

KingChunkIo::KingChunkIo(ChunkFile *f, u32 chunkFlags, bool save) : file(f), flags(chunkFlags), writing(save) {}
int KingChunkIo::words(u32 *data, u32 count) {
    if (writing) file->writeWords(data, count);
    else file->readWords(data, count, 0);
    return file->status() == CHUNK_OK;
}
int KingChunkIo::bytes(u8 *data, u32 count) {
    if (writing) file->writeBytes(data, count, 0);
    else file->readBytes(data, count, 0);
    return file->status() == CHUNK_OK;
}
int KingChunkIo::halves(u8 *data, u32 count) {
    if (writing) file->writeHalves(data, count, flags);
    else file->readHalves(data, count, flags);
    return file->status() == CHUNK_OK;
}
int KingChunkIo::status() const { return file->status(); }

int kingSaveState(King &king, ChunkFile *file) {
    const u32 flags = gConfigStore.live() && gConfigStore->compress_state_file.value == 1 ? u32(CHUNK_FLAG_COMPRESSED) : 0u;
    KingChunkIo io(file, flags, true);
    if (gKingLinks.cddaPosition) king.cdda.positionSector = kingCddaPosition(&king.cdda.byteOffset);
    if (king.readThread) kingWaitReadThread(king);
    file->writeHeader("KING", kKingStateVersion, flags);
    file->beginChunk();
    walkGroups(king, &io, kKingStateVersion);
    file->endChunk();
    return file->status();
}

int kingLoadState(King &king, ChunkFile *file, const char *tag, u32 version, u32 flags) {
    KingChunkIo io(file, flags, false);
    file->beginChunk();
    const int result = kingLoadStateFrom(king, &io, tag, version);
    file->endChunk();
    return result;
}
