// Reading and writing a unit's state chunk as arrays of words, bytes and
// half-words. The game-state file's chunk container sits behind it; tests use
// a memory image.
#pragma once
#include "core/memory.h"
#include "core/types.h"

struct KingStateIo : HostObject {
    virtual ~KingStateIo() = default;
    // Each returns 1 when the whole array was transferred, 0 on a short or damaged chunk.
    virtual int words(u32 *data, u32 count) = 0;
    virtual int bytes(u8 *data, u32 count) = 0;
    virtual int halves(u8 *data, u32 count) = 0;  // 16-bit elements, little-endian in memory
    virtual bool saving() const = 0;
    // The container's status after the last transfer: 1 good, 0 failed.
    virtual int status() const = 0;
};

constexpr u32 kKingStateVersion = 0x105;

class ChunkFile;

// The game-state file's chunk behind the walk; half-word arrays take the chunk's flags.
struct KingChunkIo final : KingStateIo {
    ChunkFile *file;
    u32 flags;
    bool writing;
    KingChunkIo(ChunkFile *f, u32 chunkFlags, bool save);
    int words(u32 *data, u32 count) override;
    int bytes(u8 *data, u32 count) override;
    int halves(u8 *data, u32 count) override;
    bool saving() const override { return writing; }
    int status() const override;
};
