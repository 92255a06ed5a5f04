// Pictures: the host's PNG decoder and writer, and Surface::loadImage.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "render/surface.h"
#include "render_host.h"

using namespace rendertest;

namespace {

// Packs red into the lowest byte, so on a little-endian machine the u32 lies in memory as red,
// green, blue, alpha. That is the byte order PNG_FORMAT_RGBA expects and the order the RGBA checks
// below list. Shifts bind tighter than the ors, so no brackets are needed.
constexpr u32 rgba(u32 r, u32 g, u32 b, u32 a) { return r | g << 8 | b << 16 | a << 24; }
const u32 kMagenta = rgba(255, 0, 255, 255);

// Encodes w x h pixels, top row first, as a PNG in memory, so each test states its picture in code
// and needs no image files. libpng is called twice: once to learn the size, once to write.
std::vector<u8> encodePng(int w, int h, const std::vector<u32> &pixels) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // This libpng macro takes the addresses of image and size itself, so both are passed plain
    // here, unlike in the call below it.
    EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr));
    std::vector<u8> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
    // The write call puts the number of bytes it really used into size; cutting the vector to that
    // keeps stray bytes off the end.
    out.resize(size);
    return out;
}

void writeFile(const std::string &path, const std::vector<u8> &bytes) {
    FILE *f = std::fopen(path.c_str(), "wb");
    // A fatal gtest assertion returns from the function it stands in, so this helper has to be
    // void. It ends only the helper: the calling test runs on and fails at its own load.
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The surface's bytes of pixel (x, y).
std::vector<u8> bytesAt(Surface &s, int x, int y) {
    void *p = nullptr;
    int pitch = 0;
    i32 format = 0;
    // An empty result differs from any expected pixel, so a failed lock shows up as a failed
    // comparison in the test.
    if (!s.lock(&p, &pitch, &format)) return {};
    int bpp = surfaceBytesPerPixel(format);
    // Rows are pitch bytes apart, which may be more than width times bpp. With a pitch of 12 and 4
    // bytes per pixel, pixel (2, 1) starts at 12 + 8 = 20.
    const u8 *q = static_cast<u8 *>(p) + y * pitch + x * bpp;
    std::vector<u8> out(q, q + bpp);
    // The pixel was copied out first, because p is only to be used while the surface is locked.
    s.unlock(0);
    return out;
}

// Gives each test its own host and draw list and points the global gDrawList at that list while
// the test runs. TearDown runs before the members are destroyed, so the global is cleared while
// the list still exists.
class ImageTest : public ::testing::Test {
protected:
    void SetUp() override { gDrawList = &list; }
    void TearDown() override { gDrawList = nullptr; }
    RenderHost host;
    DrawList list;
};

// The surface is not created beforehand, so loadImage has to make it, 3 x 2 and RGBA. The fifth
// pixel is magenta with its alpha masked to 0; it still matches the key, which shows that only the
// colour is compared.
TEST_F(ImageTest, EmptySurfaceGetsThePictureSizeAndTheKeyBecomesTransparent) {
    auto png = encodePng(3, 2,
                         {kMagenta, rgba(1, 2, 3, 128), rgba(255, 0, 254, 255), rgba(4, 5, 6, 255),
                          kMagenta & 0x00FFFFFF, rgba(7, 8, 9, 0)});
    Surface s;
    i32 w = 0, h = 0;
    ASSERT_TRUE(s.loadImage(nullptr, png.data(), static_cast<u32>(png.size()), kImageColourKey, 0, &w, &h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(s.width, 3);
    EXPECT_EQ(s.format(), SURFACE_RGBA);
    EXPECT_EQ(bytesAt(s, 0, 0), (std::vector<u8>{0, 0, 0, 0}));
    EXPECT_EQ(bytesAt(s, 1, 0), (std::vector<u8>{1, 2, 3, 128}));
    EXPECT_EQ(bytesAt(s, 2, 0), (std::vector<u8>{255, 0, 254, 255}));  // near the key is not the key
    EXPECT_EQ(bytesAt(s, 1, 1), (std::vector<u8>{0, 0, 0, 0}));        // the key ignores alpha
    s.release();
}

// Loads one picture into a ready-made surface of each format. RGB has no alpha to clear, so the
// key colour stays as it is. The two alpha formats take their alpha from green: (10, 20, 30, 40)
// gives 20, not the picture's 40, and luminance is stored as 255. A keyed pixel becomes zero in
// each format that has alpha.
TEST_F(ImageTest, ConversionPerSurfaceFormat) {
    auto png = encodePng(2, 1, {kMagenta, rgba(10, 20, 30, 40)});
    struct Case {
        i32 format;
        std::vector<u8> first, second;
    } cases[] = {
        {SURFACE_RGB, {255, 0, 255}, {10, 20, 30}},
        {SURFACE_BGRA, {0, 0, 0, 0}, {30, 20, 10, 40}},
        {SURFACE_ALPHA, {0}, {20}},
        {SURFACE_LUM_ALPHA, {0, 0}, {255, 20}},
    };
    for (const Case &c : cases) {
        Surface s;
        // Creating the surface first fixes its format; an empty one would be made RGBA by the
        // load.
        ASSERT_TRUE(s.create(2, 1, c.format));
        ASSERT_TRUE(s.loadImage(nullptr, png.data(), static_cast<u32>(png.size()), kImageColourKey, 0, nullptr, nullptr));
        EXPECT_EQ(bytesAt(s, 0, 0), c.first) << "format " << c.format;
        EXPECT_EQ(bytesAt(s, 1, 0), c.second) << "format " << c.format;
        s.release();
    }
}

// The flag works when the surface is narrower than the picture. Pixel 0 then takes its alpha from
// the green of pixel 0 + 2, which is 77. Pixel 1 is the key colour and becomes all zero even
// though its mask value is 200, so the key wins over the mask.
TEST_F(ImageTest, AlphaFromTheRightHalf) {
    // 4 x 1: colours on the left, grey mask on the right
    auto png = encodePng(4, 1, {rgba(1, 2, 3, 255), kMagenta, rgba(0, 77, 0, 255), rgba(9, 200, 9, 255)});
    Surface narrow;
    ASSERT_TRUE(narrow.create(2, 1, SURFACE_RGBA));
    ASSERT_TRUE(narrow.loadImage(nullptr, png.data(), static_cast<u32>(png.size()), kImageColourKey,
                                 IMAGE_ALPHA_FROM_RIGHT_HALF, nullptr, nullptr));
    EXPECT_EQ(bytesAt(narrow, 0, 0), (std::vector<u8>{1, 2, 3, 77}));
    EXPECT_EQ(bytesAt(narrow, 1, 0), (std::vector<u8>{0, 0, 0, 0}));
    narrow.release();

    // as wide as the picture: the flag is dropped, the picture's own alpha stays
    Surface wide;
    ASSERT_TRUE(wide.create(4, 1, SURFACE_RGBA));
    ASSERT_TRUE(wide.loadImage(nullptr, png.data(), static_cast<u32>(png.size()), kImageColourKey,
                               IMAGE_ALPHA_FROM_RIGHT_HALF, nullptr, nullptr));
    EXPECT_EQ(bytesAt(wide, 0, 0), (std::vector<u8>{1, 2, 3, 255}));
    wide.release();
}

// Averages each 2 x 2 block into one pixel, channel by channel and rounding down. The colour key
// is compared after averaging: the right-hand block is magenta throughout, so its average is
// magenta too and turns transparent.
TEST_F(ImageTest, HalvingAveragesPairsAndDropsAnOddLastRow) {
    // 4 x 3; the first pair averages into row 0, the third row is dropped
    auto png = encodePng(4, 3,
                         {rgba(0, 0, 0, 255), rgba(4, 8, 0, 255), rgba(255, 0, 255, 255), rgba(255, 0, 255, 255),
                          rgba(8, 0, 0, 255), rgba(0, 0, 4, 251), rgba(255, 0, 255, 255), rgba(255, 0, 255, 255),
                          rgba(99, 99, 99, 99), rgba(99, 99, 99, 99), rgba(99, 99, 99, 99), rgba(99, 99, 99, 99)});
    Surface s;
    ASSERT_TRUE(s.create(2, 2, SURFACE_RGBA));
    // Fills the surface with ones so that a row the load leaves alone can be told from one written
    // with zeros. Three picture rows halve to one, so row 1 of the surface must keep this value.
    const u32 marker[4] = {0x01010101u, 0x01010101u, 0x01010101u, 0x01010101u};
    s.writePixels(0, 0, 2, 2, marker);
    i32 w = 0, h = 0;
    ASSERT_TRUE(s.loadImage(nullptr, png.data(), static_cast<u32>(png.size()), kImageColourKey, IMAGE_HALVE, &w, &h));
    // (0 + 4 + 8 + 0) >> 2 = 3, (0 + 8) >> 2 = 2, (0 + 4) >> 2 = 1, (255 * 3 + 251) >> 2 = 254
    EXPECT_EQ(bytesAt(s, 0, 0), (std::vector<u8>{3, 2, 1, 254}));
    EXPECT_EQ(bytesAt(s, 1, 0), (std::vector<u8>{0, 0, 0, 0}));  // the average is the key
    EXPECT_EQ(bytesAt(s, 0, 1), (std::vector<u8>{1, 1, 1, 1}));  // untouched
    s.release();
}

// Each pixel's red is its index y * 5 + x, so a wrong row step would show at once. Surface pixel
// (2, 1) must be 1 * 5 + 2 = 7; stepping by the surface width of 3 would give 5. The reported size
// is the part that was copied, 3 x 2, not the picture's 5 x 4.
TEST_F(ImageTest, PictureLargerThanTheSurfaceIsCut) {
    std::vector<u32> pixels(5 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = rgba(static_cast<u32>(i), 0, 0, 255);
    auto png = encodePng(5, 4, pixels);
    Surface s;
    ASSERT_TRUE(s.create(3, 2, SURFACE_RGBA));
    i32 w = 0, h = 0;
    ASSERT_TRUE(s.loadImage(nullptr, png.data(), static_cast<u32>(png.size()), kImageColourKey, 0, &w, &h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(s.width, 3);
    EXPECT_EQ(bytesAt(s, 2, 1), (std::vector<u8>{7, 0, 0, 255}));
    s.release();
}

// A width of 2000 is refused and leaves handle and width at 0, while 1024 is accepted. The second
// load uses the same Surface, so a refused load must also leave the object fit for another one.
TEST_F(ImageTest, TooWidePictureIsRefusedBeforeAnySurfaceIsMade) {
    auto png = encodePng(2000, 1, std::vector<u32>(2000, rgba(1, 1, 1, 255)));
    Surface s;
    EXPECT_FALSE(s.loadImage(nullptr, png.data(), static_cast<u32>(png.size()), kImageColourKey, 0, nullptr, nullptr));
    EXPECT_EQ(s.handle, 0u);
    EXPECT_EQ(s.width, 0);
    auto edge = encodePng(1024, 1, std::vector<u32>(1024, rgba(1, 1, 1, 255)));
    EXPECT_TRUE(s.loadImage(nullptr, edge.data(), static_cast<u32>(edge.size()), kImageColourKey, 0, nullptr, nullptr));
    s.release();
}

// Feeds broken PNG data through loadImage and checks that each load fails without leaving a
// surface handle behind. The second part goes to the host's reader directly, with a well-formed
// header whose size is too large.
TEST_F(ImageTest, DamagedOrTruncatedPngFailsCleanly) {
    auto png = encodePng(8, 8, std::vector<u32>(64, rgba(10, 20, 30, 255)));
    std::vector<std::vector<u8>> bad = {
        std::vector<u8>(png.begin(), png.begin() + static_cast<long>(png.size()) / 2),  // truncated
        std::vector<u8>(png.begin(), png.begin() + 8),                                  // signature only
        {},                                                                             // nothing
    };
    auto flipped = png;
    const u8 idat[4] = {'I', 'D', 'A', 'T'};
    // Finds the chunk by its type name, so the test does not depend on how long the chunks before
    // it are.
    auto at = std::search(flipped.begin(), flipped.end(), idat, idat + 4);
    ASSERT_NE(at, flipped.end());
    // at points to the letters IDAT, so at[4] and at[5] are the two zlib header bytes and at[6] is
    // the first byte of compressed data. The chunk's CRC no longer matches either.
    at[6] ^= 0xFF;  // damaged image data
    bad.push_back(flipped);
    auto header = png;
    header[1] = 'X';  // not a PNG signature
    bad.push_back(header);
    // The case with the flipped byte still has an intact header, so its size is readable before
    // the damage is met; even then the handle must be 0 after the failure.
    for (size_t i = 0; i < bad.size(); ++i) {
        Surface s;
        EXPECT_FALSE(s.loadImage(nullptr, bad[i].data(), static_cast<u32>(bad[i].size()), kImageColourKey, 0, nullptr,
                                 nullptr))
            << i << " of " << bad[i].size();
        EXPECT_EQ(s.handle, 0u) << i;
    }
    // a header that promises 20000 x 20000 pixels is refused before anything is decoded
    std::vector<u8> huge = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // Width and height are big-endian: 0x4E20 is 78 * 256 + 32 = 20000. The 8 and 6 that follow
    // mean 8 bits per channel and RGBA.
    const u8 ihdr[13] = {0, 0, 0x4E, 0x20, 0, 0, 0x4E, 0x20, 8, 6, 0, 0, 0};
    huge.insert(huge.end(), ihdr, ihdr + 13);
    // A PNG chunk's CRC covers its type and data but not its length. Signature and length take the
    // first 12 bytes, so the sum starts at the letters IHDR and carries on over the 13 data bytes.
    u32 crc = static_cast<u32>(crc32(crc32(0, huge.data() + 12, 4), ihdr, 13));
    // Writes the CRC with its highest byte first, as PNG stores numbers: i = 3 shifts by 24.
    for (int i = 3; i >= 0; --i) huge.push_back(static_cast<u8>(crc >> (8 * i)));
    // A chunk of length zero: four length bytes, the type and its CRC. libpng reads up to the
    // first IDAT to finish the header, so the probe below would fail without it.
    const u8 emptyIdat[12] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    huge.insert(huge.end(), emptyIdat, emptyIdat + 12);
    png_image probe = {};
    probe.version = PNG_IMAGE_VERSION;
    // Shows that libpng itself accepts this header, so the refusal by hostImageOpen must come from
    // the size and not from a malformed file.
    ASSERT_TRUE(png_image_begin_read_from_memory(&probe, huge.data(), huge.size()));  // a readable header
    EXPECT_EQ(probe.width, 20000u);
    // Reading was begun but will not be finished, so the state libpng allocated has to be freed by
    // hand.
    png_image_free(&probe);
    EXPECT_FALSE(hostImageOpen(nullptr, huge.data(), static_cast<u32>(huge.size())));
    EXPECT_FALSE(hostImageOpen(nullptr, nullptr, 100));
    // After failed opens no picture is current: the width reads 0 and asking for a row fails.
    EXPECT_EQ(hostImageWidth(), 0);
    u8 row[64];
    EXPECT_FALSE(hostImageReadRow(row));
}

// The file is written under its posixPath and loaded under its corePath, so the load also depends
// on the host's path translation. Pixel (1, 1) is the fourth one, with red 4. Both loads into t
// fail, so only s is released.
TEST_F(ImageTest, FromAFileByCorePath) {
    auto png = encodePng(2, 2, {rgba(1, 0, 0, 255), rgba(2, 0, 0, 255), rgba(3, 0, 0, 255), rgba(4, 0, 0, 255)});
    std::string path = host.test.posixPath("file.png");
    writeFile(path, png);
    std::string corePath = host.test.corePath("file.png");
    Surface s;
    ASSERT_TRUE(s.loadImage(corePath.c_str(), nullptr, 0, kImageColourKey, 0, nullptr, nullptr));
    EXPECT_EQ(bytesAt(s, 1, 1), (std::vector<u8>{4, 0, 0, 255}));
    Surface t;
    EXPECT_FALSE(t.loadImage((corePath + ".missing").c_str(), nullptr, 0, kImageColourKey, 0, nullptr, nullptr));
    EXPECT_FALSE(t.loadImage("D:\\image.png", nullptr, 0, kImageColourKey, 0, nullptr, nullptr));  // a drive, not a path
    std::remove(path.c_str());
    s.release();
}

// The host table holds plain function pointers, which cannot carry state, so the replacements
// below count in globals. The test that uses them must reset the counters first.
int gRowsRead = 0, gFinished = 0, gClosed = 0;
int (*gRealReadRow)(void *) = nullptr;
// Counts the call before deciding, so the first row goes to the real reader, the second reports
// failure with 0, and later ones would be forwarded again.
int failSecondRow(void *row) { return ++gRowsRead == 2 ? 0 : gRealReadRow(row); }
void countFinish() { ++gFinished; }
void countClose() { ++gClosed; }

// Makes the second of three row reads fail through the replaced table entries. The load must
// return false, skip the finish call, close the picture exactly once, and leave the surface as it
// was, although the first row had already been read.
TEST_F(ImageTest, FailedRowReadUnlocksUnchangedAndSkipsFinish) {
    gRowsRead = gFinished = gClosed = 0;
    gRealReadRow = host.table.hostImageReadRow;
    host.table.hostImageReadRow = failSecondRow;
    host.table.hostImageFinish = countFinish;
    host.table.hostImageClose = countClose;
    auto png = encodePng(1, 3, {rgba(1, 1, 1, 255), rgba(2, 2, 2, 255), rgba(3, 3, 3, 255)});
    Surface s;
    ASSERT_TRUE(s.create(1, 3, SURFACE_RGBA));
    // An arbitrary value that must survive the load. It is set after create and compared before
    // bytesAt, which locks and unlocks the surface itself.
    list.cachedTexture = 9;
    EXPECT_FALSE(s.loadImage(nullptr, png.data(), static_cast<u32>(png.size()), kImageColourKey, 0, nullptr, nullptr));
    EXPECT_EQ(gFinished, 0);
    EXPECT_EQ(gClosed, 1);
    EXPECT_EQ(list.cachedTexture, 9u);  // unlocked without changes
    EXPECT_EQ(bytesAt(s, 0, 0), (std::vector<u8>{0, 0, 0, 0}));
    s.release();
}

// Saves the same two pixels from three memory layouts and reads each file back. All three must
// give 10, 20, 30 twice, so the writer has to reorder the blue-first layout of format 11 and step
// three texels per picture pixel.
TEST(PngWriter, ScreenshotOfEveryFormatWithHorizontalScale) {
    RenderHost host;
    struct Case {
        int format;
        std::vector<u8> pixel;
    } cases[] = {
        {10, {10, 20, 30, 255}},
        {11, {30, 20, 10, 255}},
        {9, {10, 20, 30}},
    };
    // Two picture pixels, each three texels wide as a widened picture lies in
    // the frame surface: the first texel of each is the pixel, the others are not read.
    for (const Case &c : cases) {
        std::string path = host.test.posixPath("shot.png");
        std::vector<u8> pixels;
        // Filler for the two texels after each pixel; if the writer sampled one of them, 0x77
        // would appear in the result.
        std::vector<u8> other(c.pixel.size(), 0x77);
        for (int i = 0; i < 2; ++i) {
            pixels.insert(pixels.end(), c.pixel.begin(), c.pixel.end());
            for (int k = 0; k < 2; ++k) pixels.insert(pixels.end(), other.begin(), other.end());
        }
        pixels.resize(pixels.size() + 4);  // pitch padding
        // The buffer holds a single row, so its whole size is the pitch: 2 * 3 * 4 + 4 = 28 bytes
        // for a 4-byte format and 22 for the 3-byte one.
        int pitch = static_cast<int>(pixels.size()) / 1;
        ASSERT_TRUE(hostSaveImagePng(host.test.corePath("shot.png").c_str(), pixels.data(), pitch, 2, 1, 3, 1, 32, c.format))
            << c.format;
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
        EXPECT_EQ(image.width, 2u);
        EXPECT_EQ(image.height, 1u);
        // Asking for RGB makes libpng drop any alpha, so one expected array fits all formats. It
        // has to be set between beginning and finishing the read.
        image.format = PNG_FORMAT_RGB;
        std::vector<u8> rgb(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
        EXPECT_EQ(rgb, (std::vector<u8>{10, 20, 30, 10, 20, 30})) << c.format;
        std::remove(path.c_str());
    }
    // A pitch too short for the widened row is refused.
    std::vector<u8> row(2 * 4 * 3);
    // Two pixels of three 4-byte texels need 24 bytes, and the pitch given is 23.
    EXPECT_FALSE(hostSaveImagePng(host.test.corePath("short.png").c_str(), row.data(), 2 * 4 * 3 - 1, 2, 1, 3, 1, 32, 10));
    u8 any[16] = {};
    const std::string bad = host.test.corePath("bad.png");
    // Each call spoils one argument of an otherwise acceptable 1 x 1 save: a horizontal scale of
    // 0, a pitch of 2 for a 4-byte pixel, format 7, a folder that does not exist, and a null path.
    EXPECT_FALSE(hostSaveImagePng(bad.c_str(), any, 4, 1, 1, 0, 1, 32, 10));
    EXPECT_FALSE(hostSaveImagePng(bad.c_str(), any, 2, 1, 1, 1, 1, 32, 10));
    EXPECT_FALSE(hostSaveImagePng(bad.c_str(), any, 4, 1, 1, 1, 1, 32, 7));
    EXPECT_FALSE(hostSaveImagePng("C:\\nonexistent-folder\\x.png", any, 4, 1, 1, 1, 1, 32, 10));
    EXPECT_FALSE(hostSaveImagePng(nullptr, any, 4, 1, 1, 1, 1, 32, 10));
}

// A target's id selects that target, and 0 selects the presented screen. Dumping the screen fails
// until hostPresent has run, so the order of the last calls matters. An id that was not created is
// refused.
TEST(RenderDump, TargetsAndPresentedScreenAsPng) {
    RenderHost host;
    u32 target = 0;
    ASSERT_TRUE(hostCreateRenderTarget(&target, 3, 2, 10));
    hostSetRenderTarget(target);
    const u32 colour = rgba(9, 8, 7, 255);
    hostClear(&colour);
    std::string path = host.test.posixPath("dump.png");
    // This takes the posixPath directly, unlike hostSaveImagePng, which is given a corePath.
    ASSERT_TRUE(hostRenderDumpPng(target, path.c_str()));
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    png_image_free(&image);
    EXPECT_FALSE(hostRenderDumpPng(0, path.c_str()));  // nothing presented yet
    hostPresent();
    EXPECT_TRUE(hostRenderDumpPng(0, path.c_str()));
    EXPECT_FALSE(hostRenderDumpPng(4242, path.c_str()));
    std::remove(path.c_str());
}

}  // namespace

namespace {

// Stores the low byte first, as BMP and PCX headers do, into bytes that must already exist in b:
// 2000 is 0x07D0 and becomes 0xD0, 0x07.
void put16(std::vector<u8> &b, size_t at, u32 v) {
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}
void put32(std::vector<u8> &b, size_t at, u32 v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// A 2 x 2 24-bit picture: bottom row first, blue-green-red, rows padded to 8 bytes.
std::vector<u8> smallBmp() {
    // A 14-byte file header and a 40-byte info header make 54 bytes, which is also the pixel
    // offset written at 10. Fields that are not set stay 0, including the compression field at 30
    // that the test changes later.
    std::vector<u8> b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 10, 54);
    put32(b, 14, 40);
    put32(b, 18, 2);
    put32(b, 22, 2);
    put16(b, 26, 1);
    put16(b, 28, 24);
    const u8 rows[16] = {3,  2,  1,  255, 0,  255, 0, 0,   // bottom: (1, 2, 3), magenta
                         30, 20, 10, 60,  50, 40,  0, 0};  // top: (10, 20, 30), (40, 50, 60)
    b.insert(b.end(), rows, rows + 16);
    return b;
}

// An empty surface becomes RGB, where the key colour stays visible; a BGRA surface gets swapped
// bytes, alpha 255 and a cleared key pixel. Pixel (0, 0) must come from the second stored row,
// which proves the rows are turned over.
TEST_F(ImageTest, BmpReader) {
    std::string core = host.test.corePath("small.bmp");
    writeFile(host.test.posixPath("small.bmp"), smallBmp());
    Surface rgb;
    ASSERT_TRUE(rgb.loadBmp(core.c_str(), kImageColourKey, 0, 0, 0));
    EXPECT_EQ(rgb.format(), SURFACE_RGB);
    EXPECT_EQ(bytesAt(rgb, 0, 0), (std::vector<u8>{10, 20, 30}));
    EXPECT_EQ(bytesAt(rgb, 1, 1), (std::vector<u8>{255, 0, 255}));
    Surface bgra;
    ASSERT_TRUE(bgra.create(2, 2, SURFACE_BGRA));
    ASSERT_TRUE(bgra.loadBmp(core.c_str(), kImageColourKey, 0, 0, 0));
    EXPECT_EQ(bytesAt(bgra, 1, 0), (std::vector<u8>{60, 50, 40, 255}));
    EXPECT_EQ(bytesAt(bgra, 1, 1), (std::vector<u8>{0, 0, 0, 0}));

    auto truncated = smallBmp();
    // Keeps the 54 header bytes and only the 6 colour bytes of the bottom row, so the header is
    // good but the pixel data runs out.
    truncated.resize(60);
    writeFile(host.test.posixPath("short.bmp"), truncated);
    Surface t;
    EXPECT_FALSE(t.loadBmp(host.test.corePath("short.bmp").c_str(), kImageColourKey, 0, 0, 0));
    auto compressed = smallBmp();
    // Marks the pixels as run-length encoded, which the reader must refuse.
    compressed[30] = 1;
    writeFile(host.test.posixPath("rle.bmp"), compressed);
    EXPECT_FALSE(t.loadBmp(host.test.corePath("rle.bmp").c_str(), kImageColourKey, 0, 0, 0));
    auto wide = smallBmp();
    put32(wide, 18, 2000);
    writeFile(host.test.posixPath("wide.bmp"), wide);
    Surface w;
    EXPECT_FALSE(w.loadBmp(host.test.corePath("wide.bmp").c_str(), kImageColourKey, 0, 0, 0));
    EXPECT_EQ(w.handle, 0u);
    rgb.release();
    bgra.release();
    t.release();
}

// A 3 x 1 picture in planes: red, green, blue lines of 4 bytes each.
std::vector<u8> smallPcx() {
    std::vector<u8> b(128, 0);
    b[3] = 8;
    // The largest x is inclusive, so 2 means a width of 3; likewise the largest y of 0 means one
    // row.
    put16(b, 8, 2);  // xmax
    put16(b, 10, 0);
    b[65] = 3;
    put16(b, 66, 4);
    // A byte with its top two bits set is a run whose length is in the low six bits, so 0xC3
    // repeats the next byte three times. A plain 255 would itself read as a run of 63, hence the
    // runs of one. The fourth byte of each line is padding.
    const u8 data[] = {0xC3, 7,    0,                 // red: 7, 7, 7 repeated, then 0
                       0xC4, 0xC1,                    // green: 0xC1 four times
                       0xC1, 255,  0, 0xC1, 255, 0};  // blue: 255, 0, 255, 0 (a byte of 0xC0 up is a run)
    b.insert(b.end(), data, data + sizeof data);
    return b;
}

// Unlike the other loaders, this one refuses a surface without a size. The surface is 4 wide and
// the picture 3, and the reported size is the picture's. Pixel (0, 0) joins the first byte of each
// of the three lines.
TEST_F(ImageTest, PcxReader) {
    writeFile(host.test.posixPath("small.pcx"), smallPcx());
    std::string core = host.test.corePath("small.pcx");
    Surface none;
    EXPECT_FALSE(none.loadPcx(core.c_str(), kImageColourKey, nullptr, nullptr));  // needs a size
    Surface s;
    ASSERT_TRUE(s.create(4, 1, SURFACE_RGBA));
    i32 w = 0, h = 0;
    ASSERT_TRUE(s.loadPcx(core.c_str(), kImageColourKey, &w, &h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(bytesAt(s, 0, 0), (std::vector<u8>{7, 0xC1, 255, 255}));
    EXPECT_EQ(bytesAt(s, 1, 0), (std::vector<u8>{7, 0xC1, 0, 255}));
    auto cut = smallPcx();
    // Drops the last run and the padding byte, leaving the blue line with two of its four bytes.
    cut.resize(cut.size() - 3);
    writeFile(host.test.posixPath("cut.pcx"), cut);
    EXPECT_FALSE(s.loadPcx(host.test.corePath("cut.pcx").c_str(), kImageColourKey, nullptr, nullptr));
    s.release();
}

}  // namespace
