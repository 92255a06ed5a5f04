// Mapping of the core's paths ("C:\a\b") to POSIX paths and back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "files/paths.h"

namespace {

struct ToPosixCase {
    const char *core;
    const char *posix;  // nullptr: refused
};

const ToPosixCase kToPosix[] = {
    {"C:\\home\\u\\pcfx\\pcfx.ini", "/home/u/pcfx/pcfx.ini"},
    {"c:\\home\\u\\", "/home/u/"},
    {"C:\\", "/"},
    {"C:", "/"},
    {"C:/mixed\\seps/x", "/mixed/seps/x"},
    {"C:\\a\\\\b", "/a//b"},  // doubled separators are kept as they are
    {"C:\\with space\\caf\xc3\xa9", "/with space/caf\xc3\xa9"},
    {"C:relative\\name", nullptr},  // no folder of reference for "C:name"
    {"D:\\disc\\file", nullptr},    // other letters are CD-ROM drives, not paths
    {"E:", nullptr},
    {"\\home\\u", nullptr},  // no drive letter
    {"/home/u", nullptr},
    {"pcfx.ini", nullptr},
    {"", nullptr},
    {"C", nullptr},
};

}  // namespace

TEST(Paths, CoreToPosixTable) {
    for (const ToPosixCase &c : kToPosix) {
        char out[kHostPathMax];
        bool ok = corePathToPosix(c.core, out, sizeof out);
        if (!c.posix) {
            EXPECT_FALSE(ok) << c.core;
        } else {
            ASSERT_TRUE(ok) << c.core;
            EXPECT_STREQ(out, c.posix) << c.core;
        }
    }
    char out[8];
    EXPECT_FALSE(corePathToPosix(nullptr, out, sizeof out));
}

TEST(Paths, PosixToCoreTable) {
    struct Case {
        const char *posix;
        const char *core;
    } cases[] = {
        {"/home/u/.local/share/pcfx/", "C:\\home\\u\\.local\\share\\pcfx\\"},
        {"/", "C:\\"},
        {"relative/x", nullptr},
        {"/odd\\name/", nullptr},  // the core would split the name at the backslash
    };
    for (const Case &c : cases) {
        char out[kHostPathMax];
        bool ok = posixPathToCore(c.posix, out, sizeof out);
        if (!c.core) {
            EXPECT_FALSE(ok) << c.posix;
        } else {
            ASSERT_TRUE(ok) << c.posix;
            EXPECT_STREQ(out, c.core) << c.posix;
        }
    }
}

// A path that does not fit is refused whole, never cut, in both directions.
TEST(Paths, TooLongPathsFailInsteadOfBeingCut) {
    // "C:\abc" needs 5 bytes as "/abc" with its NUL.
    char out[5];
    std::memset(out, 'x', sizeof out);
    EXPECT_TRUE(corePathToPosix("C:\\abc", out, 5));
    EXPECT_STREQ(out, "/abc");
    EXPECT_FALSE(corePathToPosix("C:\\abcd", out, 5));
    EXPECT_FALSE(corePathToPosix("C:\\abc", out, 0));

    char core[8];  // "C:\abcd" and its NUL
    EXPECT_TRUE(posixPathToCore("/abcd", core, sizeof core));
    EXPECT_STREQ(core, "C:\\abcd");
    EXPECT_FALSE(posixPathToCore("/abcde", core, sizeof core));

    std::string huge = "C:\\" + std::string(kHostPathMax, 'a');
    char big[kHostPathMax];
    EXPECT_FALSE(corePathToPosix(huge.c_str(), big, sizeof big));
}
