// The state chunk through a real chunk file, the read-ahead refills, the warm
// reset's fill and the two loose-handshake games.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "config/config_store.h"
#include "core/chunk_file.h"
#include "king_rig.h"

namespace {

// Checks KING from the CD side and through its save chunk. Reads start with a ten-byte READ(10),
// block address and count stored high byte first, and are drained byte by byte through the data
// port. The tests look straight into the shared gKing, which a read thread also works on, so the
// read-ahead tests wait for that thread before they compare the halves or reset. The handshake
// tests step the registers by hand instead and compare the bus signals after each phase.
std::vector<uint8_t> read10(uint32_t lba, uint32_t count) {
    return {0x28,         0, uint8_t(lba >> 24),  uint8_t(lba >> 16), uint8_t(lba >> 8),
            uint8_t(lba), 0, uint8_t(count >> 8), uint8_t(count),     0};
}

// Takes `bytes` data-in bytes through register 0x05.
void take(KingRig &rig, uint32_t bytes) {
    // The count runs on across the outer loop: each pass waits for the data-in signals, selects
    // register 0x05 again and drains until they drop or the count is met, so one call may span
    // several sectors.
    for (uint32_t n = 0; n < bytes;) {
        ASSERT_TRUE(rig.runUntil(0x64));
        kingPortWrite16(0x600, 0x05);
        while (n < bytes && rig.signals() == 0x64) {
            kingPortRead16(0x606);
            ++n;
        }
    }
}

TEST(KingStateFile, SavesAndLoadsThroughTheChunkFileRawAndCompressed) {
    for (int compress : {0, 1}) {
        KingRig rig;
        gConfigStore.construct();
        gConfigStore->init(0, nullptr);
        gConfigStore->compress_state_file.value = compress;
        // One marker per 4096 bytes leaves KRAM almost empty, so it packs far below 0x80000. Byte
        // 0x7F000 gets 0x7F, which the load has to bring back.
        for (uint32_t i = 0; i < 0x100000; i += 4096) gKing.kram[i] = uint8_t(i >> 12);
        gKing.regs[0x30] = 77;
        // The byte arrays are written plain whatever the setting: only KRAM takes the chunk's flag.
        for (uint32_t i = 0; i < 2048; ++i) gKing.dataBuffer[i] = uint8_t(i * 7 + (i >> 5));
        const std::string path = rig.host.corePath("state.bv0");
        {
            ChunkFile file;
            ASSERT_EQ(file.open(path.c_str(), 1, CHUNK_KIND_PCFX), 1);
            EXPECT_EQ(kingSaveState(gKing, &file), 1);
            ASSERT_EQ(file.close(), 1);
        }
        FILE *raw = std::fopen(rig.host.posixPath("state.bv0").c_str(), "rb");
        ASSERT_TRUE(raw);
        std::vector<uint8_t> stored;
        for (int c; (c = std::fgetc(raw)) != EOF;) stored.push_back(uint8_t(c));
        std::fclose(raw);
        const long size = long(stored.size());
        if (compress) EXPECT_LT(size, 0x80000) << "KRAM went through the compressed write";
        else EXPECT_GT(size, 0x100000) << "KRAM stored raw";
        EXPECT_NE(std::search(stored.begin(), stored.end(), gKing.dataBuffer, gKing.dataBuffer + 2048), stored.end())
            << "data buffer stored plain, compress " << compress;

        // Wiped first, so the values checked below can come from the chunk alone.
        gKing.regs[0x30] = 0;
        std::memset(gKing.kram, 0, 0x100000);
        std::memset(gKing.dataBuffer, 0, sizeof gKing.dataBuffer);
        ChunkFile file;
        ASSERT_EQ(file.open(path.c_str(), 0, CHUNK_KIND_PCFX), 1);
        char tag[9] = {};
        u32 version = 0, flags = 0;
        // The header has to be read before the load: it yields the tag, version and flags that
        // kingLoadState is given.
        ASSERT_EQ(file.readHeader(tag, &version, &flags), 1);
        EXPECT_STREQ(tag, "KING");
        EXPECT_EQ(version, 0x105u);
        EXPECT_EQ(flags, compress ? 0x80u : 0u);
        EXPECT_EQ(kingLoadState(gKing, &file, tag, version, flags), 1);
        file.close();
        EXPECT_EQ(gKing.regs[0x30], 77u);
        EXPECT_EQ(gKing.kram[0x7F000], 0x7F);
        EXPECT_EQ(gKing.dataBuffer[100], uint8_t(100 * 7 + 3));
        gConfigStore.destroy();
    }
}

TEST(KingReadAhead, RefillsFollowTheSectorsTaken) {
    struct Case {
        uint32_t count;
        uint32_t takeSectors;  // whole sectors taken before looking
        uint32_t half, first, end;
    };
    // Sectors count from 1000, the end is exclusive and a half holds up to 16. With 100 sectors
    // and 16 taken, half 0 has moved on from 0-15 to 32-47; with 20, half 1 stops at the read's
    // end after four.
    const Case cases[] = {
        {20, 16, 0, 0, 16},                          // nothing left to read ahead: half 0 is not refilled
        {20, 16, 1, 16, 20},  {100, 16, 0, 32, 48},  // taking relative sector 15 refilled half 0
        {100, 32, 1, 48, 64}, {100, 48, 0, 64, 80},
    };
    for (const Case &c : cases) {
        KingRig rig;
        rig.sendCommand(read10(1000, c.count));
        // The extra byte makes the following sector start, so the last whole one is surely done
        // with when the halves are looked at.
        take(rig, c.takeSectors * 2048 + 1);
        ASSERT_EQ(kingWaitReadThread(gKing), 1);
        EXPECT_EQ(gKing.halfValid[c.half].load(), 1u) << c.count << "/" << c.takeSectors;
        EXPECT_EQ(gKing.halfFirst[c.half].load(), 1000 + c.first) << c.count << "/" << c.takeSectors;
        EXPECT_EQ(gKing.halfEnd[c.half].load(), 1000 + c.end) << c.count << "/" << c.takeSectors;
    }
}

TEST(KingReadAhead, WarmResetRefillsFromTheCurrentSector) {
    KingRig rig;
    rig.sendCommand(read10(2000, 50));
    take(rig, 3 * 2048 + 10);
    kingWaitReadThread(gKing);
    const int before = rig.sectorsRead.load();
    kingReset(gKing, 1);
    // Both halves are filled again, 16 sectors each, starting after the partly taken sector 2003:
    // 2004 up to, not including, 2036.
    EXPECT_EQ(rig.sectorsRead.load() - before, 32);
    EXPECT_EQ(gKing.halfFirst[0].load(), 2004u);
    EXPECT_EQ(gKing.halfEnd[1].load(), 2036u);
    std::vector<uint8_t> rest;
    EXPECT_EQ(rig.finish(&rest), 0);
    // Four of the 50 sectors have been handed over, the fourth with 2038 bytes still to take, so
    // 46 whole ones follow. The comparison below starts after those 2038 bytes.
    ASSERT_EQ(rest.size(), 2048u - 10 + 46u * 2048);
    for (uint32_t s = 0; s < 46; ++s)
        for (uint32_t i = 0; i < 2048; i += 511) ASSERT_EQ(rest[2038 + s * 2048 + i], discByte(2004 + s, i)) << s;
}

TEST(KingReadAhead, WarmResetDoesNotRefillAReadFromSectorZero) {
    KingRig zero;
    zero.sendCommand(read10(0, 40));
    take(zero, 2048);
    kingWaitReadThread(gKing);
    // Put to 0 by hand: sectors of this read are still owed, yet the reset must leave both halves
    // invalid.
    gKing.currentSector = 0;
    kingReset(gKing, 1);
    EXPECT_EQ(gKing.halfValid[0].load() | gKing.halfValid[1].load(), 0u);
}

TEST(KingLooseHandshake, CommandBytesThroughTheHighHalfAndPhaseWritesIgnored) {
    for (uint32_t crc : {0x45F60DDDu, 0x4B7140C3u}) {
        KingRig rig;
        rig.bootGame(crc);
        rig.writeReg(0x00, 0x81);
        rig.writeReg(0x01, 0x04);
        ASSERT_EQ(rig.signals(), 0x68u);
        EXPECT_EQ(rig.readReg(0x05), 0x40u) << "command phase reads as a byte wanted";
        rig.writeReg(0x03, 0x07);
        EXPECT_EQ(rig.signals(), 0x68u) << "phase writes are ignored";
        kingPortWrite16(0x600, 0x05);
        for (uint8_t b : {0x12, 0, 0, 0, 8, 0}) kingPortWrite16(0x606, b);
        ASSERT_TRUE(rig.runUntil(0x64));
        std::vector<uint8_t> data;
        kingPortWrite16(0x600, 0x05);
        while (rig.signals() == 0x64) data.push_back(uint8_t(kingPortRead16(0x606)));
        EXPECT_EQ(data, (std::vector<uint8_t>{0x05, 0x80, 0, 0, 0x1E, 0, 0, 0}));
        ASSERT_TRUE(rig.runUntil(0x6C));
        // Any message byte aborts for these games.
        rig.writeReg(0x01, 0x00);
        rig.busReset();
        rig.writeReg(0x01, 0x02);
        rig.writeReg(0x00, 0x33);
        rig.writeReg(0x01, 0x12);
        EXPECT_EQ(rig.signals(), 0x58u);
    }
}

TEST(KingLooseHandshake, OtherGamesSetThePhaseBits) {
    KingRig other;
    other.writeReg(0x03, 0x07);
    EXPECT_EQ(other.signals(), 0x1Cu) << "MSG, C/D and I/O";
}

TEST(KingReadAhead, SectorOtherThanTheCurrentOneGivesCheckCondition) {
    KingRig rig;
    rig.sendCommand(read10(300, 2));
    ASSERT_TRUE(rig.runUntil(0x64));
    // A stale hand-off for another sector.
    rig.busReset();
    // Fakes a first sector that is ready while the read wants 301 and the buffer holds 555. The
    // line step must end the read with status 2, CHECK CONDITION, and offer no data.
    gKing.readPending = 1;
    gKing.currentSector = 301;
    gKing.sectorsLeft = 1;
    gKing.dataBufferSector = 555;
    gKing.firstSectorReady = 1;
    kingLineStep(gKing, 5);
    EXPECT_EQ(gKing.signals, 0x4Cu);
    EXPECT_EQ(gKing.statusByte, 2u);
}

}  // namespace
