// Whole SCSI transactions through KING's ports.
#include <gtest/gtest.h>

#include <thread>

#include "support/king_rig.h"

namespace {

// Stops at the first wrong byte, so a read that begins at the wrong sector gives one message and
// not thousands. A fatal check here returns from this helper only: the calling test goes on with
// its later checks.
void expectSectors(const std::vector<uint8_t> &data, uint32_t firstLba, uint32_t count) {
    ASSERT_EQ(data.size(), size_t(count) * 2048);
    for (uint32_t s = 0; s < count; ++s)
        for (uint32_t i = 0; i < 2048; ++i)
            if (data[s * 2048 + i] != discByte(firstLba + s, i)) {
                FAIL() << "sector " << firstLba + s << " byte " << i;
                return;
            }
}

TEST(Scsi, CommandsOfEveryLengthRunToGoodStatus) {
    struct Case {
        const char *name;
        std::vector<uint8_t> cdb;
    };
    // The zero counts of READ(10) and READ(12) mean no sectors, unlike READ(6), where a zero count
    // asks for 256. Such a read must end with good status and no data.
    const Case cases[] = {
        {"TEST UNIT READY", {0x00, 0, 0, 0, 0, 0}},
        {"START STOP UNIT", {0x1B, 0, 0, 0, 1, 0}},
        {"MODE SELECT takes ten bytes", {0x15, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"PAUSE/RESUME", {0x4B, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"READ(12) of no sectors", {0xA8, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0}},
        {"READ(10) of no sectors", {0x28, 0, 0, 0, 0, 16, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        KingRig rig;
        std::vector<uint8_t> data;
        EXPECT_EQ(rig.transaction(c.cdb, &data), 0) << c.name;
        EXPECT_TRUE(data.empty()) << c.name;
        EXPECT_EQ(rig.runResult(), 0) << c.name;
    }
}

TEST(Scsi, TenByteCommandRaisesReqNineTimesAndDispatchesOnTheLastRelease) {
    KingRig rig;
    rig.writeReg(0x00, 0x84);
    rig.writeReg(0x01, 0x04);
    ASSERT_EQ(rig.signals(), 0x68u);
    const std::vector<uint8_t> cdb = {0x2B, 0, 0, 0, 0, 0x10, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i) {
        rig.writeReg(0x00, cdb[i]);
        rig.writeReg(0x01, 0x14);
        EXPECT_EQ(rig.signals(), 0x48u);
        rig.writeReg(0x01, 0x04);
        // Releases 0 to 8 raise REQ (0x20) again for the next byte. The release after byte 9
        // completes the command, so the signals go to 0x4C without REQ, and the seek has run by
        // then: bytes 2 to 5 are 0x00000010, sector 16.
        EXPECT_EQ(rig.signals(), i < 9 ? 0x68u : 0x4Cu) << i;
    }
    EXPECT_TRUE(rig.logged("scsi_seek: sector=16"));
}

TEST(Scsi, Read6CountZeroReadsTwoHundredFiftySixSectors) {
    KingRig rig;
    std::vector<uint8_t> data;
    // Bytes 1 to 3 give the start, 0x000100 = 256, and the count in byte 4 is zero. The six-byte
    // form takes that as 256 sectors, so 524288 bytes must arrive.
    EXPECT_EQ(rig.transaction({0x08, 0x00, 0x01, 0x00, 0x00, 0x00}, &data), 0);
    EXPECT_TRUE(rig.logged("cd read: sector=256 cnt=256"));
    expectSectors(data, 256, 256);
}

TEST(Scsi, InquiryRepliesTheDriveRecordCutToTheAllocationLength) {
    KingRig rig;
    std::vector<uint8_t> data;
    ASSERT_EQ(rig.transaction({0x12, 0, 0, 0, 36, 0}, &data), 0);
    ASSERT_EQ(data.size(), 36u);
    EXPECT_EQ(data[0], 0x05);
    EXPECT_EQ(data[1], 0x80);
    EXPECT_EQ(std::string(data.begin() + 8, data.begin() + 32), "NEC     CD-ROM DRIVE 4  ");
    EXPECT_EQ(data[35], 0);
}

TEST(Scsi, ZeroLengthReplyGoesStraightToStatus) {
    KingRig rig;
    rig.sendCommand({0x12, 0, 0, 0, 0, 0});
    // The signals are tested before finish() runs: the last command byte alone must lead to 0x4C,
    // with no data phase to wait in when there is nothing to send.
    EXPECT_EQ(rig.signals(), 0x4Cu);
    std::vector<uint8_t> data;
    EXPECT_EQ(rig.finish(&data), 0);
    EXPECT_TRUE(data.empty());
}

TEST(Scsi, ReadTocInEveryForm) {
    // Tracks 1 (data, LBA 0), 2 (LBA 1000), 3 (LBA 5000), lead-out at 9000.
    struct Case {
        const char *name;
        uint8_t msf, start;
        uint16_t allocation;
        std::vector<uint8_t> expected;
    };
    // The first two bytes count what follows them: four entries of 8 bytes and the 4-byte header
    // make 36, less 2 is 0x22. The lead-out is listed as track 4. MSF values are LBA + 150 in
    // frames of 1/75 second: 1000 gives 1150 = 15 * 75 + 25, or 0:15:25. A short allocation lowers
    // the length too, so 12 gives 0x0A and not 0x22.
    const Case cases[] = {
        {"all entries as LBA", 0, 0, 804, {0x00, 0x22, 0x01, 0x03, 0, 4, 0x01, 0,    0, 0, 0x00, 0x00,
                                           0,    0,    0x02, 0,    0, 0, 0x03, 0xE8, 0, 0, 0x03, 0,
                                           0,    0,    0x13, 0x88, 0, 0, 0x04, 0,    0, 0, 0x23, 0x28}},
        {"all entries as MSF", 2, 0, 804, {0x00, 0x22, 0x01, 0x03, 0, 4, 0x01, 0,  0, 0, 2,    0,
                                           0,    0,    0x02, 0,    0, 0, 15,   25, 0, 0, 0x03, 0,
                                           0,    1,    8,    50,   0, 0, 0x04, 0,  0, 2, 2,    0}},
        {"from track 2", 0, 2, 804, {0x00, 0x1A, 0x01, 0x03, 0,    0,    0x02, 0, 0,    0, 0x03, 0xE8, 0,    0,
                                     0x03, 0,    0,    0,    0x13, 0x88, 0,    0, 0x04, 0, 0,    0,    0x23, 0x28}},
        {"lead-out only", 0, 0xAA, 804, {0x00, 0x0A, 0x01, 0x03, 0, 0, 0x04, 0, 0, 0, 0x23, 0x28}},
        {"past the lead-out: header alone", 0, 9, 804, {0x00, 0x02, 0x01, 0x03}},
        {"allocation of 12: one entry", 0, 0, 12, {0x00, 0x0A, 0x01, 0x03, 0, 4, 0x01, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        KingRig rig;
        std::vector<uint8_t> data;
        EXPECT_EQ(rig.transaction({0x43, c.msf, 0, 0, 0, 0, c.start, uint8_t(c.allocation >> 8), uint8_t(c.allocation), 0},
                                  &data),
                  0)
            << c.name;
        EXPECT_EQ(data, c.expected) << c.name;
    }
    KingRig rig;
    // The 4-byte header must fit. An allocation of 3 is refused with check condition instead of
    // being cut.
    EXPECT_EQ(rig.transaction({0x43, 0, 0, 0, 0, 0, 0, 0, 3, 0}, nullptr), 2) << "allocation below 4";
}

TEST(Scsi, UnknownOpcodeGivesCheckConditionAndEndsTheRunWith255) {
    KingRig rig;
    // The opcode alone is given: it is rejected without waiting for further command bytes. Status
    // 2 can still be collected after the run result has become 255.
    rig.sendCommand({0x5A});
    EXPECT_TRUE(rig.logged("scsi: unknown cmd 5a"));
    EXPECT_EQ(rig.fatalCode, 4);
    EXPECT_EQ(rig.runResult(), 255);
    EXPECT_EQ(rig.finish(nullptr), 2);
}

TEST(Scsi, VendorSixEndsInBusFreeWithoutStatus) {
    KingRig rig;
    rig.sendCommand({0x06});
    // Zero signals mean that the target has let go of the bus, so there is no status to collect
    // and finish() is not called. Unlike an unknown opcode, this leaves the run result at 0.
    EXPECT_EQ(rig.signals(), 0x00u);
    EXPECT_EQ(rig.runResult(), 0);
}

TEST(Scsi, HundredSectorReadThroughTheDoubleBufferByRegisterReads) {
    KingRig rig;
    std::vector<uint8_t> data;
    ASSERT_EQ(rig.transaction(read10(5000, 100), &data), 0);
    expectSectors(data, 5000, 100);
    EXPECT_TRUE(rig.logged("cd read: sector=5000 cnt=100"));
    // Every sector came from the drive exactly once: the read-ahead did all of them.
    EXPECT_EQ(rig.sectorsRead.load(), 100);
}

TEST(Scsi, HundredSectorReadByDmaIntoKram) {
    KingRig rig;
    rig.writeReg(0x0F, 0x0001);  // SCSI DMA in bank 0x40000
    rig.sendCommand(read10(700, 100));
    // Port 0x600 selects a register and 0x604 takes its value. Both values need a 32-bit write, as
    // 0x20000 and 100 * 2048 = 204800 do not fit in 16 bits.
    kingPortWrite16(0x600, 0x09);
    kingPortWrite32(0x604, 0x20000);  // upper half of the window
    kingPortWrite16(0x600, 0x0A);
    kingPortWrite32(0x604, 100 * 2048);
    rig.writeReg(0x0B, 0x03);  // start, interrupt at the end
    ASSERT_TRUE(rig.runUntil(0x6C, 0xFFFF, 2000000));
    EXPECT_TRUE(rig.irq);
    EXPECT_NE(rig.readReg(0x00), 2u);
    // KRAM addresses count 16-bit words, so bank plus offset is doubled for the byte index:
    // 0x60000 becomes 0xC0000.
    const u8 *kram = gKing.kram + (0x40000 + 0x20000) * 2;
    for (uint32_t s = 0; s < 100; ++s)
        for (uint32_t i = 0; i < 2048; ++i)
            ASSERT_EQ(kram[s * 2048 + i], discByte(700 + s, i)) << "sector " << s << " byte " << i;
    rig.readReg(0x0B);
    EXPECT_FALSE(rig.irq);
}

// The transfer moves 24 bytes when started and 24 more on each scanline step.
TEST(Scsi, DmaMovesTwentyFourBytesAScanline) {
    KingRig rig;
    rig.writeReg(0x0F, 0x0001);
    rig.sendCommand(read10(700, 2));
    ASSERT_TRUE(rig.runUntil(0x64));
    // The signals alone do not show that bytes are buffered. Scanlines run until some are, 2000 at
    // most, so that the start below has its 24 bytes to move.
    for (int i = 0; i < 2000 && gKing.dataInLeft == 0; ++i) rig.line();
    ASSERT_GT(gKing.dataInLeft, 0u);
    kingPortWrite16(0x600, 0x09);
    kingPortWrite32(0x604, 0x100);
    kingPortWrite16(0x600, 0x0A);
    kingPortWrite32(0x604, 4096);
    const u32 count = gKing.regs[0x0A];  // the register keeps its low bit set
    rig.writeReg(0x0B, 0x01);
    // The start does the first step itself. Bytes leave the count and words advance the address:
    // 4097 - 24 = 4073, and 24 bytes are 12 words.
    EXPECT_EQ(gKing.regs[0x0A], count - 24);
    EXPECT_EQ(gKing.regs[0x09], 0x100u + 12);
    kingTransferStep(gKing);
    EXPECT_EQ(gKing.regs[0x0A], count - 48);
    EXPECT_EQ(gKing.regs[0x09], 0x100u + 24);
    const u8 *kram = gKing.kram + (0x40000 + 0x100) * 2;
    for (uint32_t i = 0; i < 48; ++i) ASSERT_EQ(kram[i], discByte(700, i)) << i;
    EXPECT_EQ(kram[48], 0);
}

TEST(Scsi, BusResetDuringAPendingReadThenNewReadDeliversOnlyNewSectors) {
    for (int round = 0; round < 8; ++round) {
        KingRig rig;
        // The delay alternates with each round and the partial take begins at round 4, so both are
        // met alone and together. The delay is set before the command because that starts the
        // read.
        rig.readDelayMs = round % 2 ? 3 : 0;
        rig.sendCommand(read10(100, 64));
        // Leave the read in flight, sometimes after part of it was taken.
        if (round >= 4) {
            std::vector<uint8_t> part;
            rig.runUntil(0x64);
            kingPortWrite16(0x600, 0x05);
            for (int i = 0; i < 3000 && rig.signals() == 0x64; ++i) kingPortRead16(0x606);
        }
        rig.busReset();
        EXPECT_EQ(rig.signals(), 0u);
        std::vector<uint8_t> data;
        // Sectors 4000 to 4039 share none with the dropped 100 to 163, so a leftover sector of the
        // old read has no place in the result.
        ASSERT_EQ(rig.transaction(read10(4000, 40), &data), 0) << "round " << round;
        expectSectors(data, 4000, 40);
    }
}

TEST(Scsi, FailedSectorReadHaltsWithCheckCondition) {
    KingRig rig;
    rig.failLba = 40;
    std::vector<uint8_t> data;
    // Of sectors 38 to 41 the first two are delivered before 40 fails, so 4096 bytes arrive
    // although the command ends with check condition.
    EXPECT_EQ(rig.transaction(read10(38, 4), &data), 2);
    EXPECT_EQ(data.size(), 2u * 2048);
    EXPECT_TRUE(rig.logged("cd read error (40)"));
    EXPECT_EQ(rig.halts, 1);
}

TEST(Scsi, AtnWithoutAbortMessageStaysInMessageOut) {
    KingRig rig;
    rig.writeReg(0x01, 0x02);
    EXPECT_EQ(rig.signals(), 0x78u);
    // Message 0x05 is not the abort: the signals hold and the register reads back 0x02, with ACK
    // (0x10) cleared. Message 0x06 is taken: REQ drops while ACK is up, and releasing ACK frees
    // the bus.
    rig.writeReg(0x00, 0x05);
    rig.writeReg(0x01, 0x12);
    EXPECT_EQ(rig.signals(), 0x78u);
    EXPECT_EQ(rig.readReg(0x01), 0x02u) << "the ACK is not taken";
    rig.writeReg(0x00, 0x06);
    rig.writeReg(0x01, 0x12);
    EXPECT_EQ(rig.signals(), 0x58u);
    rig.writeReg(0x01, 0x02);
    EXPECT_EQ(rig.signals(), 0x00u);
}

TEST(Scsi, PortViews) {
    KingRig rig;
    rig.sendCommand({0x00, 0, 0, 0, 0, 0});
    ASSERT_TRUE(rig.runUntil(0x6C));
    kingPortWrite16(0x600, 0x21);
    EXPECT_EQ(kingPortRead32(0x600), 0x006C0000u | 0x21u);
    EXPECT_EQ(kingPortRead8(0x602), 0x6Cu);
    // An 8-bit write cannot drive the handshake.
    kingPortWrite16(0x600, 0x01);
    kingPortWrite8(0x604, 0x10);
    EXPECT_EQ(rig.signals(), 0x6Cu);
    // The data region reads the selected register.
    kingPortWrite16(0x600, 0x00);
    EXPECT_EQ(kingDataRead16(0xBC123456), 0u);
}

TEST(Scsi, CdAudioCommandsDriveThePlayer) {
    KingRig rig;
    // PLAY AUDIO TRACK/INDEX from track 2 to track 3.
    EXPECT_EQ(rig.transaction({0x48, 0, 0, 0, 2, 1, 0, 3, 1, 0}, nullptr), 0);
    ASSERT_EQ(rig.plays.size(), 1u);
    EXPECT_EQ(rig.plays[0].start, 1000u);
    EXPECT_EQ(rig.plays[0].end, 5000u);
    EXPECT_EQ(gKing.cdda.state, uint32_t(CDDA_PLAYING));
    // Pause, then 0xD9 mode 3 resumes with a new end.
    EXPECT_EQ(rig.transaction({0xDA, 0, 0, 0, 0, 0, 0, 0, 0, 0}, nullptr), 0);
    EXPECT_EQ(gKing.cdda.state, uint32_t(CDDA_PAUSED));
    // Bytes 2 to 5 hold the new end, 0x00001F40 = 8000. The player is resumed before the mode and
    // the stop are set, the order checked below.
    EXPECT_EQ(rig.transaction({0xD9, 3, 0, 0, 0x1F, 0x40, 0, 0, 0, 0x00}, nullptr), 0);
    EXPECT_EQ(gKing.cdda.state, uint32_t(CDDA_PLAYING));
    EXPECT_EQ(gKing.cdda.endSector, 8000u);
    EXPECT_EQ(rig.playerCalls, (std::vector<std::string>{"pause", "resume", "mode 3", "stop at 8000"}));
    // Sub-channel while playing.
    rig.position = 1100;
    std::vector<uint8_t> q;
    EXPECT_EQ(rig.transaction({0xDD, 0, 0, 0, 0, 0, 0, 0, 0, 0}, &q), 0);
    // Times are in BCD. Position 1100 is 100 sectors into track 2, so 00:01:25 within it; with the
    // offset of 150 it is frame 1250, so 00:16:50 on the disc.
    EXPECT_EQ(q, (std::vector<uint8_t>{0, 0, 0x02, 0, 0x00, 0x01, 0x25, 0x00, 0x16, 0x50}));
    std::vector<uint8_t> sub;
    EXPECT_EQ(rig.transaction({0x42, 0, 0, 0, 0, 0, 0, 0, 16, 0}, &sub), 0);
    EXPECT_EQ(sub, (std::vector<uint8_t>{0, 0x11, 0, 0}));
    // A data read stops the audio and leaves the state idle.
    EXPECT_EQ(rig.transaction(read10(10, 1), nullptr), 0);
    EXPECT_EQ(gKing.cdda.state, uint32_t(CDDA_IDLE));
    EXPECT_FALSE(rig.playing);
    // A failing play halts with check condition.
    rig.playFails = true;
    EXPECT_EQ(rig.transaction({0x48, 0, 0, 0, 2, 1, 0, 3, 1, 0}, nullptr), 2);
    EXPECT_TRUE(rig.logged("cdda: error"));
    EXPECT_EQ(rig.halts, 1);
}

// The vendor play in modes 1 and 2 answers once the play runs, whatever ran before.
TEST(Scsi, AudioPlayInModesOneAndTwoReachesItsStatus) {
    using Cdb = std::vector<uint8_t>;
    const Cdb searchOnly = {0xD8, 0, 0, 0x00, 0x03, 0xE8, 0, 0, 0, 0x00};  // start at LBA 1000, no play
    const Cdb playTrack = {0x48, 0, 0, 0, 2, 1, 0, 3, 1, 0};
    const Cdb pause = {0xDA, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        const char *what;
        std::vector<Cdb> before;
        uint8_t mode;
        bool fails;
        int status;
        std::vector<std::string> calls;  // besides a new play
    } cases[] = {
        {"idle, mode 1", {searchOnly}, 1, false, 0, {}},
        {"idle, mode 2", {searchOnly}, 2, false, 0, {}},
        {"playing, mode 1", {playTrack}, 1, false, 0, {"mode 1", "stop at 8000"}},
        {"paused, mode 2", {playTrack, pause}, 2, false, 0, {"pause", "resume", "mode 2", "stop at 8000"}},
        {"idle, the play fails", {searchOnly}, 1, true, 2, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KingRig rig;
        for (const Cdb &cdb : c.before) ASSERT_EQ(rig.transaction(cdb, nullptr), 0);
        rig.playFails = c.fails;
        EXPECT_EQ(rig.transaction({0xD9, c.mode, 0, 0, 0x1F, 0x40, 0, 0, 0, 0x00}, nullptr), c.status);
        // A running or paused play is redirected by player calls; an idle player gets a new play,
        // which is recorded in plays instead.
        EXPECT_EQ(rig.playerCalls, c.calls);
        ASSERT_EQ(rig.plays.size(), 1u);  // by the play track command, else by this one
        // End and mode are tested before the failure branch: they are stored even when the play
        // itself fails.
        EXPECT_EQ(gKing.cdda.endSector, 8000u);
        EXPECT_EQ(gKing.cdda.mode, c.mode);
        if (c.fails) {
            EXPECT_EQ(rig.halts, 1);
            continue;
        }
        EXPECT_EQ(gKing.cdda.state, uint32_t(CDDA_PLAYING));
        if (c.calls.empty()) {
            EXPECT_EQ(rig.plays[0].start, 1000u);
            EXPECT_EQ(rig.plays[0].end, 8000u);
            EXPECT_EQ(rig.plays[0].mode, c.mode);
        }
        // The bus is free again for the next command.
        EXPECT_EQ(rig.transaction({0x00, 0, 0, 0, 0, 0}, nullptr), 0);
    }
}

TEST(Scsi, DiscInformation) {
    struct Case {
        uint8_t sub, track;
        std::vector<uint8_t> expected;
    };
    // Sub-command 0 gives the first and last track, 1 the lead-out as BCD time (9000 + 150 = 122 *
    // 75, so 02:02:00), 2 a track's start as BCD time and 3 the same as LBA: track 3 at 0x001388 =
    // 5000.
    const Case cases[] = {
        {0, 0, {0x01, 0x03, 0, 0}},
        {1, 0, {0x02, 0x02, 0x00, 0}},
        {2, 0x02, {0x00, 0x15, 0x25, 0}},
        {3, 0x03, {0x00, 0x13, 0x88, 0}},
    };
    for (const Case &c : cases) {
        KingRig rig;
        std::vector<uint8_t> data;
        EXPECT_EQ(rig.transaction({0xDE, c.sub, c.track, 0, 0, 0, 0, 0, 0, 0}, &data), 0);
        EXPECT_EQ(data, c.expected) << int(c.sub);
    }
}

}  // namespace

namespace {

TEST(Scsi, AudioSearchAddressTypes) {
    struct Case {
        const char *name;
        std::vector<uint8_t> cdb;
        uint32_t start;
        bool plays;
    };
    // The top two bits of byte 9 choose how the address is read. The BCD time 00:15:25 is 1150
    // frames, less 150 gives LBA 1000. Byte 1 decides whether the audio starts at once.
    const Case cases[] = {
        {"LBA, no play", {0xD8, 0, 0, 0x00, 0x10, 0x00, 0, 0, 0, 0x00}, 0x1000, false},
        {"MSF in BCD, play", {0xD8, 1, 0x00, 0x15, 0x25, 0, 0, 0, 0, 0x40}, 1000, true},
        {"track in BCD, play", {0xD8, 1, 0x03, 0, 0, 0, 0, 0, 0, 0x80}, 5000, true},
        {"where the audio is, play", {0xD8, 1, 0, 0, 0, 0, 0, 0, 0, 0xC0}, 2222, true},
    };
    for (const Case &c : cases) {
        KingRig rig;
        rig.position = 2222;
        EXPECT_EQ(rig.transaction(c.cdb, nullptr), 0) << c.name;
        EXPECT_EQ(gKing.cdda.startSector, c.start) << c.name;
        ASSERT_EQ(rig.plays.size(), c.plays ? 1u : 0u) << c.name;
        if (c.plays) {
            EXPECT_EQ(rig.plays[0].start, c.start) << c.name;
            EXPECT_EQ(rig.plays[0].end, 9000u) << "to the end of the disc";
            EXPECT_EQ(gKing.cdda.state, uint32_t(CDDA_PLAYING));
        }
    }
}

}  // namespace
