// PPF 3.0 patch files: reading, refusals, pieces across sectors, overlaps, names.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "cd_fixture.h"
#include "cdrom/cd_drive.h"
#include "cdrom/ppf.h"

namespace {

// The tests build patch files byte by byte, save them in the host's patches folder, and load them
// into the global gPpfPatches by full path or through find(). They then overlay the patches on a
// zeroed sector to see which bytes changed. Record offsets count from the start of the disc's data
// track, so the fixture must fill the global gCdToc before anything is loaded. Both globals
// outlive a test, and the fixture's destructor puts them back for the next one.
constexpr i32 kBase = 1000;  // first LBA of the disc's data track

struct Record {
    u64 offset;
    std::vector<u8> data;
};

// Builds a 60-byte header, with the method at 5, the text from 6 and the three flags at 56 to 58,
// followed by the records. Each record is an 8-byte offset with its low byte first, a one-byte
// length and the data. The length byte limits a record to 255 bytes of data. The defaults make a
// file that loads, so a test changes just the field it is about.
std::vector<u8> ppf(const std::vector<Record> &records, u8 blockCheck = 0, u8 undo = 0, u8 method = 2, u8 type = 0,
                    const char *signature = "PPF30") {
    std::vector<u8> f(60, 0);
    std::memcpy(f.data(), signature, 5);
    f[5] = method;
    std::memcpy(f.data() + 6, "test patch", 10);
    f[56] = type;
    f[57] = blockCheck;
    f[58] = undo;
    // The filler differs from every value the tests expect, so a block wrongly read as records or
    // data would show.
    if (blockCheck) f.insert(f.end(), 1024, 0xEE);
    for (const Record &r : records) {
        for (int i = 0; i < 8; ++i) f.push_back(static_cast<u8>(r.offset >> (8 * i)));
        f.push_back(static_cast<u8>(r.data.size()));
        f.insert(f.end(), r.data.begin(), r.data.end());
        // Undo bytes follow their own record's data and have the same length, so a reader must
        // step over twice the length.
        if (undo) f.insert(f.end(), r.data.size(), 0x99);
    }
    return f;
}

class PpfTest : public ::testing::Test {
protected:
    CdHost host;
    PpfTest() {
        // Track 1 audio, track 2 data from LBA 1000, lead-out at 2000.
        auto msf = [](int lba, u8 *p) {
            // Disc addresses in minutes, seconds and frames start 150 frames before LBA 0. LBA
            // 1000 becomes 1150 frames, which is 0:15:25.
            lba += 150;
            p[0] = static_cast<u8>(lba / 4500);
            p[1] = static_cast<u8>(lba / 75 % 60);
            p[2] = static_cast<u8>(lba % 75);
        };
        // A raw TOC reply: a 4-byte header, then three 8-byte entries for track 1, track 2 and the
        // lead-out (0xAA). The length 26 counts the 24 entry bytes and the two track numbers. The
        // address bytes of the last two entries start at 17 and 25 and are filled in below.
        u8 reply[804] = {0, 26, 1, 2, 0, 0x10, 1, 0, 0, 0, 2, 0, 0, 0x14, 2, 0, 0, 0, 0, 0, 0, 0x10, 0xAA};
        msf(kBase, reply + 17);
        msf(2000, reply + 25);
        EXPECT_EQ(gCdToc.parse(reply, 0, 0), 0);
        std::filesystem::create_directory(host.baseDir + "patches");
    }
    ~PpfTest() override {
        gPpfPatches.clear();
        gCdToc.setDefault();
    }
    std::string folder() { return host.host.corePath("patches") + "\\"; }
    // Writes through the real folder but returns the path in the form the core uses, ready for
    // load(). An existing file of the same name is replaced.
    std::string save(const std::string &name, const std::vector<u8> &bytes) {
        std::ofstream out(host.baseDir + "patches/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return folder() + name;
    }
    // The sector starts as zeros, so any byte that is not 0 came from a patch.
    std::vector<u8> patched(i32 lba) {
        std::vector<u8> s(2048, 0);
        gPpfPatches.apply(lba, s.data());
        return s;
    }
};

TEST_F(PpfTest, RecordAcrossASectorBoundaryAndOverlaps) {
    // Offset 2046 with four bytes puts two at the end of the first sector and two at the start of
    // the next. Offsets 4106 and 4107 both fall in the third sector and share byte 11.
    ASSERT_EQ(gPpfPatches.load(save("a.ppf", ppf({{2046, {1, 2, 3, 4}}, {4096 + 10, {7, 7}}, {4096 + 11, {8, 8}}})).c_str()),
              1);
    std::vector<u8> s = patched(kBase);
    EXPECT_EQ(s[2046], 1);
    EXPECT_EQ(s[2047], 2);
    s = patched(kBase + 1);
    EXPECT_EQ(s[0], 3);
    EXPECT_EQ(s[1], 4);
    EXPECT_EQ(s[2], 0);
    s = patched(kBase + 2);
    EXPECT_EQ(s[10], 7);
    EXPECT_EQ(s[11], 7);  // the earlier record wins where two overlap
    EXPECT_EQ(s[12], 8);
    EXPECT_EQ(gPpfPatches.apply(kBase - 1, s.data()), 0);  // before the data track: nothing to patch
    EXPECT_EQ(gPpfPatches.apply(kBase + 3, s.data()), 0);
    // Offsets past 4 GB count by their low 32 bits.
    ASSERT_EQ(gPpfPatches.load(save("b.ppf", ppf({{0x100000000ull + 5, {9}}})).c_str()), 1);
    EXPECT_EQ(patched(kBase)[5], 9);
}

TEST_F(PpfTest, OptionalBlocksAreSkipped) {
    // With both flags set, 1024 filler bytes stand before the record and one undo byte after it.
    // Byte 4 staying 0 below shows that the undo byte was not applied as data.
    ASSERT_EQ(gPpfPatches.load(save("c.ppf", ppf({{3, {0xAB}}}, 1, 1)).c_str()), 1);
    EXPECT_EQ(gPpfPatches.blockCheck, 1);
    EXPECT_EQ(gPpfPatches.undoData, 1);
    std::vector<u8> s = patched(kBase);
    EXPECT_EQ(s[3], 0xAB);
    EXPECT_EQ(s[4], 0);
    // A description block at the end is not walked as records.
    std::vector<u8> f = ppf({{6, {0xCD}}});
    const char diz[] = "@BEGIN_FILE_ID.DIZ a patch @END_FILE_ID.DIZ";
    // The array's closing zero is left out, and two more bytes follow the end marker, so the
    // description is not the very last thing in the file.
    f.insert(f.end(), diz, diz + sizeof diz - 1);
    f.push_back(8);
    f.push_back(0);
    ASSERT_EQ(gPpfPatches.load(save("d.ppf", f).c_str()), 1);
    EXPECT_EQ(patched(kBase)[6], 0xCD);
}

TEST_F(PpfTest, DamagedOrForeignFilesAreRefusedWhole) {
    std::vector<u8> cutShort = ppf({{0, {1, 2, 3}}, {100, {4, 5, 6}}});
    // The second record still claims three bytes but has two. The first one is intact, so this
    // checks that nothing of a damaged file is kept.
    cutShort.pop_back();
    std::vector<u8> tooBig(0x1000001, 0);
    // The copied file is 70 bytes long: 60 of header, 9 of offset and length, and 1 of data. The
    // buffer is one byte over 16 MB.
    std::memcpy(tooBig.data(), ppf({{0, {1}}}).data(), 70);
    struct Case {
        const char *name;
        std::vector<u8> bytes;
    } cases[] = {
        {"empty record", ppf({{0, {1}}, {2048, {}}})},
        {"cut short", cutShort},
        {"header only", ppf({})},
        {"block check without records", ppf({}, 1)},
        {"short header", std::vector<u8>(40, 0)},
        {"signature", ppf({{0, {1}}}, 0, 0, 2, 0, "PPF20")},
        {"method", ppf({{0, {1}}}, 0, 0, 1)},
        {"image type", ppf({{0, {1}}}, 0, 0, 2, 1)},
        {"over 16 MB", tooBig},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(gPpfPatches.load(save("bad.ppf", c.bytes).c_str()), 0) << c.name;
        EXPECT_EQ(gPpfPatches.loaded, 0) << c.name;
        EXPECT_EQ(patched(kBase)[0], 0) << c.name;
    }
    EXPECT_EQ(gPpfPatches.load((folder() + "missing.ppf").c_str()), 0);
    // A disc without a data track takes no patches.
    gCdToc.setDefault();
    // The same bytes load when the disc has a data track, so the refusal comes from the TOC alone.
    EXPECT_EQ(gPpfPatches.load(save("ok.ppf", ppf({{0, {1}}})).c_str()), 0);
}

TEST_F(PpfTest, FileIsFoundByTheCrcAtTheEndOfItsName) {
    // Each file writes its own value to byte 0, which tells the checks below which file was
    // picked. The files pile up in one folder, so the fixed name has to be tried before a matching
    // CRC name is saved.
    save("Game_old.ppf", ppf({{0, {1}}}));
    save("x_79000db6_old.ppf", ppf({{0, {2}}}));
    EXPECT_EQ(gPpfPatches.find(folder().c_str(), 0x79000DB6), 0);
    save("Xak3ISOB.ppf", ppf({{0, {3}}}));
    EXPECT_EQ(gPpfPatches.find(folder().c_str(), 0x79000DB6), 1);
    EXPECT_EQ(patched(kBase)[0], 3);  // the fixed name of that disc
    // Here the CRC and the extension are in capitals, and further down both are in small letters.
    // Either spelling is found.
    save("x_79000DB6.PPF", ppf({{0, {4}}}));
    EXPECT_EQ(gPpfPatches.find(folder().c_str(), 0x79000DB6), 1);
    EXPECT_EQ(patched(kBase)[0], 4);  // a CRC name goes before the fixed one
    save("Game_4cbd83bf.ppf", ppf({{0, {5}}}));
    EXPECT_EQ(gPpfPatches.find(folder().c_str(), 0x4CBD83BF), 1);
    EXPECT_EQ(patched(kBase)[0], 5);
    EXPECT_EQ(gPpfPatches.find(folder().c_str(), 0x12345678), 0);
    // A folder path that does not fit is no path at all.
    std::string longFolder(300, 'a');
    EXPECT_EQ(gPpfPatches.find(longFolder.c_str(), 0x79000DB6), 0);
}

}  // namespace
