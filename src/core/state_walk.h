// One way to read and write a unit's state chunk: the unit's walk names every
// field in file order, each with the chunk version that added it. Saving walks
// the live record; loading walks a staging copy, lets the unit fill the
// defaults of fields an older chunk lacks and check the rest, and commits the
// copy only when the whole chunk read well. Each unit describes its chunk once
// (StateChunk: tag, versions, walk, hooks) and lists it to the game-state file
// as a StateUnit.
#pragma once
#include "core/memory.h"
#include "core/types.h"

class ChunkFile;

// The transfer behind a walk: a chunk file, or memory in tests.
struct StateIo : HostObject {
    virtual ~StateIo() = default;
    // Each returns 1 when the whole array was transferred, 0 on a short or damaged chunk.
    // A null array on a load skips its bytes.
    virtual int words(u32 *data, u32 count) = 0;
    virtual int bytes(u8 *data, u32 count) = 0;   // never compressed
    virtual int halves(u8 *data, u32 count) = 0;  // 16-bit elements, take the chunk's flags
    virtual int packedBytes(u8 *data, u32 count) { return bytes(data, count); }  // take the chunk's flags
    virtual bool saving() const = 0;
    // The container's status after the last transfer: 1 good, 0 failed.
    virtual int status() const = 0;
    // On a load from memory: the next `size` bytes where they lie, taken as a
    // transfer of them would (any kind: memory holds every array as it is).
    // Null when the io holds no such bytes; nothing is taken then.
    virtual u8 *lend(u32 size) {
        (void)size;
        return nullptr;
    }
};

// The game-state file's chunk behind the walk.
struct ChunkStateIo final : StateIo {
    ChunkFile *file;
    u32 flags;
    bool writing;
    ChunkStateIo(ChunkFile *f, u32 chunkFlags, bool save) : file(f), flags(chunkFlags), writing(save) {}
    int words(u32 *data, u32 count) override;
    int bytes(u8 *data, u32 count) override;
    int halves(u8 *data, u32 count) override;
    int packedBytes(u8 *data, u32 count) override;
    bool saving() const override { return writing; }
    int status() const override;
    u8 *lend(u32 size) override;
};

// A walk over one chunk of a given version. After the first failed transfer
// (or a refusal) nothing more is transferred.
class StateWalk {
public:
    StateWalk(StateIo *io, u32 version) : io_(io), version_(version) {}
    bool saving() const { return io_->saving(); }
    bool loading() const { return !io_->saving(); }
    u32 version() const { return version_; }
    // The chunk holds the fields added at version `since`.
    bool has(u32 since) const { return version_ >= since; }
    bool ok() const { return ok_; }
    void refuse() { ok_ = false; }

    void words(u32 *data, u32 count = 1) { ok_ = ok_ && io_->words(data, count); }
    void words(i32 *data, u32 count = 1) { words(reinterpret_cast<u32 *>(data), count); }
    void bytes(void *data, u32 count) { ok_ = ok_ && io_->bytes(static_cast<u8 *>(data), count); }
    void packedBytes(void *data, u32 count) { ok_ = ok_ && io_->packedBytes(static_cast<u8 *>(data), count); }
    void halves(void *data, u32 count) { ok_ = ok_ && io_->halves(static_cast<u8 *>(data), count); }
    // A saved word made from the record (packed flags, say): `value` is written
    // on a save and read on a load, for the walk to unpack.
    void word(u32 &value) { words(&value, 1); }

private:
    StateIo *io_;
    u32 version_;
    bool ok_ = true;
};

// A buffer a unit points at from one of its u8 * members; a load stages it too.
struct StagedBuffer {
    u32 pointerOffset;  // offset of the u8 * member in the unit
    u32 size;
};

// One saved unit's chunk, described once: its walk and the version it writes,
// then its tag, the oldest version it reads, and what a save or a load needs
// around the walk.
template <class Unit>
struct StateChunk {
    u32 version;                                // the version a save writes
    void (*walk)(Unit &unit, StateWalk &walk);  // every field in file order
    // Defaults of the fields an older chunk lacks, and the checks of a loaded
    // chunk (values brought into range); 0 refuses the chunk. May be null.
    int (*settle)(Unit &staged, u32 version) = nullptr;
    const StagedBuffer *buffers = nullptr;
    u32 bufferCount = 0;
    // After a load reached the unit: what follows from the loaded fields. May be null.
    void (*loaded)(Unit &unit) = nullptr;
    const char *tag = nullptr;  // the chunk's tag in the game-state file
    u32 minVersion = 0;         // an older chunk is passed over: the unit keeps its state
    // Before a save: the record brought up to date. May be null.
    void (*beforeSave)(Unit &unit) = nullptr;
    // Before a load of a chunk of this version; 0 refuses it. May be null.
    int (*beforeLoad)(Unit &unit, u32 version) = nullptr;
    // The chunk flags a save writes (compression); null writes none.
    u32 (*saveFlags)() = nullptr;
};

// The walk of one unit seen without its type: the staging below moves the
// walked fields only, through a memory image made by the unit's own walk.
struct StateWalkFn {
    const void *context;
    void (*walk)(const void *context, void *unit, StateWalk &walk);
};

// On: the blocks of a finished staging are kept (a few, the largest) and
// taken by the next, so that repeated loads of megabyte units do not allocate
// afresh. Off (the default): every block is freed when its staging ends, and
// the kept ones now. Kept blocks come from the host installed at the time.
void stateStageKeepBlocks(bool keep);
// A large block for a load: a kept one of exactly `size` bytes, else a new one;
// given back, it is kept (keeping on, at least 64 KB, a place free) or freed.
void *stateBlockTake(u32 size);
void stateBlockGive(void *block, u32 size);

struct StageIo;

// Staging of a load: a zeroed record with its own buffers, holding the live
// unit's walked fields outside the buffers; the buffers' bytes are filled by
// a StageIo. Null when memory ran out.
void *stateStageBegin(void *live, u32 size, const StagedBuffer *buffers, u32 count, u32 version, StateWalkFn walk);
// Moves the walked fields of the staging into the live unit when `commit`,
// then puts back the stage's blocks and frees it (its blocks are kept for the
// next staging); false when the move found no memory (the unit is unchanged).
bool stateStageEnd(void *live, void *staged, u32 size, const StagedBuffer *buffers, u32 count, u32 version,
                   StateWalkFn walk, bool commit, StageIo *stage);

// The transfers of a load into a staging. A staged buffer takes the live
// unit's bytes before the walk writes part of it, or by fillRest when the walk
// left it alone; a transfer of the whole buffer at once copies nothing first,
// and when the io lends those bytes the staging points at them instead of
// copying them (putBack, after the commit, points it at its own block again):
// the walk and the settling reach a buffer through the unit's pointer.
struct StageIo final : StateIo {
    StateIo *io;
    const void *live;
    void *staged;
    const StagedBuffer *buffers;
    u32 count;
    u32 filled = 0;   // one bit per buffer; those past the 32nd are filled at once
    u8 *own[4] = {};  // the staging's blocks of the first buffers, while it points at lent bytes
    StageIo(StateIo *to, const void *liveUnit, void *stagedUnit, const StagedBuffer *b, u32 n)
        : io(to), live(liveUnit), staged(stagedUnit), buffers(b), count(n) {
        for (u32 i = 32; i < n; ++i) fill(i);
        if (count > 32) count = 32;
    }
    int words(u32 *data, u32 n) override {
        return take(reinterpret_cast<u8 *>(data), n * 4) ? io->status() : io->words(data, n);
    }
    int bytes(u8 *data, u32 n) override { return take(data, n) ? io->status() : io->bytes(data, n); }
    int halves(u8 *data, u32 n) override { return take(data, n * 2) ? io->status() : io->halves(data, n); }
    int packedBytes(u8 *data, u32 n) override { return take(data, n) ? io->status() : io->packedBytes(data, n); }
    bool saving() const override { return false; }
    int status() const override { return io->status(); }
    void fillRest();
    void putBack();

private:
    u8 *bufferOf(const void *unit, u32 i) const;
    void fill(u32 i);
    // Readies the buffers the transfer reaches; true when it took lent bytes instead.
    bool take(u8 *data, u32 size);
};

template <class Unit>
int stateSave(Unit &unit, StateIo *io, const StateChunk<Unit> &chunk) {
    if (chunk.beforeSave) chunk.beforeSave(unit);
    StateWalk walk(io, chunk.version);
    chunk.walk(unit, walk);
    return io->status();
}

template <class Unit>
void stateWalkOf(const void *context, void *unit, StateWalk &walk) {
    static_cast<const StateChunk<Unit> *>(context)->walk(*static_cast<Unit *>(unit), walk);
}

// 1 when the whole chunk loaded into the unit; 0 leaves the unit as it was.
template <class Unit>
int stateLoad(Unit &live, StateIo *io, u32 version, const StateChunk<Unit> &chunk) {
    const StateWalkFn fn = {&chunk, stateWalkOf<Unit>};
    void *staged = stateStageBegin(&live, sizeof live, chunk.buffers, chunk.bufferCount, chunk.version, fn);
    if (!staged) return 0;
    Unit &unit = *static_cast<Unit *>(staged);
    StageIo stage(io, &live, staged, chunk.buffers, chunk.bufferCount);
    StateWalk walk(&stage, version);
    chunk.walk(unit, walk);
    bool ok = walk.ok() && io->status() == 1;
    if (ok) stage.fillRest();
    ok = ok && (!chunk.settle || chunk.settle(unit, version));
    ok = stateStageEnd(&live, staged, sizeof live, chunk.buffers, chunk.bufferCount, chunk.version, fn, ok, &stage) && ok;
    if (ok && chunk.loaded) chunk.loaded(live);
    return ok ? 1 : 0;
}

bool stateTagIs(const char *tag, const char *unitTag);  // a null tag is no unit's

// A chunk named `tag` of a given version into the unit: 1 when it loaded or
// was passed over as older than the unit reads; 0 when it is another unit's,
// was refused, or failed (the unit is then as it was).
template <class Unit>
int stateLoadTagged(Unit &live, StateIo *io, const char *tag, u32 version, const StateChunk<Unit> &chunk) {
    if (!stateTagIs(tag, chunk.tag)) return 0;
    if (version < chunk.minVersion) return io->status() == 1 ? 1 : 0;
    if (chunk.beforeLoad && !chunk.beforeLoad(live, version)) return 0;
    return stateLoad(live, io, version, chunk);
}

// The same through a chunk of the game-state file: the header is written here;
// on a load the caller has read it. Both answer the file's status, failed
// when the chunk was refused.
int stateWriteHeader(ChunkFile *file, const char *tag, u32 version, u32 flags);
int stateFileStatus(ChunkFile *file);
int stateLoadAnswer(ChunkFile *file, int loaded);

template <class Unit>
int stateSaveChunk(Unit &unit, ChunkFile *file, const StateChunk<Unit> &chunk) {
    const u32 flags = chunk.saveFlags ? chunk.saveFlags() : 0;
    stateWriteHeader(file, chunk.tag, chunk.version, flags);
    ChunkStateIo io(file, flags, true);
    stateSave(unit, &io, chunk);
    return stateFileStatus(file);
}

template <class Unit>
int stateLoadChunk(Unit &unit, ChunkFile *file, const char *tag, u32 version, u32 flags, const StateChunk<Unit> &chunk) {
    ChunkStateIo io(file, flags, false);
    return stateLoadAnswer(file, stateLoadTagged(unit, &io, tag, version, chunk));
}

// A saved unit as the state file lists it, without its type: the tag, and the
// save and load of the live record through the unit's one chunk.
struct StateUnit {
    const char *tag;
    int (*save)(ChunkFile *file);
    int (*load)(ChunkFile *file, u32 version, u32 flags);
    // A failed load leaves the unit untouched: it has no hook that runs before the load.
    bool failedLoadUntouched;
};

// `chunk` is the unit's StateChunk, `live` a function giving its record.
template <const auto &chunk, auto live>
constexpr StateUnit stateUnit() {
    return {chunk.tag, [](ChunkFile *file) { return stateSaveChunk(*live(), file, chunk); },
            [](ChunkFile *file, u32 version, u32 flags) {
                return stateLoadChunk(*live(), file, chunk.tag, version, flags, chunk);
            },
            chunk.beforeLoad == nullptr};
}
