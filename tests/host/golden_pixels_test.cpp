// Small scenes executed by the software renderer; every expected pixel is
// worked out by hand from the rules in host/render/RULES.md.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <string>
#include <thread>

#include "render/render_host.h"
#include "render/render_worker.h"

using namespace rendertest;

namespace {

// Colour words: bytes R, G, B, A from the low end.
constexpr u32 rgba(u32 r, u32 g, u32 b, u32 a) { return r | g << 8 | b << 16 | a << 24; }

const u32 kBlack = rgba(0, 0, 0, 255);
const u32 kWhite = rgba(255, 255, 255, 255);
const u32 TA = rgba(10, 0, 0, 255), TB = rgba(20, 0, 0, 255), TC = rgba(30, 0, 0, 255), TD = rgba(40, 0, 0, 255);

struct Check {
    int x, y;
    u32 colour;
    int mark;  // -1: not checked
};

struct Scene {
    const char *name;
    u32 background;
    std::vector<u32> texture;  // 4 x 1 RGBA texels when not empty
    std::function<std::vector<DrawCommand>(u32 texture)> commands;
    std::vector<Check> checks;
};

DrawCommand colour(u32 c) { return cmd(13, {c}); }
DrawCommand blend(int m) { return cmd(6, {m}); }
DrawCommand level(int l) { return cmd(12, {l}); }
DrawCommand fill(i64 l, i64 t, i64 r, i64 b) { return cmd(16, {l, t, r, b}); }
DrawCommand lineCmd(i64 x0, i64 y0, i64 x1, i64 y1) { return cmd(14, {x0, y0, x1, y1}); }
DrawCommand quad(i64 l, i64 t, i64 r, i64 b, i64 s0, i64 t0, i64 s1, i64 t1) {
    return cmd(17, {l, t, r, b, s0, t0, s1, t1});
}
DrawCommand test(int op, int ref, int mask) { return cmd(8, {op, ref, mask}); }
DrawCommand enable(int cap) { return cmd(2, {cap | 1}); }
DrawCommand disable(int cap) { return cmd(2, {cap}); }
DrawCommand bind(u32 t) { return cmd(5, {2, t}); }
DrawCommand texturing(bool on) { return cmd(5, {on ? 1 : 0}); }

std::vector<DrawCommand> list(std::initializer_list<DrawCommand> l) { return l; }

// The last presented screen, and a surface's pixels and marks (empty when
// there are none).
std::vector<u32> presentedPixels() {
    int w = 0, h = 0;
    const u32 *p = hostRenderPresented(&w, &h);
    return p ? std::vector<u32>(p, p + w * h) : std::vector<u32>{};
}
std::vector<u32> surfacePixels(u32 surface) {
    const u32 *p = nullptr;
    int w = 0, h = 0;
    return hostRenderPixels(surface, &p, &w, &h) ? std::vector<u32>(p, p + w * h) : std::vector<u32>{};
}
std::vector<u8> surfaceMarks(u32 surface) {
    int w = 0, h = 0;
    const u8 *m = hostRenderMarks(surface, &w, &h);
    return m ? std::vector<u8>(m, m + w * h) : std::vector<u8>{};
}

// A surface (or render target) of colour words, holding the texels given.
u32 makeSurface(int w, int h, const std::vector<u32> &texels, bool target = false) {
    u32 s = 0;
    EXPECT_TRUE(target ? hostCreateRenderTarget(&s, w, h, 10) : hostCreateSurface(&s, w, h, 10));
    if (!texels.empty()) hostWriteSurfacePixels(s, 0, 0, w, h, texels.data());
    return s;
}

// Runs a scene in a fresh renderer with the shortcuts off (0), then on (1),
// the worker as given; the shortcuts are on again afterwards.
void bothWays(bool worker, const std::function<void(int fast)> &scene) {
    for (int fast = 0; fast < 2; ++fast) {
        RenderHost host;
        hostRenderSetWorker(worker && fast);
        hostRenderSetClearDrawnOnly(fast);
        scene(fast);
        hostRenderSetClearDrawnOnly(1);
        hostRenderSetWorker(1);
    }
}

const Scene kScenes[] = {
    {"opaque fill, right and bottom exclusive", kBlack, {},
     [](u32) { return list({blend(0), colour(rgba(0x11, 0x22, 0x33, 255)), fill(1, 1, 3, 3)}); },
     {{1, 1, rgba(0x11, 0x22, 0x33, 255), 0}, {2, 2, rgba(0x11, 0x22, 0x33, 255), 0}, {3, 2, kBlack, 0},
      {2, 3, kBlack, 0}, {0, 0, kBlack, 0}}},
    {"replace writes the source alpha", kBlack, {},
     [](u32) { return list({blend(0), colour(rgba(1, 2, 3, 128)), fill(0, 0, 1, 1)}); },
     {{0, 0, rgba(1, 2, 3, 128), -1}}},
    // r = round((0 * 128 + 200 * 127) / 255) = 100, g = round(100 * 127 / 255) = 50,
    // b = round(255 * 128 / 255) = 128, a = 128 + round(255 * 127 / 255) = 255
    {"alpha blending", rgba(200, 100, 0, 255), {},
     [](u32) { return list({blend(2), colour(rgba(0, 0, 255, 128)), fill(0, 0, 4, 4)}); },
     {{0, 0, rgba(100, 50, 128, 255), -1}, {3, 3, rgba(100, 50, 128, 255), -1}}},
    // r = 10 + round(200 * 128 / 255) = 110, g = 20 + round(100 * 128 / 255) = 70, alpha kept
    {"colour record blend", rgba(200, 100, 0, 255), {},
     [](u32) { return list({blend(3), colour(rgba(10, 20, 30, 128)), fill(0, 0, 4, 4)}); },
     {{1, 1, rgba(110, 70, 30, 255), -1}}},
    {"colour record saturates", rgba(200, 100, 0, 255), {},
     [](u32) { return list({blend(3), colour(rgba(250, 0, 0, 255)), fill(0, 0, 4, 4)}); },
     {{1, 1, rgba(255, 100, 0, 255), -1}}},
    {"colour record of opacity 0 and alpha 255 keeps the target", rgba(200, 100, 7, 255), {},
     [](u32) { return list({blend(3), colour(rgba(0, 0, 0, 255)), fill(0, 0, 4, 4)}); },
     {{2, 2, rgba(200, 100, 7, 255), -1}}},
    // r = (255 * 128 + 0 * 128) >> 8 = 127; alpha (255 * 128 + 255 * 128) >> 8 = 255
    {"level 128 in replace mode fades", kBlack, {},
     [](u32) { return list({blend(0), level(128), colour(rgba(255, 0, 0, 255)), fill(0, 0, 4, 4)}); },
     {{0, 0, rgba(127, 0, 0, 255), -1}}},
    // r = (255 * 64) >> 8 = 63, b = (200 * 192) >> 8 = 150
    {"level 64 in alpha mode", rgba(0, 0, 200, 255), {},
     [](u32) { return list({blend(2), level(64), colour(rgba(255, 0, 0, 255)), fill(0, 0, 4, 4)}); },
     {{0, 0, rgba(63, 0, 150, 255), -1}}},
    // mode result (150, 60, 70); r = (150 * 128 + 50 * 128) >> 8 = 100
    {"level 128 in colour record mode", rgba(50, 60, 70, 255), {},
     [](u32) { return list({blend(3), level(128), colour(rgba(100, 0, 0, 255)), fill(0, 0, 4, 4)}); },
     {{0, 0, rgba(100, 60, 70, 255), -1}}},
    {"level 0 changes no colour but still marks", kBlack, {},
     [](u32) { return list({level(0), enable(2), test(2, 16, 16), colour(kWhite), fill(0, 0, 2, 2)}); },
     {{0, 0, kBlack, 16}, {2, 2, kBlack, 0}}},
    {"level above 256 counts as 256", kBlack, {},
     [](u32) { return list({level(1000), colour(kWhite), fill(0, 0, 1, 1)}); },
     {{0, 0, kWhite, -1}}},
    {"alpha 0 is not drawn in any mode", rgba(5, 6, 7, 255), {},
     [](u32) {
         return list({enable(2), test(2, 16, 16), colour(rgba(255, 255, 255, 0)), blend(0), fill(0, 0, 1, 1),
                      blend(2), fill(1, 0, 2, 1), blend(3), fill(2, 0, 3, 1)});
     },
     {{0, 0, rgba(5, 6, 7, 255), 0}, {1, 0, rgba(5, 6, 7, 255), 0}, {2, 0, rgba(5, 6, 7, 255), 0}}},
    {"a plain replace fill of alpha 0 leaves the target", rgba(5, 6, 7, 255), {},
     [](u32) { return list({blend(0), colour(rgba(200, 100, 50, 0)), fill(0, 0, 2, 1)}); },
     {{0, 0, rgba(5, 6, 7, 255), -1}, {1, 0, rgba(5, 6, 7, 255), -1}}},
    {"marks set with colour writes off, then tested", kBlack, {},
     [](u32) {
         return list({disable(0), enable(2), test(2, 16, 16), colour(kWhite), fill(0, 0, 2, 2), enable(0),
                      test(4, 16, 16), colour(rgba(9, 9, 9, 255)), fill(0, 0, 4, 4), disable(2)});
     },
     {{0, 0, rgba(9, 9, 9, 255), 16}, {1, 1, rgba(9, 9, 9, 255), 16}, {2, 0, kBlack, 0}, {0, 2, kBlack, 0}}},
    {"set keeps the bits outside its mask", kBlack, {},
     [](u32) {
         return list({disable(0), enable(2), test(2, 0x43, 0xFF), fill(0, 0, 4, 4), test(2, 0x10, 0x30),
                      fill(0, 0, 2, 1)});
     },
     {{0, 0, kBlack, 0x53}, {3, 0, kBlack, 0x43}}},
    // background 16 on row 0; claims (3, 32, 48): 16 & 48 = 16 < 32 -> 32; second claim finds 32, not < 32
    {"claim: the first primitive keeps the pixel", kBlack, {},
     [](u32) {
         return list({disable(0), enable(2), test(2, 16, 16), fill(0, 0, 4, 1), test(3, 32, 48), fill(1, 0, 3, 1),
                      test(3, 32, 48), fill(2, 0, 4, 2), test(3, 32, 32), fill(0, 0, 1, 1)});
     },
     {{0, 0, kBlack, 48}, {1, 0, kBlack, 32}, {2, 0, kBlack, 32}, {3, 0, kBlack, 32}, {3, 1, kBlack, 32}, {1, 1, kBlack, 0}}},
    {"claim draws colour only where it claims", kBlack, {},
     [](u32) {
         return list({enable(2), test(2, 2, 7), colour(rgba(9, 9, 9, 255)), fill(0, 0, 1, 1), test(3, 1, 7),
                      colour(kWhite), fill(0, 0, 2, 1)});
     },
     {{0, 0, rgba(9, 9, 9, 255), 2}, {1, 0, kWhite, 1}}},
    {"mark test off draws everywhere", kBlack, {},
     [](u32) { return list({enable(2), test(2, 16, 16), fill(0, 0, 1, 1), disable(2), test(4, 99, 255), colour(kWhite), fill(0, 0, 2, 1)}); },
     {{0, 0, kWhite, 16}, {1, 0, kWhite, 0}}},
    {"colour writes off and no test change nothing", rgba(1, 2, 3, 255), {},
     [](u32) { return list({disable(0), colour(kWhite), fill(0, 0, 4, 4), enable(0)}); },
     {{1, 1, rgba(1, 2, 3, 255), 0}}},
    // r = round(200 * 128 / 255) = 100, g = round(100 * 255 / 255) = 100, b = 0
    {"texels are modulated by the colour", kBlack, {rgba(200, 100, 50, 255), TB, TC, TD},
     [](u32 t) { return list({bind(t), texturing(true), colour(rgba(128, 255, 0, 255)), quad(0, 0, 1, 1, 0, 0, 1, 1)}); },
     {{0, 0, rgba(100, 100, 0, 255), -1}}},
    {"alpha-0 texels change neither colour nor mark", rgba(5, 5, 5, 255), {rgba(99, 99, 99, 0), TB, TC, TD},
     [](u32 t) { return list({enable(2), test(2, 16, 16), bind(t), texturing(true), colour(kWhite), quad(0, 0, 2, 1, 0, 0, 2, 1)}); },
     {{0, 0, rgba(5, 5, 5, 255), 0}, {1, 0, TB, 16}}},
    // source (255, 0, 0, 128): blend gives red 128, alpha 255; level 128 halves the step: 64
    {"translucent texel, alpha blend and level", kBlack, {rgba(255, 255, 255, 128), TB, TC, TD},
     [](u32 t) { return list({blend(2), level(128), bind(t), texturing(true), colour(rgba(255, 0, 0, 255)), quad(0, 0, 1, 1, 0, 0, 1, 1)}); },
     {{0, 0, rgba(64, 0, 0, 255), -1}}},
    // texel alpha 0 times the record's alpha is 0: dropped, although mode 3 reads alpha as "keep"
    {"alpha-0 texels are dropped in colour record mode too", rgba(50, 60, 70, 255), {rgba(9, 9, 9, 0), rgba(10, 0, 0, 255), TC, TD},
     [](u32 t) { return list({blend(3), bind(t), texturing(true), colour(rgba(255, 255, 255, 128)), quad(0, 0, 2, 1, 0, 0, 2, 1)}); },
     // pixel 1: 10 + round(50 * 128 / 255) = 35, round(60 * 128 / 255) = 30, round(70 * 128 / 255) = 35
     {{0, 0, rgba(50, 60, 70, 255), -1}, {1, 0, rgba(35, 30, 35, 255), -1}}},
    {"a plain copy skips alpha-0 texels", rgba(5, 5, 5, 255), {rgba(99, 99, 99, 0), TB, rgba(1, 1, 1, 1), TD},
     [](u32 t) { return list({blend(0), bind(t), texturing(true), colour(kWhite), quad(0, 0, 4, 1, 0, 0, 4, 1), quad(0, 1, 4, 2, 0, 0, 2, 1)}); },
     {{0, 0, rgba(5, 5, 5, 255), -1}, {1, 0, TB, -1}, {2, 0, rgba(1, 1, 1, 1), -1}, {1, 1, rgba(5, 5, 5, 255), -1}, {2, 1, TB, -1}}},
    {"one texel per pixel", kBlack, {TA, TB, TC, TD},
     [](u32 t) { return list({bind(t), texturing(true), colour(kWhite), quad(0, 0, 4, 1, 0, 0, 4, 1)}); },
     {{0, 0, TA, -1}, {1, 0, TB, -1}, {2, 0, TC, -1}, {3, 0, TD, -1}}},
    {"mirrored quad walks texels backwards", kBlack, {TA, TB, TC, TD},
     [](u32 t) { return list({bind(t), texturing(true), colour(kWhite), quad(0, 0, 4, 1, 4, 0, 0, 1)}); },
     {{0, 0, TD, -1}, {1, 0, TC, -1}, {2, 0, TB, -1}, {3, 0, TA, -1}}},
    {"texels beyond the surface repeat it", kBlack, {TA, TB, TC, TD},
     [](u32 t) { return list({bind(t), texturing(true), colour(kWhite), quad(0, 0, 4, 1, 2, 0, 6, 1), quad(0, 1, 2, 2, -1, 0, 1, 1)}); },
     {{0, 0, TC, -1}, {1, 0, TD, -1}, {2, 0, TA, -1}, {3, 0, TB, -1}, {0, 1, TD, -1}, {1, 1, TA, -1}}},
    {"doubled quad repeats each texel", kBlack, {TA, TB, TC, TD},
     [](u32 t) { return list({bind(t), texturing(true), colour(kWhite), quad(0, 0, 4, 1, 0, 0, 2, 1)}); },
     {{0, 0, TA, -1}, {1, 0, TA, -1}, {2, 0, TB, -1}, {3, 0, TB, -1}}},
    // centres of 2 pixels over 4 texels land on texels 1 and 3
    {"halved quad samples the pixel centres", kBlack, {TA, TB, TC, TD},
     [](u32 t) { return list({bind(t), texturing(true), colour(kWhite), quad(0, 0, 2, 1, 0, 0, 4, 1)}); },
     {{0, 0, TB, -1}, {1, 0, TD, -1}}},
    {"quad cut at the left edge keeps its texels in place", kBlack, {TA, TB, TC, TD},
     [](u32 t) { return list({bind(t), texturing(true), colour(kWhite), quad(-2, 0, 2, 1, 0, 0, 4, 1)}); },
     {{0, 0, TC, -1}, {1, 0, TD, -1}, {2, 0, kBlack, -1}}},
    {"texturing off draws quads in the colour", kBlack, {TA, TB, TC, TD},
     [](u32 t) { return list({bind(t), texturing(false), colour(kWhite), quad(0, 0, 1, 1, 0, 0, 1, 1)}); },
     {{0, 0, kWhite, -1}}},
    {"fills clip at negative and oversized coordinates", kBlack, {},
     [](u32) {
         return list({colour(kWhite), fill(-5, -5, 1, 1), fill(3, 3, 1000000, 1000000), fill(INT_MIN, 1, INT_MAX, 2)});
     },
     {{0, 0, kWhite, -1}, {1, 0, kBlack, -1}, {3, 3, kWhite, -1}, {2, 3, kBlack, -1}, {0, 1, kWhite, -1}, {3, 1, kWhite, -1}}},
    // 2^32 - 1 pixels over 2^32 - 1 texels: one texel per pixel, pixel 0 is 2^31 texels in
    {"huge quads clip without overflow", kBlack, {TA, TB, TC, TD},
     [](u32 t) { return list({bind(t), texturing(true), colour(kWhite), quad(INT_MIN, 0, INT_MAX, 1, INT_MIN, 0, INT_MAX, 1)}); },
     {{0, 0, TA, -1}, {1, 0, TB, -1}, {3, 0, TD, -1}}},
    {"empty and inverted rectangles draw nothing", kBlack, {},
     [](u32) { return list({colour(kWhite), fill(2, 2, 2, 3), fill(3, 3, 1, 1), quad(3, 0, 1, 2, 0, 0, 1, 1)}); },
     {{2, 2, kBlack, -1}, {1, 1, kBlack, -1}, {2, 0, kBlack, -1}}},
    {"horizontal and vertical lines leave out the end point", kBlack, {},
     [](u32) { return list({colour(kWhite), lineCmd(0, 0, 3, 0), lineCmd(3, 1, 0, 1), lineCmd(0, 2, 0, 4)}); },
     {{0, 0, kWhite, -1}, {2, 0, kWhite, -1}, {3, 0, kBlack, -1}, {3, 1, kWhite, -1}, {1, 1, kWhite, -1},
      {0, 1, kBlack, -1}, {0, 2, kWhite, -1}, {0, 3, kWhite, -1}}},
    {"diagonal lines step one pixel per column", kBlack, {},
     [](u32) { return list({colour(kWhite), lineCmd(0, 0, 3, 3), lineCmd(3, 0, 0, 3)}); },
     {{0, 0, kWhite, -1}, {1, 1, kWhite, -1}, {2, 2, kWhite, -1}, {3, 3, kBlack, -1}, {3, 0, kWhite, -1},
      {2, 1, kWhite, -1}, {1, 2, kWhite, -1}, {0, 3, kBlack, -1}, {1, 0, kBlack, -1}}},
    // dy/dx = 1/2: a tie stays on the current row
    {"shallow line", kBlack, {},
     [](u32) { return list({colour(kWhite), lineCmd(0, 0, 4, 2)}); },
     {{0, 0, kWhite, -1}, {1, 0, kWhite, -1}, {2, 1, kWhite, -1}, {3, 1, kWhite, -1}, {1, 1, kBlack, -1}}},
    // x = 0 is step 1000000: floor((2 * 2 * 1000000 + 2000000 - 1) / 4000000) = 1 row down
    {"long lines are clipped without walking them", kBlack, {},
     [](u32) { return list({colour(kWhite), lineCmd(-1000000, 0, 1000000, 2), lineCmd(0, INT_MIN, 1, INT_MAX)}); },
     {{0, 1, kWhite, -1}, {3, 1, kWhite, -1}, {0, 0, kBlack, -1}, {2, 2, kBlack, -1}}},
    {"lines clip outside the target", kBlack, {},
     [](u32) {
         return list({colour(kWhite), lineCmd(-2, 0, 2, 0), lineCmd(-100, -100, 100, 100), lineCmd(INT_MAX, 2, INT_MIN, 2),
                      lineCmd(5, INT_MAX, 5, INT_MIN)});
     },
     {{0, 0, kWhite, -1}, {1, 0, kWhite, -1}, {2, 0, kBlack, -1}, {1, 1, kWhite, -1}, {3, 3, kWhite, -1},
      {0, 2, kWhite, -1}, {3, 2, kWhite, -1}, {3, 1, kBlack, -1}}},
};

class GoldenPixels : public ::testing::TestWithParam<int> {};

TEST_P(GoldenPixels, MatchesHandWorkedPixels) {
    const Scene &scene = kScenes[GetParam()];
    RenderHost host;
    u32 target = 0;
    ASSERT_TRUE(hostCreateRenderTarget(&target, 4, 4, 10));
    u32 texture = 0;
    if (!scene.texture.empty()) {
        ASSERT_TRUE(hostCreateSurface(&texture, 4, 1, 10));
        hostWriteSurfacePixels(texture, 0, 0, 4, 1, scene.texture.data());
    }
    hostSetRenderTarget(target);
    hostClear(&scene.background);
    submit(scene.commands(texture));
    for (const Check &c : scene.checks) {
        EXPECT_EQ(pixelAt(target, c.x, c.y), c.colour) << scene.name << " at " << c.x << "," << c.y;
        if (c.mark >= 0) {
            EXPECT_EQ(markAt(target, c.x, c.y), c.mark) << scene.name << " mark at " << c.x << "," << c.y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenPixels, ::testing::Range(0, static_cast<int>(std::size(kScenes))),
                         [](const auto &info) {
                             std::string n = kScenes[info.param].name;
                             for (char &ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(SoftRenderer, MirroredAndRepeatedRows) {
    RenderHost host;
    u32 target = 0, texture = 0;
    ASSERT_TRUE(hostCreateRenderTarget(&target, 4, 4, 10));
    ASSERT_TRUE(hostCreateSurface(&texture, 1, 4, 10));
    const u32 column[4] = {TA, TB, TC, TD};
    hostWriteSurfacePixels(texture, 0, 0, 1, 4, column);
    hostSetRenderTarget(target);
    hostClear(&kBlack);
    // column 0: rows 3..0 (mirrored); column 1: rows 2, 3, 0, 1 (repeated past the bottom)
    submit({bind(texture), texturing(true), colour(kWhite), quad(0, 0, 1, 4, 0, 4, 1, 0), quad(1, 0, 2, 4, 0, 2, 1, 6)});
    const u32 mirrored[4] = {TD, TC, TB, TA}, repeated[4] = {TC, TD, TA, TB};
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(pixelAt(target, 0, y), mirrored[y]) << y;
        EXPECT_EQ(pixelAt(target, 1, y), repeated[y]) << y;
    }
}

// A 2 x 2 texture magnified four times onto 8 x 8 pixels. Pixel i of 8 over
// 2 texels lies at 256ths (2i + 1) * 32 - 128 past texel 0's centre: pixels
// 2..5 mix texels 0 and 1 by 32, 96, 160 and 224; 0, 1, 6 and 7 lie beyond
// the centres and take the edge texel. Filtering off: pixels 0..3 show
// texel 0, 4..7 texel 1.
TEST(SoftRenderer, SmoothSamplingMixesTheFourTexelsAroundEachPixel) {
    RenderHost host;
    const u32 A = rgba(0, 100, 200, 255), B = rgba(255, 0, 40, 255), C = rgba(0, 0, 0, 255), D = rgba(0, 255, 0, 255);
    const u32 texels[4] = {A, B, C, D};
    struct Case {
        const char *what;
        bool filter;
        DrawCommand quad;
        int x, y;
        u32 expected;
    };
    const Case cases[] = {
        // r = (255 * 96 + 128) >> 8 = 96, g = (100 * 160 + 128) >> 8 = 63, b = (200 * 160 + 40 * 96 + 128) >> 8 = 140
        {"between two texels, a third of the way", true, quad(0, 0, 8, 8, 0, 0, 2, 2), 3, 0, rgba(96, 63, 140, 255)},
        // r = (255 * 160 + 128) >> 8 = 159, g = (100 * 96 + 128) >> 8 = 38, b = (200 * 96 + 40 * 160 + 128) >> 8 = 100
        {"between two texels, two thirds of the way", true, quad(0, 0, 8, 8, 0, 0, 2, 2), 4, 0, rgba(159, 38, 100, 255)},
        {"beyond the last centre, the edge texel", true, quad(0, 0, 8, 8, 0, 0, 2, 2), 7, 0, B},
        // across: upper row A..B, lower row C..D at 160; then down by 160:
        // r = (159 * 96 + 0 * 160 + 128) >> 8 = 60, g = (38 * 96 + 159 * 160 + 128) >> 8 = 114,
        // b = (100 * 96 + 0 + 128) >> 8 = 38
        {"between four texels", true, quad(0, 0, 8, 8, 0, 0, 2, 2), 4, 4, rgba(60, 114, 38, 255)},
        {"mirrored, the same mix from the other side", true, quad(0, 0, 8, 8, 2, 0, 0, 2), 3, 0, rgba(159, 38, 100, 255)},
        {"texels beyond the quad's rectangle do not bleed in", true, quad(0, 0, 8, 8, 0, 0, 1, 1), 5, 5, A},
        {"one texel per pixel stays the plain copy", true, quad(0, 0, 2, 2, 0, 0, 2, 2), 1, 1, D},
        {"filtering off: the nearest texel", false, quad(0, 0, 8, 8, 0, 0, 2, 2), 3, 0, A},
        {"filtering off: the next one", false, quad(0, 0, 8, 8, 0, 0, 2, 2), 4, 0, B},
    };
    u32 target = 0, texture = 0;
    ASSERT_TRUE(hostCreateRenderTarget(&target, 8, 8, 10));
    ASSERT_TRUE(hostCreateSurface(&texture, 2, 2, 10));
    hostWriteSurfacePixels(texture, 0, 0, 2, 2, texels);
    hostSetRenderTarget(target);
    for (const Case &c : cases) {
        hostSetSurfaceFilter(texture, c.filter ? 1 : 0);
        hostClear(&kWhite);
        submit({bind(texture), texturing(true), blend(0), colour(kWhite), c.quad});
        EXPECT_EQ(pixelAt(target, c.x, c.y), c.expected) << c.what;
    }
}

// A frame repeated as it was is kept, not drawn again; a filter flag changed
// between the two makes it another frame.
TEST(SoftRenderer, TheSameFrameAfterTheFilterFlagChangedIsSampledAnew) {
    RenderHost host;
    const u32 texels[2] = {rgba(0, 0, 0, 255), rgba(255, 0, 0, 255)};
    u32 target = 0, texture = 0;
    ASSERT_TRUE(hostCreateRenderTarget(&target, 8, 1, 10));
    ASSERT_TRUE(hostCreateSurface(&texture, 2, 1, 10));
    hostWriteSurfacePixels(texture, 0, 0, 2, 1, texels);
    hostSetRenderTarget(target);
    for (int filter : {0, 1, 0}) {
        hostSetSurfaceFilter(texture, filter);
        hostClear(&kWhite);
        submit({bind(texture), texturing(true), blend(0), colour(kWhite), quad(0, 0, 8, 1, 0, 0, 2, 1)});
        EXPECT_EQ(pixelAt(target, 4, 0), filter ? rgba(159, 0, 0, 255) : texels[1]) << "filter " << filter;
    }
}

TEST(SoftRenderer, TexelsOfEveryFormat) {
    RenderHost host;
    u32 target = 0;
    ASSERT_TRUE(hostCreateRenderTarget(&target, 5, 1, 10));
    hostSetRenderTarget(target);
    hostClear(&kBlack);
    struct Case {
        int format;
        std::vector<u8> bytes;
        u32 expected;  // drawn in blend 0 with a red colour
    } cases[] = {
        {4, {128}, rgba(255, 0, 0, 128)},        // alpha only: white with that alpha
        {5, {200, 255}, rgba(200, 0, 0, 255)},   // luminance, alpha
        {9, {10, 20, 30}, rgba(10, 0, 0, 255)},  // red, green, blue
        {10, {10, 20, 30, 255}, rgba(10, 0, 0, 255)},
        {11, {30, 20, 10, 255}, rgba(10, 0, 0, 255)},  // blue, green, red, alpha
    };
    for (int i = 0; i < 5; ++i) {
        u32 t = 0;
        ASSERT_TRUE(hostCreateSurface(&t, 1, 1, cases[i].format));
        EXPECT_EQ(hostSurfaceFormat(t), cases[i].format);
        hostWriteSurfacePixels(t, 0, 0, 1, 1, cases[i].bytes.data());
        submit({blend(0), bind(t), texturing(true), colour(rgba(255, 0, 0, 255)), quad(i, 0, i + 1, 1, 0, 0, 1, 1)});
        EXPECT_EQ(pixelAt(target, i, 0), cases[i].expected) << "format " << cases[i].format;
    }
}

TEST(SoftRenderer, RewrittenTextureIsSampledAfresh) {
    RenderHost host;
    u32 target = 0, texture = 0;
    ASSERT_TRUE(hostCreateRenderTarget(&target, 1, 1, 10));
    ASSERT_TRUE(hostCreateSurface(&texture, 1, 1, 4));
    hostSetRenderTarget(target);
    u8 a = 255;
    hostWriteSurfacePixels(texture, 0, 0, 1, 1, &a);
    submit({bind(texture), texturing(true), colour(kWhite), quad(0, 0, 1, 1, 0, 0, 1, 1)});
    EXPECT_EQ(pixelAt(target, 0, 0), kWhite);
    void *p = nullptr;
    int pitch = 0;
    ASSERT_TRUE(hostLockSurface(&p, &pitch, texture, 0, 0, 1, 1));
    *static_cast<u8 *>(p) = 7;
    hostUnlockSurface(texture, 1);
    submit({quad(0, 0, 1, 1, 0, 0, 1, 1)});
    EXPECT_EQ(pixelAt(target, 0, 0), rgba(255, 255, 255, 7));
}

TEST(SoftRenderer, SurfaceSlotsRefuseBadRequests) {
    RenderHost host;
    u32 h = 0;
    EXPECT_FALSE(hostCreateSurface(&h, 0, 4, 10));
    EXPECT_FALSE(hostCreateSurface(&h, 4, 4, 7));
    EXPECT_FALSE(hostCreateSurface(&h, 100000, 100000, 10));
    ASSERT_TRUE(hostCreateSurface(&h, 4, 4, 9));
    void *p = nullptr;
    int pitch = 0;
    EXPECT_FALSE(hostLockSurface(&p, &pitch, h, 2, 2, 3, 1));
    EXPECT_FALSE(hostLockSurface(&p, &pitch, h, -1, 0, 1, 1));
    ASSERT_TRUE(hostLockSurface(&p, &pitch, h, 1, 2, 3, 2));
    EXPECT_EQ(pitch, 12);
    hostUnlockSurface(h, 0);
    hostUnlockSurface(h, 0);  // unlocking an unlocked surface is accepted
    // an upload reaching past the edge keeps the part inside
    const u8 bytes[2 * 3 * 2] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    hostWriteSurfacePixels(h, 3, 3, 2, 2, bytes);
    EXPECT_EQ(pixelAt(h, 3, 3), rgba(1, 1, 1, 255));
    u32 target = 0;
    ASSERT_TRUE(hostCreateRenderTarget(&target, 2, 2, 11));
    EXPECT_EQ(hostSurfaceFormat(target), 10);
    EXPECT_EQ(hostSurfaceFormat(9999), 0);
    hostReleaseSurface(9999);
    hostReleaseSurface(0);
}

TEST(SoftRenderer, DisplayModes) {
    RenderHost host;
    ASSERT_GE(hostDisplayModeCount(), 1);
    const DisplayMode *m = nullptr;
    for (int i = 0; i < hostDisplayModeCount(); ++i) {
        ASSERT_TRUE(hostGetDisplayMode(i, &m));
        EXPECT_EQ(m->depth, 32u);
    }
    EXPECT_FALSE(hostGetDisplayMode(hostDisplayModeCount(), &m));
    EXPECT_FALSE(hostGetDisplayMode(-1, &m));
    int depth = 0;
    hostGetDesktopSize(nullptr, nullptr, &depth);
    EXPECT_EQ(depth, 32);
}

TEST(SoftRenderer, ATargetDrawnIntoItselfReadsItsOldPixels) {
    RenderHost host;
    u32 target = 0;
    ASSERT_TRUE(hostCreateRenderTarget(&target, 4, 1, 10));
    hostSetRenderTarget(target);
    hostClear(&kBlack);
    submit({colour(TA), fill(0, 0, 1, 1), colour(TB), fill(1, 0, 2, 1)});
    // shift right by one: every pixel takes its left neighbour as it was
    submit({bind(target), texturing(true), colour(kWhite), quad(1, 0, 4, 1, 0, 0, 3, 1)});
    EXPECT_EQ(pixelAt(target, 1, 0), TA);
    EXPECT_EQ(pixelAt(target, 2, 0), TB);
    EXPECT_EQ(pixelAt(target, 3, 0), kBlack);
}

// A busy scene drawn alone and with helper threads must come out the same.
TEST(SoftRenderer, HelperThreadsDrawTheSamePicture) {
    RenderHost host;
    u32 target = 0, texture = 0;
    ASSERT_TRUE(hostCreateRenderTarget(&target, 512, 300, 10));
    ASSERT_TRUE(hostCreateSurface(&texture, 64, 32, 10));
    std::vector<u32> texels(64 * 32);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<u32>(i * 2654435761u) | (i % 5 ? 0xFF000000u : 0);
    hostWriteSurfacePixels(texture, 0, 0, 64, 32, texels.data());
    u32 smooth = 0;  // the same texels, filtered
    ASSERT_TRUE(hostCreateSurface(&smooth, 64, 32, 10));
    hostWriteSurfacePixels(smooth, 0, 0, 64, 32, texels.data());
    hostSetSurfaceFilter(smooth, 1);
    auto draw = [&] {
        hostSetRenderTarget(target);
        hostClear(&kBlack);
        submit({level(256),
                blend(0),
                colour(rgba(10, 200, 30, 255)),
                fill(-10, 5, 600, 290),
                disable(0),
                enable(2),
                test(2, 16, 16),
                bind(texture),
                texturing(true),
                colour(kWhite),
                quad(0, 0, 512, 300, 0, 0, 128, 64),
                enable(0),
                test(4, 16, 16),
                blend(3),
                colour(rgba(40, 20, 10, 128)),
                quad(3, 0, 509, 300, 64, 32, 0, 0),
                disable(2),
                blend(2),
                level(200),
                colour(rgba(255, 255, 255, 100)),
                quad(0, 0, 512, 300, 0, 0, 512, 300),
                bind(smooth),
                colour(rgba(200, 255, 100, 160)),
                quad(7, 3, 500, 290, 0, 0, 64, 32)});
        const u32 *p = nullptr;
        int w = 0, h = 0;
        hostRenderPixels(target, &p, &w, &h);
        std::vector<u32> out(p, p + w * h);
        const u8 *m = hostRenderMarks(target, &w, &h);
        for (int i = 0; i < w * h; ++i) out.push_back(m[i]);
        return out;
    };
    std::vector<u32> alone = draw();
    hostRenderSetThreads(3);
    std::vector<u32> shared = draw();
    hostRenderSetThreads(0);
    EXPECT_TRUE(alone == shared);
}

TEST(SoftRenderer, ANewHostTableStartsAFreshRenderer) {
    u32 leftover = 0;
    {
        RenderHost host;
        ASSERT_TRUE(hostCreateSurface(&leftover, 2, 2, 10));
        submit({level(10), blend(2), colour(rgba(1, 2, 3, 4))});
    }
    RenderHost host;
    EXPECT_EQ(hostSurfaceFormat(leftover), 0);
    u32 target = 0;
    ASSERT_TRUE(hostCreateRenderTarget(&target, 1, 1, 10));
    hostSetRenderTarget(target);
    hostClear(&kBlack);
    submit({fill(0, 0, 1, 1)});
    EXPECT_EQ(pixelAt(target, 0, 0), kWhite);  // default colour, replace, level 256
}

// Long spans go through the chunked loops, short ends pixel by pixel: a wide
// quad and the same quad cut into one-pixel columns must agree in every case.
TEST(SoftRenderer, ChunkedSpansAgreeWithSinglePixels) {
    RenderHost host;
    constexpr int W = 40;
    u32 wide = 0, narrow = 0, texture = 0;
    ASSERT_TRUE(hostCreateRenderTarget(&wide, W, 1, 10));
    ASSERT_TRUE(hostCreateRenderTarget(&narrow, W, 1, 10));
    ASSERT_TRUE(hostCreateSurface(&texture, W, 1, 10));
    std::vector<u32> texels(W);
    for (int i = 0; i < W; ++i) texels[i] = static_cast<u32>(i * 0x9E3779B1u) ^ (i % 3 ? 0u : 0xFF000000u);
    texels[5] &= 0x00FFFFFF;  // a transparent texel
    hostWriteSurfacePixels(texture, 0, 0, W, 1, texels.data());
    int cases = 0;
    for (int mode : {0, 2, 3})
        for (int op : {0, 2, 3, 4})
            for (int write : {1, 0})
                for (int lvl : {256, 100})
                    for (int textured : {1, 0}) {
                        auto draw = [&](u32 target, bool columns) {
                            hostSetRenderTarget(target);
                            const u32 background = rgba(90, 140, 200, 230);
                            hostClear(&background);
                            std::vector<DrawCommand> l = {level(256), disable(0), enable(2), texturing(false)};
                            for (int x = 0; x < W; ++x) {
                                l.push_back(test(2, (x * 37) & 0xFF, 0xFF));
                                l.push_back(fill(x, 0, x + 1, 1));
                            }
                            l.push_back(enable(0));
                            l.push_back(op ? enable(2) : disable(2));
                            l.push_back(test(op ? op : 2, 0x24, 0x3C));
                            l.push_back(write ? enable(0) : disable(0));
                            l.push_back(blend(mode));
                            l.push_back(level(lvl));
                            l.push_back(colour(rgba(200, 120, 40, 180)));
                            l.push_back(bind(texture));
                            l.push_back(texturing(textured != 0));
                            if (columns)
                                for (int x = 0; x < W; ++x) l.push_back(quad(x, 0, x + 1, 1, x, 0, x + 1, 1));
                            else l.push_back(quad(0, 0, W, 1, 0, 0, W, 1));
                            submit(l);
                        };
                        draw(wide, false);
                        draw(narrow, true);
                        for (int x = 0; x < W; ++x) {
                            EXPECT_EQ(pixelAt(wide, x, 0), pixelAt(narrow, x, 0))
                                << "mode " << mode << " test " << op << " write " << write << " level " << lvl
                                << " textured " << textured << " x " << x;
                            EXPECT_EQ(markAt(wide, x, 0), markAt(narrow, x, 0))
                                << "mode " << mode << " test " << op << " x " << x;
                        }
                        ++cases;
                    }
    EXPECT_EQ(cases, 96);
}

// Widened quads (each texel over three pixels, as a 7 MHz layer is drawn)
// go through the column table in chunks of 32 and 8 pixels and a rest; the
// same picture drawn as one-pixel quads, one texel each, must agree.
TEST(SoftRenderer, WidenedSpansAgreeWithSinglePixels) {
    RenderHost host;
    constexpr int T = 25, MAX = 3 * T;
    u32 wide = 0, narrow = 0, texture = 0;
    ASSERT_TRUE(hostCreateRenderTarget(&wide, MAX, 1, 10));
    ASSERT_TRUE(hostCreateRenderTarget(&narrow, MAX, 1, 10));
    ASSERT_TRUE(hostCreateSurface(&texture, T, 1, 10));
    std::vector<u32> texels(T);
    for (int i = 0; i < T; ++i) texels[i] = static_cast<u32>(i * 0x9E3779B1u) ^ (i % 3 ? 0u : 0xFF000000u);
    texels[5] &= 0x00FFFFFF;
    texels[17] &= 0x00FFFFFF;
    hostWriteSurfacePixels(texture, 0, 0, T, 1, texels.data());
    int cases = 0;
    for (int texelCount : {T, 15, 2})    // 75 pixels = 64 + 8 + 3; 45 = 32 + 8 + 5; 6
        for (int shift : {0, 4, 8, 12})  // every pixel passes the equal test in one of them
            for (int mode : {0, 2, 3})
                for (int op : {0, 2, 3, 4})
                    for (int write : {1, 0})
                        for (int lvl : {256, 100}) {
                            const int w = 3 * texelCount;
                            auto draw = [&](u32 target, bool columns) {
                                hostSetRenderTarget(target);
                                const u32 background = rgba(90, 140, 200, 230);
                                hostClear(&background);
                                std::vector<DrawCommand> l = {level(256), disable(0), enable(2), texturing(false)};
                                for (int x = 0; x < MAX; ++x) {
                                    l.push_back(test(2, (x * 37 + shift) & 0xFF, 0xFF));
                                    l.push_back(fill(x, 0, x + 1, 1));
                                }
                                l.push_back(op ? enable(2) : disable(2));
                                l.push_back(test(op ? op : 2, 0x08, 0x0C));  // a quarter of the marks equal, half below
                                l.push_back(write ? enable(0) : disable(0));
                                l.push_back(blend(mode));
                                l.push_back(level(lvl));
                                l.push_back(colour(mode == 3 ? rgba(200, 120, 40, 180) : kWhite));
                                l.push_back(bind(texture));
                                l.push_back(texturing(true));
                                if (columns)
                                    for (int x = 0; x < w; ++x)
                                        l.push_back(quad(x, 0, x + 1, 1, x / 3, 0, x / 3 + 1, 1));
                                else l.push_back(quad(0, 0, w, 1, 0, 0, texelCount, 1));
                                submit(l);
                            };
                            draw(wide, false);
                            draw(narrow, true);
                            for (int x = 0; x < MAX; ++x) {
                                EXPECT_EQ(pixelAt(wide, x, 0), pixelAt(narrow, x, 0))
                                    << "width " << w << " shift " << shift << " mode " << mode << " test " << op
                                    << " write " << write << " level " << lvl << " x " << x;
                                EXPECT_EQ(markAt(wide, x, 0), markAt(narrow, x, 0))
                                    << "width " << w << " mode " << mode << " test " << op << " x " << x;
                            }
                            ++cases;
                        }
    EXPECT_EQ(cases, 576);
}

// A quad taller than its texels draws each source row for several target
// rows; fully opaque rows and rows with a transparent texel, mirrored and
// wrapped texel ranges, over varied colours and marks, must agree with the
// same picture drawn pixel by pixel, each pixel a quad of its own texel.
TEST(SoftRenderer, MagnifiedQuadsAgreeWithSinglePixels) {
    RenderHost host;
    constexpr int TW = 7, TH = 3, W = 45, H = 8;
    u32 big = 0, small = 0, texture = 0;
    ASSERT_TRUE(hostCreateRenderTarget(&big, W, H, 10));
    ASSERT_TRUE(hostCreateRenderTarget(&small, W, H, 10));
    ASSERT_TRUE(hostCreateSurface(&texture, TW, TH, 10));
    std::vector<u32> texels(TW * TH);
    for (int i = 0; i < TW * TH; ++i) texels[i] = static_cast<u32>(i * 0x9E3779B1u) | 0xFF000000u;
    texels[TW + 4] &= 0x00FFFFFF;  // the middle row has a transparent texel
    hostWriteSurfacePixels(texture, 0, 0, TW, TH, texels.data());
    struct Range {
        int s0, t0, s1, t1;
    };
    const Range ranges[] = {{0, 0, TW, TH}, {TW, TH, 0, 0}, {-2, 1, TW - 2, TH + 1}};
    auto sample = [](int i, int n, int a, int b, int size) {
        const int num = (2 * i + 1) * (b - a), den = 2 * n;
        const int q = num / den - (num % den != 0 && num < 0);
        return ((a + q) % size + size) % size;
    };
    int cases = 0;
    for (const Range &r : ranges)
        for (int mode : {0, 2, 3})
            for (int op : {0, 4})
                for (int lvl : {256, 100})
                    for (u32 tint : {kWhite, rgba(200, 120, 40, 180)}) {
                        auto draw = [&](u32 target, bool single) {
                            hostSetRenderTarget(target);
                            const u32 background = rgba(90, 140, 200, 230);
                            hostClear(&background);
                            std::vector<DrawCommand> l = {level(256), blend(0), disable(2), texturing(false)};
                            for (int y = 0; y < H; ++y)
                                for (int x = 0; x < W; x += 5) {
                                    l.push_back(colour(rgba(x * 5, y * 30, 77, 255)));
                                    l.push_back(enable(2));
                                    l.push_back(test(2, (x + y) & 1, 0xFF));
                                    l.push_back(fill(x, y, x + 5, y + 1));
                                }
                            l.push_back(op ? enable(2) : disable(2));
                            l.push_back(test(op ? op : 2, 1, 0xFF));
                            l.push_back(blend(mode));
                            l.push_back(level(lvl));
                            l.push_back(colour(tint));
                            l.push_back(bind(texture));
                            l.push_back(texturing(true));
                            if (!single) {
                                l.push_back(quad(0, 0, W, H, r.s0, r.t0, r.s1, r.t1));
                            } else {
                                for (int y = 0; y < H; ++y)
                                    for (int x = 0; x < W; ++x) {
                                        const int u = sample(x, W, r.s0, r.s1, TW), v = sample(y, H, r.t0, r.t1, TH);
                                        l.push_back(quad(x, y, x + 1, y + 1, u, v, u + 1, v + 1));
                                    }
                            }
                            submit(l);
                        };
                        draw(big, false);
                        draw(small, true);
                        for (int y = 0; y < H; ++y)
                            for (int x = 0; x < W; ++x) {
                                ASSERT_EQ(pixelAt(big, x, y), pixelAt(small, x, y))
                                    << "range " << r.s0 << "," << r.t0 << " mode " << mode << " test " << op
                                    << " level " << lvl << " tint " << tint << " at " << x << "," << y;
                                ASSERT_EQ(markAt(big, x, y), markAt(small, x, y)) << x << "," << y;
                            }
                        ++cases;
                    }
    EXPECT_EQ(cases, 72);
}

// Rows widened by two to three pixels a texel (a 252-texel picture on 598
// pixels), by eight and by nine (past the runs a row is spread from), with a
// transparent texel among the first four and one among the last: each must
// agree with the same picture drawn pixel by pixel.
TEST(SoftRenderer, WidenedRowsOfEveryRunLengthAgreeWithSinglePixels) {
    RenderHost host;
    constexpr int TW = 11, TH = 2, H = 2 * TH;
    const int widths[] = {26, 88, 99};
    u32 texture = 0;
    ASSERT_TRUE(hostCreateSurface(&texture, TW, TH, 10));
    std::vector<u32> texels(TW * TH);
    for (int i = 0; i < TW * TH; ++i) texels[i] = static_cast<u32>(i * 0x9E3779B1u) | 0xFF000000u;
    texels[1] &= 0x00FFFFFF;
    texels[TW + TW - 1] &= 0x00FFFFFF;
    hostWriteSurfacePixels(texture, 0, 0, TW, TH, texels.data());
    for (int w : widths)
        for (u32 tint : {kWhite, rgba(200, 120, 40, 180)}) {
            u32 targets[2] = {0, 0};
            for (int single = 0; single < 2; ++single) {
                ASSERT_TRUE(hostCreateRenderTarget(&targets[single], w, H, 10));
                hostSetRenderTarget(targets[single]);
                const u32 background = rgba(90, 140, 200, 230);
                hostClear(&background);
                std::vector<DrawCommand> l = {level(256),   blend(0),      disable(2),
                                              colour(tint), bind(texture), texturing(true)};
                if (!single) l.push_back(quad(0, 0, w, H, 0, 0, TW, TH));
                else
                    for (int y = 0; y < H; ++y)
                        for (int x = 0; x < w; ++x) {
                            const int u = (2 * x + 1) * TW / (2 * w), v = y / 2;
                            l.push_back(quad(x, y, x + 1, y + 1, u, v, u + 1, v + 1));
                        }
                submit(l);
            }
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(pixelAt(targets[0], x, y), pixelAt(targets[1], x, y))
                        << "width " << w << " tint " << tint << " at " << x << "," << y;
            for (u32 t : targets) hostReleaseSurface(t);
        }
}

// The colour-record fill over every target byte value: wide fills run in
// chunks of 32 and 8 pixels, one-pixel fills by the single-pixel rules.
TEST(SoftRenderer, ColourRecordFillsAgreeWithSinglePixels) {
    RenderHost host;
    constexpr int W = 256 + 8 + 3;
    u32 wide = 0, narrow = 0;
    ASSERT_TRUE(hostCreateRenderTarget(&wide, W, 1, 10));
    ASSERT_TRUE(hostCreateRenderTarget(&narrow, W, 1, 10));
    for (u32 c : {rgba(10, 20, 30, 5), rgba(200, 120, 40, 128), rgba(0, 255, 77, 180), rgba(255, 1, 128, 255)}) {
        auto draw = [&](u32 target, bool columns) {
            hostSetRenderTarget(target);
            hostClear(&kBlack);
            std::vector<DrawCommand> l = {blend(0), level(256), texturing(false)};
            for (int x = 0; x < W; ++x) {
                const u32 v = x & 0xFF;
                l.push_back(colour(rgba(v, 255 - v, (v * 7) & 0xFF, v)));
                l.push_back(fill(x, 0, x + 1, 1));
            }
            l.push_back(blend(3));
            l.push_back(colour(c));
            if (columns)
                for (int x = 0; x < W; ++x) l.push_back(fill(x, 0, x + 1, 1));
            else l.push_back(fill(0, 0, W, 1));
            submit(l);
        };
        draw(wide, false);
        draw(narrow, true);
        for (int x = 0; x < W; ++x)
            EXPECT_EQ(pixelAt(wide, x, 0), pixelAt(narrow, x, 0)) << "colour " << c << " x " << x;
    }
}

TEST(SoftRenderer, ClearResetsColourAndMarks) {
    RenderHost host;
    u32 target = 0;
    ASSERT_TRUE(hostCreateRenderTarget(&target, 4, 4, 10));
    hostSetRenderTarget(target);
    submit({enable(2), test(2, 0xFF, 0xFF), fill(0, 0, 4, 4)});
    EXPECT_EQ(markAt(target, 2, 2), 0xFF);
    u32 c = rgba(1, 2, 3, 4);
    hostClear(&c);
    EXPECT_EQ(markAt(target, 2, 2), 0);
    EXPECT_EQ(pixelAt(target, 2, 2), c);
}

TEST(SoftRenderer, StateCarriesAcrossSubmissionsAndTargets) {
    RenderHost host;
    u32 a = 0, b = 0;
    ASSERT_TRUE(hostCreateRenderTarget(&a, 2, 2, 10));
    ASSERT_TRUE(hostCreateRenderTarget(&b, 2, 2, 10));
    hostSetRenderTarget(a);
    hostClear(&kBlack);
    submit({blend(2), colour(rgba(255, 0, 0, 128))});
    hostSetRenderTarget(b);
    hostClear(&kBlack);
    submit({fill(0, 0, 1, 1)});
    // round(255 * 128 / 255) = 128 over black
    EXPECT_EQ(pixelAt(b, 0, 0), rgba(128, 0, 0, 255));
    EXPECT_EQ(pixelAt(a, 0, 0), kBlack);
}

TEST(SoftRenderer, ScreenIsTargetZeroAndFollowsTheDisplayMode) {
    RenderHost host;
    ASSERT_TRUE(hostSetDisplayMode(800, 600, 32, 60, 0x100, 1, 32));
    int w = 0, h = 0;
    hostGetDisplaySize(&w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    hostSetRenderTarget(0);
    hostClear(&kBlack);
    submit({colour(kWhite), fill(799, 599, 900, 700)});
    EXPECT_EQ(pixelAt(0, 799, 599), kWhite);
    EXPECT_EQ(pixelAt(0, 798, 599), kBlack);
    EXPECT_EQ(hostRenderPresented(nullptr, nullptr), nullptr);
    hostPresent();
    int pw = 0, ph = 0;
    const u32 *shown = hostRenderPresented(&pw, &ph);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(pw, 800);
    EXPECT_EQ(shown[599 * 800 + 799], kWhite);
    EXPECT_FALSE(hostSetDisplayMode(0, 600, 32, 60, 0x100, 1, 32));
    EXPECT_FALSE(hostSetDisplayMode(100000, 600, 32, 60, 0x100, 1, 32));
}

TEST(SoftRenderer, DrawingIntoAReleasedTargetOrTextureDoesNothing) {
    RenderHost host;
    u32 target = 0, texture = 0;
    ASSERT_TRUE(hostCreateRenderTarget(&target, 2, 2, 10));
    ASSERT_TRUE(hostCreateSurface(&texture, 1, 1, 10));
    hostSetRenderTarget(target);
    hostClear(&kBlack);
    hostReleaseSurface(texture);
    submit({bind(texture), texturing(true), colour(kWhite), quad(0, 0, 2, 2, 0, 0, 1, 1)});
    EXPECT_EQ(pixelAt(target, 0, 0), kBlack);
    hostReleaseSurface(target);
    submit({texturing(false), fill(0, 0, 2, 2)});  // no target: must not crash
    hostSetRenderTarget(12345);
    submit({fill(0, 0, 2, 2)});
    hostSetRenderTarget(0);
    hostClear(&kBlack);
    submit({fill(0, 0, 1, 1)});
    EXPECT_EQ(pixelAt(0, 0, 0), kWhite);
}

// The render worker runs uploads, draws and presents in the order they were
// made: a frame drawn from tiles rewritten between its quads is the same as
// on the calling thread, and what was presented is the last frame.
TEST(SoftRenderer, WorkerKeepsTheOrderOfUploadsDrawsAndPresents) {
    std::vector<u32> frames[2], shown[2];
    int presents[2] = {0, 0};
    for (int on = 0; on < 2; ++on) {
        RenderHost host;
        hostRenderSetWorker(on);
        u32 target = 0, tile = 0;
        ASSERT_TRUE(hostCreateRenderTarget(&target, 64, 8, 10));
        ASSERT_TRUE(hostCreateSurface(&tile, 8, 8, 10));
        for (int frame = 0; frame < 3; ++frame) {
            hostSetRenderTarget(target);
            u32 black = 0xFF000000u;
            hostClear(&black);
            for (int i = 0; i < 16; ++i) {
                std::vector<u32> texels(64, rgba(static_cast<u8>(16 * i + frame), static_cast<u8>(i), 0x40, 255));
                if (i & 1) texels[9] = 0;  // one transparent texel
                hostWriteSurfacePixels(tile, 0, 0, 8, 8, texels.data());
                submit({bind(tile), texturing(true), colour(kWhite), blend(0), quad(4 * i, 0, 4 * i + 8, 8, 0, 0, 8, 8)});
            }
            hostSetRenderTarget(0);
            submit({bind(target), quad(0, 0, 64, 8, 0, 0, 64, 8)});
            hostPresent();
        }
        const u32 *pixels = nullptr;
        int w = 0, h = 0;
        ASSERT_TRUE(hostRenderPixels(target, &pixels, &w, &h));
        frames[on].assign(pixels, pixels + w * h);
        presents[on] = hostRenderPresentCount();
        const u32 *p = hostRenderPresented(&w, &h);
        ASSERT_NE(p, nullptr);
        shown[on].assign(p, p + w * h);
        hostRenderSetWorker(1);
    }
    EXPECT_EQ(frames[1], frames[0]);
    EXPECT_EQ(shown[1], shown[0]);
    EXPECT_EQ(presents[0], 3);
    EXPECT_EQ(presents[1], 3);
    EXPECT_EQ(frames[0][60], rgba(16 * 15 + 2, 15, 0x40, 255));  // the last tile of the last frame
}

// Uploads of odd byte counts (three-byte texels) between the lists, more of
// them in a frame than the worker lets wait, from a buffer the caller rewrites
// at once, and an upload with no boundary after it before a read: the worker
// draws what the calling thread draws, and the last upload is the tile.
TEST(SoftRenderer, WorkerRunsEveryUploadFromItsOwnCopy) {
    std::vector<u32> frames[2], shown[2], tiles[2];
    for (int on = 0; on < 2; ++on) {
        RenderHost host;
        hostRenderSetWorker(on);
        u32 target = 0, tile = 0;
        ASSERT_TRUE(hostCreateRenderTarget(&target, 32, 32, 10));
        ASSERT_TRUE(hostCreateSurface(&tile, 5, 3, 9));
        std::vector<u8> texels(5 * 3 * 3);
        for (int frame = 0; frame < 3; ++frame) {
            hostSetRenderTarget(target);
            hostClear(&kBlack);
            for (int i = 0; i < 5000; ++i) {
                const int w = 1 + i % 5, h = 1 + i % 3;
                for (int b = 0; b < w * h * 3; ++b) texels[b] = static_cast<u8>(i * 7 + b + frame);
                hostWriteSurfacePixels(tile, 0, 0, w, h, texels.data());
                std::fill(texels.begin(), texels.end(), 0xEE);
                const int x = i % 32, y = i / 32 % 32;
                if (i % 97 == 0)
                    submit({bind(tile), texturing(true), colour(kWhite), blend(0), quad(x, y, x + 5, y + 3, 0, 0, 5, 3)});
            }
            hostSetRenderTarget(0);
            hostClear(&kBlack);
            submit({bind(target), texturing(true), quad(0, 0, 32, 32, 0, 0, 32, 32)});
            hostPresent();
        }
        for (int b = 0; b < 5 * 3 * 3; ++b) texels[b] = static_cast<u8>(b);
        hostWriteSurfacePixels(tile, 0, 0, 5, 3, texels.data());
        const u32 *p = nullptr;
        int w = 0, h = 0;
        ASSERT_TRUE(hostRenderPixels(tile, &p, &w, &h));
        tiles[on].assign(p, p + w * h);
        ASSERT_TRUE(hostRenderPixels(target, &p, &w, &h));
        frames[on].assign(p, p + w * h);
        p = hostRenderPresented(&w, &h);
        ASSERT_NE(p, nullptr);
        shown[on].assign(p, p + w * h);
        hostRenderSetWorker(1);
    }
    EXPECT_EQ(frames[1], frames[0]);
    EXPECT_EQ(shown[1], shown[0]);
    EXPECT_EQ(tiles[1], tiles[0]);
    EXPECT_EQ(tiles[1][14], rgba(42, 43, 44, 255));
    EXPECT_NE(frames[0][0], kBlack);
}

// A frame with two clears before its present (a game target, then the
// screen): the present waits for the frame before it, not for the clears of
// the frame it ends, so the caller composes the next frame while the worker
// draws this one. The worker is held inside this frame's list meanwhile.
TEST(SoftRenderer, APresentWaitsForTheFrameBeforeNotTheOneItEnds) {
    RenderHost host;
    hostRenderSetWorker(1);
    u32 target = 0;
    ASSERT_TRUE(hostCreateRenderTarget(&target, 8, 8, 10));
    std::atomic<bool> held{false}, released{false}, returned{false};
    std::thread releaser([&] {
        for (int i = 0; i < 300 && !returned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        released = true;
    });
    render::post([&] {
        held = true;
        while (!released) std::this_thread::yield();
    });
    for (int i = 0; i < 5000; ++i) render::post([] {});  // more than the worker lets wait: it is woken
    while (!held && !released) std::this_thread::yield();
    hostSetRenderTarget(target);
    hostClear(&kBlack);
    hostSetRenderTarget(0);
    hostClear(&kBlack);
    submit({bind(target), texturing(true), colour(kWhite), quad(0, 0, 8, 8, 0, 0, 8, 8)});
    hostPresent();
    const bool early = !released;
    returned = true;
    releaser.join();
    EXPECT_TRUE(early);
    EXPECT_EQ(hostRenderPresentCount(), 1);
}

// Frames timed in windows: the quicker way is kept, the other one timed
// again every kRetry windows, and a change of conditions is followed.
TEST(SoftRenderer, HandOverKeepsTheQuickerWayOfDrawing) {
    using us = std::chrono::microseconds;
    render::HandOver h;
    auto t = render::HandOver::Clock::time_point{};
    const int period = render::HandOver::kWindow * render::HandOver::kRetry;
    // frames drawn each way (worker, caller) over kRetry windows
    auto run = [&](us worker, us caller) {
        int drawn[2] = {0, 0};
        for (int i = 0; i < period; ++i) {
            const bool own = h.present(t);
            ++drawn[own];
            t += own ? caller : worker;
        }
        return std::make_pair(drawn[0], drawn[1]);
    };
    run(us(1000), us(800));  // the first windows time both ways
    const int window = render::HandOver::kWindow;
    EXPECT_EQ(run(us(1000), us(800)), std::make_pair(window, period - window));
    EXPECT_EQ(run(us(1000), us(800)), std::make_pair(window, period - window));
    run(us(600), us(800));  // the worker has a core again: found at its next window
    EXPECT_EQ(run(us(600), us(800)), std::make_pair(period - window, window));
}

// After the caller has drawn a light frame itself, the calls of the next
// frames run at once on its thread, with no queue, and are timed there: a
// frame that takes long to draw sends the next ones to the worker.
TEST(SoftRenderer, CallsOfLightFramesRunAtOnceAndHeavyFramesGoToTheWorker) {
    RenderHost host;
    hostRenderSetWorker(1);
    const std::thread::id caller = std::this_thread::get_id();
    hostClear(&kBlack);
    hostPresent();
    std::thread::id ran{};
    render::post([&] { ran = std::this_thread::get_id(); });
    EXPECT_EQ(ran, caller);  // run before post returned
    bool handedOver = false;
    for (int frame = 0; frame < 30 && !handedOver; ++frame) {
        std::atomic<bool> onWorker{false};
        render::post([&] {
            onWorker = std::this_thread::get_id() != caller;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        hostClear(&kBlack);
        hostPresent();
        render::drain();
        handedOver = onWorker;
    }
    EXPECT_TRUE(handedOver);
}

// A clear in the colour of the last one covers only what was drawn since;
// the whole target (colours and marks) must still match a full clear, also
// after a colour change, a line, a tile upload into the target or a lock.
TEST(SoftRenderer, ClearOfTheDrawnRectangleMatchesAWholeClear) {
    struct Step {
        int kind;  // 0 clear, 1 fill, 2 line, 3 upload, 4 lock and write
        u32 colour;
        int x, y;
    };
    const Step steps[] = {
        {0, 0xFF000000u, 0, 0}, {1, kWhite, 3, 2},  {0, 0xFF000000u, 0, 0}, {2, kWhite, 9, 1},
        {0, 0xFF000000u, 0, 0}, {1, kWhite, 0, 0},  {0, 0xFF102030u, 0, 0}, {3, kWhite, 5, 5},
        {0, 0xFF102030u, 0, 0}, {4, kWhite, 14, 6}, {0, 0xFF102030u, 0, 0}, {1, kWhite, 12, 4},
        {0, 0xFF102030u, 0, 0},
    };
    std::vector<u32> after[2][13];
    std::vector<u8> marks[2][13];
    for (int on = 0; on < 2; ++on) {
        RenderHost host;
        hostRenderSetClearDrawnOnly(on);
        u32 target = 0;
        ASSERT_TRUE(hostCreateRenderTarget(&target, 16, 8, 10));
        hostSetRenderTarget(target);
        for (int i = 0; i < 13; ++i) {
            const Step &st = steps[i];
            if (st.kind == 0) {
                hostClear(&st.colour);
            } else if (st.kind == 1) {
                submit({colour(st.colour), blend(0), enable(2), test(2, 5, 0xFF), fill(st.x, st.y, st.x + 3, st.y + 2)});
            } else if (st.kind == 2) {
                submit({colour(st.colour), lineCmd(st.x, st.y, st.x + 4, st.y + 5)});
            } else if (st.kind == 3) {
                std::vector<u32> texels(4, st.colour);
                hostWriteSurfacePixels(target, st.x, st.y, 2, 2, texels.data());
            } else {
                void *p = nullptr;
                int pitch = 0;
                ASSERT_TRUE(hostLockSurface(&p, &pitch, target, 0, 0, 16, 8));
                static_cast<u32 *>(p)[st.y * 16 + st.x] = st.colour;
                hostUnlockSurface(target, 1);
            }
            const u32 *px = nullptr;
            int w = 0, h = 0;
            ASSERT_TRUE(hostRenderPixels(target, &px, &w, &h));
            after[on][i].assign(px, px + w * h);
            const u8 *m = hostRenderMarks(target, &w, &h);
            marks[on][i].assign(m, m + w * h);
        }
        hostRenderSetClearDrawnOnly(1);
    }
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(after[1][i], after[0][i]) << "step " << i;
        EXPECT_EQ(marks[1][i], marks[0][i]) << "step " << i;
    }
}

}  // namespace

// Widened rows kept from frame to frame: a texel rewritten in one source
// row, a texel made transparent, and a second texture of the same size drawn
// over the same runs between the frames must each be spread anew, as with
// nothing kept.
TEST(SoftRenderer, KeptWidenedRowsFollowTheirTexels) {
    constexpr int kFrames = 5;
    std::vector<u32> drawn[2][kFrames][2];
    for (int fast = 0; fast < 2; ++fast) {
        RenderHost host;
        hostRenderSetWorker(0);
        hostRenderSetClearDrawnOnly(fast);
        u32 targets[2] = {0, 0}, textures[2] = {0, 0};
        std::vector<u32> texels[2];
        for (int k = 0; k < 2; ++k) {
            ASSERT_TRUE(hostCreateRenderTarget(&targets[k], 25, 12, 10));
            ASSERT_TRUE(hostCreateSurface(&textures[k], 10, 4, 10));
            for (int i = 0; i < 40; ++i)
                texels[k].push_back(rgba(static_cast<u8>(6 * i + k), static_cast<u8>(k * 90), 3, 255));
        }
        for (int f = 0; f < kFrames; ++f) {
            if (f == 2) texels[0][2 * 10 + 7] = rgba(250, 1, 1, 255);
            if (f == 3) texels[0][1 * 10 + 4] = 0;
            if (f == 4) texels[1] = texels[0];
            for (int k = 0; k < 2; ++k) {
                hostWriteSurfacePixels(textures[k], 0, 0, 10, 4, texels[k].data());
                hostSetRenderTarget(targets[k]);
                hostClear(&kBlack);
                submit({colour(kWhite), blend(0), bind(textures[k]), texturing(true), quad(0, 0, 25, 12, 0, 0, 10, 4)});
                const u32 *p = nullptr;
                int w = 0, h = 0;
                ASSERT_TRUE(hostRenderPixels(targets[k], &p, &w, &h));
                drawn[fast][f][k].assign(p, p + w * h);
            }
        }
        hostRenderSetClearDrawnOnly(1);
        hostRenderSetWorker(1);
    }
    for (int f = 0; f < kFrames; ++f)
        for (int k = 0; k < 2; ++k) EXPECT_EQ(drawn[1][f][k], drawn[0][f][k]) << "frame " << f << ", target " << k;
    EXPECT_EQ(drawn[1][3][0][5 * 25 + 10], kBlack);  // the transparent texel shows the clear
}

// Clears are written when first needed, not under the rows of an opaque quad,
// and in one pass with a layer copy onto them; a present trades the screen's
// buffer for the presented one. Frames of mark passes, tested and plain
// copies, partial opaque quads, blends and screen draws after a present must
// give the targets, marks and presented screens of whole clears drawn at once.
TEST(SoftRenderer, ClearsWrittenLateMatchClearsWrittenAtOnce) {
    constexpr int kFrames = 6;
    std::vector<u32> target[2][kFrames], shown[2][kFrames], screen[2][kFrames];
    std::vector<u8> marks[2][kFrames];
    for (int fast = 0; fast < 2; ++fast) {
        RenderHost host;
        hostRenderSetWorker(fast);
        hostRenderSetClearDrawnOnly(fast);
        ASSERT_TRUE(hostSetDisplayMode(40, 20, 32, 60, 0x100, 1, 32));
        u32 t = 0, tile = 0, solid = 0;
        ASSERT_TRUE(hostCreateRenderTarget(&t, 48, 16, 10));
        ASSERT_TRUE(hostCreateSurface(&tile, 8, 8, 10));
        ASSERT_TRUE(hostCreateSurface(&solid, 8, 8, 10));
        std::vector<u32> texels(64), opaque(64);
        for (int i = 0; i < 64; ++i) {
            texels[i] = (i % 3 == 0) ? 0 : rgba(static_cast<u8>(4 * i), 7, 9, 255);
            opaque[i] = rgba(9, static_cast<u8>(3 * i), 5, 255);
        }
        hostWriteSurfacePixels(tile, 0, 0, 8, 8, texels.data());
        hostWriteSurfacePixels(solid, 0, 0, 8, 8, opaque.data());
        for (int f = 0; f < kFrames; ++f) {
            const u32 clearColour = f == 3 ? rgba(1, 2, 3, 255) : kBlack;
            hostSetRenderTarget(t);
            hostClear(&clearColour);
            // the marks under the tile's texels, then the tile where they are set
            submit({colour(kWhite), blend(0), bind(tile), texturing(true), disable(0), enable(2), test(2, 0x10, 0x10),
                    quad(f, 1, 24 + f, 9, 0, 0, 8, 8), enable(0), test(4, 0x10, 0x10), quad(0, 1, 24, 9, 0, 0, 8, 8),
                    disable(2)});
            // an opaque quad over part of some rows, a plain copy over others
            submit({bind(solid), quad(8 + f, 9, 30, 13, 0, 0, 8, 4), bind(tile), quad(2, 13, 40, 15, 0, 0, 8, 8)});
            if (f & 1)
                submit({texturing(false), blend(3), colour(rgba(20, 20, 20, 200)), fill(0, 12, 48, 16), blend(0)});
            hostSetRenderTarget(0);
            hostClear(&kBlack);
            submit({colour(kWhite), bind(t), texturing(true), quad(0, 0, 36, 20, 0, 0, 48, 16)});
            hostPresent();
            if (f == 2) {  // drawn onto the screen after a present, without a clear
                submit({texturing(false), colour(rgba(200, 0, 0, 255)), fill(38, 0, 40, 20)});
                hostPresent();
            }
            const u32 *p = nullptr;
            int w = 0, h = 0;
            ASSERT_TRUE(hostRenderPixels(t, &p, &w, &h));
            target[fast][f].assign(p, p + w * h);
            const u8 *m = hostRenderMarks(t, &w, &h);
            marks[fast][f].assign(m, m + w * h);
            p = hostRenderPresented(&w, &h);
            ASSERT_NE(p, nullptr);
            shown[fast][f].assign(p, p + w * h);
            ASSERT_TRUE(hostRenderPixels(0, &p, &w, &h));
            screen[fast][f].assign(p, p + w * h);
        }
        hostRenderSetClearDrawnOnly(1);
        hostRenderSetWorker(1);
    }
    for (int f = 0; f < kFrames; ++f) {
        EXPECT_EQ(target[1][f], target[0][f]) << "frame " << f;
        EXPECT_EQ(marks[1][f], marks[0][f]) << "frame " << f;
        EXPECT_EQ(shown[1][f], shown[0][f]) << "frame " << f;
        EXPECT_EQ(screen[1][f], shown[1][f]) << "frame " << f;  // the screen stays what was presented
    }
    EXPECT_EQ(shown[0][2][39], rgba(200, 0, 0, 255));
    EXPECT_NE(shown[0][1], shown[0][0]);
}

// A clear and the lists after it that repeat the frame last drawn onto a
// target unchanged since are not drawn again. Frames that repeat, differ in
// one word, sample a texture rewritten (even with the same texels) or land on
// a target written in between, and the state a kept frame leaves for the
// next list, must all give the pictures of every frame drawn.
TEST(SoftRenderer, RepeatedFramesKeepThePicturesOfFramesDrawnAgain) {
    constexpr int kFrames = 9;
    std::vector<u32> target[2][kFrames], shown[2][kFrames];
    std::vector<u8> marks[2][kFrames];
    int presents[2] = {0, 0};
    for (int fast = 0; fast < 2; ++fast) {
        RenderHost host;
        hostRenderSetWorker(fast);
        hostRenderSetClearDrawnOnly(fast);
        ASSERT_TRUE(hostSetDisplayMode(24, 12, 32, 60, 0x100, 1, 32));
        u32 t = 0, tile = 0;
        ASSERT_TRUE(hostCreateRenderTarget(&t, 32, 8, 10));
        ASSERT_TRUE(hostCreateSurface(&tile, 8, 8, 10));
        std::vector<u32> texels(64);
        for (int i = 0; i < 64; ++i) texels[i] = (i % 5 == 0) ? 0 : rgba(static_cast<u8>(3 * i), 50, 90, 255);
        hostWriteSurfacePixels(tile, 0, 0, 8, 8, texels.data());
        for (int f = 0; f < kFrames; ++f) {
            if (f == 3) hostWriteSurfacePixels(tile, 0, 0, 8, 8, texels.data());  // the same texels again
            if (f == 5) {
                texels[9] = rgba(250, 1, 1, 255);
                hostWriteSurfacePixels(tile, 0, 0, 8, 8, texels.data());
            }
            if (f == 7) {  // the target written between two equal frames
                void *p = nullptr;
                int pitch = 0;
                ASSERT_TRUE(hostLockSurface(&p, &pitch, t, 0, 0, 32, 8));
                static_cast<u32 *>(p)[3] = kWhite;
                hostUnlockSurface(t, 1);
            }
            hostSetRenderTarget(t);
            hostClear(&kBlack);
            const int shift = f == 2 ? 1 : 0;  // one word differs in frame 2
            submit({colour(kWhite), blend(0), bind(tile), texturing(true), disable(0), enable(2), test(2, 0x10, 0x10),
                    quad(0, 0, 24, 8, 0, 0, 8, 8), enable(0), test(4, 0x10, 0x10),
                    quad(shift, 0, 24 + shift, 8, 0, 0, 8, 8), disable(2)});
            // leaves blend 3 and a colour for the screen's list, which sets neither
            submit({texturing(false), blend(3), colour(rgba(30, 30, 30, 128)), fill(20, 2, 32, 6)});
            hostSetRenderTarget(0);
            hostClear(&kBlack);
            submit({bind(t), texturing(true), quad(0, 0, 24, 12, 0, 0, 32, 8), texturing(false), fill(0, 0, 4, 4)});
            hostPresent();
            const u32 *p = nullptr;
            int w = 0, h = 0;
            p = hostRenderPresented(&w, &h);
            ASSERT_NE(p, nullptr);
            shown[fast][f].assign(p, p + w * h);
            ASSERT_TRUE(hostRenderPixels(t, &p, &w, &h));
            target[fast][f].assign(p, p + w * h);
            const u8 *m = hostRenderMarks(t, &w, &h);
            marks[fast][f].assign(m, m + w * h);
            submit({blend(0), colour(kWhite)});
        }
        presents[fast] = hostRenderPresentCount();
        hostRenderSetClearDrawnOnly(1);
        hostRenderSetWorker(1);
    }
    for (int f = 0; f < kFrames; ++f) {
        EXPECT_EQ(target[1][f], target[0][f]) << "frame " << f;
        EXPECT_EQ(marks[1][f], marks[0][f]) << "frame " << f;
        EXPECT_EQ(shown[1][f], shown[0][f]) << "frame " << f;
    }
    EXPECT_EQ(presents[1], kFrames);
    EXPECT_NE(shown[0][2], shown[0][1]);
    EXPECT_NE(shown[0][5], shown[0][4]);
}

// A magnified row copied onto a target row that still holds it is not copied
// again. Each frame draws the picture, writes over part of it in another
// way (a fill, before the picture too, a line, another texture over the same
// runs, a narrower copy, a plain one, an upload, a lock, a present and a draw
// after it, a new display mode, another screen presented in between), and
// draws the picture again: the target must show the picture each time, as
// with nothing kept.
TEST(SoftRenderer, ACopySkippedOntoAnUnchangedRowNeverLeavesAStaleOne) {
    constexpr int kFrames = 11;
    std::vector<u32> shown[2][kFrames], target[2][kFrames];
    bothWays(false, [&](int fast) {
        std::vector<u32> texels(50), others(50), red(80, rgba(255, 0, 0, 255));
        for (int i = 0; i < 50; ++i) {
            texels[i] = rgba(static_cast<u8>(5 * i), 40, 7, 255);
            others[i] = rgba(3, static_cast<u8>(5 * i), 70, 255);
        }
        const u32 t = makeSurface(40, 20, {}, true), picture = makeSurface(10, 5, texels);
        const u32 other = makeSurface(10, 5, others);
        ASSERT_TRUE(hostSetDisplayMode(40, 20, 32, 60, 0x100, 1, 32));
        const auto draw = [&] {
            submit({colour(kWhite), blend(0), bind(picture), texturing(true), quad(0, 0, 40, 20, 0, 0, 10, 5)});
        };
        for (int f = 0; f < kFrames; ++f) {
            if (f == 1) {  // a screen of another picture, presented between two of this one
                hostSetRenderTarget(0);
                hostClear(&kBlack);
                submit({texturing(false), colour(rgba(50, 60, 70, 255)), fill(0, 0, 40, 20)});
                hostPresent();
            }
            for (u32 where : {t, 0u}) {
                hostSetRenderTarget(where);
                hostClear(f == 6 ? &kWhite : &kBlack);
                // the clear written under a fill before the picture is drawn
                if (f == 3) submit({texturing(false), colour(rgba(0, 200, 0, 255)), fill(5, 3, 30, 7)});
                draw();
                if (f == 3) submit({texturing(false), colour(rgba(0, 200, 0, 255)), fill(5, 3, 30, 7)});
                if (f == 4) submit({texturing(false), colour(rgba(0, 0, 200, 255)), lineCmd(0, 1, 39, 18)});
                if (f == 5) submit({bind(other), quad(0, 4, 40, 12, 0, 1, 10, 3)});
                if (f == 6) submit({quad(0, 0, 20, 20, 0, 0, 5, 5)});
                if (f == 7 && where) hostWriteSurfacePixels(t, 0, 8, 40, 2, red.data());
                if (f == 7 && !where) submit({quad(3, 6, 13, 11, 0, 0, 10, 5)});  // one texel a pixel
                if (f == 8 && where) {
                    void *p = nullptr;
                    int pitch = 0;
                    ASSERT_TRUE(hostLockSurface(&p, &pitch, t, 0, 0, 40, 20));
                    static_cast<u32 *>(p)[12 * 40 + 9] = kWhite;
                    hostUnlockSurface(t, 1);
                }
                if (f == 9 && !where) {
                    hostPresent();
                    submit({texturing(false), colour(rgba(9, 9, 9, 255)), fill(0, 14, 40, 16)});
                }
                if (f == 10 && !where) {
                    ASSERT_TRUE(hostSetDisplayMode(40, 20, 32, 60, 0x100, 1, 32));
                }
                draw();
                if (f == 2 && !where) draw();  // twice onto rows that already hold it
            }
            hostPresent();
            shown[fast][f] = presentedPixels();
            target[fast][f] = surfacePixels(t);
        }
    });
    for (int f = 0; f < kFrames; ++f) {
        EXPECT_EQ(shown[1][f], shown[0][f]) << "frame " << f;
        EXPECT_EQ(target[1][f], target[0][f]) << "frame " << f;
        EXPECT_EQ(shown[1][f], shown[1][0]) << "frame " << f;  // always the picture alone
        EXPECT_EQ(target[1][f], shown[1][0]) << "frame " << f;
    }
}

// A frame that repeats the last one onto its target but for rows of its
// textures is drawn again only where it samples those rows. Rows rewritten
// (or rewritten unchanged), a mirrored and a wrapped quad, a transparent texel
// under the mark passes, a smooth texture, a texture released and made
// again, and a target written in between must each give the targets, marks
// and screens of every frame drawn whole.
TEST(SoftRenderer, FramesDrawnAgainWhereTheirTexturesChangedMatchWholeFrames) {
    constexpr int kFrames = 12;
    std::vector<u32> target[2][kFrames], shown[2][kFrames];
    std::vector<u8> marks[2][kFrames];
    bothWays(true, [&](int fast) {
        std::vector<u32> as(64), bs(32);
        for (int i = 0; i < 64; ++i) as[i] = (i % 7 == 0) ? 0 : rgba(static_cast<u8>(4 * i), 20, 60, 255);
        for (int i = 0; i < 32; ++i) bs[i] = rgba(90, static_cast<u8>(7 * i), 10, 255);
        const u32 t = makeSurface(32, 16, {}, true), a = makeSurface(8, 8, as), b = makeSurface(8, 4, bs);
        ASSERT_TRUE(hostSetDisplayMode(48, 24, 32, 60, 0x100, 1, 32));
        for (int f = 0; f < kFrames; ++f) {
            std::vector<u32> row(8, rgba(static_cast<u8>(30 * f), 200, 1, 255));
            if (f == 2) hostWriteSurfacePixels(a, 0, 3, 8, 1, row.data());
            if (f == 3) hostWriteSurfacePixels(a, 0, 0, 8, 8, as.data());  // rows as they were, row 3 back
            if (f == 4) hostWriteSurfacePixels(b, 2, 1, 4, 1, row.data());
            if (f == 5) hostWriteSurfacePixels(a, 0, 7, 8, 1, row.data());
            if (f == 6) hostSetSurfaceFilter(b, 1);
            if (f == 7) hostWriteSurfacePixels(b, 0, 2, 8, 1, row.data());  // smooth rows mix two
            if (f == 8) {
                hostReleaseSurface(b);
                u32 again = 0;
                ASSERT_TRUE(hostCreateSurface(&again, 8, 4, 10));
                ASSERT_EQ(again, b);
                hostWriteSurfacePixels(b, 0, 0, 8, 4, as.data());
            }
            if (f == 9) {
                void *p = nullptr;
                int pitch = 0;
                ASSERT_TRUE(hostLockSurface(&p, &pitch, t, 0, 0, 32, 16));
                static_cast<u32 *>(p)[5 * 32 + 30] = kWhite;
                hostUnlockSurface(t, 1);
            }
            if (f == 10) {
                row.assign(8, 0);
                hostWriteSurfacePixels(a, 0, 1, 8, 1, row.data());
            }
            hostSetRenderTarget(t);
            const u32 grey = rgba(36, 36, 36, 255);
            hostClear(&grey);
            // the marks under a's texels, then a's colours where they are set
            submit({colour(kWhite), blend(0), bind(a), texturing(true), disable(0), enable(2), test(3, 4, 7),
                    quad(0, 0, 32, 16, 0, 0, 8, 8), enable(0), test(4, 4, 7), quad(0, 0, 32, 16, 0, 0, 8, 8), disable(2)});
            // b mirrored upside down and widened, a wrapped past its last row, a fill
            submit({bind(b), quad(0, 10, 32, 16, 0, 4, 8, 0), bind(a), quad(16, 0, 32, 8, 0, 5, 8, 13),
                    texturing(false), colour(rgba(1, 2, 250, 255)), fill(0, 0, 2, 16)});
            hostSetRenderTarget(0);
            hostClear(&kBlack);
            submit({colour(kWhite), bind(t), texturing(true), quad(0, 0, 48, 24, 0, 0, 32, 16)});
            hostPresent();
            shown[fast][f] = presentedPixels();
            target[fast][f] = surfacePixels(t);
            marks[fast][f] = surfaceMarks(t);
        }
    });
    for (int f = 0; f < kFrames; ++f) {
        EXPECT_EQ(target[1][f], target[0][f]) << "frame " << f;
        EXPECT_EQ(marks[1][f], marks[0][f]) << "frame " << f;
        EXPECT_EQ(shown[1][f], shown[0][f]) << "frame " << f;
    }
    EXPECT_NE(target[0][2], target[0][1]);
    EXPECT_EQ(target[0][3], target[0][1]);
    EXPECT_NE(target[0][5], target[0][4]);
}

// Column tables and widened rows are kept from quad to quad. Quads that
// differ from the one before in a single word (texels scrolled by one, a
// wider texel range, a quad clipped at either edge, another colour) must each
// give the picture they give drawn first in a fresh renderer.
TEST(SoftRenderer, QuadsDrawnAfterASimilarOneGiveTheirOwnPicture) {
    const std::vector<DrawCommand> quads[] = {
        {colour(kWhite), quad(0, 0, 40, 20, 0, 0, 10, 5)},
        {colour(kWhite), quad(0, 0, 40, 20, 1, 0, 11, 5)},
        {colour(kWhite), quad(0, 0, 40, 20, 0, 0, 20, 5)},
        {colour(kWhite), quad(-4, 0, 36, 20, 0, 0, 10, 5)},
        {colour(kWhite), quad(4, 0, 44, 20, 0, 0, 10, 5)},
        {colour(kWhite), quad(0, 0, 40, 20, 0, 1, 10, 6)},
        {colour(rgba(128, 255, 64, 255)), quad(0, 0, 40, 20, 0, 0, 10, 5)},
    };
    const auto picture = [](const std::vector<DrawCommand> &q, u32 texture, u32 target) {
        hostSetRenderTarget(target);
        hostClear(&kBlack);
        std::vector<DrawCommand> l = {blend(0), bind(texture), texturing(true)};
        l.insert(l.end(), q.begin(), q.end());
        submit(l);
        return surfacePixels(target);
    };
    const auto setUp = [](u32 &texture, u32 &target) {
        hostRenderSetWorker(0);
        std::vector<u32> texels(24 * 8);
        for (int i = 0; i < 24 * 8; ++i) texels[i] = rgba(static_cast<u8>(i), static_cast<u8>(3 * i), 100, 255);
        target = makeSurface(40, 20, {}, true);
        texture = makeSurface(24, 8, texels);
    };
    std::vector<u32> alone[std::size(quads)];
    for (size_t i = 0; i < std::size(quads); ++i) {
        RenderHost host;
        u32 texture = 0, target = 0;
        setUp(texture, target);
        alone[i] = picture(quads[i], texture, target);
    }
    RenderHost host;
    u32 texture = 0, target = 0;
    setUp(texture, target);
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < std::size(quads); ++i)
            EXPECT_EQ(picture(quads[i], texture, target), alone[i]) << "quad " << i << ", round " << round;
    hostRenderSetWorker(1);
}
