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

u8 *ChunkStateIo::lend(u32 size) { return writing ? nullptr : file->lendMemory(size); }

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

// A walk's fields in memory; a first pass with no image only counts them.
// Each field is a mark byte, then its bytes (mark 0) or, for a field inside
// one of the source record's staged buffers, where it lies (mark 1): the
// buffers outlive the move, so their bytes are copied once, not twice, and
// not at all when `skipBuffers` (a staging's buffers are filled by StageIo).
struct ImageIo final : StateIo {
    u8 *image;
    u32 at = 0;
    bool writing;
    const u8 *from;  // the record the image is made of
    const StagedBuffer *buffers;
    u32 count;
    bool skipBuffers = false;
    ImageIo(u8 *i, bool save, const void *source, const StagedBuffer *b, u32 n)
        : image(i), writing(save), from(static_cast<const u8 *>(source)), buffers(b), count(n) {}
    // The field's place when it lies inside a staged buffer of `from`.
    const u8 *inBuffer(const u8 *data, u32 size) const {
        for (u32 i = 0; i < count; ++i) {
            const u8 *start;
            std::memcpy(&start, from + buffers[i].pointerOffset, sizeof start);
            if (start && data >= start && size <= buffers[i].size && data - start <= buffers[i].size - size)
                return data;
        }
        return nullptr;
    }
    int move(void *data, u32 size) {
        const u8 *place = writing && data ? inBuffer(static_cast<const u8 *>(data), size) : nullptr;
        u8 mark = place ? 1 : 0;
        if (image && writing) image[at] = mark;
        if (image && !writing) mark = image[at];
        at += 1;
        if (mark) {
            if (image && writing) std::memcpy(image + at, &place, sizeof place);
            if (image && !writing && data && !skipBuffers) {
                std::memcpy(&place, image + at, sizeof place);
                std::memcpy(data, place, size);
            }
            at += sizeof place;
            return 1;
        }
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

// Staging blocks kept from one load to the next while keeping is on: a load
// of a unit with megabyte buffers takes the blocks the last load of it gave
// back instead of new ones. Only large blocks are kept, each with its size.
struct KeptBlock {
    void *block;
    u32 size;
};
constexpr u32 kKeptMinSize = 131072;
KeptBlock gKeptBlocks[16];
bool gKeepBlocks = false;

}  // namespace

// A kept block of exactly `size` bytes, else a new one.
void *stateBlockTake(u32 size) {
    for (KeptBlock &k : gKeptBlocks)
        if (k.block && k.size == size) {
            void *block = k.block;
            k.block = nullptr;
            return block;
        }
    return hostAllocLarge(size ? size : 1);
}

// Kept when keeping is on, it is large and a place is free; else freed.
void stateBlockGive(void *block, u32 size) {
    if (!block) return;
    if (gKeepBlocks && size >= kKeptMinSize)
        for (KeptBlock &k : gKeptBlocks)
            if (!k.block) {
                k = {block, size};
                return;
            }
    hostFreeLarge(block);
}

namespace {

// Moves the walked fields of one record into another through a memory image;
// with `skipBuffers` the fields inside the staged buffers stay unmoved.
bool moveFields(void *from, void *to, const StagedBuffer *buffers, u32 count, u32 version, StateWalkFn fn,
                bool skipBuffers) {
    ImageIo counter(nullptr, true, from, buffers, count);
    StateWalk counting(&counter, version);
    fn.walk(fn.context, from, counting);
    u8 *image = static_cast<u8 *>(stateBlockTake(counter.at));
    if (!image) return false;
    ImageIo out(image, true, from, buffers, count), in(image, false, from, buffers, count);
    in.skipBuffers = skipBuffers;
    StateWalk save(&out, version), load(&in, version);
    fn.walk(fn.context, from, save);
    fn.walk(fn.context, to, load);
    stateBlockGive(image, counter.at);
    return true;
}

void freeStage(void *staged, u32 size, const StagedBuffer *buffers, u32 count) {
    for (u32 i = 0; i < count; ++i) stateBlockGive(*bufferPointer(staged, buffers[i]), buffers[i].size);
    stateBlockGive(staged, size);
}

}  // namespace

void stateStageKeepBlocks(bool keep) {
    gKeepBlocks = keep;
    if (keep) return;
    for (KeptBlock &k : gKeptBlocks) {
        hostFreeLarge(k.block);
        k = {nullptr, 0};
    }
}

void *stateStageBegin(void *live, u32 size, const StagedBuffer *buffers, u32 count, u32 version, StateWalkFn fn) {
    void *staged = stateBlockTake(size);
    if (!staged) return nullptr;
    std::memset(staged, 0, size);
    bool ok = true;
    for (u32 i = 0; i < count; ++i) {
        u8 *own = static_cast<u8 *>(stateBlockTake(buffers[i].size));
        *bufferPointer(staged, buffers[i]) = own;
        ok = ok && own && *bufferPointer(live, buffers[i]);
    }
    if (!ok || !moveFields(live, staged, buffers, count, version, fn, true)) {
        freeStage(staged, size, buffers, count);
        return nullptr;
    }
    return staged;
}

bool stateStageEnd(void *live, void *staged, u32 size, const StagedBuffer *buffers, u32 count, u32 version,
                   StateWalkFn fn, bool commit, StageIo *stage) {
    const bool moved = !commit || moveFields(staged, live, buffers, count, version, fn, false);
    if (stage) stage->putBack();
    freeStage(staged, size, buffers, count);
    return moved;
}

u8 *StageIo::bufferOf(const void *unit, u32 i) const {
    u8 *start;
    std::memcpy(&start, static_cast<const u8 *>(unit) + buffers[i].pointerOffset, sizeof start);
    return start;
}

void StageIo::fill(u32 i) { std::memcpy(bufferOf(staged, i), bufferOf(live, i), buffers[i].size); }

bool StageIo::take(u8 *data, u32 size) {
    if (!data || !size) return false;
    for (u32 i = 0; i < count; ++i) {
        if (filled & (1u << i)) continue;
        u8 *start = bufferOf(staged, i);
        const u32 length = buffers[i].size;
        if (data >= start + length || start >= data + size) continue;
        filled |= 1u << i;
        // One transfer of the whole buffer leaves none of its old bytes.
        if (data != start || size != length) {
            fill(i);
            continue;
        }
        u8 *lent = i < 4 ? io->lend(size) : nullptr;
        if (!lent) continue;
        own[i] = start;
        std::memcpy(static_cast<u8 *>(staged) + buffers[i].pointerOffset, &lent, sizeof lent);
        return true;
    }
    return false;
}

void StageIo::putBack() {
    for (u32 i = 0; i < 4; ++i)
        if (own[i]) {
            std::memcpy(static_cast<u8 *>(staged) + buffers[i].pointerOffset, &own[i], sizeof own[i]);
            own[i] = nullptr;
        }
}

void StageIo::fillRest() {
    for (u32 i = 0; i < count; ++i)
        if (!(filled & (1u << i))) fill(i);
    filled = ~0u;
}
