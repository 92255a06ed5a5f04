// The two games with the loose SCSI handshake, and the strict one of the others.
#include <gtest/gtest.h>

#include "support/king_rig.h"

namespace {

// Drives an INQUIRY by hand for two game CRCs that get the looser rules, then checks on a rig
// without bootGame that a phase write does set the bits. Select, command, data and status must
// come in that order, since each step starts from the signals the one before it left.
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
        // Ends the command still standing in its status phase before the next select; 0x58 then
        // carries MSG and C/D with 0x20 down.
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

}  // namespace
