// The "IO" state chunk: 28 words in the order of the record, through the
// shared state walk; version 256 ends before the pad flags.

#include "core/chunk_file.h"
#include "core/state_walk.h"
#include "machine/io_unit.h"

namespace {

constexpr u32 kIoStateVersion = 0x101;
constexpr u32 kIoPadFieldsVersion = 0x101;  // pad flags and repeats
constexpr u32 kIoPadFlagsDefault = 0x30;    // both pads delivered
constexpr u32 kIoPadRepeatDefault = 4;

void walkIo(IoUnit &io, StateWalk &w) {
    w.words(&io.mask);
    w.words(&io.pending);
    w.words(io.priorities, 16);
    u32 priorities = static_cast<u32>(io.priority0) | static_cast<u32>(io.priority1) << 16;
    w.word(priorities);
    io.priority0 = static_cast<u16>(priorities);
    io.priority1 = static_cast<u16>(priorities >> 16);
    w.words(&io.timerControl);
    w.words(&io.timerPeriod);
    w.words(io.padStatus, 2);
    w.words(io.padData, 2);
    if (w.has(kIoPadFieldsVersion)) {
        w.words(&io.padFlags);
        w.words(io.padRepeat, 2);
    }
}

int settleIo(IoUnit &io, u32 version) {
    if (version < kIoPadFieldsVersion) {
        io.padFlags = kIoPadFlagsDefault;
        io.padRepeat[0] = io.padRepeat[1] = kIoPadRepeatDefault;
    }
    // A priority above 7 would make a level no processor has.
    for (u32 i = 0; i < 8; ++i)
        if (io.priorities[i] > 7) return 0;
    return 1;
}

constexpr StateChunk<IoUnit> kIoChunk = {
    .version = kIoStateVersion, .walk = walkIo, .settle = settleIo, .tag = "IO", .minVersion = 0x100};

}  // namespace

constinit const StateUnit kIoState = stateUnit<kIoChunk, [] { return &gIo; }>();

int ioSaveState(IoUnit *io, ChunkFile *file) { return stateSaveChunk(*io, file, kIoChunk); }

int ioLoadState(IoUnit *io, ChunkFile *file, const char *tag, u32 version, u32 flags) {
    return stateLoadChunk(*io, file, tag, version, flags, kIoChunk);
}
