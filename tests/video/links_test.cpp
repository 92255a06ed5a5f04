// The VDCs reach the bus and the interrupt controller through their links: a
// test's own links see the pages and regions each init takes, and each VDC
// raise its own line at vertical blank and clear it when the game reads the
// status.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "chip_rig.h"
#include "machine/bus.h"
#include "video/vdc_links.h"

namespace {

// At namespace scope because the link lambdas capture nothing and could not reach a fixture
// member.
std::vector<std::pair<char, u32>> gLines;  // 'r' raised or 'c' cleared, line

struct VdcLinksTest : ::testing::Test {
    ChipRig rig;
    // Declared after rig, so the copy holds the links as they stand once the rig is built.
    // TearDown puts them back before rig is destroyed.
    VdcLinks saved = gVdcLinks;
    void SetUp() override {
        gLines.clear();
        gVdcLinks.irqRaise = [](u32 line) { gLines.push_back({'r', line}); };
        gVdcLinks.irqClear = [](u32 line) { gLines.push_back({'c', line}); };
    }
    void TearDown() override { gVdcLinks = saved; }
};

TEST_F(VdcLinksTest, EachVdcRaisesAndClearsItsOwnLine) {
    struct Case {
        int which;
        u32 statusPort;
        u32 line;
    } cases[] = {{0, 0x400, 12}, {1, 0x500, 14}};
    for (const Case &c : cases) {
        gLines.clear();
        rig.vdc(c.which, VDC_CR, 0x08);  // vertical-blank interrupt
        vdcFrameStart(gVdcPair.get());
        for (u32 line = 0; line < 263; line++) vdcLineStep(gVdcPair.get(), line);
        ASSERT_FALSE(gLines.empty()) << c.line;
        EXPECT_EQ(gLines.back(), std::make_pair('r', c.line));
        for (const auto &l : gLines) EXPECT_EQ(l.second, c.line) << "the other VDC stays quiet";
        // Emptied again so that the clear caused by the status read must be the one event
        // recorded.
        gLines.clear();
        vdcPortRead16(c.statusPort);
        EXPECT_EQ(gLines, (std::vector<std::pair<char, u32>>{{'c', c.line}}));
        rig.vdc(c.which, VDC_CR, 0);
    }
}

std::vector<std::pair<u32, int>> gAsked;  // address, kind
BusHandlerBlock gBlocks[4];
// A zero-based index into the requests of one init; 99 lies past all four, so nothing is refused.
size_t gRefuse;  // the request the bus refuses

TEST_F(VdcLinksTest, InitTakesItsPagesAndRegionsThroughTheBusLink) {
    const std::vector<std::pair<u32, int>> order = {{0x400, BUS_SLOT_IO_PAGE},
                                                    {0x500, BUS_SLOT_IO_PAGE},
                                                    {0xB4000000, BUS_SLOT_REGION},
                                                    {0xB8000000, BUS_SLOT_REGION}};
    struct Case {
        const char *what;
        size_t refuse;
        int result;
    } cases[] = {{"all granted", 99, 1}, {"the first page refused", 0, 0}, {"the last region refused", 3, 0}};
    gVdcLinks.busSlot = [](BusHandlerBlock **block, u32 address, int kind) {
        const size_t n = gAsked.size();
        gAsked.push_back({address, kind});
        // n was taken before the push, so it is this request's own index, and a refused request is
        // still recorded. The bound keeps a fifth request from running past gBlocks.
        if (n == gRefuse || n >= 4) return 0;
        *block = &gBlocks[n];
        return 1;
    };
    for (const Case &c : cases) {
        gAsked.clear();
        std::memset(gBlocks, 0, sizeof gBlocks);
        gRefuse = c.refuse;
        VdcPair *pair = new VdcPair();
        EXPECT_EQ(vdcPairInit(pair), c.result) << c.what;
        delete pair;
        // Init must stop at the first refusal, with the refused request counted: refuse 0 expects
        // 1 request, refuse 3 expects 4, and 99 the full order.
        const size_t asked = c.refuse < order.size() ? c.refuse + 1 : order.size();
        const std::vector<std::pair<u32, int>> expected(order.begin(), order.begin() + asked);
        EXPECT_EQ(gAsked, expected) << c.what;
        if (!c.result) continue;
        // Blocks are handed out in request order: 0 and 1 are the I/O pages, which share handlers,
        // 2 and 3 the regions, which each have their own.
        for (int page = 0; page < 2; ++page) {
            EXPECT_EQ(gBlocks[page].read16, vdcPortRead16) << page;
            EXPECT_EQ(gBlocks[page].write16, vdcPortWrite16) << page;
            EXPECT_EQ(gBlocks[page].write32, vdcPortWrite32) << page;
        }
        EXPECT_EQ(gBlocks[2].read16, vdcRegionARead16);
        EXPECT_EQ(gBlocks[2].write16, vdcRegionAWrite16);
        EXPECT_EQ(gBlocks[3].read16, vdcRegionBRead16);
        EXPECT_EQ(gBlocks[3].write16, vdcRegionBWrite16);
    }
}

}  // namespace
