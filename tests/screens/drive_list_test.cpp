/*
 * Tests the list of bootable drives against a scripted source, so neither a drive nor the scanner
 * is needed. A refresh reads the source only if its stamp has changed and its lock is free, and
 * stores the entries it builds. Hints, the lookup of a drive by value and the speed setting all
 * work from those stored entries, so a test refreshes the list before it uses them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cdrom/drive_scanner.h"
#include "machine/game_db.h"
#include "screens/drive_list.h"
#include "screens/ui_text.h"

namespace {
struct FakeDrive {
    i32 kind;
    std::string text;
    const GameDbRecord *game;
    char letter;
};

class FakeDrives : public DriveSource {
public:
    i32 stamp() override { return stampValue; }
    int tryLock() override { return busy ? 0 : 1; }
    void unlock() override {}
    u32 ids(u32 *out, u32 max) override {
        u32 n = 0;
        for (u32 id : order)
            if (n < max) out[n++] = id;
        return n;
    }
    void status(u32 id, i32 *kind, char *text, u32 size, const GameDbRecord **game) override {
        const FakeDrive &d = drives[id];
        *kind = d.kind;
        // strncpy writes no terminator when the text fills the space, so the last byte is set by
        // hand.
        std::strncpy(text, d.text.c_str(), size - 1);
        text[size - 1] = 0;
        *game = d.game;
    }
    void setSpeed(u32 id, i32 speed) override { speeds[id] = speed; }
    char letter(u32 id) override { return drives[id].letter; }
    int hostDriveCount() override { return static_cast<int>(order.size()); }

    void add(u32 id, i32 kind, const char *text, char letter, const GameDbRecord *game = nullptr) {
        order.push_back(id);
        drives[id] = {kind, text, game, letter};
        // Adding a drive moves the stamp. A test that edits the map directly has to move it
        // itself, or the list takes the old contents as current.
        ++stampValue;
    }

    i32 stampValue = 1;
    bool busy = false;
    // Kept apart from the map, which sorts by id and would lose the order in which the drives were
    // added.
    std::vector<u32> order;
    std::map<u32, FakeDrive> drives;
    std::map<u32, i32> speeds;
};

// The names all differ, so a comparison shows which one was used: the list shows the short one,
// the hint the long display title.
const GameDbRecord kGame = {"Long Display Title", "Title", "SHORT", nullptr, 0, 0, nullptr, "stem"};

std::vector<std::string> texts(const DriveList &list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.entryCount; ++i) out.push_back(list.entries[i].text);
    // Added after the entries, so a message standing in for an empty list is compared in the same
    // way.
    if (list.emptyText) out.push_back(list.emptyText);
    return out;
}

class DriveListTest : public ::testing::Test {
protected:
    // The expected strings are those of language 0, and the language is global state that another
    // test may have changed.
    void SetUp() override { setUiLanguage(0); }
};
}  // namespace

TEST_F(DriveListTest, FiveDrivesListTheFirstFourReadableInScannerOrder) {
    FakeDrives src;
    src.add(3, DISC_PCFX, "PC-FX CD", 'F', &kGame);
    src.add(1, DISC_NONE, "NO CD", 'D');
    src.add(2, DISC_AUDIO, "audio CD", 'E');
    src.add(5, DISC_DATA, "data CD", 0);
    src.add(4, DISC_ERROR, "error!", 'G');
    src.add(6, DISC_PCE, "PCE CD", 'H');
    src.add(7, DISC_PCE_GE, "PCE/GE CD", 'I');
    DriveList list;
    ASSERT_TRUE(list.refresh(src));
    // The empty drive and the failing one are skipped, which leaves 3, 2, 5, 6 and 7; the limit of
    // four drops the last. A drive without a letter shows a question mark. The literals are split
    // because a hex escape would take in a following F, E or D as a further digit.
    EXPECT_EQ(texts(list), (std::vector<std::string>{"\x15"
                                                     "F\x1f: SHORT",
                                                     "\x15"
                                                     "E\x1f: audio CD",
                                                     "\x15?\x1f: data CD", "\x15H\x1f: PCE CD"}));
    // An entry's value is 10 plus the drive's id, here 3.
    EXPECT_EQ(list.entries[0].value, 13);
    EXPECT_FALSE(list.refresh(src));  // stamp unchanged: nothing read
}

TEST_F(DriveListTest, InsertedDiscShowsOnTheNextRefreshAndABusyLockIsRetried) {
    FakeDrives src;
    src.add(1, DISC_NONE, "NO CD", 'D');
    DriveList list;
    list.refresh(src);
    EXPECT_EQ(texts(list), std::vector<std::string>{"NO CD"});
    src.drives[1] = {DISC_PCFX, "PC-FX CD", nullptr, 'D'};
    ++src.stampValue;
    src.busy = true;
    EXPECT_FALSE(list.refresh(src));
    EXPECT_EQ(texts(list), std::vector<std::string>{"NO CD"});
    src.busy = false;
    EXPECT_TRUE(list.refresh(src));  // the stamp was kept, so it reads now
    EXPECT_EQ(texts(list), std::vector<std::string>{"\x15"
                                                    "D\x1f: PC-FX CD"});
    EXPECT_EQ(list.listedDrive(11), 1u);
}

TEST_F(DriveListTest, NoDriveAtAllSaysSo) {
    FakeDrives src;
    // Nothing is added here, so the stamp is moved by hand to make the refresh read the source.
    ++src.stampValue;
    DriveList list;
    list.refresh(src);
    EXPECT_EQ(texts(list), std::vector<std::string>{"NO CD-ROM DRIVE"});
}

TEST_F(DriveListTest, HintsAndValuesOutOfRange) {
    FakeDrives src;
    src.add(1, DISC_PCFX, "PC-FX CD", 'D', &kGame);
    src.add(2, DISC_AUDIO, "audio CD", 'E');
    src.add(3, DISC_PCE_BAD, "bad PCE CD", 'F', &kGame);
    DriveList list;
    list.refresh(src);
    char hint[128];
    ASSERT_TRUE(list.hint(11, hint, sizeof hint));
    EXPECT_STREQ(hint, "BOOT CD \"Long Display Title\"");
    ASSERT_TRUE(list.hint(12, hint, sizeof hint));
    EXPECT_STREQ(hint, "BOOT CD");
    ASSERT_TRUE(list.hint(13, hint, sizeof hint));
    EXPECT_STREQ(hint, "BOOT CD \"Long Display Title\" - BAD TOC!");
    // Drive 1 has the value 11, so 9 and 10 lie below the first drive, and 42 would be drive 32,
    // which is not listed. 0 means no drive.
    for (i32 v : {-5, 9, 10, 42, 1 << 30}) EXPECT_EQ(list.listedDrive(v), 0u) << v;
    EXPECT_FALSE(list.hint(1 << 30, hint, sizeof hint));
    EXPECT_FALSE(list.hint(-100, hint, sizeof hint));
}

TEST_F(DriveListTest, SpeedIsNormalisedAndReachesGameDiscsOnlyOnceTheLockIsFree) {
    // Speeds are rounded down to a known step: below 8 gives 1, and 24 or more gives 99. Each step
    // is tested at both of its ends.
    struct {
        i32 in, out;
    } speeds[] = {{0, 1}, {7, 1}, {8, 8}, {10, 8}, {12, 12}, {15, 12}, {16, 16}, {23, 16}, {24, 99}, {1000, 99}};
    for (auto s : speeds) EXPECT_EQ(normaliseCdSpeed(s.in), s.out) << s.in;
    FakeDrives src;
    src.add(1, DISC_PCFX, "PC-FX CD", 'D');
    src.add(2, DISC_AUDIO, "audio CD", 'E');
    DriveList list;
    list.refresh(src);
    src.busy = true;
    // With the lock taken no drive is touched, and the false result tells the caller to try again.
    EXPECT_FALSE(list.applySpeed(src, 8));
    EXPECT_TRUE(src.speeds.empty());
    src.busy = false;
    EXPECT_TRUE(list.applySpeed(src, 8));
    // Only the game disc in drive 1 gets the speed; the audio disc in drive 2 is left alone.
    EXPECT_EQ(src.speeds, (std::map<u32, i32>{{1, 8}}));
}
