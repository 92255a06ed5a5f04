// Frame composition as render commands: bands, runs of lines, fills.
#include <vector>

#include <gtest/gtest.h>

#include "chip_rig.h"
#include "config/config_store.h"

namespace {

std::vector<DrawCommand> gCommands;

struct Compose : ::testing::Test {
    ChipRig rig;
    void SetUp() override {
        gCommands.clear();
        rig.host.inner.hostSubmitDrawList = [](const DrawCommand *first, const DrawCommand *end) {
            for (const DrawCommand *c = first; c <= end; c++) gCommands.push_back(*c);
        };
    }
    int count(u32 code) {
        int n = 0;
        for (const DrawCommand &c : gCommands) n += c.code == code;
        return n;
    }
    void compose() {
        gCommands.clear();
        vceRenderFrame(&gVce, 0, 0, 256, 224, 256);
        gDrawList->setTarget(nullptr);
    }
    void background() {
        rig.vdc(0, VDC_CR, 0x80);
        rig.vram(0, 0x1000, std::vector<u16>(16, 0x00FF));  // tile 0x100
        rig.vdc(0, VDC_MAWR, 0);
        vdcPortWrite16(0x400, VDC_VWR);
        for (int k = 0; k < 1024; k++) vdcPortWrite16(0x404, 0x100);
    }
};

TEST_F(Compose, NoLayersDrawOnlyTheFills) {
    rig.runFrame();
    compose();
    EXPECT_EQ(count(DL_FILL_RECT), 0);
    EXPECT_EQ(count(DL_QUAD), 0);
    gConfigStore->color_correction.value = 36;
    compose();
    EXPECT_EQ(count(DL_FILL_RECT), 1);
    ASSERT_GE(count(DL_COLOUR), 1);
    rig.vce(VCE_CELLOPHANE, 0x8000);  // mode 2 adds the fixed-colour fill first
    compose();
    EXPECT_EQ(count(DL_FILL_RECT), 2);
}

TEST_F(Compose, LinesMergeIntoQuadsWhileTheScrollRunsOn) {
    background();
    rig.vce(VCE_CONTROL, 0x0100);
    struct Case {
        const char *name;
        std::function<void(u32)> beforeLine;
        int quads;  // per pass (marks, colours)
    } cases[] = {
        {"static", nullptr, 1},
        {"y every line", [&](u32) { rig.vdc(0, VDC_BYR, 0); }, 224},
        // Two runs; the second reaches past the 256-dot map and is split at its edge.
        {"x split", [&](u32 line) { rig.vdc(0, VDC_BXR, line >= 100 ? 8 : 0); }, 3},
    };
    for (const Case &c : cases) {
        rig.vdc(0, VDC_BXR, 0);
        rig.runFrame(c.beforeLine);
        compose();
        EXPECT_EQ(count(DL_QUAD), 2 * c.quads) << c.name;
    }
}

TEST_F(Compose, BandsFollowControlAndPriorityWords) {
    background();
    rig.vce(VCE_CONTROL, 0x0100);
    rig.runFrame([&](u32 line) {
        // Lines 29 to 99 shown, 100 to 149 off, then on again with another priority word.
        if (line == 100) rig.vce(VCE_CONTROL, 0);
        if (line == 150) {
            rig.vce(VCE_CONTROL, 0x0100);
            rig.vce(VCE_PRIORITY_0, 0x0005);
        }
    });
    compose();
    // Marks: two runs (the off lines end the first); colours: one quad per band shown.
    EXPECT_EQ(count(DL_QUAD), 2 + 2);
    int tests = 0;
    for (const DrawCommand &c : gCommands)
        if (c.code == DL_TEST && c.word[0] == TEST_EQUAL && c.word[1] == 0x10 && c.word[2] == 0xD0) tests++;
    EXPECT_EQ(tests, 2);
}

}  // namespace
