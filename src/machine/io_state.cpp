// The "IO" state chunk: 28 words in the order of the record.
#include <cstring>

#include "core/chunk_file.h"
#include "machine/io_unit.h"

namespace {

constexpr u32 IoStateVersion = 0x101;
constexpr u32 IoStateWords = 28;
constexpr u32 IoWordsOfVersion256 = 25; // up to pad 1 data

} // namespace

int ioSaveState(IoUnit *io, ChunkFile *file) {
    u32 w[IoStateWords];
    u32 *p = w;
    *p++ = io->mask;
    *p++ = io->pending;
    for (u32 v : io->priorities) *p++ = v;
    *p++ = static_cast<u32>(io->priority0) | static_cast<u32>(io->priority1) << 16;
    *p++ = io->timerControl;
    *p++ = io->timerPeriod;
    *p++ = io->padStatus[0];
    *p++ = io->padStatus[1];
    *p++ = io->padData[0];
    *p++ = io->padData[1];
    *p++ = io->padFlags;
    *p++ = io->padRepeat[0];
    *p++ = io->padRepeat[1];
    file->writeHeader("IO", IoStateVersion, 0);
    file->writeWords(w, IoStateWords);
    file->endChunk();
    return file->status();
}

int ioLoadState(IoUnit *io, ChunkFile *file, const char *tag, u32 version, u32 flags) {
    if (std::strcmp(tag, "IO") != 0) {
        file->fail();
        return file->status();
    }
    if (version <= 255) return file->status();
    u32 w[IoStateWords];
    u32 count = version > 256 ? IoStateWords : IoWordsOfVersion256;
    file->beginChunk();
    file->readWords(w, count, flags);
    file->endChunk();
    if (file->status() != CHUNK_OK) return file->status();
    if (version == 256) {
        w[25] = 0x30;
        w[26] = 4;
        w[27] = 4;
    }
    // A priority above 7 would make a level no processor has.
    for (u32 i = 0; i < 8; ++i) {
        if (w[2 + i] > 7) {
            file->fail();
            return file->status();
        }
    }
    const u32 *p = w;
    io->mask = *p++;
    io->pending = *p++;
    for (u32 &v : io->priorities) v = *p++;
    io->priority0 = static_cast<u16>(*p);
    io->priority1 = static_cast<u16>(*p++ >> 16);
    io->timerControl = *p++;
    io->timerPeriod = *p++;
    io->padStatus[0] = *p++;
    io->padStatus[1] = *p++;
    io->padData[0] = *p++;
    io->padData[1] = *p++;
    io->padFlags = *p++;
    io->padRepeat[0] = *p++;
    io->padRepeat[1] = *p++;
    return file->status();
}
