// The shared state walk: versions with defaults, packed words, a buffer the
// unit points at, and a load that leaves the unit as it was unless the whole
// chunk read, settled and committed.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "core/chunk_file.h"
#include "core/state_walk.h"
#include "support/fake_host.h"

namespace {

struct Toy {
    u32 count;
    u8 low, high;  // saved as one word
    u32 added;     // since version 2; older chunks get 99
    u32 limit;     // above 100 refuses the chunk
    u8 *memory;    // 64 bytes the record points at
    u32 notSaved;
};

void walkToy(Toy &t, StateWalk &w) {
    w.words(&t.count);
    u32 packed = u32(t.low) | u32(t.high) << 8;
    w.word(packed);
    t.low = static_cast<u8>(packed);
    t.high = static_cast<u8>(packed >> 8);
    if (w.has(2)) w.words(&t.added);
    w.words(&t.limit);
    w.packedBytes(t.memory, 64);
}

int settleToy(Toy &t, u32 version) {
    if (version < 2) t.added = 99;
    return t.limit <= 100;
}

int loadedCalls = 0;
void loadedToy(Toy &) { ++loadedCalls; }

constexpr StagedBuffer kToyBuffers[] = {{static_cast<u32>(offsetof(Toy, memory)), 64}};
constexpr StateChunk<Toy> kToyChunk = {2, walkToy, settleToy, kToyBuffers, 1, loadedToy};

struct MemoryIo final : StateIo {
    std::vector<u8> data;
    size_t at = 0;
    bool writing = true;
    int move(void *p, size_t n) {
        if (writing) {
            const u8 *b = static_cast<const u8 *>(p);
            data.insert(data.end(), b, b + n);
            return 1;
        }
        if (at + n > data.size()) return 0;
        if (p) std::memcpy(p, data.data() + at, n);
        at += n;
        return 1;
    }
    int words(u32 *p, u32 n) override { return move(p, n * 4); }
    int bytes(u8 *p, u32 n) override { return move(p, n); }
    int halves(u8 *p, u32 n) override { return move(p, n * 2); }
    bool saving() const override { return writing; }
    int status() const override { return 1; }
};

class StateWalkTest : public ::testing::Test {
protected:
    FakeHost host;
    u8 memory[64] = {};
    u8 otherMemory[64] = {};
    Toy toy{};
    void SetUp() override {
        host.install();
        loadedCalls = 0;
        for (u32 i = 0; i < 64; ++i) memory[i] = static_cast<u8>(i * 3);
        toy = {7, 0x12, 0x34, 5, 50, memory, 1234};
    }
    void TearDown() override { EXPECT_EQ(host.liveBlocks, 0); }

    std::vector<u8> saved(const Toy &t, u32 version) {
        MemoryIo io;
        Toy copy = t;
        StateWalk w(&io, version);
        walkToy(copy, w);
        return io.data;
    }
    int load(Toy &into, const std::vector<u8> &data, u32 version) {
        MemoryIo io;
        io.writing = false;
        io.data = data;
        return stateLoad(into, &io, version, kToyChunk);
    }
    Toy blank() {
        Toy t{};
        t.memory = otherMemory;
        t.notSaved = 77;
        return t;
    }
};

TEST_F(StateWalkTest, RoundTripMovesEveryWalkedFieldAndNothingElse) {
    MemoryIo io;
    ASSERT_EQ(stateSave(toy, &io, kToyChunk), 1);
    EXPECT_EQ(io.data.size(), 4u * 4 + 64);
    Toy back = blank();
    ASSERT_EQ(load(back, io.data, 2), 1);
    EXPECT_EQ(back.count, 7u);
    EXPECT_EQ(back.low, 0x12);
    EXPECT_EQ(back.high, 0x34);
    EXPECT_EQ(back.added, 5u);
    EXPECT_EQ(back.limit, 50u);
    EXPECT_EQ(back.memory, otherMemory) << "the unit keeps its own buffer";
    EXPECT_EQ(std::memcmp(otherMemory, memory, 64), 0);
    EXPECT_EQ(back.notSaved, 77u);
    EXPECT_EQ(loadedCalls, 1);
}

TEST_F(StateWalkTest, OlderChunkTakesTheDefaultOfItsMissingField) {
    Toy back = blank();
    back.added = 3;
    ASSERT_EQ(load(back, saved(toy, 1), 1), 1);
    EXPECT_EQ(back.added, 99u);
    EXPECT_EQ(back.count, 7u);
    EXPECT_EQ(back.limit, 50u);
}

TEST_F(StateWalkTest, ShortRefusedOrMemorylessLoadsLeaveTheUnitAsItWas) {
    const std::vector<u8> good = saved(toy, 2);
    Toy bad = toy;
    bad.limit = 101;
    struct Case {
        const char *what;
        std::vector<u8> data;
        long failAlloc;  // the Nth allocation of the load fails; 0 none
    } cases[] = {
        {"cut in the buffer", std::vector<u8>(good.begin(), good.end() - 1), 0},
        {"cut in the words", std::vector<u8>(good.begin(), good.begin() + 6), 0},
        {"refused by the settling", saved(bad, 2), 0},
        {"no staging record", good, 1},
        {"no staged buffer", good, 2},
        {"no image to stage", good, 3},
        {"no image to commit", good, 4},
    };
    for (const Case &c : cases) {
        Toy back = blank();
        for (u32 i = 0; i < 64; ++i) otherMemory[i] = 0xEE;
        const Toy before = back;
        host.allocCount = 0;
        host.failAllocAt = c.failAlloc;
        EXPECT_EQ(load(back, c.data, 2), 0) << c.what;
        host.failAllocAt = 0;
        EXPECT_TRUE(back.count == before.count && back.low == before.low && back.high == before.high &&
                    back.added == before.added && back.limit == before.limit && back.memory == before.memory &&
                    back.notSaved == before.notSaved)
            << c.what;
        for (u32 i = 0; i < 64; ++i) ASSERT_EQ(otherMemory[i], 0xEE) << c.what;
        EXPECT_EQ(loadedCalls, 0) << c.what;
        EXPECT_EQ(host.liveBlocks, 0) << c.what;
    }
    Toy back = blank();
    host.allocCount = 0;
    EXPECT_EQ(load(back, good, 2), 1);
    EXPECT_EQ(host.allocCount, 4) << "staging, its buffer and two images";
}

// The gate every unit's load goes through: the tag, the oldest version read,
// the unit's own refusal, then the staged load; a save brings the record up
// to date first.
int beforeLoadCalls = 0, beforeLoadAnswer = 1;
int beforeLoadToy(Toy &, u32) {
    ++beforeLoadCalls;
    return beforeLoadAnswer;
}
void beforeSaveToy(Toy &t) { t.count = 8; }

constexpr StateChunk<Toy> kTaggedToyChunk = {.version = 2,
                                             .walk = walkToy,
                                             .settle = settleToy,
                                             .buffers = kToyBuffers,
                                             .bufferCount = 1,
                                             .loaded = loadedToy,
                                             .tag = "TOY",
                                             .minVersion = 2,
                                             .beforeSave = beforeSaveToy,
                                             .beforeLoad = beforeLoadToy};

TEST_F(StateWalkTest, TaggedLoadChecksTagVersionAndRefusalBeforeTheWalk) {
    MemoryIo out;
    ASSERT_EQ(stateSave(toy, &out, kTaggedToyChunk), 1);
    EXPECT_EQ(toy.count, 8u) << "brought up to date before the walk";
    struct Case {
        const char *what;
        const char *tag;
        u32 version;
        int refuse;
        int result;
        bool read;  // the chunk reached the unit
        int beforeLoads;
    } cases[] = {
        {"its own chunk", "TOY", 2, 0, 1, true, 1},
        {"another unit's", "TOX", 2, 0, 0, false, 0},
        {"no tag", nullptr, 2, 0, 0, false, 0},
        {"older than it reads: passed over", "TOY", 1, 0, 1, false, 0},
        {"refused by the unit", "TOY", 2, 1, 0, false, 1},
    };
    for (const Case &c : cases) {
        Toy back = blank();
        loadedCalls = beforeLoadCalls = 0;
        beforeLoadAnswer = !c.refuse;
        MemoryIo in;
        in.writing = false;
        in.data = out.data;
        EXPECT_EQ(stateLoadTagged(back, &in, c.tag, c.version, kTaggedToyChunk), c.result) << c.what;
        EXPECT_EQ(back.count, c.read ? 8u : 0u) << c.what;
        EXPECT_EQ(in.at, c.read ? out.data.size() : 0u) << c.what;
        EXPECT_EQ(loadedCalls, c.read ? 1 : 0) << c.what;
        EXPECT_EQ(beforeLoadCalls, c.beforeLoads) << c.what;
    }
    beforeLoadAnswer = 1;
}

// A chunk in memory lends its buffer's bytes to the staging: the load reads
// the same as from a copy, a refused one changes nothing, and the staging
// frees its own blocks, not the lent bytes.
TEST_F(StateWalkTest, LoadFromMemoryTakesTheBufferWhereItLies) {
    Toy bad = toy;
    bad.limit = 101;
    for (const Toy *source : {&toy, &bad}) {
        ChunkFile file;
        ASSERT_EQ(file.openMemory(CHUNK_KIND_PCFX), 1);
        Toy saving = *source;
        ASSERT_EQ(stateSaveChunk(saving, &file, kTaggedToyChunk), CHUNK_OK);
        ASSERT_EQ(file.rewindMemory(), 1);
        char tag[9];
        u32 version = 0, flags = 0;
        ASSERT_EQ(file.readHeader(tag, &version, &flags), 1);
        Toy back = blank();
        for (u32 i = 0; i < 64; ++i) otherMemory[i] = 0xEE;
        loadedCalls = 0;
        const bool good = source == &toy;
        EXPECT_EQ(stateLoadChunk(back, &file, tag, version, flags, kTaggedToyChunk), good ? CHUNK_OK : CHUNK_FAILED);
        EXPECT_EQ(back.memory, otherMemory);
        EXPECT_EQ(back.limit, good ? 50u : 0u);
        for (u32 i = 0; i < 64; ++i) ASSERT_EQ(otherMemory[i], good ? memory[i] : 0xEE) << i;
        EXPECT_EQ(loadedCalls, good ? 1 : 0);
        file.close();
        EXPECT_EQ(host.liveBlocks, 0);
    }
}

// A buffer an older chunk lacks, whole or in part: its missing bytes are the
// live unit's, for the settling and after the commit.
int settleSaw = -1;
void walkLateBuffer(Toy &t, StateWalk &w) {
    w.words(&t.count);
    if (w.has(2)) w.packedBytes(t.memory, 64);
}
void walkLateHalf(Toy &t, StateWalk &w) {
    w.words(&t.count);
    w.packedBytes(t.memory, 32);
    if (w.has(2)) w.packedBytes(t.memory + 32, 32);
}
int settleSeeing(Toy &t, u32) {
    settleSaw = t.memory[63];
    return 1;
}
constexpr StateChunk<Toy> kLateBufferChunk = {2, walkLateBuffer, settleSeeing, kToyBuffers, 1};
constexpr StateChunk<Toy> kLateHalfChunk = {2, walkLateHalf, settleSeeing, kToyBuffers, 1};

TEST_F(StateWalkTest, BufferBytesAnOlderChunkLacksStayTheUnits) {
    struct Case {
        const char *what;
        const StateChunk<Toy> *chunk;
        u32 loadedBytes;  // of the buffer, from its start
    } cases[] = {{"the whole buffer", &kLateBufferChunk, 0}, {"its second half", &kLateHalfChunk, 32}};
    for (const Case &c : cases) {
        MemoryIo io;
        Toy source = toy;
        source.count = 9;
        u8 sourceMemory[64];
        for (u32 i = 0; i < 64; ++i) sourceMemory[i] = static_cast<u8>(200 + i);
        source.memory = sourceMemory;
        StateWalk w(&io, 1);
        c.chunk->walk(source, w);
        Toy back = blank();
        for (u32 i = 0; i < 64; ++i) otherMemory[i] = static_cast<u8>(i + 1);
        io.writing = false;
        settleSaw = -1;
        ASSERT_EQ(stateLoad(back, &io, 1, *c.chunk), 1) << c.what;
        EXPECT_EQ(back.count, 9u) << c.what;
        EXPECT_EQ(settleSaw, 64) << c.what;
        for (u32 i = 0; i < 64; ++i)
            ASSERT_EQ(otherMemory[i], i < c.loadedBytes ? 200 + i : i + 1) << c.what << " at " << i;
    }
}

// A unit with a megabyte-sized buffer, loaded again and again as a bench does:
// with keeping on the staging blocks of one load serve the next, the loads
// read the same; off frees every kept block.
struct Big {
    u32 mark;
    u8 *ram;
};
constexpr u32 kBigRam = 1u << 20;
void walkBig(Big &b, StateWalk &w) {
    w.words(&b.mark);
    w.packedBytes(b.ram, kBigRam);
}
constexpr StagedBuffer kBigBuffers[] = {{static_cast<u32>(offsetof(Big, ram)), kBigRam}};
constexpr StateChunk<Big> kBigChunk = {1, walkBig, nullptr, kBigBuffers, 1};

TEST_F(StateWalkTest, KeptStagingBlocksServeTheNextLoadAndGoWhenKeepingStops) {
    std::vector<u8> live(kBigRam, 0), file;
    for (u32 i = 0; i < kBigRam; ++i) file.push_back(static_cast<u8>(i * 7 + 1));
    u32 mark = 41;
    file.insert(file.begin(), reinterpret_cast<u8 *>(&mark), reinterpret_cast<u8 *>(&mark) + 4);
    std::vector<u8> cut(file.begin(), file.end() - 1);
    Big big{0, live.data()};
    auto loadBig = [&](const std::vector<u8> &bytes) {
        MemoryIo io;
        io.writing = false;
        io.data = bytes;
        return stateLoad(big, &io, 1, kBigChunk);
    };
    stateStageKeepBlocks(true);
    ASSERT_EQ(loadBig(file), 1);
    const long afterFirst = host.allocCount;
    for (int round = 0; round < 3; ++round) {
        big.mark = 0;
        live.assign(kBigRam, 0);
        EXPECT_EQ(loadBig(cut), 0) << round;
        EXPECT_EQ(big.mark, 0u) << round;
        EXPECT_EQ(live[kBigRam - 1], 0) << "a cut load leaves the buffer" << round;
        ASSERT_EQ(loadBig(file), 1) << round;
        EXPECT_EQ(big.mark, 41u) << round;
        EXPECT_EQ(std::memcmp(live.data(), file.data() + 4, kBigRam), 0) << round;
    }
    // New per load are only the small blocks: the record and the images (which
    // hold where the buffer's bytes lie, not the bytes), one for a cut load, two
    // for a whole one.
    EXPECT_EQ(host.allocCount - afterFirst, 3 * (2 + 3));
    EXPECT_GT(host.liveBlocks, 0);
    stateStageKeepBlocks(false);
    EXPECT_EQ(host.liveBlocks, 0);
}

}  // namespace
