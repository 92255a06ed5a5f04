#include "core/state_walk.h"

#include <cstring>

#include "core/chunk_file.h"
#include "core/host.h"

int ChunkStateIo::words(u32 *data, u32 count) {
    if (writing) file->writeWords(data, count);
    else file->readWords(data, count, 0);
    return file->status() == CHUNK_OK;
}

int ChunkStateIo::bytes(u8 *data, u32 count) {
    if (writing) file->writeBytes(data, count, 0);
    else file->readBytes(data, count, 0);
    return file->status() == CHUNK_OK;
}

int ChunkStateIo::halves(u8 *data, u32 count) {
    if (writing) file->writeHalves(data, count, flags);
    else file->readHalves(data, count, flags);
    return file->status() == CHUNK_OK;
}

int ChunkStateIo::packedBytes(u8 *data, u32 count) {
    if (writing) file->writeBytes(data, count, flags);
    else file->readBytes(data, count, flags);
    return file->status() == CHUNK_OK;
}

int ChunkStateIo::status() const { return file->status(); }

int stateWriteHeader(ChunkFile *file, const char *tag, u32 version, u32 flags) {
    file->writeHeader(tag, version, flags);
    return file->status();
}

int stateFileStatus(ChunkFile *file) { return file->status(); }

int stateLoadAnswer(ChunkFile *file, int loaded) {
    if (!loaded && file->status() == CHUNK_OK) file->fail();
    return file->status();
}

namespace {

u8 **bufferPointer(void *unit, const StagedBuffer &b) {
    return reinterpret_cast<u8 **>(static_cast<u8 *>(unit) + b.pointerOffset);
}

}  // namespace

void *stateStageBegin(const void *live, u32 size, const StagedBuffer *buffers, u32 count) {
    void *staged = hostAllocLarge(size);
    if (!staged) return nullptr;
    std::memcpy(staged, live, size);
    for (u32 i = 0; i < count; ++i) {
        u8 *own = static_cast<u8 *>(hostAllocLarge(buffers[i].size));
        u8 *shared = *bufferPointer(staged, buffers[i]);
        if (own && shared) std::memcpy(own, shared, buffers[i].size);
        *bufferPointer(staged, buffers[i]) = own;
        if (!own || !shared) {
            stateStageEnd(const_cast<void *>(live), staged, size, buffers, i + 1, false);
            return nullptr;
        }
    }
    return staged;
}

void stateStageEnd(void *live, void *staged, u32 size, const StagedBuffer *buffers, u32 count, bool commit) {
    for (u32 i = 0; i < count; ++i) {
        u8 *own = *bufferPointer(staged, buffers[i]);
        u8 *shared = *bufferPointer(live, buffers[i]);
        if (commit) std::memcpy(shared, own, buffers[i].size);
        hostFreeLarge(own);
        *bufferPointer(staged, buffers[i]) = shared;
    }
    if (commit) std::memcpy(live, staged, size);
    hostFreeLarge(staged);
}
