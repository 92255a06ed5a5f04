// Surfaces over the software renderer's slots.
#include <gtest/gtest.h>

#include "render/surface.h"
#include "render_host.h"

using namespace rendertest;

namespace {

// Call counts and saved host functions are globals because a slot is a plain function pointer and
// carries no context. SetUp resets the counts, so each test reads only its own calls.
int gCreates = 0, gReleases = 0;
int (*gRealCreate)(u32 *, int, int, int) = nullptr;
void (*gRealRelease)(u32) = nullptr;

int countingCreate(u32 *h, int w, int ht, int f) {
    ++gCreates;
    return gRealCreate(h, w, ht, f);
}
// A refused call is counted too and never reaches the host, so a retry shows up as a second count.
int refuseAlphaCreate(u32 *h, int w, int ht, int f) {
    ++gCreates;
    return f == SURFACE_ALPHA ? 0 : gRealCreate(h, w, ht, f);
}
void countingRelease(u32 h) {
    ++gReleases;
    gRealRelease(h);
}

class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        gCreates = gReleases = 0;
        // The real functions must be saved before the slots are replaced. Read afterwards, the
        // pointers would name the counting functions, which would then call themselves without
        // end.
        gRealCreate = host.table.hostCreateSurface;
        gRealRelease = host.table.hostReleaseSurface;
        host.table.hostCreateSurface = countingCreate;
        host.table.hostReleaseSurface = countingRelease;
        gDrawList = &list;
    }
    // The list is a member and dies with the fixture, so the global pointer to it is cleared
    // first.
    void TearDown() override { gDrawList = nullptr; }
    RenderHost host;
    DrawList list;
};

TEST_F(SurfaceTest, RefusedAlphaFormatIsRetriedAsRgba) {
    host.table.hostCreateSurface = refuseAlphaCreate;
    Surface s;
    // The refusal stays hidden from the caller: create succeeds, and only format() tells that the
    // surface is not the one asked for. The two counted calls are the refused one and its retry.
    ASSERT_TRUE(s.create(256, 256, SURFACE_ALPHA));
    EXPECT_EQ(s.format(), SURFACE_RGBA);
    EXPECT_EQ(gCreates, 2);
    Surface t;
    EXPECT_FALSE(t.create(0, 0, SURFACE_RGB));  // the host refuses; no retry for other formats
    EXPECT_EQ(gCreates, 3);
    EXPECT_EQ(t.handle, 0u);
    s.release();
}

TEST_F(SurfaceTest, SameSizeAndFormatKeepsTheHostSurface) {
    Surface s;
    ASSERT_TRUE(s.create(16, 8, SURFACE_RGBA));
    u32 first = s.handle;
    // 77 is only a marker. A create that does real work sets the cached texture to 0, as the
    // second half of the test shows, so a surviving 77 proves the early return.
    list.cachedTexture = 77;
    ASSERT_TRUE(s.create(16, 8, SURFACE_RGBA));
    EXPECT_EQ(gCreates, 1);
    EXPECT_EQ(s.handle, first);
    EXPECT_EQ(list.cachedTexture, 77u);  // nothing happened
    // Only the height differs, and that is enough to give up the old host surface and make a new
    // one.
    ASSERT_TRUE(s.create(16, 16, SURFACE_RGBA));
    EXPECT_EQ(gCreates, 2);
    EXPECT_EQ(gReleases, 1);
    EXPECT_EQ(list.cachedTexture, 0u);
    EXPECT_EQ(s.width, 16);
    EXPECT_EQ(s.height, 16);
    s.release();
}

TEST_F(SurfaceTest, SharedSurfaceSurvivesTheFirstRelease) {
    // Allocated on the heap because release() frees the host surface at count 0 but leaves the
    // object itself to its owner. The count goes 1, 2, 1, 0, and the destructor must not release
    // the handle a second time.
    Surface *s = new Surface;
    ASSERT_TRUE(s->create(8, 8, SURFACE_ALPHA));
    s->addRef();
    s->release();
    EXPECT_EQ(s->refCount, 1);
    EXPECT_NE(s->handle, 0u);
    EXPECT_EQ(gReleases, 0);
    s->release();
    EXPECT_EQ(s->refCount, 0);
    EXPECT_EQ(s->handle, 0u);
    EXPECT_EQ(gReleases, 1);
    delete s;
    EXPECT_EQ(gReleases, 1);
}

TEST_F(SurfaceTest, ConstructionAndColourState) {
    Surface s;
    EXPECT_EQ(s.handle, 0u);
    EXPECT_EQ(s.refCount, 1);
    EXPECT_EQ(s.alpha, 256);
    EXPECT_EQ(s.colour, 0xFFFFFFFFu);
    // The top byte of the colour decides the blend: 0x80 asks for blending, while the 0xFF of the
    // record below goes back to plain replacement.
    s.setColour(0x80FFFFFFu, 256);
    EXPECT_EQ(s.colour, 0x80FFFFFFu);
    EXPECT_EQ(list.cachedBlend, BLEND_ALPHA);
    s.setColourRecord({0xFFFFFFFFu, 0}, 256);
    EXPECT_EQ(list.cachedBlend, BLEND_REPLACE);
}

TEST_F(SurfaceTest, LockReportsTheRealFormat) {
    Surface s;
    void *p = nullptr;
    int pitch = 0;
    // 99 is a marker: even a failed lock has to overwrite it with 0.
    i32 format = 99;
    EXPECT_FALSE(s.lock(&p, &pitch, &format));
    EXPECT_EQ(format, 0);
    ASSERT_TRUE(s.create(4, 4, SURFACE_LUM_ALPHA));
    ASSERT_TRUE(s.lockRect(&p, &pitch, &format, 1, 1, 2, 2));
    EXPECT_EQ(format, SURFACE_LUM_ALPHA);
    // The pitch is that of the whole surface, 4 pixels of 2 bytes, and not of the locked
    // rectangle, which is only 2 pixels wide.
    EXPECT_EQ(pitch, 8);
    s.unlock(1);
    // 3 + 2 passes the edge at 4, and such a rectangle is refused, not clipped.
    EXPECT_FALSE(s.lockRect(&p, &pitch, &format, 3, 3, 2, 2));
    s.release();
}

TEST_F(SurfaceTest, Tint) {
    // keep is the weight of the old colour out of 256: 256 changes nothing and 0 gives the tint
    // colour itself. The alpha byte stays as it was, BGRA takes the tint in swapped order, and a
    // surface with alpha alone is left as it is.
    struct Case {
        i32 format;
        i32 keep;
        u8 before[4];
        u8 after[4];
    } cases[] = {
        {SURFACE_RGBA, 256, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {SURFACE_RGBA, 0, {10, 20, 30, 40}, {200, 100, 50, 40}},
        // (100 * 128 >> 8) + (200 * 128 >> 8) = 50 + 100
        {SURFACE_RGBA, 128, {100, 100, 100, 9}, {150, 100, 75, 9}},
        {SURFACE_BGRA, 0, {10, 20, 30, 40}, {50, 100, 200, 40}},
        {SURFACE_RGB, 0, {10, 20, 30, 0}, {200, 100, 50, 0}},
        {SURFACE_ALPHA, 0, {10, 0, 0, 0}, {10, 0, 0, 0}},
    };
    const u8 colour[3] = {200, 100, 50};
    for (const Case &c : cases) {
        Surface s;
        ASSERT_TRUE(s.create(1, 1, c.format));
        s.writePixels(0, 0, 1, 1, c.before);
        // The cached texture is dropped in each case, even where the pixels come out unchanged.
        list.cachedTexture = 5;
        ASSERT_TRUE(s.tint(colour, c.keep));
        EXPECT_EQ(list.cachedTexture, 0u);
        void *p = nullptr;
        int pitch = 0;
        ASSERT_TRUE(s.lock(&p, &pitch, nullptr));
        // The byte arrays are sized for four-byte pixels, so narrower formats compare only their
        // leading bytes.
        int bpp = surfaceBytesPerPixel(c.format);
        for (int i = 0; i < bpp; ++i)
            EXPECT_EQ(static_cast<u8 *>(p)[i], c.after[i])
                << "format " << c.format << " keep " << c.keep << " byte " << i;
        s.unlock(0);
        s.release();
    }
    Surface none;
    EXPECT_FALSE(none.tint(colour, 0));
}

TEST_F(SurfaceTest, RectanglePacker) {
    Surface s;
    ASSERT_TRUE(s.create(256, 256, SURFACE_ALPHA));
    // Filled as left, top, right, bottom, width, height. With a gap of 1 the first row places
    // rectangles at 0 and 101; the third would end at 302, past 256, so a new row starts at x 1, y
    // 101.
    i32 r[6];
    ASSERT_TRUE(s.allocRect(r, 100, 100, 1));
    EXPECT_EQ(r[0], 0);
    ASSERT_TRUE(s.allocRect(r, 100, 100, 1));
    EXPECT_EQ(r[0], 101);
    ASSERT_TRUE(s.allocRect(r, 100, 100, 1));
    EXPECT_EQ((std::vector<i32>(r, r + 6)), (std::vector<i32>{1, 101, 101, 201, 100, 100}));
    ASSERT_TRUE(s.allocRect(r, 100, 100, 1));
    EXPECT_EQ(r[0], 102);
    EXPECT_FALSE(s.allocRect(r, 100, 100, 1));  // a third row would pass the bottom
    EXPECT_EQ(s.packY, 101);                    // and the cursor stays
    // A failed request does not close the row: 203 + 20 still fits in 256, so a smaller rectangle
    // goes where the 100-wide one was refused.
    ASSERT_TRUE(s.allocRect(r, 20, 20, 1));
    EXPECT_EQ((std::vector<i32>(r, r + 2)), (std::vector<i32>{203, 101}));
    EXPECT_FALSE(s.allocRect(r, 0, 10, 1));
    s.release();
}

TEST_F(SurfaceTest, PoolAddsPagesUpToEight) {
    SurfacePool pool;
    i32 r[6];
    Surface *first = pool.alloc(r, 200, 200, 0);
    ASSERT_NE(first, nullptr);
    Surface *second = pool.alloc(r, 200, 200, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // The two allocations have already made two pages, as the second rectangle did not fit beside
    // the first, so six more reach the limit.
    for (int i = 2; i < 8; ++i) ASSERT_TRUE(pool.addPage());
    EXPECT_FALSE(pool.addPage());
    EXPECT_EQ(pool.pageCount, 8);
    pool.clear();
    EXPECT_EQ(pool.pageCount, 0);
    EXPECT_EQ(gReleases, 8);
}

}  // namespace
