// The setting classes, the key registry and the value parsers.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "config/config_store.h"
#include "config/ini_parse.h"
#include "support/test_host.h"

namespace {

// Only the first count entries of values are copied, so slots past count never take part in a
// comparison.
std::vector<i32> listOf(const IntListSetting &list) { return std::vector<i32>(list.values, list.values + list.count); }

// The array ends with a null pointer, not with a zero value, so an item that is 0 is kept. The
// items argument must not be null itself, as the loop reads through it at once.
std::vector<i32> parsed(const i32 *const *items) {
    std::vector<i32> out;
    for (; *items; ++items) out.push_back(**items);
    return out;
}

TEST(KeyRegistry, SectionAndKeyGiveTheId) {
    // An id of 0 means no such key. Keys belong to their section: driver gives 1 under video and
    // 80 under cdrom, while scanlines gives 46 under video and 0 under audio. Case is ignored.
    struct Case {
        const char *section, *key;
        i32 id;
    } cases[] = {
        {"VIDEO", "ZOOM", 43},  {"video", "Scanlines", 46},     {"audio", "scanlines", 0},
        {"path", "config", 73}, {"gamepad", "config", 89},      {"KEYBOARD", "CONFIG", 92},
        {"video", "config", 0}, {"load_menu", "slideshow", 94}, {"audio", "psg_channels_mask", 0},
        {"misc", "zoom", 0},    {"video", "driver", 1},         {"cdrom", "driver", 80},
        {"setup", "show", 117}, {"nosuch", "speed", 0},         {"", "speed", 0},
        {"cdrom", "speed ", 0},
    };
    for (const Case &c : cases) EXPECT_EQ(iniKeyId(c.section, c.key), c.id) << c.section << " " << c.key;
    // An existing section gives 0 here, whereas 0 from iniKeyId means no match, so the two results
    // cannot be tested in the same way.
    EXPECT_EQ(iniSectionId("Load_Menu"), 0);
    EXPECT_EQ(iniSectionId("PCFX"), INI_PCFX);
    EXPECT_STREQ(iniKeyName(43), "zoom");
    // Ids 0 and 118 lie just outside the range 1 to 117 and give an empty text rather than null.
    EXPECT_STREQ(iniKeyName(0), "");
    EXPECT_STREQ(iniKeyName(118), "");
}

TEST(KeyRegistry, EveryKeyHasOneHomeWithItsDefaultInsideItsLimits) {
    ConfigStore store;
    int ints = 0, lists = 0, paths = 0;
    for (i32 id = 1; id <= kKeyCount; ++id) {
        const SettingKey &k = *settingKey(id);
        EXPECT_EQ(k.id, id);
        // Each comparison adds 0 or 1, so a key without a home gives 0 and one with two homes
        // gives 2. A path is tested with >= 0 because index 0 is a valid one.
        EXPECT_EQ((k.intMember != nullptr) + (k.listMember != nullptr) + (k.pathIndex >= 0), 1) << id;
        if (k.intMember) {
            ++ints;
            const IntSetting &s = store.*k.intMember;
            // The link is checked from both ends: the table leads to the member, and the member
            // must name the same id.
            EXPECT_EQ(s.keyId, id);
            EXPECT_LE(s.minimum, s.value) << id;
            EXPECT_LE(s.value, s.maximum) << id;
        }
        if (k.listMember) {
            ++lists;
            EXPECT_EQ((store.*k.listMember).keyId, id);
        }
        paths += k.pathIndex >= 0;
        // The live and runtime keys are never lines of the file.
        if (k.intMember && !k.sectionName) {
            EXPECT_EQ(k.kind, KIND_NEVER) << id;
        }
    }
    // 78 + 28 + 11 is 117, the number of ids walked. A key added to the table changes one of these
    // totals.
    EXPECT_EQ(ints, 78);
    EXPECT_EQ(lists, 28);
    EXPECT_EQ(paths, 11);
    EXPECT_EQ(store.setting(63), nullptr);  // runtime, although an integer setting
    EXPECT_EQ(store.setting(14), &store.zoom);
    // Id 43 belongs to a list, so the integer lookup gives null and only listSetting finds it.
    EXPECT_EQ(store.setting(43), nullptr);
    EXPECT_EQ(store.listSetting(43), &store.zoom_pair);
    EXPECT_EQ(store.setting(79), nullptr);
    EXPECT_EQ(store.setting(118), nullptr);
    EXPECT_EQ(store.setting(0), nullptr);
}

TEST(IntSetting, SetClampsAndReportsOnlyAChange) {
    // The setting starts at 5 with the limits 0 and 5, so set(9) clamps to 5 and reports no
    // change.
    IntSetting zoom(nullptr, 14, 5, 0, 5);
    EXPECT_EQ(zoom.set(9), 0);  // clamps to the value it holds: nothing happens
    EXPECT_EQ(zoom.value, 5);
    zoom.setSilent(-3);
    EXPECT_EQ(zoom.value, 0);
    // Narrowing the range to 2..3 lifts the held 0 to 2. Widening it to 0..9 afterwards leaves the
    // 2, as it is within the limits and the earlier value is not remembered.
    zoom.setRange(2, 3);
    EXPECT_EQ(zoom.value, 2);
    zoom.setRange(0, 9);
    EXPECT_EQ(zoom.value, 2);
}

TEST(IntListSetting, ListsAreClampedPaddedOrReplacedByTheirLimits) {
    ConfigStore store;
    // Limits belong to the index, not to the whole list: -40 rises to -16 in the first place and
    // 400 drops to 352 in the second. Too many items are handled per list: res_gui falls back to
    // its defaults, while scanlines_pattern_6 drops the ninth value and keeps eight.
    struct Case {
        IntListSetting ConfigStore::*list;
        std::vector<i32> given, want;
    } cases[] = {
        {&ConfigStore::zoom_pair, {}, {1, 1}},                // empty: the defaults
        {&ConfigStore::zoom_pair, {3}, {3, 3}},               // a pair extends its last value
        {&ConfigStore::res_gui, {800}, {640, 480}},           // no extend: the defaults
        {&ConfigStore::res_gui, {800, 600, 32}, {640, 480}},  // too many: the defaults, not cut
        {&ConfigStore::res_256, {0, 0}, {240, 200}},          // clamped per index
        {&ConfigStore::scanlines_pattern_6, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {&ConfigStore::vdc_adjust_7mhz, {-40, 400}, {-16, 352}},
    };
    for (const Case &c : cases) {
        std::vector<const i32 *> pointers;
        // The loop variable is a reference so that each pointer leads into c.given, which outlives
        // the call. A copy would leave the pointers dangling.
        for (const i32 &v : c.given) pointers.push_back(&v);
        pointers.push_back(nullptr);
        IntListSetting &list = store.*c.list;
        list.setList(pointers.data());
        EXPECT_EQ(listOf(list), c.want) << list.keyId;
    }
    // The defaults are stored without clamping: reset leaves 0,0 where setList turned the same 0,0
    // into 240,200.
    store.res_256.reset();
    EXPECT_EQ(listOf(store.res_256), (std::vector<i32>{0, 0}));  // the defaults lie below the limits
    // The 7 is a marker that shows a failed get leaves the caller's variable alone. Index 2 is the
    // first one past the two items of res_gui, and setAt does not append there.
    int out = 7;
    EXPECT_EQ(store.res_gui.valueAt(2), 0);
    EXPECT_EQ(store.res_gui.get(&out, 2), 0);
    EXPECT_EQ(out, 7);
    EXPECT_EQ(store.res_gui.setAt(2, 5), 0);
    EXPECT_EQ(store.res_gui.count, 2u);
    // One buffer for every list: the second text replaces the first.
    const char *first = store.scanlines_pattern_3.format();
    EXPECT_STREQ(first, "0,0,255");
    // This compares addresses, not characters. A caller that needs a text after the next format
    // call must copy it first.
    EXPECT_EQ(store.res_gui.format(), first);
    EXPECT_STREQ(first, "640,480");
}

TEST(IniParse, NumbersSaturateAndStopAtTheFirstOtherCharacter) {
    // The digits field is a flag rather than a count: it is 1 even for thirty digits, and it tells
    // a parsed 0 from a text without a number.
    struct Case {
        const char *text;
        i32 value;
        int digits;
    } cases[] = {
        {"640", 640, 1},
        {"0x280", 640, 1},
        {"0X1f", 31, 1},
        {"640px", 640, 1},
        {"abc", 0, 0},
        {"", 0, 0},
        {"-12", -12, 1},
        {"-", 0, 0},
        {"0x", 0, 1},  // the 0 is a number; x ends it
        {"123456789012345678901234567890", INT_MAX, 1},
        {"-123456789012345678901234567890", INT_MIN, 1},
        {"2147483648", INT_MAX, 1},
        {"-2147483648", INT_MIN, 1},
        {"0xFFFFFFFFFFFF", INT_MAX, 1},
    };
    for (const Case &c : cases) {
        // Starting at -1 proves that the parser writes the flag also when it finds no digit.
        int digits = -1;
        EXPECT_EQ(parseIniNumber(c.text, nullptr, &digits), c.value) << c.text;
        EXPECT_EQ(digits, c.digits) << c.text;
    }
    // 20000 is above 18000 but is not clamped to it, unlike a value given to IntSetting::set.
    EXPECT_EQ(parseIniInt("20000", 15000, 18000, 16712), 16712);  // out of range: the fallback
    for (const char *yes : {"1", "y", "Y", "yes", "YeS"}) EXPECT_EQ(parseIniYesNo(yes), 1) << yes;
    // The whole text has to match, so 01 and a y with a trailing comment count as no. An unknown
    // word is no error.
    for (const char *no : {"0", "n", "no", "true", "on", "01", "y ; comment", ""})
        EXPECT_EQ(parseIniYesNo(no), 0) << no;
}

TEST(IniParse, ListsEndAtTheFirstTextThatIsNotAnItem) {
    // With yesNo set, Y and N become 1 and 0; without it the first Y already ends the list. A
    // final comma adds no item, and at most eight items are kept.
    struct Case {
        const char *text;
        int yesNo;
        std::vector<i32> items;
    } cases[] = {
        {"0,255", 0, {0, 255}},
        {" 0 ,\t128 , 255 ", 0, {0, 128, 255}},
        {"320,x,240", 0, {320}},
        {"x", 0, {}},
        {"", 0, {}},
        {"1,", 0, {1}},
        {"Y,N", 1, {1, 0}},
        {"y", 1, {1}},
        {"Y,N", 0, {}},
        {"0x10,-2", 0, {16, -2}},
        {"1,2,3,4,5,6,7,8,9,10", 0, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case &c : cases) EXPECT_EQ(parsed(parseIniList(c.text, c.yesNo)), c.items) << c.text;
}

TEST(IniParse, PathTextsFollowTheQuoteRule) {
    // A quoted text ends at the same quote character that opened it, so a double quote inside
    // single quotes is kept. Without quotes the first space ends the text, and an empty quoted
    // text gives null.
    struct Case {
        const char *value, *text;
    } cases[] = {
        {"\"C:/my games/x\"", "C:/my games/x"},   {"C:/my games/x", "C:/my"}, {"'it\"s'", "it\"s"},
        {"\"open to the end", "open to the end"}, {"\"\"", nullptr},
    };
    for (const Case &c : cases) {
        char buffer[64];
        const char *got = parseIniText(buffer, sizeof buffer, c.value);
        if (c.text) EXPECT_STREQ(got, c.text) << c.value;
        else EXPECT_EQ(got, nullptr) << c.value;
    }
    // Four bytes hold three characters and the terminator, so a longer text is cut rather than
    // refused.
    char small[4];
    EXPECT_STREQ(parseIniText(small, sizeof small, "abcdef"), "abc");
}

TEST(IniParse, EnsureDirectoryMakesEveryMissingFolderFromTheTop) {
    TestHost host;
    EXPECT_EQ(ensureDirectory(host.corePath("a\\b\\c\\").c_str()), 1);
    EXPECT_TRUE(std::filesystem::is_directory(host.posixPath("a/b/c")));
    // The last part is made as a folder even without a separator behind it. The parents a and b
    // exist by now, which must not count as a failure.
    EXPECT_EQ(ensureDirectory(host.corePath("a\\b\\d").c_str()), 1);  // no final separator
    EXPECT_TRUE(std::filesystem::is_directory(host.posixPath("a/b/d")));
    host.failSlot(&HostServices::hostMakeDir);
    EXPECT_EQ(ensureDirectory(host.corePath("e\\f\\").c_str()), 0);
}

}  // namespace
