// Background scenes drawn through a recording sink, checked by hand.
#include <gtest/gtest.h>

#include <sstream>

#include "support/king_rig.h"

namespace {

// Turns each sink call into a line of text, in order, so a test fails on a missing, extra or
// reordered call as well as on a wrong number.
struct Recorder final : KingBgSink {
    std::vector<std::string> ops;
    void enable(u32 c) override { ops.push_back("enable " + std::to_string(c)); }
    void disable(u32 c) override { ops.push_back("disable " + std::to_string(c)); }
    void setTest(u32 op, u32 value, u32 mask) override {
        ops.push_back("test " + std::to_string(op) + " " + std::to_string(value) + " " + std::to_string(mask));
    }
    // uv holds left, top, right and bottom, with the last two exclusive. The colour record is not
    // recorded, so these tests say nothing about it.
    void quad(u32 cache, int x, int y, int w, int h, const int *uv, const ColourRecord *) override {
        std::ostringstream s;
        s << "quad " << cache << " at " << x << "," << y << " " << w << "x" << h << " from " << uv[0] << "," << uv[1]
          << "-" << uv[2] << "," << uv[3];
        ops.push_back(s.str());
    }
};

struct Scene {
    KingRig &rig;
    explicit Scene(KingRig &r, std::initializer_list<uint32_t> fetchWords) : rig(r) {
        rig.writeReg(0x13, 0);
        for (uint32_t w : fetchWords) rig.writeReg(0x14, w);
        rig.writeReg(0x15, 1);
    }
    // Latches every raster line 21..260 as the colour encoder does, calling `between` first.
    template <typename F>
    void latchFrame(uint32_t vceEnable, F between) {
        // The frame is ended before its lines are latched. `between` runs ahead of the latch, so a
        // register written at line n already counts for line n.
        kingFrameEnd(gKing, 1);
        for (uint32_t line = 0; line < 240; ++line) {
            between(line);
            kingLineLatch(gKing, line, vceEnable);
        }
    }
    void latchFrame(uint32_t vceEnable) {
        latchFrame(vceEnable, [](uint32_t) {});
    }
};

TEST(KingBgDraw, TilePlaneWithScrollIsOneQuadClippedToThePlane) {
    KingRig rig;
    Scene scene(rig, {0x0000});
    rig.writeReg(0x2C, 0x0088);  // 256 x 256
    rig.writeReg(0x10, 0x0001);  // 4-bit tiles
    rig.writeReg(0x12, 0x0001);
    rig.writeReg(0x30, 10);
    rig.writeReg(0x31, 20);
    scene.latchFrame(0x1);
    Recorder r;
    // X starts at 10 + 4 = 14, and 252 columns would reach 266, so the plane's edge at 256 leaves
    // 242. At scale 2 that is 484 wide, while the height stays at 224 lines.
    kingRenderBgsTo(gKing, &r, 0, 8, 2, 0xF);  // bg_adjust 4, 252: shift 4, 252 columns
    // Visible line 0 is latched line 8: Y = 20 + 8. Plane columns 14..255 exist, 256..265 do not.
    EXPECT_EQ(r.ops, (std::vector<std::string>{"disable 0", "enable 2", "test 3 4 7",
                                               "quad 1 at 0,8 484x224 from 14,28-256,252", "disable 2", "enable 0"}));
}

TEST(KingBgDraw, WrapBitRepeatsThePlaneAndScrollChangesSplitQuads) {
    KingRig rig;
    Scene scene(rig, {0x0000});
    rig.writeReg(0x2C, 0x0077);  // 128 x 128
    rig.writeReg(0x10, 0x0001);
    rig.writeReg(0x12, 0x0001);
    rig.writeReg(0x16, 0x0001);
    scene.latchFrame(0x1, [&](uint32_t line) {
        if (line == 108) rig.writeReg(0x30, 300);
    });
    Recorder r;
    // An offset of 0 and a width of 256 take the shift out of the sums, so window column and plane
    // column differ by the scroll alone.
    gKing.adjust5Offset = 0;
    gKing.adjust5Width = 256;
    kingRenderBgsTo(gKing, &r, 0, 0, 1, 0x1);
    // Lines 0..99 from (0, 8); from visible line 100 X is 300 & 127 = 44 and Y continues.
    EXPECT_EQ(r.ops,
              (std::vector<std::string>{"disable 0", "enable 2", "test 3 4 7", "quad 1 at 0,0 256x100 from 0,8-256,108",
                                        "quad 1 at 0,100 256x124 from 44,108-300,232", "disable 2", "enable 0"}));
}

TEST(KingBgDraw, PrioritiesRankTheBgsForTheMarkTest) {
    struct Case {
        const char *name;
        uint32_t priorities;
        std::vector<std::string> expected;
    };
    const std::string bg0 = "quad 1 at 0,0 256x224 from 0,8-256,232", bg1 = "quad 2 at 0,0 256x224 from 0,8-256,232";
    // BG0's priority is in the low three bits and BG1's in the next three. The highest is drawn
    // first with test value 4 and the next with 3: in the first case BG1 has 2 against 1 and
    // leads.
    const Case cases[] = {
        {"BG1 over BG0", 0x0001 | (2u << 3), {"test 3 4 7", bg1, "test 3 3 7", bg0}},
        {"BG0 over BG1", 0x0007 | (2u << 3), {"test 3 4 7", bg0, "test 3 3 7", bg1}},
        {"equal priorities: the higher-numbered BG only", 0x0003 | (3u << 3), {"test 3 4 7", bg1}},
        {"priority 0 hides a BG", 0x0005, {"test 3 4 7", bg0}},
    };
    for (const Case &c : cases) {
        // Each case has a rig of its own, so no register or latched line carries over from the
        // case before.
        KingRig rig;
        Scene scene(rig, {0x0000, 0x0040});
        rig.writeReg(0x2C, 0x0088);
        rig.writeReg(0x2D, 0x0088);
        rig.writeReg(0x10, 0x0031);  // BG0 4-bit tiles, BG1 8-bit bitmap
        rig.writeReg(0x12, c.priorities);
        rig.writeReg(0x16, 0x0003);
        scene.latchFrame(0x3);
        gKing.adjust5Offset = 0;
        gKing.adjust5Width = 256;
        Recorder all;
        kingRenderBgsTo(gKing, &all, 0, 0, 1, 0x3);
        // The first two and last two calls are the same enable and disable frame in every case, so
        // only the tests and quads between them are compared.
        EXPECT_EQ(std::vector<std::string>(all.ops.begin() + 2, all.ops.end() - 2), c.expected) << c.name;
    }
    // One layer for the compositor: only that BG, with test operation 4 and its rank's value.
    KingRig rig;
    Scene scene(rig, {0x0000, 0x0040});
    rig.writeReg(0x2C, 0x0088);
    rig.writeReg(0x2D, 0x0088);
    rig.writeReg(0x10, 0x0031);
    rig.writeReg(0x12, 0x0001 | (2u << 3));
    rig.writeReg(0x16, 0x0003);
    scene.latchFrame(0x3);
    gKing.adjust5Offset = 0;
    gKing.adjust5Width = 256;
    kingComputeWindow(gKing, 1);
    Recorder layer;
    // BG0 ranks second here, so its value is still 3 although BG1 is not drawn. State 0 is left
    // alone, unlike in kingRenderBgsTo, which turns it off and on again around its quads.
    kingRenderBgLayerTo(gKing, &layer, 0, 0, 1, 0, 224, nullptr, 0, 0x3);
    EXPECT_EQ(layer.ops, (std::vector<std::string>{"enable 2", "test 4 3 7", bg0, "disable 2"}));
}

TEST(KingBgDraw, PriorityRunsAndLinesWithoutTheBg) {
    KingRig rig;
    Scene scene(rig, {0x0000});
    rig.writeReg(0x2C, 0x0088);
    rig.writeReg(0x10, 0x0001);
    rig.writeReg(0x12, 0x0001);
    rig.writeReg(0x16, 0x0001);
    scene.latchFrame(0x1, [&](uint32_t line) {
        if (line == 58) rig.writeReg(0x12, 0x0002);
    });
    for (uint32_t v = 150; v < 160; ++v) gKing.lineEnable[v + 8] = 0;
    Recorder r;
    gKing.adjust5Offset = 0;
    gKing.adjust5Width = 256;
    kingRenderBgsTo(gKing, &r, 0, 0, 1, 0x1);
    EXPECT_EQ(r.ops,
              (std::vector<std::string>{"disable 0", "enable 2", "test 3 4 7", "quad 1 at 0,0 256x50 from 0,8-256,58",
                                        "test 3 4 7", "quad 1 at 0,50 256x100 from 0,58-256,158",
                                        "quad 1 at 0,160 256x64 from 0,168-256,232", "disable 2", "enable 0"}));
}

TEST(KingBgDraw, SubScreenFillsAroundTheMainPlane) {
    KingRig rig;
    Scene scene(rig, {0x0000});
    rig.writeReg(0x2C, 0x8866);  // main 64 x 64, sub-screen 256 x 256
    rig.writeReg(0x22, 0x10);
    rig.writeReg(0x10, 0x0001);
    rig.writeReg(0x12, 0x0001);
    rig.writeReg(0x30, 0xFFF0);      // X = -16
    rig.writeReg(0x31, 0xFFF8 - 8);  // Y of visible line 0 = -8
    scene.latchFrame(0x1);
    Recorder r;
    gKing.adjust5Offset = 0;
    gKing.adjust5Width = 256;
    // The sub-screen comes from cache 0 in two pieces that do not overlap the main plane: the full
    // 240 columns below it, 224 - 72 = 152 lines high, and beside it 256 - 80 = 176 columns over
    // the same 64 lines.
    kingRenderBgsTo(gKing, &r, 0, 0, 1, 0x1);
    // Main plane at window (16, 8) 64 x 64. Above it and to its left lie rows and columns outside the
    // sub-screen too; below and to the right the sub-screen fills in.
    EXPECT_EQ(r.ops,
              (std::vector<std::string>{"disable 0", "enable 2", "test 3 4 7", "quad 1 at 16,8 64x64 from 0,0-64,64",
                                        "quad 0 at 16,72 240x152 from 0,64-240,216",
                                        "quad 0 at 80,8 176x64 from 64,0-240,64", "disable 2", "enable 0"}));
}

}  // namespace
