// State chunks "VCE", "VDC_A" and "VDC_B": round trips and damaged chunks.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/config_store.h"
#include "core/chunk_file.h"
#include "machine/machine.h"
#include "video_rig.h"

namespace {

// The helpers work on the globals gVce and gVdcPair, so a test can change the chips between save
// and load. Each test builds its own rig and so starts on a fresh machine.
struct StateTest : ::testing::Test {
    VideoRig rig;

    std::string save(const char *name) {
        std::string path = rig.host.corePath(name);
        ChunkFile file;
        EXPECT_EQ(file.open(path.c_str(), 1, CHUNK_KIND_PCFX), 1);
        EXPECT_EQ(vceSaveState(&gVce, &file), 1);
        EXPECT_EQ(vdcPairSaveState(gVdcPair.get(), &file), 1);
        EXPECT_EQ(file.close(), 1);
        return path;
    }
    // 1 when every chunk loaded, else the first failing result.
    int load(const std::string &path) {
        ChunkFile file;
        if (!file.open(path.c_str(), 0, CHUNK_KIND_PCFX)) return 0;
        char tag[9];
        u32 version, flags;
        int result = 1;
        // The loop ends at the first chunk that fails or when readHeader finds no further header,
        // so a file without chunks also gives 1. Every tag other than VCE is left to the VDC
        // pair's loader to take or refuse.
        while (result == 1 && file.readHeader(tag, &version, &flags) == 1) {
            if (std::strcmp(tag, "VCE") == 0) result = vceLoadState(&gVce, &file, tag, version);
            else result = vdcPairLoadState(gVdcPair.get(), &file, tag, version, flags);
        }
        file.close();
        return result;
    }
    // Turns the core's path into one the test can open itself: backslashes become slashes and the
    // two characters of the drive go, so C:\a\b.sav is opened as /a/b.sav. A file that cannot be
    // opened gives an empty vector.
    std::vector<char> bytes(const std::string &corePath) {
        std::string posix = corePath;
        for (char &c : posix)
            if (c == '\\') c = '/';
        posix = posix.substr(2);  // "C:"
        std::ifstream in(posix, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void busyScene() {
        rig.vdc(0, VDC_CR, 0xC0);
        rig.vdc(1, VDC_CR, 0xC0);
        // The words go straight into the chips' memory, past the ports. The two factors differ so
        // that the chips hold different contents: word 7 is 217 in a and 119 in b.
        for (u32 k = 0; k < 0x10000; k += 7) {
            gVdcPair->a.vram[k] = static_cast<u16>(k * 31);
            gVdcPair->b.vram[k] = static_cast<u16>(k * 17);
        }
        for (u32 k = 0; k < 512; k++) rig.palette(k, k * 97);
        rig.vce(VCE_CONTROL, 0x03C8);
        rig.vce(VCE_PRIORITY_0, 0x0021);
        // Sprites must follow the VRAM loop, which writes every seventh word and would replace
        // word 0x7F03, the attributes of this first sprite.
        rig.sprite(0, 0, 72, 92, 0x200, 0x80);
        rig.sprite(1, 1, 80, 100, 0x201, 0x3101);
        rig.runFrame([&](u32 line) {
            if (line == 60) rig.vdc(0, VDC_BXR, 5);
        });
    }
};

// A load replaces the palette: its write count moves on, so a cache that
// compares the palette only after a counted write sees the loaded one.
TEST_F(StateTest, ALoadCountsAsAPaletteWrite) {
    busyScene();
    std::string path = save("palette.sav");
    // Read after save, so only the load lies between the two counts.
    const u32 before = gVce.paletteWrites;
    ASSERT_EQ(load(path), 1);
    EXPECT_NE(gVce.paletteWrites, before);
    EXPECT_NE(gVce.paletteWrites, 0u);
}

TEST_F(StateTest, RoundTripIsBitIdentical) {
    for (int compressed : {0, 1}) {
        gConfigStore->compress_state_file.value = compressed;
        busyScene();
        std::string first = save("first.sav");
        Vce vceBefore = gVce;
        std::vector<u16> vramBefore(gVdcPair->b.vram, gVdcPair->b.vram + VDC_VRAM_WORDS);
        u32 spritesBefore[64][6];
        std::memcpy(spritesBefore, gVdcPair->a.sprites, sizeof spritesBefore);

        // Change everything, then load the first state back.
        ASSERT_EQ(machineReset(&gMachine, 0), 1);
        ASSERT_EQ(load(first), 1) << compressed;
        EXPECT_EQ(std::memcmp(gVce.registers, vceBefore.registers, sizeof gVce.registers), 0);
        EXPECT_EQ(std::memcmp(gVce.palette, vceBefore.palette, sizeof gVce.palette), 0);
        EXPECT_EQ(std::memcmp(gVce.controlSnapshot, vceBefore.controlSnapshot, sizeof gVce.controlSnapshot), 0);
        EXPECT_EQ(std::memcmp(gVce.prioritySnapshot, vceBefore.prioritySnapshot, sizeof gVce.prioritySnapshot), 0);
        EXPECT_EQ(std::vector<u16>(gVdcPair->b.vram, gVdcPair->b.vram + VDC_VRAM_WORDS), vramBefore);
        EXPECT_EQ(std::memcmp(gVdcPair->a.sprites, spritesBefore, sizeof spritesBefore), 0);
        // Saving again right after the load must give the same file, which also covers saved
        // fields that the comparisons above do not name.
        std::string second = save("second.sav");
        EXPECT_EQ(bytes(second), bytes(first)) << compressed;
        // Two unreadable files would both come back empty and compare equal, so the size is
        // checked too.
        EXPECT_GT(bytes(first).size(), 100u);
    }
}

TEST_F(StateTest, OldVceVersionTakesTheLoadedPriorities) {
    std::string path = rig.host.corePath("old.sav");
    {
        ChunkFile file;
        ASSERT_EQ(file.open(path.c_str(), 1, CHUNK_KIND_PCFX), 1);
        // Version 256 ends after 32 registers and 4 + 263 + 1024 words; the version 257 chunk in
        // the damaged test has 263 more. Without them prioritySnapshot has to come from the two
        // priority registers.
        file.writeHeader("VCE", 256, 0);
        u32 registers[32] = {};
        registers[VCE_PRIORITY_0] = 0x0123;
        registers[VCE_PRIORITY_1] = 0x4567;
        file.writeWords(registers, 32);
        u32 words[4 + 263 + 1024] = {};
        file.writeWords(words, 4 + 263 + 1024);
        ASSERT_EQ(file.close(), 1);
    }
    ASSERT_EQ(load(path), 1);
    // VCE_PRIORITY_1 fills the upper half and VCE_PRIORITY_0 the lower: 0x4567 << 16 | 0x0123 =
    // 0x45670123. Entry 239 is checked too, so filling only the first would fail.
    EXPECT_EQ(gVce.prioritySnapshot[0], 0x45670123u);
    EXPECT_EQ(gVce.prioritySnapshot[239], 0x45670123u);
    // Another tag is refused.
    ChunkFile file;
    // Each loader gets a version it accepts with its own tag, so the version gives no reason to
    // refuse.
    EXPECT_EQ(vceLoadState(&gVce, &file, "VDC_A", 257), 0);
    EXPECT_EQ(vdcPairLoadState(gVdcPair.get(), &file, "VCE", 256, 0), 0);
}

TEST_F(StateTest, DamagedChunksAreClampedAndStayInside) {
    busyScene();
    std::string path = rig.host.corePath("damaged.sav");
    {
        // Every word 0xFFFFFFFF (or a large count) in both chunks.
        ChunkFile file;
        ASSERT_EQ(file.open(path.c_str(), 1, CHUNK_KIND_PCFX), 1);
        std::vector<u32> ones(70000, 0xFFFFFFFFu);
        file.writeHeader("VCE", 257, 0);
        file.writeWords(ones.data(), 32 + 4 + 263 + 1024 + 263);
        for (const char *tag : {"VDC_A", "VDC_B"}) {
            file.writeHeader(tag, 256, 0);
            file.writeWords(ones.data(), 32 + 4 + 3);
            file.writeBytes(ones.data(), 256, 0);
            file.writeWords(ones.data(), 256 + 256 + 7 + 2 + 2 + 384 + 64);
            const u32 cursor[4] = {5000, 1000, 300, 0xFF};
            file.writeWords(cursor, 4);
            file.writeHalves(ones.data(), 65536, 0);
            file.writeWords(ones.data(), 128);
        }
        ASSERT_EQ(file.close(), 1);
    }
    // Values out of range do not make the load fail; it still returns 1 and the fields are brought
    // into range, as the checks below show.
    ASSERT_EQ(load(path), 1);
    EXPECT_LT(gVce.registerIndex, 32u);
    EXPECT_LE(gVce.rasterLine, 262u);
    for (const Vdc *vdc : {&gVdcPair->a, &gVdcPair->b}) {
        EXPECT_LE(vdc->spriteCount, 64u);
        EXPECT_LE(vdc->spriteCursor, vdc->spriteCount);
        for (u32 k = 0; k < 64; k++) EXPECT_LT(vdc->spriteOrder[k], 64u);
        EXPECT_TRUE(vdc->increment == 1 || vdc->increment == 32 || vdc->increment == 64 || vdc->increment == 128);
        EXPECT_LT(vdc->registerIndex, 32u);
        EXPECT_LE(vdc->displayEnd, 262u);
        EXPECT_LE(vdc->backgroundPaletteOffset, 0x1F0u);
        EXPECT_LE(vdc->sprites[0][SPRITE_SIZE], 7u);
    }
    // The machine resets the units with kind 1 after a load; then frames run
    // and show with the damaged values without reaching outside any table.
    vdcPairReset(gVdcPair.get(), 1);
    vceReset(&gVce, 1);
    // The first frame starts from the clamped values, the second from what the first one left, and
    // each is both shown and redrawn.
    for (int k = 0; k < 2; k++) {
        rig.runFrame();
        rig.show();
        rig.show(true);
    }

    // A sprite-order value just past its bound is replaced; the last valid one is kept.
    std::string edge = rig.host.corePath("edge.sav");
    {
        ChunkFile file;
        ASSERT_EQ(file.open(edge.c_str(), 1, CHUNK_KIND_PCFX), 1);
        std::vector<u32> zeros(70000, 0);
        for (const char *tag : {"VDC_A", "VDC_B"}) {
            file.writeHeader(tag, 256, 0);
            file.writeWords(zeros.data(), 32 + 4 + 3);
            file.writeBytes(zeros.data(), 256, 0);
            file.writeWords(zeros.data(), 256 + 256 + 7 + 2 + 2 + 384);
            std::vector<u32> order(64);
            // The order is reversed so that no entry equals its own index. A loader that reset the
            // whole table to 0, 1, 2 and so on would then fail on entry 0, which must stay 63.
            for (u32 k = 0; k < 64; k++) order[k] = 63 - k;
            // 64 is the first value past the 64 sprites; entry 5 would have been 58 and must now
            // load as its own index, 5.
            order[5] = 64;
            file.writeWords(order.data(), 64);
            file.writeWords(zeros.data(), 4);
            file.writeHalves(zeros.data(), 65536, 0);
            file.writeWords(zeros.data(), 128);
        }
        ASSERT_EQ(file.close(), 1);
    }
    ASSERT_EQ(load(edge), 1);
    EXPECT_EQ(gVdcPair->a.spriteOrder[5], 5u);
    EXPECT_EQ(gVdcPair->a.spriteOrder[0], 63u);
    EXPECT_EQ(gVdcPair->b.spriteOrder[5], 5u);

    // A chunk cut short is refused and leaves the loaded record as it was.
    std::string cut = rig.host.corePath("cut.sav");
    {
        ChunkFile file;
        ASSERT_EQ(file.open(cut.c_str(), 1, CHUNK_KIND_PCFX), 1);
        file.writeHeader("VDC_A", 256, 0);
        std::vector<u32> zeros(100, 0);
        // A whole chunk has 39 words, 256 bytes and 971 words before the cursor and VRAM, so 100
        // words stop long before its end.
        file.writeWords(zeros.data(), 100);
        ASSERT_EQ(file.close(), 1);
    }
    u16 word = gVdcPair->a.vram[0x1234];
    u32 count = gVdcPair->a.spriteCount;
    EXPECT_NE(load(cut), 1);
    EXPECT_EQ(gVdcPair->a.vram[0x1234], word);
    EXPECT_EQ(gVdcPair->a.spriteCount, count);
}

}  // namespace
