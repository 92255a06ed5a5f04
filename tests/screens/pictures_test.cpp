/*
 * Checks the PNG arrays against fixed sizes and colour kinds by reading each one's signature and
 * header bytes, without decoding the images.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "screens/screens_pictures.h"

namespace {
// PNG stores its numbers with the high byte first, whatever the machine's own order.
u32 be32(const u8 *p) { return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3]; }
}  // namespace

// The screens size their surfaces and hit tests for these pictures.
TEST(ScreensPictures, EmbeddedPngsHaveTheirSizesAndKinds) {
    struct Case {
        const u8 *png;
        u32 size, width, height, colourType;
    } cases[] = {
        {kPadPicturePng, kPadPicturePngSize, 384, 182, 6},
        {kKeyboardPicturePng, kKeyboardPicturePngSize, 647, 236, 6},
        {kAboutLogoPng, kAboutLogoPngSize, 443, 160, 2},
        {kBootCdIconsPng, kBootCdIconsPngSize, 256, 256, 2},
    };
    for (const Case &c : cases) {
        // 8 signature bytes and a 25-byte IHDR chunk make 33, so the reads below stay inside.
        ASSERT_GT(c.size, 33u);
        EXPECT_EQ(std::memcmp(c.png, "\x89PNG\r\n\x1a\n", 8), 0);
        EXPECT_EQ(std::memcmp(c.png + 12, "IHDR", 4), 0);
        EXPECT_EQ(be32(c.png + 16), c.width);
        EXPECT_EQ(be32(c.png + 20), c.height);
        EXPECT_EQ(c.png[24], 8);
        EXPECT_EQ(c.png[25], c.colourType);
    }
}
