#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "machine/bios.h"

namespace {

std::string translate(const char *path, const char *folder = "") {
    char out[kBiosPathSize];
    // An empty path translates successfully to an empty string, so failure needs a marker of its
    // own.
    if (!biosTranslatePath(path, folder, out, sizeof out)) return "<fail>";
    return out;
}

TEST(BiosTranslatePath, ConsoleNamesToHostNames) {
    struct Case {
        const char *path;
        // Goes in front of a path without a leading separator: FILE01 in /SRAM/ gives sram\file01,
        // but with no folder it stays file01, which biosHostPath refuses.
        const char *folder;
        const char *expected;
    } cases[] = {
        {"/SRAM/SAVEGAME", "", "sram\\savegame"},
        {"/SRAM/ABC/../X", "", "sram\\abc\\x"},  // ".." does not climb
        {"/SRAM/./X", "", "sram\\x"},
        {"/SRAM/LANG0.BAN", "", "sram\\lang0,ban"},
        {"\\SRAM\\\\\\DATA1", "", "sram\\data1"},  // runs of separators shrink
        {"///SRAM/X.", "", "sram\\x"},             // leading separators drop
        {"A:B:/SRAM/X", "", "sram\\x"},            // up to the last ':' drops
        {"FILE01", "/SRAM/", "sram\\file01"},      // relative to the current folder
        {"FILE01", "", "file01"},
        {"/SRAM/Other.Txt", "", "sram\\other.txt"},
        {"/SRAM/\x83Z\x81[\x83u\x83"
         "f\x81[\x83^1",
         "", "sram\\savedata1"},                               // Shift-JIS table name
        {"/SRAM/\x43\xDD\x08", "", "sram\\cn"},                // a name with a control byte in the table
        {"/SRAM/\x8A\xBF\x8E\x9A.DAT", "", "sram\\____.dat"},  // unknown Shift-JIS: bytes above 126 become '_'
        {"/SRAM/\x83\x5C.DAT", "", "sram\\__.dat"},            // trail byte 0x5C is no separator
        {"/SRAM/\x83\x5C\\X", "", "sram\\__\\x"},
        {"/SRAM/A\x01"
         "B\x1F",
         "", "sram\\a_b_"},  // control bytes are plain characters
        {"/SRAM/..", "", "sram"},
        {"../../etc/passwd", "/SRAM/", "sram\\etc\\passwd"},
        {"", "", ""},
    };
    for (const Case &c : cases) EXPECT_EQ(translate(c.path, c.folder), c.expected) << c.path;
}

TEST(BiosTranslatePath, TooLongFailsInsteadOfCutting) {
    std::string name = "/SRAM/" + std::string(249, 'A');  // 255 bytes in, 254 out
    EXPECT_EQ(translate(name.c_str()), "sram\\" + std::string(249, 'a'));
    std::string longer = "/SRAM/" + std::string(300, 'A');
    EXPECT_EQ(translate(longer.c_str()), "<fail>");
    // Each part would fit alone, but 247 bytes of folder and 24 of name make 271: the limit holds
    // for the joined path.
    std::string folder = "/SRAM/" + std::string(240, 'B') + "/";
    EXPECT_EQ(translate("CCCCCCCCCCCCCCCCCCCCCCCC", folder.c_str()), "<fail>");
    char small[8];
    EXPECT_EQ(biosTranslatePath("/SRAM/SAVEGAME", "", small, sizeof small), 0);
}

std::string hostPath(const char *translated) {
    char out[kBiosPathSize];
    int r = biosHostPath(translated, "C:\\tmp\\sram\\", out, sizeof out);
    // Success is exactly 1: a name that is not allowed gives 0, and a result too long for the
    // buffer gives another nonzero value.
    if (r != 1) return r == 0 ? "<refused>" : "<too long>";
    return out;
}

TEST(BiosHostPath, StaysInTheSramFolder) {
    struct Case {
        const char *translated;
        const char *expected;
    } cases[] = {
        {"sram\\savegame", "C:\\tmp\\sram\\savegame"},
        {"sram\\abc\\x", "C:\\tmp\\sram\\abc\\x"},
        {"sram", "<refused>"},
        {"card\\x", "<refused>"},
        {"sramx\\y", "<refused>"},
        {"file01", "<refused>"},
        {"sram\\pcfx.ini", "<refused>"},  // the core's own files, whatever the folder
        {"sram\\sub\\pcfx.cfg", "<refused>"},
        {"sram\\time.dat", "<refused>"},
        {"sram\\pce.cfg", "<refused>"},
        {"sram\\game.bv3", "<refused>"},
        {"sram\\savegame.tmp", "<refused>"},
        {"sram\\x.tmp\\y", "<refused>"},
        {"sram\\bv1", "C:\\tmp\\sram\\bv1"},
    };
    for (const Case &c : cases) EXPECT_EQ(hostPath(c.translated), c.expected) << c.translated;
    // The folder's 12 characters replace the 5 of sram\, so this 250-character name grows to 257
    // and fails, though translation accepts names of 254.
    std::string big = "sram\\" + std::string(245, 'a');
    EXPECT_EQ(hostPath(big.c_str()), "<too long>");
}

// This is no full inverse of the translation: lang3,ban gets its dot and capitals back, while
// other.txt stays in lower case even if it came from Other.Txt.
TEST(BiosUntranslateName, HostNamesBackToConsoleNames) {
    struct Case {
        const char *host;
        const char *console;
    } cases[] = {
        {"savegame", "SAVEGAME"},
        {"lang3,ban", "LANG3.BAN"},
        {"savedata1",
         "\x83Z\x81[\x83u\x83"
         "f\x81[\x83^1"},
        {"sram\\savegame", "SRAM\\SAVEGAME"},
        {"other.txt", "other.txt"},
        {"", ""},
    };
    for (const Case &c : cases) {
        char out[128];
        ASSERT_EQ(biosUntranslateName(c.host, out, sizeof out), 1) << c.host;
        EXPECT_STREQ(out, c.console) << c.host;
    }
    char tiny[4];
    EXPECT_EQ(biosUntranslateName("savegame", tiny, sizeof tiny), 0);
}

}  // namespace
