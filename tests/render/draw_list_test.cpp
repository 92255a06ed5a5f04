// The render command list: records, state caching, submission.
#include <gtest/gtest.h>

#include <array>

#include "render/draw_list.h"
#include "render/surface.h"
#include "render_host.h"

using namespace rendertest;

namespace {

// Keeps a copy of what reaches the host, one vector per submission, so tests can read the records
// after the list has reused its buffer.
struct Recorder {
    std::vector<std::vector<DrawCommand>> submissions;
    std::vector<u32> targets;
    bool forward = false;  // also run the real renderer
};
// The host table takes plain function pointers, which carry no object, so the hooks find the
// current fixture through these globals.
Recorder *gRecorder = nullptr;
void (*gRealSubmit)(const DrawCommand *, const DrawCommand *) = nullptr;

void recordSubmit(const DrawCommand *first, const DrawCommand *end) {
    // The end pointer names the last record itself, not the place after it, hence end + 1 for the
    // half-open range of the vector.
    gRecorder->submissions.emplace_back(first, end + 1);
    if (gRecorder->forward) gRealSubmit(first, end);
}

void recordTarget(u32 handle) { gRecorder->targets.push_back(handle); }

// Puts recording hooks in place of the host's submit and target functions, then makes its own list
// the active one. Drawing through a surface reaches that list through gDrawList.
class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        gRecorder = &rec;
        // The real function has to be saved before the next line overwrites its slot, or
        // forwarding would call the recorder again without end.
        gRealSubmit = host.table.hostSubmitDrawList;
        host.table.hostSubmitDrawList = recordSubmit;
        host.table.hostSetRenderTarget = recordTarget;
        gDrawList = &list;
    }
    void TearDown() override {
        gDrawList = nullptr;
        gRecorder = nullptr;
    }
    std::vector<u32> codes(size_t i) const {
        std::vector<u32> c;
        // at() throws when the submission does not exist, so a missing one fails the test instead
        // of reading past the vector.
        for (const DrawCommand &r : rec.submissions.at(i)) c.push_back(r.code);
        return c;
    }
    RenderHost host;
    Recorder rec;
    DrawList list;
};

TEST_F(DrawListTest, ConstructionState) {
    EXPECT_EQ(list.inPrimitive, 0u);
    // -1 matches no real blend or texturing state, so the first request is certain to write a
    // record.
    EXPECT_EQ(list.cachedBlend, -1);
    EXPECT_EQ(list.cachedTexturing, -1);
    EXPECT_EQ(list.cachedTexture, 0u);
    EXPECT_EQ(list.translucentMask, 0u);
    EXPECT_EQ(list.writePosition, 0);
    EXPECT_EQ(list.records[0].code, 0u);
    for (u32 c : list.themeColours) EXPECT_EQ(c, 0xFFFFFFFFu);
    EXPECT_EQ(list.open(), 1);
}

TEST_F(DrawListTest, StateRecordsAreWrittenOnlyWhenTheStateChanges) {
    Surface s;
    ASSERT_TRUE(s.create(8, 8, SURFACE_RGBA));
    list.setBlend(BLEND_REPLACE);
    // The quad finds nothing cached, so it binds its texture and turns texturing on ahead of the
    // primitive. Closing the primitive submits the buffer, which is why one quad makes one
    // submission.
    s.drawQuad(0, 0, 8, 8, std::array<i32, 4>{0, 0, 8, 8}.data());
    list.setBlend(BLEND_REPLACE);
    s.drawQuad(8, 0, 8, 8, std::array<i32, 4>{0, 0, 8, 8}.data());
    ASSERT_EQ(rec.submissions.size(), 2u);
    EXPECT_EQ(codes(0), (std::vector<u32>{DL_BLEND, DL_STATE, DL_STATE, DL_BEGIN, DL_QUAD, DL_END_PRIMITIVE}));
    EXPECT_EQ(rec.submissions[0][1].word[0], STATE_BIND);
    EXPECT_EQ(rec.submissions[0][1].word[1], s.handle);
    EXPECT_EQ(rec.submissions[0][2].word[0], STATE_TEXTURE_ON);
    EXPECT_EQ(codes(1), (std::vector<u32>{DL_BEGIN, DL_QUAD, DL_END_PRIMITIVE}));

    // an untextured primitive switches texturing off once
    list.begin(PRIM_RECTS);
    // Texturing was left on by the quads, so this primitive starts with a state record. The empty
    // one after it finds texturing already off and adds none.
    list.fillRect(0, 0, 1, 1);
    list.end();
    list.begin(PRIM_RECTS);
    list.end();
    EXPECT_EQ(codes(2), (std::vector<u32>{DL_STATE, DL_BEGIN, DL_FILL_RECT, DL_END_PRIMITIVE}));
    EXPECT_EQ(codes(3), (std::vector<u32>{DL_BEGIN, DL_END_PRIMITIVE}));
}

TEST_F(DrawListTest, ClearAndSurfaceChangesForceRecordsAgain) {
    Surface s;
    ASSERT_TRUE(s.create(8, 8, SURFACE_RGBA));
    const i32 texels[4] = {0, 0, 8, 8};
    list.setBlend(BLEND_ALPHA);
    s.drawQuad(0, 0, 8, 8, texels);
    // Clearing forgets the cached blend, texture and texturing, so the same quad needs its three
    // state records again. The clear itself does not pass through the submit hook, so the second
    // quad is submission 1.
    list.clear(0xFF000000u);
    list.setBlend(BLEND_ALPHA);
    s.drawQuad(0, 0, 8, 8, texels);
    EXPECT_EQ(codes(1), (std::vector<u32>{DL_BLEND, DL_STATE, DL_STATE, DL_BEGIN, DL_QUAD, DL_END_PRIMITIVE}));

    // a changed surface is bound again under the same handle
    const u32 pixel = 0xFFFFFFFFu;
    // Changing pixels drops the cached binding alone: blend and texturing stay known, and a single
    // bind record precedes the primitive.
    s.writePixels(0, 0, 1, 1, &pixel);
    s.drawQuad(0, 0, 8, 8, texels);
    EXPECT_EQ(codes(2), (std::vector<u32>{DL_STATE, DL_BEGIN, DL_QUAD, DL_END_PRIMITIVE}));
    EXPECT_EQ(rec.submissions[2][0].word[0], STATE_BIND);
    // A new hint invalidates the binding just as new pixels do. The quad after that finds the
    // binding current and starts directly with DL_BEGIN.
    s.setHint(1);
    s.drawQuad(0, 0, 8, 8, texels);
    EXPECT_EQ(rec.submissions[3][0].code, DL_STATE);
    s.drawQuad(0, 0, 8, 8, texels);
    EXPECT_EQ(rec.submissions[4][0].code, DL_BEGIN);
}

TEST_F(DrawListTest, StateBetweenPrimitivesTravelsWithTheNextOne) {
    // State set outside a primitive waits in the buffer, and nothing is sent until a primitive
    // ends, so its records arrive ahead of that primitive in the order they were set.
    list.setLevel(128);
    list.enable(CAP_MARK_TEST);
    list.setTest(TEST_SET, 16, 16);
    EXPECT_TRUE(rec.submissions.empty());
    list.begin(PRIM_LINES);
    list.line(0, 0, 4, 4);
    list.setRawColour(0x11223344u);  // between elements: applies to the next ones
    list.hline(1, 2, 3);
    list.vline(1, 2, 3);
    list.end();
    ASSERT_EQ(rec.submissions.size(), 1u);
    const auto &r = rec.submissions[0];
    EXPECT_EQ(codes(0), (std::vector<u32>{DL_LEVEL, DL_SWITCH, DL_TEST, DL_STATE, DL_BEGIN, DL_LINE, DL_COLOUR, DL_LINE,
                                          DL_LINE, DL_END_PRIMITIVE}));
    EXPECT_EQ(r[1].word[0], 3u);  // capability 2, on
    EXPECT_EQ(r[2].word[0], 2u);
    EXPECT_EQ(r[2].word[1], 16u);
    EXPECT_EQ(r[2].word[2], 16u);
    // Lines are stored as start and end, not start and length, and the end is one past the last
    // pixel: x 1 with length 3 ends at 4.
    EXPECT_EQ((std::vector<u32>{r[7].word[0], r[7].word[1], r[7].word[2], r[7].word[3]}), (std::vector<u32>{1, 2, 4, 2}));
    EXPECT_EQ((std::vector<u32>{r[8].word[0], r[8].word[1], r[8].word[2], r[8].word[3]}), (std::vector<u32>{1, 2, 1, 5}));
    list.disable(CAP_COLOUR_WRITE);
    // Changing the target first sends what is pending, closed by DL_END because no primitive is
    // open. Otherwise those records would apply to the new target. A null surface reaches the host
    // as handle 0.
    list.setTarget(nullptr);
    ASSERT_EQ(rec.submissions.size(), 2u);
    EXPECT_EQ(codes(1), (std::vector<u32>{DL_SWITCH, DL_END}));
    EXPECT_EQ(rec.submissions[1][0].word[0], 0u);
    EXPECT_EQ(rec.targets, (std::vector<u32>{0}));
}

TEST_F(DrawListTest, LevelIsClampedAsUnsigned) {
    const struct {
        // Taken as unsigned, -1 is a huge number and ends at the upper limit of 256, not at 0.
        i32 level;
        u32 emitted;
    } cases[] = {{300, 256}, {-1, 256}, {256, 256}, {128, 128}, {0, 0}};
    for (const auto &c : cases) {
        list.setLevel(c.level);
        // Nothing is submitted in this test: the record just written is read straight from the
        // buffer, one place before the write position.
        EXPECT_EQ(list.records[list.writePosition - 1].word[0], c.emitted) << c.level;
    }
}

TEST_F(DrawListTest, BlendChoices) {
    u32 theme[kThemeColours];
    for (u32 &c : theme) c = 0xFFFFFFFFu;
    theme[3] = 0x80FFFFFFu;
    list.setThemeColours(theme);
    // The mask has one bit per theme colour and is worked out when the colours are set. Only entry
    // 3 has an alpha below 255, so only bit 3 is set.
    EXPECT_EQ(list.translucentMask, 1u << 3);
    // The expected value is the blend left in the cache. Opaque colours at level 256 give 0, a
    // translucent colour or a level of 255 gives 2, and a colour record with a level gives 3.
    const struct {
        const char *what;
        void (*run)(DrawList &);
        i32 blend;
    } cases[] = {
        {"themed mask, opaque, alpha 256", [](DrawList &d) { d.beginThemedMask(PRIM_RECTS, 1u << 2, 2, 256); }, 0},
        {"themed mask, alpha 255", [](DrawList &d) { d.beginThemedMask(PRIM_RECTS, 1u << 2, 2, 255); }, 2},
        {"themed, translucent colour", [](DrawList &d) { d.beginThemed(PRIM_RECTS, 3, 256); }, 2},
        {"theme mask, alpha 255", [](DrawList &d) { d.blendForThemeMask(1u << 2, 255); }, 2},
        {"theme mask, alpha 256", [](DrawList &d) { d.blendForThemeMask(1u << 2, 256); }, 0},
        {"colour with alpha 254", [](DrawList &d) { d.blendForColour(0xFE000000u, 256); }, 2},
        {"opaque colour", [](DrawList &d) { d.blendForColour(0xFF000000u, 256); }, 0},
        {"colours, one translucent",
         [](DrawList &d) {
             const u32 c[3] = {0xFF000000u, 0xFF000000u, 0x10000000u};
             // The last argument is how many colours to look at. With 3 the translucent third one
             // decides the blend, with 2 in the next case it is not seen.
             d.blendForColours(c, 256, 3);
         },
         2},
        {"colours, translucent one not counted",
         [](DrawList &d) {
             const u32 c[3] = {0xFF000000u, 0xFF000000u, 0x10000000u};
             d.blendForColours(c, 256, 2);
         },
         0},
        {"record with level",
         [](DrawList &d) {
             // The second field of the record makes the choice here: the colour is the same opaque
             // white in both record cases, and 1 instead of 0 changes the blend from 0 to 3.
             d.blendForRecord({0xFFFFFFFFu, 1});
         },
         3},
        {"record without level",
         [](DrawList &d) {
             d.blendForRecord({0xFFFFFFFFu, 0});
         },
         0},
    };
    for (const auto &c : cases) {
        // The cases share one list, so each starts with the blend left by the one before it.
        c.run(list);
        EXPECT_EQ(list.cachedBlend, c.blend) << c.what;
        // The beginThemed calls open a primitive while the blendFor calls do not. An open one must
        // be closed before the next case begins another.
        if (list.inPrimitive) list.end();
    }
}

TEST_F(DrawListTest, ColourWords) {
    list.setColour(0xC8112233u, 128);  // alpha 200 * 128 >> 8 = 100
    EXPECT_EQ(list.records[list.writePosition - 1].word[0], 0x64112233u);
    list.setColour(0xFF112233u, 256);
    EXPECT_EQ(list.records[list.writePosition - 1].word[0], 0xFF112233u);
    list.setColour(0xFF112233u, 300);  // beyond the range: as 256, not a wrapped alpha
    EXPECT_EQ(list.records[list.writePosition - 1].word[0], 0xFF112233u);
    // A negative level counts as 0: the alpha becomes 0 and the colour bytes stay as they are.
    list.setColour(0xFF112233u, -5);
    EXPECT_EQ(list.records[list.writePosition - 1].word[0], 0x00112233u);

    // k = 128 * 256 >> 8 = 128: 200 * 128 / 255 = 100, 100 -> 50, 50 -> 25
    const ColourRecord rec2 = {(128u << 24) | (50u << 16) | (100u << 8) | 200u, 2};
    list.setBlend(BLEND_RECORD);
    // The alpha written comes from the record's level and not from its opacity, which has already
    // gone into the colour bytes. Level 2 comes out as 5, while 200 in the next step passes
    // unchanged.
    list.setColourPremultiplied(rec2, 256);
    EXPECT_EQ(list.records[list.writePosition - 1].word[0], (5u << 24) | (25u << 16) | (50u << 8) | 100u);
    list.setColourPremultiplied({rec2.colour, 200}, 256);
    EXPECT_EQ(list.records[list.writePosition - 1].word[0] >> 24, 200u);
    list.setColourPremultiplied({rec2.colour, 200}, 128);  // 128 * 200 >> 8 = 100
    EXPECT_EQ(list.records[list.writePosition - 1].word[0] >> 24, 100u);
    // The result depends on the blend in force, so the blend must be chosen before the colour.
    // With BLEND_REPLACE the same record gives alpha 255 whatever its level.
    list.setBlend(BLEND_REPLACE);
    list.setColourPremultiplied(rec2, 256);
    EXPECT_EQ(list.records[list.writePosition - 1].word[0] >> 24, 255u);
}

TEST_F(DrawListTest, OutlinesAndRoundedShapes) {
    // A line's end is exclusive. The 4 x 4 frame has full top and bottom rows, and its sides run
    // from 1 to 3, so no corner is painted twice, which would show with a translucent colour. The
    // rounded frame shortens the rows to 1 to 3 and leaves the corners open. Frames up to two
    // pixels wide are drawn as columns alone, and a frame one pixel high as a single row.
    struct Case {
        const char *what;
        void (*draw)(DrawList &);
        std::vector<std::array<i32, 4>> records;
    } cases[] = {
        {"frame w 1", [](DrawList &d) { d.frame(2, 3, 1, 5); }, {{2, 3, 2, 8}}},
        {"frame w 2", [](DrawList &d) { d.frame(2, 3, 2, 5); }, {{2, 3, 2, 8}, {3, 3, 3, 8}}},
        {"frame w 3 h 1", [](DrawList &d) { d.frame(2, 3, 3, 1); }, {{2, 3, 5, 3}}},
        {"frame 4 x 4", [](DrawList &d) { d.frame(0, 0, 4, 4); }, {{0, 0, 4, 0}, {0, 3, 4, 3}, {0, 1, 0, 3}, {3, 1, 3, 3}}},
        {"rounded frame",
         [](DrawList &d) { d.frameRounded(0, 0, 4, 4); },
         {{1, 0, 3, 0}, {1, 3, 3, 3}, {0, 1, 0, 3}, {3, 1, 3, 3}}},
        {"rounded fill", [](DrawList &d) { d.fillRectRounded(0, 0, 4, 4); }, {{1, 0, 3, 4}, {0, 1, 1, 3}, {3, 1, 4, 3}}},
        {"fill", [](DrawList &d) { d.fillRect(1, 2, 3, 4); }, {{1, 2, 4, 6}}},
    };
    for (const Case &c : cases) {
        // Earlier submissions are dropped so that index 0 is the current case.
        rec.submissions.clear();
        list.begin(PRIM_LINES);
        c.draw(list);
        list.end();
        ASSERT_EQ(rec.submissions.size(), 1u) << c.what;
        const auto &r = rec.submissions[0];
        std::vector<std::array<i32, 4>> got;
        // State and begin records are skipped, because the first case writes state that later ones
        // find cached.
        for (const DrawCommand &cmd : r)
            if (cmd.code == DL_LINE || cmd.code == DL_FILL_RECT)
                got.push_back({static_cast<i32>(cmd.word[0]), static_cast<i32>(cmd.word[1]),
                               static_cast<i32>(cmd.word[2]), static_cast<i32>(cmd.word[3])});
        EXPECT_EQ(got, c.records) << c.what;
    }
}

TEST_F(DrawListTest, AFullBufferIsSubmittedAndDrawingGoesOn) {
    Surface s;
    ASSERT_TRUE(s.create(8, 8, SURFACE_ALPHA));
    list.beginTextured(PRIM_QUADS, &s);
    const int quads = 1300;
    // So many quads cannot fit in one buffer, so the list has to submit in the middle of the
    // primitive. The caller makes no extra calls for that.
    for (int i = 0; i < quads; ++i) {
        const i32 texels[4] = {i, 0, i + 1, 1};
        list.texturedQuad(i, 0, 1, 1, texels);
    }
    list.end();
    ASSERT_GE(rec.submissions.size(), 3u);
    int seen = 0;
    for (const auto &r : rec.submissions) {
        EXPECT_LE(r.size(), static_cast<size_t>(kDrawListRecords));
        // A split closes the open primitive in the full buffer and opens it again in the next one,
        // so each submission can be drawn without the one before.
        EXPECT_EQ(r.back().code, DL_END_PRIMITIVE);
        bool opened = false;
        for (const DrawCommand &c : r) {
            if (c.code == DL_BEGIN) {
                EXPECT_EQ(c.word[0], PRIM_QUADS);
                opened = true;
            }
            if (c.code == DL_QUAD) {
                EXPECT_TRUE(opened);
                // The x of each quad is its number in the loop, so the first word of the record
                // shows both loss and reordering.
                EXPECT_EQ(c.word[0], static_cast<u32>(seen));  // in order, none lost
                ++seen;
            }
        }
    }
    EXPECT_EQ(seen, quads);

    // state records alone fill the buffer too
    rec.submissions.clear();
    // Masking with 255 keeps the level below the limit of 256, so the values written come back
    // unclamped and can be counted off in order.
    for (int i = 0; i < 1200; ++i) list.setLevel(i & 255);
    list.flush();
    int levels = 0;
    for (const auto &r : rec.submissions) {
        EXPECT_LE(r.size(), static_cast<size_t>(kDrawListRecords));
        // No primitive is open here, so a full buffer is closed by DL_END, not DL_END_PRIMITIVE.
        EXPECT_EQ(r.back().code, DL_END);
        for (const DrawCommand &c : r)
            if (c.code == DL_LEVEL) {
                EXPECT_EQ(c.word[0], static_cast<u32>(levels++ & 255));
            }
    }
    EXPECT_EQ(levels, 1200);
}

TEST_F(DrawListTest, BatchingKeepsPrimitivesUntilTheBatchEnds) {
    list.beginBatch();
    list.begin(PRIM_RECTS);
    list.fillRect(0, 0, 1, 1);
    list.end();
    // Neither closing the primitive nor an explicit flush sends anything inside a batch.
    list.flush();  // nothing while batching
    EXPECT_TRUE(rec.submissions.empty());
    list.endBatch();
    ASSERT_EQ(rec.submissions.size(), 1u);
    // The batch end adds its own DL_END after the primitive's closing record, which an unbatched
    // primitive does not have.
    EXPECT_EQ(codes(0), (std::vector<u32>{DL_STATE, DL_BEGIN, DL_FILL_RECT, DL_END_PRIMITIVE, DL_END}));
}

// Through the real renderer: the colour-record fills as the video chips draw them.
TEST(DrawListRender, ColourRecordFills) {
    // This test does without the fixture, so the host's own submit function stays in place and
    // pixels are really drawn.
    RenderHost host;
    DrawList list;
    gDrawList = &list;
    Surface target;
    ASSERT_TRUE(target.createTarget(4, 1, SURFACE_RGBA));
    // The target must be set before the clear, or the background would not go into the surface
    // that is read back below.
    list.setTarget(&target);
    list.clear(0xFF326496u);  // R 150, G 100, B 50
    const struct {
        ColourRecord record;
        u32 expected;
    } cases[] = {
        // opacity 0, level 255: k = 0, alpha 255: the target stays
        {{0x00FFFFFFu, 255}, 0xFF326496u},
        // opaque record, level 0: blend 0 writes the colour with alpha 255
        {{0xFF0A141Eu, 0}, 0xFF0A141Eu},
        // red 255 at opacity 128 -> 128; level 128 keeps round(c * 128 / 255) of the target:
        // red 128 + 75 = 203, green 0 + 50, blue 0 + 25
        {{0x800000FFu, 128}, 0xFF1932CBu},
    };
    int x = 0;
    for (const auto &c : cases) {
        // The blend comes first because the colour word computed next depends on it.
        list.blendForRecord(c.record);
        list.setColourPremultiplied(c.record, 256);
        list.begin(PRIM_RECTS);
        list.fillRect(x, 0, 1, 1);
        list.end();
        EXPECT_EQ(pixelAt(target.handle, x, 0), c.expected) << x;
        // Each case has its own pixel, so it blends with the cleared background and not with an
        // earlier result.
        ++x;
    }
    // The target is detached before its surface is released, so the list does not go on drawing
    // into a freed one.
    list.setTarget(nullptr);
    target.release();
    gDrawList = nullptr;
}

}  // namespace
