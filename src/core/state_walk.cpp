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

bool stateTagIs(const char *tag, const char *unitTag) { return tag && std::strcmp(tag, unitTag) == 0; }

int stateLoadAnswer(ChunkFile *file, int loaded) {
    if (!loaded && file->status() == CHUNK_OK) file->fail();
    return file->status();
}

namespace {

u8 **bufferPointer(void *unit, const StagedBuffer &b) {
    return reinterpret_cast<u8 **>(static_cast<u8 *>(unit) + b.pointerOffset);
}

// A walk's bytes in memory; a first pass with no image only counts them.
struct ImageIo final : StateIo {
    u8 *image;
    u32 at = 0;
    bool writing;
    ImageIo(u8 *i, bool save) : image(i), writing(save) {}
    int move(void *data, u32 size) {
        if (image && data) {
            if (writing) std::memcpy(image + at, data, size);
            else std::memcpy(data, image + at, size);
        }
        at += size;
        return 1;
    }
    int words(u32 *data, u32 count) override { return move(data, count * 4); }
    int bytes(u8 *data, u32 count) override { return move(data, count); }
    int halves(u8 *data, u32 count) override { return move(data, count * 2); }
    bool saving() const override { return writing; }
    int status() const override { return 1; }
};

// Moves the walked fields of one record into another through a memory image.
bool moveFields(void *from, void *to, u32 version, StateWalkFn fn) {
    ImageIo counter(nullptr, true);
    StateWalk count(&counter, version);
    fn.walk(fn.context, from, count);
    u8 *image = static_cast<u8 *>(hostAllocLarge(counter.at ? counter.at : 1));
    if (!image) return false;
    ImageIo out(image, true), in(image, false);
    StateWalk save(&out, version), load(&in, version);
    fn.walk(fn.context, from, save);
    fn.walk(fn.context, to, load);
    hostFreeLarge(image);
    return true;
}

void freeStage(void *staged, const StagedBuffer *buffers, u32 count) {
    for (u32 i = 0; i < count; ++i) hostFreeLarge(*bufferPointer(staged, buffers[i]));
    hostFreeLarge(staged);
}

}  // namespace

void *stateStageBegin(void *live, u32 size, const StagedBuffer *buffers, u32 count, u32 version, StateWalkFn fn) {
    void *staged = hostAllocLarge(size);
    if (!staged) return nullptr;
    std::memset(staged, 0, size);
    bool ok = true;
    for (u32 i = 0; i < count; ++i) {
        u8 *own = static_cast<u8 *>(hostAllocLarge(buffers[i].size));
        *bufferPointer(staged, buffers[i]) = own;
        ok = ok && own && *bufferPointer(live, buffers[i]);
    }
    if (!ok || !moveFields(live, staged, version, fn)) {
        freeStage(staged, buffers, count);
        return nullptr;
    }
    return staged;
}

bool stateStageEnd(void *live, void *staged, const StagedBuffer *buffers, u32 count, u32 version, StateWalkFn fn,
                   bool commit) {
    const bool moved = !commit || moveFields(staged, live, version, fn);
    freeStage(staged, buffers, count);
    return moved;
}
