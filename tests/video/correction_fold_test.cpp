// The colour correction folded into the converted colours must give the
// frames of the frame pass that applies it over every pixel: while the frames
// stay blend-free, when a blend starts before the picture (the palettes are
// converted again) or during it (the frame is drawn again), and when the
// setting changes during a picture.
#include <gtest/gtest.h>

#include "config/config_store.h"
#include "core/speed_paths.h"
#include "video_rig.h"

namespace {

std::vector<u16> planarTile(u8 p0, u8 p1) {
    std::vector<u16> words(16, 0);
    for (int r = 0; r < 8; r++) words[r] = static_cast<u16>(p0 | p1 << 8);
    return words;
}

std::vector<u16> kingTile(u16 left, u16 right) {
    std::vector<u16> words;
    for (int r = 0; r < 8; r++) {
        words.push_back(left);
        words.push_back(right);
    }
    return words;
}

struct Played {
    std::vector<std::vector<u32>> frames;
    std::vector<u32> foldedBeforeShow, foldedAfterShow;
};

constexpr int kFrames = 38;

// VDC background of stripes with transparent dots, two sprites, KING's BG0 of
// 4-bit tiles with a transparent column, a blend or a palette change now and then.
Played play(bool fold) {
    VideoRig rig(36);
    gSpeedPaths.foldCorrection = fold;
    rig.vdc(0, VDC_MWR, 0);
    rig.vdc(0, VDC_CR, 0xC0);
    rig.vram(0, 0x100 * 16, planarTile(0xF0, 0x3C));
    rig.vramFill(0, 0, 32 * 32, 0x100);
    std::vector<u16> cell(64, 0);
    for (int r = 0; r < 16; r++) cell[r] = 0xFF0F;
    rig.vram(0, 0x200 * 64, cell);
    rig.sprite(0, 0, 72, 92, 0x200, 0x80);
    rig.sprite(0, 1, 120, 150, 0x200, 0x01);
    rig.palette(1, 0x80F8);
    rig.palette(2, 0x40C3);
    rig.palette(3, grey(230));
    rig.vce(VCE_VDC_PALETTES, 0x8000);
    rig.palette(0x101, 0xC05A);
    rig.palette(0x111, grey(90));
    rig.king(0x13, 0);
    rig.king(0x14, 0x0018);
    rig.king(0x14, 0x0040);
    rig.king(0x15, 1);
    rig.king(0x2C, 0x0088);
    rig.king(0x20, 0);
    rig.king(0x21, 1);
    rig.kram(0, std::vector<u16>(32 * 32, 0x0000));
    rig.kram(0x400, kingTile(0x1230, 0x0300));
    rig.vce(VCE_BG01_PALETTES, 0x2010);
    rig.palette(0x21, grey(64));
    rig.palette(0x22, 0x6A3C);
    rig.palette(0x23, grey(250));
    rig.king(0x10, 0x000A);
    rig.king(0x12, 0x0001);
    rig.vce(VCE_PRIORITY_0, 0x0121);
    rig.vce(VCE_CONTROL, 0x0700);
    rig.vce(VCE_COEFFICIENT_0, 0x0400);
    rig.vce(VCE_COEFFICIENT_0 + 1, 0x0400);
    rig.vce(VCE_FIXED_COLOUR, 0xFF88);

    Played run;
    for (int f = 0; f < kFrames; ++f) {
        rig.runFrame([&](u32 line) {
            if (line == 0 && f == 5) rig.palette(2, 0x9A17);
            if (line == 0 && f == 12) rig.vce(VCE_CELLOPHANE, 0xC000);  // an overlay before the picture
            if (line == 0 && f == 13) rig.vce(VCE_CELLOPHANE, 0);
            if (line == 120 && f == 24) rig.vce(VCE_CELLOPHANE, 0x8001);  // a layer blend during it
            if (line == 0 && f == 25) rig.vce(VCE_CELLOPHANE, 0);
            if (line == 150 && f == 34) gConfigStore->color_correction.value = 64;
            if (line == 60 && f == 36) rig.palette(0x23, grey(10));
        });
        run.foldedBeforeShow.push_back(gVce.correctionFolded);
        rig.show();
        run.foldedAfterShow.push_back(gVce.correctionFolded);
        run.frames.push_back(rig.framePixels());
    }
    gSpeedPaths = SpeedPaths{};
    return run;
}

TEST(CorrectionFold, FramesMatchTheFramePass) {
    const Played plain = play(false);
    const Played folded = play(true);
    ASSERT_EQ(folded.frames.size(), plain.frames.size());
    for (size_t f = 0; f < plain.frames.size(); ++f) {
        EXPECT_EQ(plain.foldedBeforeShow[f], 0u);
        ASSERT_TRUE(folded.frames[f] == plain.frames[f]) << "frame " << f;
    }
    // The paths the frames went through: folded after eight blend-free frames,
    // the palettes unfolded for the overlay, a frame drawn again for the blend
    // that began during it, and the new setting folded in the end.
    EXPECT_EQ(folded.foldedBeforeShow[7], 0u);
    EXPECT_EQ(folded.foldedBeforeShow[10], 36u);
    EXPECT_EQ(folded.foldedBeforeShow[12], 0u);
    EXPECT_EQ(folded.foldedBeforeShow[24], 36u);
    EXPECT_EQ(folded.foldedAfterShow[24], 0u);
    EXPECT_EQ(folded.foldedBeforeShow[34], 36u);
    EXPECT_EQ(folded.foldedAfterShow[34], 0u);
    EXPECT_EQ(folded.foldedBeforeShow[35], 64u);
    // The scene really shows its layers: corrected grey 250 of KING, the clear colour's 36.
    EXPECT_NE(plain.frames[10], plain.frames[12]);
}

}  // namespace
