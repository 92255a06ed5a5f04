// The "CPU" and "IO" state chunks: a round trip gives the same bytes, and a
// damaged chunk fails without changing the machine.
#include <fstream>
#include <iterator>

#include "core/chunk_file.h"
#include "machine_fixture.h"

namespace {

// Saves the CPU and the IO unit into one file, loads it back and compares gCpu and gIo with what
// they held before, as whole structs and as file bytes. save() writes the CPU chunk first and the
// IO chunk after it, and the offset helpers count on that order when a test damages a word of a
// good file. loadFile() stops at the first chunk that fails, so a chunk loaded ahead of it stays
// loaded. The offsets hold only for an uncompressed file, so the test that patches bytes turns
// compression off first.
class StateTest : public MachineTest {
protected:
    std::string corePath(const char *name) { return host.corePath(name); }

    bool save(const char *name) {
        ChunkFile file;
        if (!file.open(corePath(name).c_str(), 1, CHUNK_KIND_PCFX)) return false;
        cpuSaveState(&gCpu, &file);
        ioSaveState(&gIo, &file);
        // The status is taken before close(), and close() runs even when a write failed, so either
        // failure makes the save false.
        bool ok = file.status() == CHUNK_OK;
        return file.close() == 1 && ok;
    }

    // 1 when every chunk loaded.
    int loadFile(const char *name) {
        ChunkFile file;
        if (!file.open(corePath(name).c_str(), 0, CHUNK_KIND_PCFX)) return 0;
        char tag[9];
        u32 version, flags;
        int got;
        while ((got = file.readHeader(tag, &version, &flags)) == 1) {
            // Any tag other than IO goes to the CPU loader, which has to refuse the ones it does
            // not know.
            int status = std::strcmp(tag, "IO") == 0 ? ioLoadState(&gIo, &file, tag, version, flags)
                                                     : cpuLoadState(&gCpu, &file, tag, version, flags);
            if (status != CHUNK_OK) return 0;
        }
        // Only a result of 2 from readHeader is a proper end of the file; any other value that
        // ends the loop counts as a failed load.
        return got == 2 && file.status() == CHUNK_OK;
    }

    std::vector<char> bytes(const char *name) {
        std::ifstream in(host.posixPath(name), std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    }
    void writeBytes(const char *name, const std::vector<char> &data) {
        std::ofstream out(host.posixPath(name), std::ios::binary);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
    }

    // A machine in the middle of something: events, flags, registers, RAM, pads.
    void busyMachine() {
        for (u32 i = 0; i < 32; ++i) gCpu.r[i] = i * 0x01010101u;
        gCpu.r[0] = 0;
        gCpu.sr[SR_EIPC] = 0x1234;
        // The 5 in bits 16 to 19 is the interrupt level, which the round trip expects back in
        // gCpu.interruptLevel.
        cpuWritePsw(&gCpu, 0x00050000 | kPswId | kPswCy | kPswS);
        gCpu.pc = 0x8888;
        ioPortWrite(0xF80, 3);
        ioPortWrite(0xF00, kTimerRun);
        schedEvent(&gCpu, 9, 64);
        gCpu.stall = 7;
        for (u32 i = 0; i < kBusRamSize; i += 4093) gCpu.ram[i] = static_cast<u8>(i >> 12);
        gIo.padData[0] = 0xF0000123;
        gIo.padRepeat[1] = 2;
        gIo.padFlags = 0x11;
    }

    struct Snapshot {
        std::vector<u8> cpu, ram, io;
    };
    // Copies the structs as raw bytes, so a field that a load changes or fails to restore shows up
    // even when no test names it.
    static Snapshot snapshot() {
        Snapshot s;
        const u8 *c = reinterpret_cast<const u8 *>(&gCpu);
        s.cpu.assign(c, c + sizeof gCpu);
        s.ram.assign(gCpu.ram, gCpu.ram + kBusRamSize);
        const u8 *io = reinterpret_cast<const u8 *>(&gIo);
        s.io.assign(io, io + sizeof gIo);
        return s;
    }
    static bool same(const Snapshot &a, const Snapshot &b) { return a.cpu == b.cpu && a.ram == b.ram && a.io == b.io; }

    // File offsets of the CPU chunk's words: signature, kind chunk, chunk header.
    static constexpr size_t kWords = 4 + 16 + 16;
    // Words are 4 bytes and start at byte 36, so word 3 is at 36 + 12 = 48.
    static size_t word(u32 index) { return kWords + 4 * index; }
    // Each event takes three words from word 70 on: next id, flags, due time. The 32 events fill
    // 96 words, so the id of the list head follows at word 166, byte 700.
    static size_t eventWord(u32 id, u32 field) { return word(70 + 3 * id + field); }
    static void put(std::vector<char> &data, size_t at, u32 value) { std::memcpy(data.data() + at, &value, 4); }
    static u32 get(const std::vector<char> &data, size_t at) {
        u32 v;
        std::memcpy(&v, data.data() + at, 4);
        return v;
    }
};

TEST_F(StateTest, RoundTripGivesTheSameMachineAndTheSameBytes) {
    for (int compress : {0, 1}) {
        gConfigStore->compress_state_file.value = compress;
        busyMachine();
        ASSERT_TRUE(save("first.sav"));
        Snapshot before = snapshot();
        // Change everything, then load.
        ASSERT_EQ(machineReset(&gMachine, 0), 1);
        std::memset(gCpu.ram, 0xEE, kBusRamSize);
        ASSERT_EQ(loadFile("first.sav"), 1) << compress;
        EXPECT_EQ(gCpu.pc, 0x8888u);
        EXPECT_EQ(gCpu.interruptLevel, 5);
        EXPECT_EQ(flags(), kPswCy | kPswS);
        EXPECT_TRUE(gCpu.events[9].flags & kEventQueued);
        EXPECT_EQ(gIo.padData[0], 0xF0000123u);
        Snapshot after = snapshot();
        EXPECT_TRUE(after.cpu == before.cpu);
        EXPECT_TRUE(after.ram == before.ram);
        EXPECT_TRUE(after.io == before.io);
        ASSERT_TRUE(save("second.sav"));
        EXPECT_EQ(bytes("first.sav"), bytes("second.sav")) << compress;
    }
}

// Backup memory belongs to the machine and not to the state: the 0x22 written after the save must
// survive, and the 0x11 from the time of the save must not return.
TEST_F(StateTest, LoadKeepsTheMachinesBackupMemory) {
    gConfigStore->compress_state_file.value = 0;
    gCpu.backupMemory[10] = 0x11;
    ASSERT_TRUE(save("backup.sav"));
    gCpu.backupMemory[10] = 0x22;
    ASSERT_EQ(loadFile("backup.sav"), 1);
    EXPECT_EQ(gCpu.backupMemory[10], 0x22);
}

// A load brings back the code it saved under the decoded blocks: those
// checked on the code run since the save are not used again.
TEST_F(StateTest, ALoadedStateRunsItsOwnCodeNotTheBlocksRunBeforeIt) {
    load(R"(
loop:
        add 1, r2
        br loop
)");
    gCpu.pc = 0x8000;
    gCpu.r[2] = 0;
    ASSERT_TRUE(save("code.sav"));
    memStore16(busRam() + 0x8000, 0x4442);  // add 2, r2
    // The patched loop runs here so that its decoded block exists before the load: 100 passes
    // adding 2 give 200. After the load r2 is 0 again and the old code adds 1 a pass, which gives
    // 100; a stale block would give 200.
    gCpu.budget = 400;
    cpuExecute();
    ASSERT_EQ(gCpu.r[2], 200u);
    ASSERT_EQ(loadFile("code.sav"), 1);
    gCpu.budget = 400;  // 100 passes of 4 cycles
    cpuExecute();
    EXPECT_EQ(gCpu.r[2], 100u);
    EXPECT_EQ(gCpu.pc, 0x8000u);
}

TEST_F(StateTest, DamagedChunksFailAndLeaveTheMachineAsItWas) {
    gConfigStore->compress_state_file.value = 0;
    busyMachine();
    ASSERT_TRUE(save("good.sav"));
    const std::vector<char> good = bytes("good.sav");
    const u32 head = get(good, word(70 + 96));
    // Id 0 ends the chain, so a head of 0 would mean an empty list and leave the list damages
    // nothing to work on.
    ASSERT_NE(head, 0u);
    // The IO words are the last 28 in the file, so their offset is counted back from its end and
    // does not depend on the size of the CPU chunk.
    const size_t ioWords = good.size() - 28 * 4;

    // The lambdas capture nothing so that they convert to plain function pointers; the list head
    // and the IO offset are therefore passed as arguments.
    struct Damage {
        const char *what;
        void (*apply)(std::vector<char> &, u32 head, size_t ioWords);
    } damages[] = {
        {"next id out of range", [](std::vector<char> &d, u32 h, size_t) { put(d, eventWord(h, 0), 40); }},
        {"head out of range", [](std::vector<char> &d, u32, size_t) { put(d, word(70 + 96), 32); }},
        {"cycle in the list",
         [](std::vector<char> &d, u32 h, size_t) {
             // Follows the next ids to the last event, whose next id is 0, and points that one
             // back at the head, so a loader that waits for 0 would never finish.
             u32 last = h;
             while (get(d, eventWord(last, 0))) last = get(d, eventWord(last, 0));
             put(d, eventWord(last, 0), h);
         }},
        {"queued event outside the list", [](std::vector<char> &d, u32, size_t) { put(d, eventWord(20, 1), 1); }},
        {"unknown event flag", [](std::vector<char> &d, u32, size_t) { put(d, eventWord(21, 1), 2); }},
        {"event 0 queued", [](std::vector<char> &d, u32, size_t) { put(d, eventWord(0, 1), 1); }},
        {"list out of order", [](std::vector<char> &d, u32 h, size_t) { put(d, eventWord(h, 2), 0x100000); }},
        {"slice end not at the head", [](std::vector<char> &d, u32, size_t) { put(d, word(0), get(d, word(0)) + 1); }},
        {"interrupt level 16", [](std::vector<char> &d, u32, size_t) { put(d, word(69), 16); }},
        {"flag byte 2", [](std::vector<char> &d, u32, size_t) { put(d, word(3), 2); }},
        {"huge budget", [](std::vector<char> &d, u32, size_t) { put(d, word(2), 0x7FFFFFF0); }},
        {"negative stall", [](std::vector<char> &d, u32, size_t) { put(d, word(1), 0xFFFFFFFF); }},
        {"priority 8", [](std::vector<char> &d, u32, size_t io) { put(d, io + 4 * 3, 8); }},
        {"truncated RAM", [](std::vector<char> &d, u32, size_t) { d.resize(word(167) + 32768 + 1000); }},
        {"truncated IO", [](std::vector<char> &d, u32, size_t io) { d.resize(io + 40); }},
    };
    for (const Damage &damage : damages) {
        std::vector<char> data = good;
        damage.apply(data, head, ioWords);
        writeBytes("bad.sav", data);
        // Each damage starts from a reset machine and not the busy one in the file, so that a load
        // which fails halfway leaves a visible difference.
        ASSERT_EQ(machineReset(&gMachine, 0), 1);
        gCpu.ram[0x1000] = 0x99;
        Snapshot before = snapshot();
        if (std::string(damage.what) == "priority 8") {
            // The CPU chunk ahead of it loads; the IO unit must stay as it was.
            Snapshot io = before;
            EXPECT_EQ(loadFile("bad.sav"), 0) << damage.what;
            EXPECT_TRUE(snapshot().io == io.io) << damage.what;
            continue;
        }
        if (std::string(damage.what) == "truncated IO") {
            EXPECT_EQ(loadFile("bad.sav"), 0) << damage.what;
            EXPECT_TRUE(snapshot().io == before.io) << damage.what;
            continue;
        }
        // Here the CPU chunk itself is bad, so nothing at all may change: its values have to be
        // checked before the first one is stored.
        EXPECT_EQ(loadFile("bad.sav"), 0) << damage.what;
        EXPECT_TRUE(same(snapshot(), before)) << damage.what;
    }
}

TEST_F(StateTest, TagsAndVersions) {
    ChunkFile file;
    ASSERT_TRUE(file.open(corePath("v.sav").c_str(), 1, CHUNK_KIND_PCFX));
    file.writeHeader("IO", 0x100, 0);
    // Version 0x100 of the IO chunk has 25 words and no pad settings, so the loader fills in
    // defaults: 0x30 for padFlags and 4 for both repeats.
    u32 words[25] = {};
    words[0] = 0x1234;  // mask
    file.writeWords(words, 25);
    file.writeHeader("CPU", 0xFF, 0);  // an old version: nothing is read
    ASSERT_EQ(file.close(), 1);
    ASSERT_EQ(loadFile("v.sav"), 1);
    EXPECT_EQ(gIo.mask, 0x1234u);
    EXPECT_EQ(gIo.padFlags, 0x30u);
    EXPECT_EQ(gIo.padRepeat[0], 4u);
    EXPECT_EQ(gIo.padRepeat[1], 4u);

    ChunkFile reader;
    ASSERT_TRUE(reader.open(corePath("v.sav").c_str(), 0, CHUNK_KIND_PCFX));
    EXPECT_NE(cpuLoadState(&gCpu, &reader, "CPX", 0x100, 0), CHUNK_OK);
    // A second file object, so that a status left by the first refusal cannot decide the IO check.
    ChunkFile reader2;
    ASSERT_TRUE(reader2.open(corePath("v.sav").c_str(), 0, CHUNK_KIND_PCFX));
    EXPECT_NE(ioLoadState(&gIo, &reader2, "IOX", 0x101, 0), CHUNK_OK);
}

}  // namespace
