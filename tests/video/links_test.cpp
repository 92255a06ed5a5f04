// The VDCs reach the interrupt controller through their links: a test's own
// links see each VDC raise its own line at vertical blank and clear it when
// the game reads the status.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "chip_rig.h"
#include "video/vdc_links.h"

namespace {

std::vector<std::pair<char, u32>> gLines;  // 'r' raised or 'c' cleared, line

struct VdcLinksTest : ::testing::Test {
    ChipRig rig;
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
        gLines.clear();
        vdcPortRead16(c.statusPort);
        EXPECT_EQ(gLines, (std::vector<std::pair<char, u32>>{{'c', c.line}}));
        rig.vdc(c.which, VDC_CR, 0);
    }
}

}  // namespace
