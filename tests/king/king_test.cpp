// KING's registers, KRAM ports and write tracking, background registers and
// the line latch, and the state chunk.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "king/king_state.h"
#include "support/king_rig.h"

namespace {

// Exercises KING through its ports and checks the outcome in the global gKing: a register index
// goes to 0x600, data to 0x604 and 0x606, and the write then moves a bank, mode, size, latch or
// KRAM address. The state tests scramble gKing, save it into a byte vector through MemoryIo and
// load it back, comparing either fields or a second save. Each test builds a KingRig before it
// touches gKing, which helpers such as saved(), load() and scramble() share.
TEST(KingRegisters, StatusReadsClearTheirCauseAndTheInterruptLine) {
    KingRig rig;
    gKing.regs[0x53] = 0x5;  // set by the ADPCM channels
    kingRaiseCause(gKing, kKingStatusAdpcm);
    EXPECT_TRUE(rig.irq);
    // Looking at the status here leaves register 0x53 alone: the next read of that register still
    // returns 5, and only the one after it returns 0.
    EXPECT_EQ(kingPortRead16(0x600) & 0xFF00, 0x0400u);
    EXPECT_EQ(rig.readReg(0x53), 0x5u);
    EXPECT_EQ(rig.readReg(0x53), 0u);
    EXPECT_FALSE(rig.irq);
    // Two causes: the line stays up until both are read.
    kingRaiseCause(gKing, kKingStatusAdpcm);
    kingRaiseCause(gKing, kKingStatusTransfer);
    // Register 0x0B acknowledges the transfer cause and 0x53 the ADPCM one, so the line drops with
    // the second read.
    rig.readReg(0x0B);
    EXPECT_TRUE(rig.irq);
    rig.readReg(0x53);
    EXPECT_FALSE(rig.irq);
}

TEST(KingRegisters, BanksAndTheDataRegion) {
    KingRig rig;
    rig.writeReg(0x0F, 0x1011);
    // 0x1011 has bits 12, 4 and 0 set and bit 8 clear: three banks move to half-word 0x40000 and
    // the ADPCM bank stays at 0. The later write of 0x0100 sets bit 8 and moves that one.
    EXPECT_EQ(gKing.scsiDmaBank, 0x40000u);
    EXPECT_EQ(gKing.bgBank, 0x40000u);
    EXPECT_EQ(gKing.adpcmBank, 0u);
    EXPECT_EQ(gKing.pictureBank, 0x40000u);
    EXPECT_EQ(kingDataRead16(0xBC000002), 0x1011u) << "the region reads the selected register";
    // No new index is written: register 0x0F is still selected, and this address in the region
    // reaches it just as 0xBC000002 did.
    kingDataWrite16(0xBC001000, 0x0100);
    EXPECT_EQ(gKing.adpcmBank, 0x40000u);
    EXPECT_EQ(rig.readReg(0x62), 0u);
}

TEST(KingRegisters, ModeWriteOfTheSameValueWaitsForTheFrameEnd) {
    KingRig rig;
    // Fetch words for BG0 with bits 4 and 3: mode 9 stays mode 9.
    rig.writeReg(0x13, 0);
    rig.writeReg(0x14, 0x0010);
    rig.writeReg(0x14, 0x0008);
    rig.writeReg(0x15, 1);
    rig.writeReg(0x2C, 0x0066);
    rig.writeReg(0x10, 0x0009);
    EXPECT_EQ(gKing.bgMode[0], 9);
    // Takes away the fetch word with bit 3 that mode 9 depends on, without touching the mode
    // register itself.
    rig.writeReg(0x15, 0);  // masks cleared
    rig.writeReg(0x10, 0x0009);
    EXPECT_EQ(gKing.bgMode[0], 9) << "same value: not recomputed";
    // The frame end works the mode out again from the fetch words now in force, so 9 falls back to
    // 1.
    kingFrameEnd(gKing, 1);
    EXPECT_EQ(gKing.bgMode[0], 1);
}

TEST(KingBackgrounds, ModesAndSizes) {
    KingRig rig;
    struct ModeCase {
        uint32_t mode;
        uint8_t expected;
        bool active;
    };
    // No fetch word with bit 3: modes 9 to 11 fall back to 1 to 3.
    rig.writeReg(0x13, 0);
    rig.writeReg(0x14, 0x0050);  // BG1 with bit 4 only
    rig.writeReg(0x15, 1);
    // Modes 1 and 5 pass through, and 10 loses 8 and becomes 2 for want of bit 3. Modes 0, 6 and
    // 12 are kept as written but leave BG1's active bit clear.
    const ModeCase modes[] = {{1, 1, true}, {5, 5, true}, {10, 2, true}, {0, 0, false}, {6, 6, false}, {12, 12, false}};
    for (const ModeCase &c : modes) {
        // Four bits per background, so BG1's mode sits in bits 4 to 7.
        kingSetBgMode(gKing, c.mode << 4);
        EXPECT_EQ(gKing.bgMode[1], c.expected) << c.mode;
        EXPECT_EQ((gKing.modeActive >> 1) & 1, c.active ? 1u : 0u) << c.mode;
    }
    struct SizeCase {
        uint32_t bg, value;
        uint32_t width, height;
    };
    // The high digit is the power of two for the width and the low one for the height: 0xA6 is
    // 2^10 by 2^6. A refused size is stored as 0 x 0 with the background's valid bit clear.
    const SizeCase sizes[] = {
        {1, 0xA6, 0, 0},      // 1024 x 64 is too wide for BG1
        {0, 0xA6, 1024, 64},  // but fine for BG0
        {2, 0x99, 512, 512},
        {3, 0x55, 0, 0},  // 32 x 32 is too small
    };
    for (const SizeCase &c : sizes) {
        rig.writeReg(0x2C + c.bg, c.value);
        EXPECT_EQ(gKing.bgWidth[c.bg], c.width) << c.bg;
        EXPECT_EQ(gKing.bgHeight[c.bg], c.height) << c.bg;
        EXPECT_EQ((gKing.sizeValid >> c.bg) & 1, c.width ? 1u : 0u);
    }
    // The upper byte codes the sub-screen in the same way, 2^7 by 2^8, while the lower one gives
    // BG0 64 x 64. Bit 4 of sizeValid stands for the sub-screen, after the four backgrounds.
    rig.writeReg(0x2C, 0x7866);  // sub-screen 128 x 256
    EXPECT_EQ(gKing.subWidth, 128u);
    EXPECT_EQ(gKing.subHeight, 256u);
    EXPECT_TRUE(gKing.sizeValid & 0x10);
}

TEST(KingBackgrounds, LineLatchKeepsScrollPriorityAndWrapPerLine) {
    KingRig rig;
    rig.writeReg(0x13, 0);
    rig.writeReg(0x14, 0x0000);  // BG0
    rig.writeReg(0x14, 0x0040);  // BG1
    rig.writeReg(0x15, 1);
    rig.writeReg(0x2C, 0x6666);
    rig.writeReg(0x2D, 0x0077);
    rig.writeReg(0x10, 0x0011);
    rig.writeReg(0x12, 0x000A);
    rig.writeReg(0x16, 0x0003);
    rig.writeReg(0x30, 5);
    rig.writeReg(0x31, 100);
    rig.writeReg(0x32, 0xFFFF);
    for (uint32_t line = 0; line < 4; ++line) kingLineLatch(gKing, line, 0x3);
    rig.writeReg(0x12, 0x0011);
    kingLineLatch(gKing, 4, 0x1);
    EXPECT_EQ(gKing.lineX[0][2], 5u);
    EXPECT_EQ(gKing.lineY[0][0], 100u);
    // The latched Y is the scroll plus the line, 100 + 3, whereas X is the plain register value.
    EXPECT_EQ(gKing.lineY[0][3], 103u);
    EXPECT_EQ(gKing.lineX[1][1], 0xFFFFu);
    EXPECT_EQ(gKing.linePriority[3], 0x0Au);
    EXPECT_EQ(gKing.linePriority[4], 0x11u);
    EXPECT_EQ(gKing.lineWrap[0], 3u);
    EXPECT_EQ(gKing.lineEnable[0], 0x03u) << "sub-screen registers equal the main plane's: not shown";
    EXPECT_EQ(gKing.lineEnable[4], 0x01u);
    // One sub-screen register now differs from the main plane's, which is enough to show it: bit 4
    // joins BG0's bit 0.
    rig.writeReg(0x22, 0x10);
    kingLineLatch(gKing, 5, 0x1);
    EXPECT_EQ(gKing.lineEnable[5], 0x11u);
    // Without the restart, Y would be counted on from the lines latched before and not begin at
    // 100 again.
    kingFrameEnd(gKing, 1);
    kingLineLatch(gKing, 0, 0x1);
    EXPECT_EQ(gKing.lineY[0][0], 100u) << "the frame end restarts the line counters";
}

TEST(KingBackgrounds, HorizontalWindowFromTheAdjustSettings) {
    KingRig rig;
    struct Case {
        int offset, width;
        uint32_t drawn, skip, shift;
    };
    // A negative offset cuts dots off the left: -8 with width 240 skips 8 and draws 232. When the
    // cut is as wide as the window, as for -10 and 10, nothing is drawn. A positive offset moves
    // the picture right and keeps its width.
    const Case cases[] = {
        {4, 252, 252, 0, 4}, {0, 256, 256, 0, 0}, {-8, 240, 232, 8, 0}, {-10, 10, 0, 10, 0}, {0, 200, 200, 0, 0}};
    for (const Case &c : cases) {
        gKing.adjust5Offset = c.offset;
        gKing.adjust5Width = c.width;
        kingComputeWindow(gKing, 2);
        EXPECT_EQ(gKing.windowWidth, c.drawn) << c.offset << "," << c.width;
        EXPECT_EQ(gKing.windowSkip, c.skip);
        EXPECT_EQ(gKing.windowShift, c.shift);
    }
}

// Takes a half-word index, not a byte offset; KRAM is held low byte first.
uint32_t kramHalf(uint32_t half) { return gKing.kram[half * 2] | (gKing.kram[half * 2 + 1] << 8); }

TEST(KingKram, PortsReadAndWriteWithIncrementAndBank) {
    KingRig rig;
    kingPortWrite16(0x600, 0x0D);
    kingPortWrite32(0x604, 0x80000000u | (2u << 18) | 0x100);  // bank 0x40000, increment 2
    rig.writeReg(0x0E, 0x1111);
    kingPortWrite16(0x606, 0x2222);  // the data port also at 0x606
    EXPECT_EQ(kramHalf(0x40100), 0x1111u);
    EXPECT_EQ(kramHalf(0x40102), 0x2222u);
    // Two half-words at increment 2 moved the address from 0x100 to 0x104. The low half shows the
    // address alone; the 32-bit read below returns bank and increment with it.
    EXPECT_EQ(rig.readReg(0x0D), 0x104u);
    kingPortWrite16(0x600, 0x0D);
    EXPECT_EQ(kingPortRead32(0x604), 0x80000000u | (2u << 18) | 0x104);

    kingPortWrite16(0x600, 0x0C);
    kingPortWrite32(0x604, 0x80000000u | (2u << 18) | 0x100);
    EXPECT_EQ(rig.readReg(0x0E), 0x1111u);
    EXPECT_EQ(rig.readHigh(0x0E), 0x2222u);
    // The two reads have moved the read address on, so it is set again before the same pair is
    // fetched in one 32-bit access.
    kingPortWrite16(0x600, 0x0C);
    kingPortWrite32(0x604, 0x80000000u | (2u << 18) | 0x100);
    kingPortWrite16(0x600, 0x0E);
    EXPECT_EQ(kingPortRead32(0x604), 0x22221111u);

    // Increment 0: a 32-bit write stores only its high half.
    kingPortWrite16(0x600, 0x0D);
    // Bits 18 and up are 0, so the address is still 0x200 after the write.
    kingPortWrite32(0x604, 0x200);
    kingPortWrite16(0x600, 0x0E);
    kingPortWrite32(0x604, 0xBBBBAAAAu);
    EXPECT_EQ(kramHalf(0x200), 0xBBBBu);
    EXPECT_EQ(gKing.writeAddress, 0x200u);
}

// A 32-bit data write: the low half at the write address, the high half one
// increment on, wrapping inside the bank; the quiet path the decoded blocks
// use does the same and takes nothing but data writes.
TEST(KingKram, ThirtyTwoBitDataWritesWrapInTheirBankOnEveryPath) {
    struct Case {
        const char *name;
        u32 reg0D;
        u32 low, high, next;  // half-words written, the write address after
    };
    // Addresses are cut to 18 bits and the bank is added afterwards, so a run cannot leave its
    // bank. In the last case 0x3FE00 + 0x3FF is 0x401FF, cut to 0x1FF, and another 0x3FF gives
    // 0x5FE. The next address is held without the bank.
    const Case cases[] = {
        {"increment 1", (1u << 18) | 0x100, 0x100, 0x101, 0x102},
        {"increment 2, bank 1", 0x80000000u | (2u << 18) | 0x200, 0x40200, 0x40202, 0x204},
        {"high half wraps to the bank's start", 0x80000000u | (1u << 18) | 0x3FFFF, 0x7FFFF, 0x40000, 0x1},
        {"increment 0x3FF wraps", (0x3FFu << 18) | 0x3FE00, 0x3FE00, 0x001FF, 0x005FE},
    };
    for (bool quiet : {false, true}) {
        for (const Case &c : cases) {
            KingRig rig;
            kingPortWrite16(0x600, 0x0D);
            kingPortWrite32(0x604, c.reg0D);
            kingPortWrite16(0x600, 0x0E);
            if (quiet) EXPECT_EQ(kingQuietWrite32(0x604, 0xBEEF1234u), 1) << c.name;
            else kingPortWrite32(0x604, 0xBEEF1234u);
            EXPECT_EQ(kramHalf(c.low), 0x1234u) << c.name << (quiet ? " (quiet)" : "");
            EXPECT_EQ(kramHalf(c.high), 0xBEEFu) << c.name << (quiet ? " (quiet)" : "");
            EXPECT_EQ(gKing.writeAddress, c.next) << c.name << (quiet ? " (quiet)" : "");
        }
    }
    // The quiet paths take the index, the KRAM addresses and data, and leave
    // every other write to the ordinary handlers.
    KingRig rig;
    // The index keeps seven bits, so 0x8D selects 0x0D. A result of 1 means the write was taken.
    EXPECT_EQ(kingQuietWrite16(0x600, 0x8D), 1);
    EXPECT_EQ(gKing.index, 0x0Du);
    EXPECT_EQ(kingQuietWrite32(0x604, (1u << 18) | 0x40), 1);
    // The high half written before stays in force, so the increment is still 1 while the address
    // goes from 0x40 to 0x50.
    EXPECT_EQ(kingQuietWrite16(0x604, 0x50), 1);  // the low half only
    EXPECT_EQ(gKing.writeAddress, 0x50u);
    EXPECT_EQ(gKing.writeIncrement, 1u);
    EXPECT_EQ(kingQuietWrite32(0x600, 0x0E), 1);
    EXPECT_EQ(kingQuietWrite16(0x606, 0x5555), 1);
    EXPECT_EQ(kramHalf(0x50), 0x5555u);
    EXPECT_EQ(kingQuietWrite32(0x606, 0x5555), 0);
    EXPECT_EQ(kingQuietWrite16(0x602, 0x5555), 0);
    // Registers outside the quiet set return 0, and the caller has to pass the write to the
    // ordinary handler.
    for (u32 reg : {0x0Bu, 0x15u, 0x50u}) {
        kingPortWrite16(0x600, reg);
        EXPECT_EQ(kingQuietWrite16(0x604, 1), 0) << reg;
        EXPECT_EQ(kingQuietWrite32(0x604, 1), 0) << reg;
    }
    EXPECT_EQ(gKing.writeAddress, 0x51u);  // only the one data write moved it
}

TEST(KingKram, WriteRunThatWrapsMarksBothEndsOfTheBank) {
    KingRig rig;
    // A copy to compare with: the map holds one counter per granule of 16 half-words, 0x8000 of
    // them for the whole of KRAM.
    std::vector<uint8_t> before(gKing.kramMap, gKing.kramMap + 0x8000);
    kingPortWrite16(0x600, 0x0D);
    kingPortWrite32(0x604, 0x80000000u | (1u << 18) | 0x3FFF8);
    // Eight half-words reach the bank's end and eight more start again at its beginning, so the
    // write address ends at 8 and the value 0x1007 lies in the last half-word.
    for (int i = 0; i < 16; ++i) rig.writeReg(0x0E, 0x1000 + i);
    EXPECT_EQ(gKing.writeAddress, 0x8u);
    EXPECT_EQ(kramHalf(0x40000 + 0x3FFFF), 0x1007u);
    EXPECT_EQ(kramHalf(0x40000), 0x1008u);
    rig.writeReg(0x0D, 0);  // the next run folds this one
    // Half-words 0x7FFF8 and 0x40000, divided by 16, give granules 0x7FFF and 0x4000. No other
    // counter may move, and the cast lets one at 255 wrap to 0.
    for (uint32_t i = 0; i < 0x8000; ++i) {
        const bool touched = i == 0x4000 + 0x3FFF || i == 0x4000;
        ASSERT_EQ(gKing.kramMap[i], uint8_t(before[i] + (touched ? 1 : 0))) << "granule " << i;
    }
    // A changed value at one address marks its granule once.
    kingPortWrite16(0x600, 0x0D);
    kingPortWrite32(0x604, 0x35);
    // With increment 0 both writes hit half-word 0x35, in granule 3, and the second stores the
    // value already there.
    rig.writeReg(0x0E, 0x77);
    rig.writeReg(0x0E, 0x77);
    const uint8_t granule = gKing.kramMap[0x3];
    kingLineLatch(gKing, 0, 0);  // no BG enabled: no fold
    EXPECT_EQ(gKing.kramMap[0x3], granule);
    // Starting a new run by writing the address register folds the old one into the map; until
    // then the counter stays as it was.
    rig.writeReg(0x0D, 0);
    EXPECT_EQ(gKing.kramMap[0x3], uint8_t(granule + 1));
}

TEST(KingKram, DmaOfZeroOrOneByteMovesNothing) {
    for (uint32_t count : {0u, 1u}) {
        KingRig rig;
        rig.sendCommand({0x12, 0, 0, 0, 36, 0});
        ASSERT_TRUE(rig.runUntil(0x64));
        rig.writeReg(0x0A, count);
        rig.writeReg(0x0B, 3);
        // Four lines give a transfer time to show itself; the 36 bytes of the INQUIRY reply must
        // still be waiting and no end interrupt raised.
        for (int i = 0; i < 4; ++i) rig.line();
        EXPECT_EQ(gKing.dataInLeft, 36u) << count;
        EXPECT_FALSE(rig.irq);
    }
}

TEST(KingTransfer, BackgroundTransferIntoKramSignalsItsEnd) {
    KingRig rig;
    CdBackgroundTransfer &t = gKing.transfer;
    t.sectorsLeft = 2;
    t.bytesLeft = 2 * 2048;
    t.kind = 0x82;
    t.kramBase = 0x1000;
    t.address = 0;
    t.nextSector = 33;
    int lines = 0;
    // The bound on the lines ends the loop even if the transfer never finishes.
    while (t.bytesLeft && lines < 1000) {
        rig.line();
        ++lines;
    }
    // 20 bytes move per line, rounded up: 4096 bytes need 205 lines, the last one moving just 16.
    EXPECT_EQ(lines, (2 * 2048 + 19) / 20);
    // The KRAM base counts half-words, so 0x1000 is byte 0x2000. Sector 33 fills the first 2048
    // bytes and sector 34 the rest.
    for (uint32_t i = 0; i < 4096; ++i) ASSERT_EQ(gKing.kram[0x2000 + i], discByte(33 + i / 2048, i % 2048)) << i;
    EXPECT_TRUE(rig.irq);
    EXPECT_TRUE(gKing.status & kKingStatusTransfer);
}

// --- state chunk -------------------------------------------------------------------

struct MemoryIo final : StateIo {
    std::vector<uint8_t> data;
    size_t at = 0;
    bool writing = true;
    int state = 1;
    int move(void *p, size_t n) {
        if (writing) {
            const uint8_t *b = static_cast<const uint8_t *>(p);
            data.insert(data.end(), b, b + n);
            return 1;
        }
        // A short read copies nothing, leaves the position alone and sets the status to -3, which
        // no later move puts back to 1.
        if (at + n > data.size()) {
            state = -3;
            return 0;
        }
        std::memcpy(p, data.data() + at, n);
        at += n;
        return 1;
    }
    // Counts are in elements, so words and halves are scaled to bytes here; the values go in
    // unconverted, in the host's byte order.
    int words(u32 *p, u32 n) override { return move(p, n * 4); }
    int bytes(u8 *p, u32 n) override { return move(p, n); }
    int halves(u8 *p, u32 n) override { return move(p, n * 2); }
    bool saving() const override { return writing; }
    int status() const override { return state; }
};

// The current version goes through the full saver; an older one is written group by group in that
// version's layout, to give the loader old chunks.
std::vector<uint8_t> saved(uint32_t version = kKingStateVersion) {
    MemoryIo io;
    if (version == kKingStateVersion) EXPECT_EQ(kingSaveStateTo(gKing, &io), 1);
    else kingWriteStateGroups(gKing, &io, version);
    return io.data;
}

// Each call reads a copy from its first byte, so the same vector can be loaded again.
int load(const std::vector<uint8_t> &data, uint32_t version, const char *tag = "KING") {
    MemoryIo io;
    io.writing = false;
    io.data = data;
    return kingLoadStateFrom(gKing, &io, tag, version);
}

// The fixed seeds give the same values on every run. A few fields get set values: the negative
// ring sample checks the sign, and 1234 matches the player position the round-trip test uses.
void scramble(uint32_t seed) {
    std::mt19937 r(seed);
    for (uint32_t &reg : gKing.regs) reg = r();
    for (uint32_t i = 0; i < 0x100000; i += 97) gKing.kram[i] = uint8_t(r());
    for (auto &row : gKing.lineX)
        for (uint32_t &v : row) v = r() & 0xFFFF;
    for (uint8_t &b : gKing.dataBuffer) b = uint8_t(r());
    gKing.signals = 0x6C;
    gKing.currentSector = r();
    gKing.cdda.state = CDDA_PAUSED;
    gKing.cdda.positionSector = 1234;
    gKing.adpcm[1].ring[100][1] = -5;
    gKing.adpcm[0].savedOnlyLoadedWord = 7;
    gKing.subWidth = 256;
    gKing.dmaPair = 0xA55A;
}

TEST(KingState, RoundTripsBitIdentically) {
    KingRig rig;
    scramble(1);
    rig.position = 1234;  // the saver asks the player where the audio is
    const std::vector<uint8_t> first = saved();
    // Words of versions 256 to 261, then the byte arrays and KRAM.
    const size_t words = (128 + 3 + 8 + 3 + 8 + 2048 + 4 + 16 + 1 + 2 + 4 + 5 + 2 + 8 + 2 + 8 + 3 + 2 * (16 + 1152)) +
                         (8 + 256 + 2) + (8 + 3 + 2 * 4) + (256 + 8 + 1 + 4) + 1 + 2;
    // 5146 words make 20584 bytes, the byte arrays add 4372 and KRAM 1048576: 1073532 in total. A
    // field added to the chunk has to be added to this sum as well.
    EXPECT_EQ(first.size(), 4 * words + 256 + 4 + 16 + 2048 + 2048 + 0x100000);
    // Other values replace the saved ones, so an equal second save must come from the load.
    scramble(2);
    ASSERT_EQ(load(first, kKingStateVersion), 1);
    EXPECT_EQ(saved(), first);
    EXPECT_EQ(gKing.cdda.positionSector, 1234u) << "paused audio keeps its position";
}

TEST(KingState, OlderVersionsLoadWithDefaults) {
    KingRig rig;
    scramble(3);
    // Version 257 loads must derive the sizes from these masks, one more than each: 256 x 64.
    gKing.bgWidthMask[2] = 255;
    gKing.bgHeightMask[2] = 63;
    gKing.regs[0x16] = 0x5;
    const std::vector<uint8_t> v256 = saved(256);
    const std::vector<uint8_t> v257 = saved(257);
    // Sets the sub-screen width to 256 and the saved-only word to 7, so the zeros expected below
    // are the loader's defaults and not leftovers.
    scramble(4);
    ASSERT_EQ(load(v256, 256), 1);
    EXPECT_EQ(gKing.sizeValid, 15u);
    EXPECT_EQ(gKing.cdda.state, 0u);
    EXPECT_EQ(gKing.cdda.savedOnlyWords[0], 0x10000u);
    // The wrap of each line is absent from version 256, so the last line takes it from register
    // 0x16, set to 5 above.
    EXPECT_EQ(gKing.lineWrap[239], 5u);
    EXPECT_EQ(gKing.subWidth, 0u);
    EXPECT_EQ(gKing.adpcm[0].savedOnlyLoadedWord, 0u);
    EXPECT_EQ(gKing.ddaPosition, gKing.line << 16);
    scramble(5);
    ASSERT_EQ(load(v257, 257), 1);
    EXPECT_EQ(gKing.bgWidth[2], 256u);
    EXPECT_EQ(gKing.bgHeight[2], 64u);
    // 0x106 is one above the highest version the loader knows, 0x105.
    EXPECT_EQ(load(v256, 0x106), 0) << "a newer layout is refused";
}

TEST(KingState, DamagedChunkIsRefusedAndLeavesKingAsItWas) {
    KingRig rig;
    scramble(6);
    std::vector<uint8_t> good = saved();
    scramble(7);
    const std::vector<uint8_t> before = saved();
    // The cuts fall inside the third word, further on among the words, and one byte before the end
    // of KRAM. Even the last must change nothing, so the loader may not alter gKing before the
    // whole chunk has been read.
    for (size_t cut : {size_t(10), size_t(5000), good.size() - 1}) {
        std::vector<uint8_t> damaged(good.begin(), good.begin() + static_cast<long>(cut));
        EXPECT_EQ(load(damaged, kKingStateVersion), 0) << cut;
        EXPECT_EQ(saved(), before) << cut;
    }
    EXPECT_EQ(load(good, kKingStateVersion, "VCE"), 0);
    EXPECT_EQ(saved(), before);
}

// A chunk whose write port points outside KRAM (bank and address are stored
// as plain words) loads with them brought back into KRAM's range, where the
// data port's stores then land.
TEST(KingState, LoadedWritePortIsBroughtIntoKram) {
    KingRig rig;
    gKing.writeBank = 0xFFFFFFFFu;
    gKing.writeAddress = 0xFFFFFFF0u;
    const std::vector<uint8_t> state = saved();
    // Clears the wild values from gKing, so the ones checked next come from the load. Bank
    // 0xFFFFFFFF keeps bit 18, 0x40000, and address 0xFFFFFFF0 its low 18 bits, 0x3FFF0.
    kingReset(gKing, 0);
    ASSERT_EQ(load(state, kKingStateVersion), 1);
    EXPECT_EQ(gKing.writeBank, 0x40000u);
    EXPECT_EQ(gKing.writeAddress, 0x3FFF0u);
    kingPortWrite16(0x600, 0x0E);
    EXPECT_EQ(kingQuietWrite32(0x604, 0xBEEF1234u), 1);
    EXPECT_EQ(kramHalf(0x7FFF0), 0x1234u);
    EXPECT_EQ(kramHalf(0x7FFF1), 0xBEEFu);
}

TEST(KingState, PendingReadIsRestartedOnLoad) {
    KingRig rig;
    rig.sendCommand({0x28, 0, 0, 0, 0x02, 0x00, 0, 0, 4, 0});
    // Saved before the first sector arrived: the flags say a read is pending.
    gKing.readPending = 1;
    // Set by hand so that the chunk describes a read still waiting for sector 0x200, however far
    // the real command has got.
    gKing.currentSector = 0x200;
    gKing.sectorsLeft = 4;
    gKing.signals = 0x00;
    const std::vector<uint8_t> state = saved();
    // Drops the running read, so the sector can only arrive if the load starts it again.
    kingReset(gKing, 0);
    ASSERT_EQ(load(state, kKingStateVersion), 1);
    EXPECT_EQ(gKing.readPending, 1u);
    ASSERT_TRUE(rig.runUntil(0x64));
    for (uint32_t i = 0; i < 2048; ++i) ASSERT_EQ(gKing.dataBuffer[i], discByte(0x200, i)) << i;
}

}  // namespace
