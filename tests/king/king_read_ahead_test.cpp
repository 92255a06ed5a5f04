// The read-ahead refills, the warm reset's fill and a stale sector hand-off.
#include <gtest/gtest.h>

#include "support/king_rig.h"

namespace {

// Takes `bytes` data-in bytes through register 0x05.
void take(KingRig &rig, uint32_t bytes) {
    // The signals may leave 0x64 before the count is met, so the outer loop waits for data-in
    // again and selects register 0x05 anew, keeping the count taken so far.
    for (uint32_t n = 0; n < bytes;) {
        ASSERT_TRUE(rig.runUntil(0x64));
        kingPortWrite16(0x600, 0x05);
        while (n < bytes && rig.signals() == 0x64) {
            kingPortRead16(0x606);
            ++n;
        }
    }
}

TEST(KingReadAhead, RefillsFollowTheSectorsTaken) {
    struct Case {
        uint32_t count;
        uint32_t takeSectors;  // whole sectors taken before looking
        uint32_t half, first, end;
    };
    // The halves take turns in blocks of 16 sectors, counted from 1000. With 48 of 100 taken, half
    // 0 has held 0-15 and 32-47 and now holds 64-79.
    const Case cases[] = {
        {20, 16, 0, 0, 16},                          // nothing left to read ahead: half 0 is not refilled
        {20, 16, 1, 16, 20},  {100, 16, 0, 32, 48},  // taking relative sector 15 refilled half 0
        {100, 32, 1, 48, 64}, {100, 48, 0, 64, 80},
    };
    for (const Case &c : cases) {
        KingRig rig;
        rig.sendCommand(read10(1000, c.count));
        take(rig, c.takeSectors * 2048 + 1);
        // Refills run on the read thread, so its work must be finished before the half's fields
        // are compared.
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
    // 32 sectors are two full halves; sector 2003, partly taken, is not fetched again, so the fill
    // starts at 2004.
    EXPECT_EQ(rig.sectorsRead.load() - before, 32);
    EXPECT_EQ(gKing.halfFirst[0].load(), 2004u);
    EXPECT_EQ(gKing.halfEnd[1].load(), 2036u);
    std::vector<uint8_t> rest;
    EXPECT_EQ(rig.finish(&rest), 0);
    // The 2038 bytes left of sector 2003 come first, then sectors 2004 to 2049.
    ASSERT_EQ(rest.size(), 2048u - 10 + 46u * 2048);
    for (uint32_t s = 0; s < 46; ++s)
        for (uint32_t i = 0; i < 2048; i += 511) ASSERT_EQ(rest[2038 + s * 2048 + i], discByte(2004 + s, i)) << s;
}

TEST(KingReadAhead, WarmResetDoesNotRefillAReadFromSectorZero) {
    KingRig zero;
    zero.sendCommand(read10(0, 40));
    take(zero, 2048);
    kingWaitReadThread(gKing);
    // Forces the case under test while 39 of the 40 sectors are still to be taken.
    gKing.currentSector = 0;
    kingReset(gKing, 1);
    EXPECT_EQ(gKing.halfValid[0].load() | gKing.halfValid[1].load(), 0u);
}

TEST(KingReadAhead, SectorOtherThanTheCurrentOneGivesCheckCondition) {
    KingRig rig;
    rig.sendCommand(read10(300, 2));
    ASSERT_TRUE(rig.runUntil(0x64));
    // A stale hand-off for another sector.
    rig.busReset();
    // These fields stage a ready sector by hand: the read wants 301, the buffer is labelled 555.
    // The mismatch must give status 2 and no data phase.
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
