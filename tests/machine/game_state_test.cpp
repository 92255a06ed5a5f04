#include "state_fixture.h"
#include "core/chunk_file.h"
#include "machine/game_state.h"
#include "machine/io_unit.h"
#include "machine/machine.h"
#include "king/king.h"
#include "video/picture_layer.h"
#include "video/vce.h"
#include "video/vdc.h"

namespace {

class GameState : public StateFixture {
protected:
    std::string statePath(int slot) const { return host.posixPath("FX_0BADF00D.bv" + std::to_string(slot + 1)); }

    // Something of every unit that the state holds.
    void scribble(u32 seed) {
        for (u32 i = 0; i < 64; i++) busRam()[0x8000 + i] = static_cast<u8>(seed + i);
        gCpu.r[5] = seed;
        gCpu.pc = 0x8000 + (seed & 0xFE);
        std::snprintf(gBios.currentFolder, sizeof gBios.currentFolder, "/SRAM/F%u/", seed);
        gVce.frameCounter = seed * 3;
        gKing.kram[0x1234] = static_cast<u8>(seed);
        gKing.regs[5] = seed;
        gVdcPair->a.vram[17] = static_cast<u16>(seed);
        mjpegSetYuvKey(gMjpegUnit, 0, 0x9000 + seed);  // as the colour encoder sets the keys
    }
    struct Seen {
        std::string ram, folder;
        u32 r5, pc, frames, kram, kingReg, vram;
        bool operator==(const Seen &) const = default;
        friend std::ostream &operator<<(std::ostream &out, const Seen &s) {
            return out << "folder " << s.folder << " r5 " << s.r5 << " pc " << s.pc << " frames " << s.frames
                       << " kram " << s.kram << " king " << s.kingReg << " vram " << s.vram;
        }
    };
    Seen seen() const {
        return {std::string(reinterpret_cast<char *>(busRam() + 0x8000), 64),
                gBios.currentFolder,
                gCpu.r[5],
                gCpu.pc,
                gVce.frameCounter,
                gKing.kram[0x1234],
                gKing.regs[5],
                gVdcPair->a.vram[17]};
    }
};

TEST_F(GameState, SaveAndLoadRestoreTheMachine) {
    gConfigStore->compress_state_file.value = 0;
    scribble(7);
    Seen saved = seen();
    ASSERT_EQ(saveGameState(&gMachine, 2), 1);
    EXPECT_TRUE(host.logged("saving game state 3 : \""));
    EXPECT_EQ(stateSlotMask(), 1u << 2);
    StateSlot *record = nullptr;
    ASSERT_EQ(stateSlotInfo(&gMachine, &record, 2), 1);
    EXPECT_EQ(record->gameId, 0x0BADF00Du);
    EXPECT_STREQ(record->fileName, "fx_0badf00d.bv3");
    EXPECT_EQ(stateSlotInfo(&gMachine, &record, 1), 0);
    EXPECT_EQ(record, nullptr);

    scribble(99);
    i32 h = open("/SRAM/SAVEGAME", 2);  // a file open at load time is closed by the warm reset
    ASSERT_GT(h, 0);
    ASSERT_EQ(loadGameState(&gMachine, 2), 1);
    EXPECT_TRUE(host.logged("loading game state 3 : \""));
    EXPECT_EQ(seen(), saved);
    EXPECT_FALSE(std::filesystem::exists(host.posixPath("FX_0BADF00D.bvu")));

    // A second save of the loaded machine is the same file, byte for byte.
    ASSERT_EQ(saveGameState(&gMachine, 3), 1);
    // Every chunk is; of the header words the frame counter is now the encoder's.
    std::string first = slurp(statePath(2)), second = slurp(statePath(3));
    ASSERT_EQ(first.size(), second.size());
    ASSERT_NE(first.find("MJPEG"), std::string::npos);
    ASSERT_NE(first.find("KING"), std::string::npos);
    EXPECT_TRUE(first.compare(32, std::string::npos, second, 32, std::string::npos) == 0);
    EXPECT_EQ(memLoad32(reinterpret_cast<const u8 *>(second.data()) + 28), 21u);
    EXPECT_EQ(gMachine.frameCounter, 21u);
    EXPECT_EQ(gMachine.playTimeMark, 21u);

    // The warm reset after a load closes what was open.
    EXPECT_EQ(machineReset(&gMachine, 1), 1);
    EXPECT_EQ(close(h), BiosErrHandle);
}

// A folder that cannot be written (read-only, or full): opens for writing and
// deletes are refused.
u32 (*gRealOpen)(const char *, const char *);
int gWritesTried;
u32 readOnlyOpen(const char *path, const char *mode) {
    if (mode[0] != 'r') {
        ++gWritesTried;
        return 0;
    }
    return gRealOpen(path, mode);
}
void refusedDelete(const char *) { ++gWritesTried; }

// A load keeps its way back in memory: it works from a folder that cannot be
// written and touches no file, a user's own of any name included.
TEST_F(GameState, LoadsFromAFolderThatCannotBeWrittenAndTouchesNoFile) {
    scribble(7);
    Seen saved = seen();
    ASSERT_EQ(saveGameState(&gMachine, 0), 1);
    spit(host.posixPath("FX_0BADF00D.bvu"), "the user's own file");
    spit(statePath(1), slurp(statePath(0)).substr(0, 3000));  // cut: fails inside a chunk
    scribble(8);
    Seen before = seen();
    gRealOpen = host.inner.hostFileOpen;
    auto realDelete = host.inner.hostFileDelete;
    gWritesTried = 0;
    host.inner.hostFileOpen = readOnlyOpen;
    host.inner.hostFileDelete = refusedDelete;
    EXPECT_EQ(loadGameState(&gMachine, 1), 0);
    EXPECT_EQ(seen(), before);  // put back from memory
    EXPECT_FALSE(host.logged("could not be restored"));
    EXPECT_EQ(loadGameState(&gMachine, 0), 1);
    EXPECT_EQ(seen(), saved);
    host.inner.hostFileOpen = gRealOpen;
    host.inner.hostFileDelete = realDelete;
    EXPECT_EQ(gWritesTried, 0);
    EXPECT_EQ(slurp(host.posixPath("FX_0BADF00D.bvu")), "the user's own file");
}

// Where a chunk's 16-byte header stands in a state file, from `from` on.
size_t chunkAt(const std::string &file, const std::string &tag, size_t from = 0) {
    return file.find(tag + std::string(8 - tag.size(), '\0'), from);
}

// Compressed state files written by the chunk code before the units moved onto
// one walker, from a machine with fields of every chunk away from their reset
// values: loading one and saving again gives the same unit chunks, byte for
// byte. The older file has no sound chunks; the new save's are left out there.
TEST_F(GameState, StateFilesOfTheOldLayoutLoadAndSaveByteIdentically) {
    struct Fixture {
        const char *name;
        bool soundChunks;
    } fixtures[] = {{"FX_0BADF00D.bv1", false}, {"FX_0BADF00D.bv2", true}};
    for (const Fixture &f : fixtures) {
        const std::string old = slurp(std::string(PCFX_SOURCE_DIR) + "/tests/machine/fixtures/" + f.name);
        ASSERT_GT(old.size(), 1000u) << f.name;
        spit(statePath(0), old);
        scribble(42);
        ASSERT_EQ(loadGameState(&gMachine, 0), 1) << f.name;
        EXPECT_EQ(gCpu.r[5], 7u) << f.name;
        EXPECT_STREQ(gBios.currentFolder, "/SRAM/F7/") << f.name;
        gConfigStore->compress_state_file.value = 1;
        ASSERT_EQ(saveGameState(&gMachine, 1), 1) << f.name;
        // The thumbnail and the table of contents are of the screen and disc at
        // save time; the header and every unit chunk after them are compared.
        std::string again = slurp(statePath(1));
        EXPECT_EQ(again.substr(0, 32), old.substr(0, 32)) << f.name;
        const size_t units = chunkAt(old, "CPU", chunkAt(old, "CDTOC"));
        const size_t unitsAgain = chunkAt(again, "CPU", chunkAt(again, "CDTOC"));
        ASSERT_NE(units, std::string::npos) << f.name;
        ASSERT_NE(unitsAgain, std::string::npos) << f.name;
        std::string a = old.substr(units), b = again.substr(unitsAgain);
        if (!f.soundChunks) {
            const size_t psg = chunkAt(b, "PSG"), vce = chunkAt(b, "VCE", psg);
            ASSERT_NE(vce, std::string::npos) << f.name;
            b.erase(psg, vce - psg);
        }
        ASSERT_EQ(b.size(), a.size()) << f.name;
        for (size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ(b[i], a[i]) << f.name << ": first difference at byte " << i << " of the units";
    }
}

TEST_F(GameState, DamagedFilesFailAndLeaveTheMachineAsItWas) {
    scribble(7);
    ASSERT_EQ(saveGameState(&gMachine, 0), 1);
    std::string good = slurp(statePath(0));
    ASSERT_GT(good.size(), 1000u);
    size_t system = good.rfind("SYSTEM");
    ASSERT_NE(system, std::string::npos);

    struct Damage {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"cut in the RAM", good.substr(0, good.size() / 2)},
        {"cut in the last chunk", good.substr(0, good.size() - 100)},
        {"unknown tag", good.substr(0, system) + "SYSTEX" + good.substr(system + 6)},
        {"huge thumbnail",
         [&] {
             std::string s = good;
             size_t screen = s.find("SCREEN");
             s[screen + 16] = static_cast<char>(0xFF);  // width
             return s;
         }()},
        {"bad signature", "XXXX" + good.substr(4)},
        {"empty", ""},
    };
    for (const Damage &d : cases) {
        spit(statePath(0), d.bytes);
        scribble(42);
        Seen before = seen();
        host.clearLog();
        EXPECT_EQ(loadGameState(&gMachine, 0), 0) << d.what;
        EXPECT_TRUE(host.logged("loading game state 1 : \"")) << d.what;
        EXPECT_TRUE(host.logged("... error!")) << d.what;
        EXPECT_EQ(seen(), before) << d.what;
        EXPECT_FALSE(std::filesystem::exists(host.posixPath("FX_0BADF00D.bvu"))) << d.what;
    }
    EXPECT_EQ(loadGameState(&gMachine, 5), 0);  // no such file
}

TEST_F(GameState, FailedSaveKeepsTheOldFile) {
    scribble(7);
    ASSERT_EQ(saveGameState(&gMachine, 0), 1);
    std::string old = slurp(statePath(0));
    scribble(8);
    for (long after : {0L, 3L, 10L}) {
        host.failSlot(&HostServices::hostFileWrite, after);
        EXPECT_EQ(saveGameState(&gMachine, 0), 0) << after;
        host.clearFailures();
        EXPECT_EQ(slurp(statePath(0)), old) << after;
        EXPECT_FALSE(std::filesystem::exists(statePath(0) + ".TMP")) << after;
        // The slot still shows the state on disk.
        EXPECT_EQ(stateSlotMask() & 1u, 1u) << after;
    }
    host.failSlot(&HostServices::hostFileOpen);
    EXPECT_EQ(saveGameState(&gMachine, 1), 0);
    host.clearFailures();
    EXPECT_TRUE(host.logged("saving game state 2 : \""));
    EXPECT_EQ(stateSlotMask() & 2u, 0u);
}

TEST_F(GameState, ChunksInAnyOrderLoadAndMissingOnesLeaveTheirUnit) {
    scribble(7);
    Seen saved = seen();
    {
        ChunkFile file;
        ASSERT_EQ(file.open(host.corePath("FX_0BADF00D.bv5").c_str(), 1, CHUNK_KIND_PCFX), 1);
        u32 words[3] = {1, 2, 3};
        file.writeWords(words, 3);
        biosSaveState(&gBios, &file);
        vdcPairSaveState(gVdcPair.get(), &file);
        ioSaveState(&gIo, &file);
        vceSaveState(&gVce, &file);
        cpuSaveState(&gCpu, &file);
        ASSERT_EQ(file.status(), CHUNK_OK);
        ASSERT_EQ(file.close(), 1);
    }
    scribble(50);
    ASSERT_EQ(loadGameState(&gMachine, 4), 1);
    Seen now = seen();
    EXPECT_EQ(now.kram, 50u);  // no KING chunk: KING keeps its state
    EXPECT_EQ(now.kingReg, 50u);
    now.kram = saved.kram;
    now.kingReg = saved.kingReg;
    EXPECT_EQ(now, saved);
}

TEST_F(GameState, ScanFindsTheSlotsOfTheGame) {
    scribble(1);
    ASSERT_EQ(saveGameState(&gMachine, 0), 1);
    ASSERT_EQ(saveGameState(&gMachine, 7), 1);
    std::string state = slurp(statePath(0));
    spit(host.posixPath("FX_0BADF00D.bv9"), state);  // not a slot
    spit(host.posixPath("FX_0BADF00D.bv0"), state);
    spit(host.posixPath("FX_0BADF00D.BV4"), state);   // upper case counts
    spit(host.posixPath("FX_0BADF00D.bv3"), "junk");  // not a state file
    spit(host.posixPath("FX_OTHER.bv2"), state);
    EXPECT_EQ(scanStateSlots(&gMachine), (1u << 0) | (1u << 3) | (1u << 7));
    StateSlot *record;
    ASSERT_EQ(stateSlotInfo(&gMachine, &record, 3), 1);
    EXPECT_STREQ(record->fileName, "fx_0badf00d.bv4");
    EXPECT_EQ(record->frameCounter, 0u);
    EXPECT_EQ(stateSlotInfo(&gMachine, &record, 9), 0);
    EXPECT_EQ(stateSlotInfo(&gMachine, nullptr, 0), 0);

    // A state of another game under this name is shown and loads.
    std::strcpy(gMachine.gameName, "FX_OTHER");
    gMachine.gameId = 0x12345678;
    EXPECT_EQ(scanStateSlots(&gMachine), 1u << 1);
    EXPECT_EQ(loadGameState(&gMachine, 1), 1);
}

TEST(Thumbnail, ReductionKindsAndSizes) {
    static u8 frame[1024 * 4 * 224];
    for (u32 y = 0; y < 224; y++)
        for (u32 x = 0; x < 1024; x++) {
            u8 *p = frame + (y * 1024 + x) * 4;
            p[0] = 0xF8;  // red
            p[1] = 0x80;  // green
            p[2] = 0x08;  // blue
            p[3] = 0xFF;
        }
    struct Case {
        u32 width;
        i32 format;
        int kind;
        u32 outWidth, outHeight;
    } cases[] = {
        {256, 10, 0, 128, 112}, {336, 10, 1, 134, 112}, {512, 10, 2, 128, 112},
        {288, 11, 0, 144, 112}, {376, 10, 1, 150, 112}, {537, 10, 0, 0, 0},
    };
    static u16 out[150 * 112];
    for (const Case &c : cases) {
        u32 w = 99, h = 99;
        EXPECT_EQ(reduceThumbnail(frame, 1024 * 4, c.format, c.width, 224, 1, out, &w, &h), c.kind) << c.width;
        EXPECT_EQ(w, c.outWidth) << c.width;
        EXPECT_EQ(h, c.outHeight) << c.width;
        if (!w) continue;
        // Red lands in bits 10-14 whichever the byte order.
        u16 expected = c.format == 10 ? static_cast<u16>(0x1F << 10 | 0x10 << 5 | 0x01)
                                      : static_cast<u16>(0x01 << 10 | 0x10 << 5 | 0x1F);
        EXPECT_EQ(out[0], expected) << c.width;
        EXPECT_EQ(out[w * h - 1], expected) << c.width;
    }
}

}  // namespace
