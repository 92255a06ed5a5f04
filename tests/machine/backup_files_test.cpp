/*
 * Checks the backup file functions of the BIOS by making calls through the trap and comparing the
 * results with real files in a temporary host folder. Paths and data pass through emulated RAM.
 * Written data is held back until close, so the folder is inspected after that. Handles, the
 * current folder and the running search live on between calls, so the steps within a test depend
 * on their order. The last test needs no machine, as it calls the image formatter directly.
 */
#include "bios_fixture.h"

namespace {

using BackupFiles = BiosFixture;

TEST_F(BackupFiles, ConsoleNamesLandInTheSramFolderOnly) {
    // Names are lower-cased and the dot becomes a comma on the host. Some literals are split
    // because a hex escape takes every hex digit after it: \x83 followed directly by f would be
    // read as one number.
    struct Case {
        std::string console;
        i32 openResult;        // > 0: a handle
        const char *hostFile;  // relative to the sram folder, when created
    } cases[] = {
        {"/SRAM/SAVEGAME", 1, "savegame"},
        {"/SRAM/LANG0.BAN", 1, "lang0,ban"},
        {"\\SRAM\\SAVEGAME2", 1, "savegame2"},
        {"/SRAM/../../OUTSIDE", 1, "outside"},  // ".." does not climb
        {"/SRAM/\x83Z\x81[\x83u\x83"
         "f\x81[\x83^1",
         1, "savedata1"},  // Shift-JIS table name
        {"/SRAM/\x83\x5C"
         "FILE",
         1, "__file"},  // trail byte 0x5C, no folder
        {"/SRAM/A\x01\x0A"
         "B",
         1, "a__b"},                                               // control bytes
        {"/SRAM/" + std::string(300, 'L'), BiosErrPath, nullptr},  // over-long: refused, not cut
        {"/CARD/SAVEGAME", BiosErrNotSram, nullptr},
        {"SAVEGAME", BiosErrNotSram, nullptr},        // relative to an empty folder
        {"/SRAM/PCFX.INI", BiosErrNotSram, nullptr},  // the core's own files
        {"/SRAM/TIME.DAT", BiosErrNotSram, nullptr},
        {"/SRAM/FX_12345678.BV1", BiosErrNotSram, nullptr},
        {"/SRAM/SAVEGAME.TMP", BiosErrNotSram, nullptr},
    };
    for (const Case &c : cases) {
        std::set<std::string> before = allFiles();
        i32 h = open(c.console, 0x202);
        EXPECT_EQ(h > 0 ? 1 : h, c.openResult) << c.console;
        if (h <= 0) {
            EXPECT_EQ(allFiles(), before) << c.console;
            continue;
        }
        // Nothing is created before close.
        EXPECT_EQ(allFiles(), before) << c.console;
        EXPECT_EQ(write(h, "data"), 4);
        EXPECT_EQ(close(h), 0);
        std::set<std::string> after = allFiles();
        std::set<std::string> added;
        for (const std::string &f : after)
            if (!before.count(f)) added.insert(f);
        // The listing includes folders, so a stray folder would fail this as well as a second
        // file.
        EXPECT_EQ(added, std::set<std::string>{std::string("sram/") + c.hostFile}) << c.console;
        EXPECT_EQ(slurp(sramPosix() + c.hostFile), "data") << c.console;
    }
}

TEST_F(BackupFiles, ReadWriteAndLimits) {
    i32 h = open("/SRAM/SAVEGAME", 0x202);
    ASSERT_EQ(h, 1);
    std::string big(40000, 'x');
    std::memcpy(busRam() + 0x20000, big.data(), big.size());
    // Of 40000 bytes 32768 are taken and the result says so; the next write finds the file full
    // and takes none.
    EXPECT_EQ(call(9, h, 0x20000, 40000), 32768);  // a file holds at most 32 KB
    EXPECT_EQ(call(9, h, 0x20000, 1), 0);
    EXPECT_EQ(read(h, 10), "");  // write-only
    EXPECT_EQ(close(h), 0);
    EXPECT_EQ(std::filesystem::file_size(sramPosix() + "savegame"), 32768u);

    spit(sramPosix() + "savegame", "0123456789");
    h = open("/SRAM/SAVEGAME", 3);
    ASSERT_GT(h, 0);
    EXPECT_EQ(read(h, 4), "0123");
    EXPECT_EQ(call(8, h, 0x20000, 0xFFFFFFFF), 0);  // a negative count reads nothing
    EXPECT_EQ(call(8, h, 0x1FFFFE, 4), 0);          // a buffer past the end of RAM
    EXPECT_EQ(call(8, h, 0xFFF00000, 4), 0);        // or in the ROM
    // The refused reads have not moved the position: it still stands at 4. This read leaves it at
    // 10, which is where AB is then appended.
    EXPECT_EQ(read(h, 100), "456789");
    EXPECT_EQ(write(h, "AB"), 2);
    EXPECT_EQ(close(h), 0);
    EXPECT_EQ(slurp(sramPosix() + "savegame"), "0123456789AB");

    // Bit 3 starts at the end.
    h = open("/SRAM/SAVEGAME", 3 | 8);
    EXPECT_EQ(write(h, "C"), 1);
    EXPECT_EQ(close(h), 0);
    EXPECT_EQ(slurp(sramPosix() + "savegame"), "0123456789ABC");

    // 0x402 starts empty.
    h = open("/SRAM/SAVEGAME", 0x402);
    EXPECT_EQ(read(h, 5), "");
    EXPECT_EQ(write(h, "new"), 3);
    EXPECT_EQ(close(h), 0);
    EXPECT_EQ(slurp(sramPosix() + "savegame"), "new");
}

TEST_F(BackupFiles, SeekTable) {
    spit(sramPosix() + "savegame", "0123456789");
    i32 h = open("/SRAM/SAVEGAME", 1);
    ASSERT_GT(h, 0);
    // Each row starts where the read of the row before left off, so the rows cannot be reordered.
    // After the read of 23 the position is 4, and -3 from there gives 12. A refused seek keeps the
    // position: -11 from the end fails and the read goes on at 2. Going past the end succeeds from
    // origins 0 and 1 but not from 2.
    struct Case {
        i32 offset;
        u32 origin;
        i32 result;
        std::string next;  // what a read of two bytes then gives
    } cases[] = {
        {3, 0, 0, "34"},  {20, 0, 0, ""}, {-1, 0, -1, ""},   {2, 0, 0, "23"},    {-3, 1, 0, "12"}, {100, 1, 0, ""},
        {-2, 2, 0, "89"}, {5, 2, -1, ""}, {-10, 2, 0, "01"}, {-11, 2, -1, "23"}, {0, 3, -1, "45"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(call(10, h, static_cast<u32>(c.offset), c.origin), c.result) << c.offset << "/" << c.origin;
        EXPECT_EQ(read(h, 2), c.next) << c.offset << "/" << c.origin;
    }
    EXPECT_EQ(call(10, 0, 0, 0), 0);  // a bad handle: no effect
    EXPECT_EQ(call(10, 7, 0, 0), 0);
    EXPECT_EQ(close(h), 0);
}

TEST_F(BackupFiles, HandlesModesAndErrors) {
    EXPECT_EQ(open("/SRAM/MISSING", 1), BiosErrOpen);
    EXPECT_EQ(open("/SRAM/X", 0x100), BiosErrMode);
    EXPECT_EQ(open("/SRAM/X", 0), BiosErrMode);
    i32 handles[7];
    for (int i = 0; i < 7; i++) {
        handles[i] = open("/SRAM/FILE0" + std::to_string(i + 1), 2);
        EXPECT_EQ(handles[i], i + 1);
    }
    EXPECT_EQ(open("/SRAM/FILE08", 2), BiosErrHandle);  // the eighth
    for (i32 h : handles) EXPECT_EQ(close(h), 0);
    EXPECT_EQ(close(3), BiosErrHandle);  // already closed
    EXPECT_EQ(close(0), BiosErrHandle);
    EXPECT_EQ(close(8), BiosErrHandle);
    EXPECT_EQ(call(8, 9, 0x20000, 4), 0);
    EXPECT_EQ(call(9, 0, 0x20000, 4), 0);
    // A path without an end inside RAM is no path.
    std::memset(busRam() + 0x1FFF00, 'A', 0x100);
    EXPECT_EQ(call(7, 0x1FFF00, 2), BiosErrPath);
    EXPECT_EQ(call(7, 0, 2), BiosErrPath);
    // Unsupported function numbers.
    for (u32 f : {1u, 4u, 11u, 14u, 16u, 23u, 0xFFFFFFFFu}) EXPECT_EQ(call(f), -1) << f;
    EXPECT_EQ(call(22), 0);
}

TEST_F(BackupFiles, FailedWriteBackKeepsTheOldFile) {
    spit(sramPosix() + "savegame", "old contents");
    i32 h = open("/SRAM/SAVEGAME", 3);
    ASSERT_GT(h, 0);
    EXPECT_EQ(write(h, "NEW"), 3);
    // The save goes to a temporary file that then replaces the old one. The write fails here and
    // the replacement further down; either way close reports it, the old contents stay and the
    // temporary file is gone.
    host.failSlot(&HostServices::hostFileWrite);
    EXPECT_EQ(close(h), BiosErrOpen);
    host.clearFailures();
    EXPECT_EQ(slurp(sramPosix() + "savegame"), "old contents");
    EXPECT_FALSE(std::filesystem::exists(sramPosix() + "savegame.TMP"));
    EXPECT_TRUE(host.logged("sram: can not write"));

    h = open("/SRAM/SAVEGAME", 3);
    EXPECT_EQ(write(h, "NEW"), 3);
    host.failSlot(&HostServices::hostFileReplace);
    EXPECT_EQ(close(h), BiosErrOpen);
    host.clearFailures();
    EXPECT_EQ(slurp(sramPosix() + "savegame"), "old contents");
    EXPECT_FALSE(std::filesystem::exists(sramPosix() + "savegame.TMP"));

    // A file above 32 KB would lose its tail when written back: not opened for writing.
    spit(sramPosix() + "big", std::string(40000, 'b'));
    EXPECT_EQ(open("/SRAM/BIG", 3), BiosErrOpen);
    h = open("/SRAM/BIG", 1);
    EXPECT_GT(h, 0);
    EXPECT_EQ(read(h, 40000).size(), 32768u);
    EXPECT_EQ(close(h), 0);
    EXPECT_EQ(std::filesystem::file_size(sramPosix() + "big"), 40000u);
}

TEST_F(BackupFiles, FoldersDeleteAndFind) {
    // Missing parents are created too: SUB does not exist before this call.
    EXPECT_EQ(call(15, put(0x1000, "/SRAM/SUB/DEEP")), 0);
    EXPECT_TRUE(std::filesystem::is_directory(sramPosix() + "sub/deep"));
    EXPECT_EQ(call(15, put(0x1000, "/CARD/SUB")), BiosErrNotSram);

    EXPECT_EQ(call(17, put(0x1000, "/SRAM/NOPE")), BiosErrPath);
    // The folder is stored with a backslash added, which separates it from a relative name
    // appended later. A path that ends in a slash, as DEEP/ below, is stored as given.
    EXPECT_EQ(call(17, put(0x1000, "/SRAM/SUB")), 0);
    EXPECT_EQ(call(18, 0x3000), 0);
    EXPECT_STREQ(reinterpret_cast<char *>(busRam() + 0x3000), "/SRAM/SUB\\");
    EXPECT_EQ(call(17, put(0x1000, "DEEP/")), 0);  // relative: appended
    EXPECT_STREQ(gBios.currentFolder, "/SRAM/SUB\\DEEP/");
    i32 h = open("SAVEGAME", 2);
    ASSERT_GT(h, 0);
    EXPECT_EQ(close(h), 0);
    EXPECT_TRUE(std::filesystem::exists(sramPosix() + "sub/deep/savegame"));

    EXPECT_EQ(call(13, put(0x1000, "/SRAM/SUB/DEEP/SAVEGAME")), 0);
    EXPECT_FALSE(std::filesystem::exists(sramPosix() + "sub/deep/savegame"));
    EXPECT_EQ(call(13, put(0x1000, "/SRAM/SUB/DEEP/SAVEGAME")), 0);  // nothing there: still 0
    EXPECT_EQ(call(13, put(0x1000, "/SRAM/SUB/DEEP")), 0);           // a folder is not deleted
    EXPECT_TRUE(std::filesystem::is_directory(sramPosix() + "sub/deep"));
    EXPECT_EQ(call(13, put(0x1000, "/X")), BiosErrNotSram);

    // The search maps names back: lang0,ban is listed as LANG0.BAN. The folder sub keeps its lower
    // case, and the core's own file and the temporary one are left out.
    spit(sramPosix() + "lang0,ban", "12345");
    spit(sramPosix() + "savegame", "1");
    spit(sramPosix() + "pcfx.ini", "core file");
    spit(sramPosix() + "other.TMP", "temporary");
    std::set<std::string> names;
    const u32 record = 0x4000;
    i32 r = call(19, record, put(0x1000, "/SRAM/*"));
    // Function 19 finds the first entry and 20 the next, until BiosErrSearch ends the loop. The
    // record has the size at 0x48, 0x10 at 0x50 for a folder, the name at 0x54 and the name's
    // address at 0xD4. Names go into a set, so their order is not tested.
    while (r == 0) {
        std::string name(reinterpret_cast<char *>(busRam() + record + 0x54));
        names.insert(name);
        EXPECT_EQ(memLoad32(busRam() + record + 0xD4), record + 0x54);
        if (name == "LANG0.BAN") {
            EXPECT_EQ(memLoad32(busRam() + record + 0x48), 5u);
            EXPECT_EQ(memLoad32(busRam() + record + 0x50), 0u);
        }
        if (name == "sub") {
            EXPECT_EQ(memLoad32(busRam() + record + 0x50), 0x10u);
        }
        r = call(20, record);
    }
    EXPECT_EQ(r, BiosErrSearch);
    EXPECT_EQ(names, (std::set<std::string>{"LANG0.BAN", "SAVEGAME", "sub"}));
    EXPECT_EQ(call(21), 0);
    EXPECT_EQ(call(20, record), BiosErrSearch);  // no open search

    EXPECT_EQ(call(19, record, put(0x1000, "/SRAM/*/X")), BiosErrSearch);  // wildcard before the last
    EXPECT_EQ(call(19, record, put(0x1000, "/CARD/*")), BiosErrSearch);
    EXPECT_EQ(call(19, record, put(0x1000, "/SRAM/NONE*")), BiosErrSearch);
    EXPECT_EQ(call(19, 0x1FFFF0, put(0x1000, "/SRAM/*")), BiosErrSearch);  // record past RAM
}

TEST_F(BackupFiles, DeviceQueriesAndPoolInit) {
    put(0x1000, "/SRAM");
    put(0x1100, "/SRAM/");
    put(0x1200, "/CARD");
    put(0x1300, "/SRAM/X");
    EXPECT_EQ(call(2, 0x1000, 7), 0);
    EXPECT_EQ(call(2, 0x1100, 9), 2);
    EXPECT_EQ(call(2, 0x1200, 7), -1);
    EXPECT_EQ(call(2, 0x1000, 8), -1);
    EXPECT_EQ(call(5, 0x1300), 0x7F70);
    EXPECT_EQ(call(6, 0x1000), 128);
    EXPECT_EQ(call(5, 0x1200), -16);
    EXPECT_EQ(call(6, 0x1200), -16);

    // Pool init with gp 0x10000: the pool word at gp - 0x7FB0.
    EXPECT_EQ(call(0, 0x50001, 0x1003), 0);
    EXPECT_EQ(ramRead32(0x10000 - 0x7FB0), 0x50004u);
    EXPECT_EQ(ramRead32(0x50004), 0u);
    EXPECT_EQ(ramRead32(0x50008), 0x1000u);
    EXPECT_EQ(ramRead32(0x50010), 0x65657246u);
    EXPECT_EQ(std::memcmp(busRam() + 0x50010, "Free", 4), 0);
    // The text is placed in the pool set up above, right after its tag, so the pool init must come
    // first.
    EXPECT_EQ(call(3, 0x1000), 0x50014);
    EXPECT_STREQ(reinterpret_cast<char *>(busRam() + 0x50014), "/DOS/SRAM");
    EXPECT_EQ(call(3, 0x1200), 0);

    // Words outside RAM are skipped and logged.
    EXPECT_EQ(call(0, 0x1FFFFC, 0), 0);
    EXPECT_TRUE(host.logged("wr: 200000"));
}

TEST_F(BackupFiles, ResetClosesHandlesAndKeepsOrEmptiesTheFolder) {
    EXPECT_EQ(call(15, put(0x1000, "/SRAM/SUB")), 0);
    EXPECT_EQ(call(17, put(0x1000, "/SRAM/SUB/")), 0);
    i32 h = open("/SRAM/SAVEGAME", 2);
    ASSERT_GT(h, 0);
    // The reset drops the open handle without writing it back, so the file is not created.
    // Argument 1 keeps the current folder and 0 empties it.
    EXPECT_EQ(biosReset(&gBios, 1), 1);
    EXPECT_STREQ(gBios.currentFolder, "/SRAM/SUB/");
    EXPECT_EQ(close(h), BiosErrHandle);
    EXPECT_FALSE(std::filesystem::exists(sramPosix() + "savegame"));
    EXPECT_EQ(biosReset(&gBios, 0), 1);
    EXPECT_STREQ(gBios.currentFolder, "");
}

TEST(BackupImage, EmptyMedium) {
    static u8 image[32768];
    // A nonzero fill makes any byte that the formatter leaves untouched show up in the count at
    // the end.
    std::memset(image, 0x55, sizeof image);
    EXPECT_EQ(formatBackupImage(nullptr, image), 1);
    const u8 head[] = {0x24, 0x8A, 0xDF, 'P',  'C',  'F',  'X',  'S',  'r',  'a',  'm',  0x80, 0x00, 0x01, 0x01, 0x00,
                       0x01, 0x40, 0x00, 0x00, 0x01, 0xF9, 0x03, 0x00, 0x01, 0x00, 0x01, 0x00, 0,    0,    0,    0};
    EXPECT_EQ(std::memcmp(image, head, sizeof head), 0);
    const u8 table[] = {0xF9, 0xFF, 0xFF, 0x00};
    EXPECT_EQ(std::memcmp(image + 128, table, 4), 0);
    int nonZero = 0;
    for (u32 i = 0; i < sizeof image; i++) nonZero += image[i] != 0;
    // 11 is the 3 bytes before the text plus the 8 of PCFXSram. Of the parameter bytes 10 are not
    // zero, and of the table 3, so 24 of the 32768 bytes are set.
    EXPECT_EQ(nonZero, 11 + 10 + 3);  // the head, the parameter bytes that are set, the table entries
}

}  // namespace
