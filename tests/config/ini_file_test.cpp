// pcfx.ini on the real host: created from the template, read with the
// overrides, merged back without losing the user's lines, and never lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/config_store.h"
#include "support/test_host.h"

namespace {

std::string fileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

u32 (*gRealOpen)(const char *, const char *);

// Refuses to open pcfx.ini for reading, as for a file without read rights.
u32 openUnreadable(const char *path, const char *mode) {
    std::string p = path;
    if (mode[0] == 'r' && p.size() > 8 && p.compare(p.size() - 8, 8, "pcfx.ini") == 0) return 0;
    return gRealOpen(path, mode);
}

std::string templateText() { return fileBytes(std::string(PCFX_SOURCE_DIR) + "/tests/config/fixtures/template.ini"); }

// The template's sections in order, each from its two leading empty lines on.
std::vector<std::string> templateSections() {
    const std::string text = templateText();
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        size_t next = text.find("\n\n\n# ----\n", from + 1);
        if (next == std::string::npos) break;
        out.push_back(text.substr(from, next + 1 - from));
        from = next + 1;
    }
    out.push_back(text.substr(from));
    return out;
}

class IniFile : public ::testing::Test {
protected:
    TestHost host;
    std::string ini = host.posixPath("pcfx.ini");

    void SetUp() override { gConfigStore.construct(); }
    void TearDown() override { gConfigStore.destroy(); }

    void write(const std::string &bytes) {
        std::ofstream out(ini, std::ios::binary);
        out << bytes;
    }
    std::string read() { return fileBytes(ini); }
    ConfigStore &store() { return *gConfigStore; }
    int init(std::vector<const char *> overrides = {}) {
        overrides.push_back(nullptr);
        return gConfigStore->init(0, overrides.data());
    }
    // Reads the text as pcfx.ini, writes it back and returns what was written.
    std::string roundTrip(const std::string &text, std::vector<const char *> overrides = {}) {
        write(text);
        init(overrides);
        store().close();
        return read();
    }
};

TEST_F(IniFile, AMissingFileIsCreatedFromTheTemplateByteForByte) {
    ASSERT_EQ(init(), 1);
    EXPECT_EQ(read(), templateText());
    EXPECT_FALSE(std::filesystem::exists(ini + ".TMP"));
    // Keys whose template line has a value have one; the others were empty.
    EXPECT_EQ(store().keyFlags(90), FLAG_IN_FILE | FLAG_HAS_VALUE);
    EXPECT_EQ(store().keyFlags(18), FLAG_IN_FILE | FLAG_HAS_VALUE);
    EXPECT_EQ(store().keyFlags(43), FLAG_IN_FILE | FLAG_RESET);
    EXPECT_EQ(store().keyFlags(23), 0u);  // no template entry
    for (const char *folder : {"sram"}) EXPECT_TRUE(std::filesystem::is_directory(host.posixPath(folder)));
    EXPECT_STREQ(store().sramDir(), host.corePath("sram\\").c_str());
    EXPECT_STREQ(store().configDir(), host.corePath("").c_str());
    EXPECT_STREQ(store().systemCardPath(3), host.corePath("ge.pce").c_str());
    // Written back unchanged: nothing was set.
    store().close();
    EXPECT_EQ(read(), templateText());
    // The second close writes nothing.
    std::filesystem::remove(ini);
    store().close();
    EXPECT_FALSE(std::filesystem::exists(ini));
}

TEST_F(IniFile, ValuesAreReadByTheirKind) {
    struct Case {
        const char *section;
        std::string line;
        IntSetting ConfigStore::*setting;
        i32 value;
    } cases[] = {
        {"video", "screen_width=0x280", &ConfigStore::screen_width, 640},
        {"video", "screen_width=640px", &ConfigStore::screen_width, 640},
        {"video", "screen_width=abc", &ConfigStore::screen_width, 0},
        {"video", "screen_width=123456789012345678901234567890", &ConfigStore::screen_width, 640},
        {"emulation", "frame_delay=20000", &ConfigStore::frame_delay, 16712},  // the default, not 18000
        {"emulation", "frame_delay=18000", &ConfigStore::frame_delay, 18000},  // at the limits: kept
        {"emulation", "frame_delay=15000", &ConfigStore::frame_delay, 15000},
        {"emulation", "frame_delay=18001", &ConfigStore::frame_delay, 16712},
        {"audio", "master_audio_volume=40", &ConfigStore::master_audio_volume, 20},
        {"cdrom", "speed=8 ; fast", &ConfigStore::speed, 8},
        {"cdrom", "cache=Yes", &ConfigStore::cache, 1},
        {"cdrom", "cache=on", &ConfigStore::cache, 0},
        {"cdrom", "cache=01", &ConfigStore::cache, 0},
        {"cdrom", "cache=y ; comment", &ConfigStore::cache, 0},
        {"cdrom", "drive_letter=e", &ConfigStore::drive_letter, 'E'},
        {"cdrom", "drive_letter=b:", &ConfigStore::drive_letter, 0},
        {"CDROM", "  Speed  =  12  ", &ConfigStore::speed, 12},
        {"misc", "speed=12", &ConfigStore::speed, 8},  // not a key of [misc]
        {"setup", "show=n", &ConfigStore::setup_show, 0},
        {"load_menu", "slideshow=7", &ConfigStore::slideshow, 7},
        {" Video ", "screen_depth=16", &ConfigStore::screen_depth, 16},
        {"video] ; [misc", "screen_depth=16", &ConfigStore::screen_depth, 16},       // text after ']' ignored
        {"cdrom", "speed=" + std::string(126, ' ') + "12", &ConfigStore::speed, 1},  // cut to 127, then stripped
    };
    for (const Case &c : cases) {
        write(std::string("[") + c.section + "]\n" + c.line + "\n");
        ASSERT_EQ(init(), 1);
        EXPECT_EQ((store().*c.setting).value, c.value) << c.line;
    }
}

TEST_F(IniFile, ListsAndPathsAreReadByTheirKind) {
    write(
        "[video]\n"
        "scanlines_pattern_3 = 0 , 128 ,\t255\n"
        "res_256=320,x,240\n"
        "fullscreen=Y,N\n"
        "wide=y\n"
        "zoom=Y\n"
        "VSYNC = 1\n"
        "[path]\n"
        "screenshots=shots/\n"
        "sram=\"C:/my games/sram\"\n"
        "saved_games=C:/my games/states\n"
        "system_card_1=cards/a.pce\n"
        "patches=\\ppf\n"
        "roms=C:/games@3,4\n");
    ASSERT_EQ(init(), 1);
    ConfigStore &s = store();
    EXPECT_EQ(s.scanlines_pattern_3.format(), std::string("0,128,255"));
    EXPECT_EQ(s.res_256.format(), std::string("0,0"));  // one item: too few, the defaults
    EXPECT_EQ(s.fullscreen_pair.format(), std::string("1,0"));
    EXPECT_EQ(s.wide_pair.format(), std::string("1,1"));
    EXPECT_EQ(s.zoom_pair.format(), std::string("1,1"));  // letters only for fullscreen, wide and high_res
    EXPECT_EQ(s.vsync_pair.format(), std::string("1,1"));
    EXPECT_STREQ(s.screenshotsDir(), host.corePath("shots\\").c_str());
    EXPECT_STREQ(s.pathText(76), "shots\\");
    EXPECT_STREQ(s.sramDir(), "C:\\my games\\sram\\");
    EXPECT_STREQ(s.savedGamesDir(), "C:\\my\\");  // unquoted: ends at the blank
    EXPECT_STREQ(s.systemCardPath(0), host.corePath("cards\\a.pce").c_str());
    EXPECT_STREQ(s.patchesDir(), "C:\\ppf\\");  // a POSIX absolute path, as the user means it
    EXPECT_STREQ(s.pathText(74), "\\ppf\\");
    i32 a = 0, b = 0;
    EXPECT_STREQ(s.romsPath(&a, &b), "C:\\games\\");
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);
    EXPECT_TRUE(std::filesystem::is_directory(host.posixPath("shots")));
    // Written back and read again: the same paths, the roms numbers kept.
    s.close();
    ASSERT_EQ(init(), 1);
    EXPECT_STREQ(s.romsPath(&a, &b), "C:\\games\\");
    EXPECT_EQ(a * 10 + b, 34);
    EXPECT_STREQ(s.pathText(74), "\\ppf\\");
    EXPECT_STREQ(s.sramDir(), "C:\\my games\\sram\\");
}

TEST_F(IniFile, LineEndsOfEveryKindSplitTheSameLines) {
    // LF, CR LF, CR, LF CR; CR CR encloses an empty line; the last line has no end.
    write("[cdrom]\nspeed=3\r\ncache=n\rdrive=2\n\rcache_size=64\r\rdelay=3\n[cdda]\r\nbuffers=9");
    ASSERT_EQ(init(), 1);
    ConfigStore &s = store();
    EXPECT_EQ(s.speed.value, 3);
    EXPECT_EQ(s.cache.value, 0);
    EXPECT_EQ(s.drive.value, 2);
    EXPECT_EQ(s.cache_size.value, 64);
    EXPECT_EQ(s.buffers.value, 9);
    EXPECT_EQ(s.iniLineCount(), 9u);
    EXPECT_TRUE(host.logged("has no line end"));
}

TEST_F(IniFile, OverridesReplaceValuesOfLinesInTheFile) {
    write("[video]\nzoom=1,1\n[cdrom]\nspeed=4\ncache_size=\n");
    ASSERT_EQ(init({"[CDROM]SPEED=10", "[cdrom]speed=12", "[cdrom] drive=3", "[cdrom]drive=3", "[cdrom]cache_size=64",
                    "[video]zoom=", "[cdda]buffers=9"}),
              1);
    ConfigStore &s = store();
    EXPECT_EQ(s.speed.value, 12);  // the last match wins
    EXPECT_EQ(s.drive.value, 1);   // no line for drive: no effect
    EXPECT_EQ(s.buffers.value, 5);
    EXPECT_EQ(s.cache_size.value, 64);                     // an empty line takes the override's value
    EXPECT_EQ(s.keyFlags(43), FLAG_IN_FILE | FLAG_RESET);  // an empty override empties the value
    s.close();
    const std::string written = read();
    EXPECT_NE(written.find("\nspeed=12\ncache_size=64\n"), std::string::npos);
    EXPECT_NE(written.find("\n[video]\n"), std::string::npos);
    EXPECT_NE(written.find("\nzoom=\n"), std::string::npos);
}

TEST_F(IniFile, WritingBackKeepsTheUsersLinesAndAddsWhatIsMissing) {
    const std::string user =
        "; my own settings\n"
        "speed=3\n"  // before any section: a plain line
        "[cdda]\n"
        "  Buffers = 8   ; more\n"
        "foo = bar\n"
        "  # indented comment\n"
        "[cdda]\n"
        "delay=3\n"
        "delay=5\n"
        "[mine]\n"
        "speed=99\n"
        "[video\n"
        "\n";
    write(user);
    ASSERT_EQ(init(), 1);
    store().buffer_size.set(9);  // deleted from the file, then changed in the menus
    store().close();

    std::vector<std::string> sections = templateSections();
    ASSERT_EQ(sections.size(), 11u);
    std::string expected;
    for (int i = 0; i < 11; ++i)
        if (i != INI_CDDA - 1) expected += sections[i];
    expected +=
        "; my own settings\n"
        "speed=3\n"
        "[cdda]\n"
        "\n  ;\n  ; size of a cdda buffer (in sectors)\n  ; --\n  ;   1 .. 25  [default = 4]\n  ;\n\n"
        "buffer_size=9\n"
        "buffers=8\n"
        "foo = bar\n"
        "  # indented comment\n"
        "[cdda]\n"
        "delay=5\n"
        "delay=5\n"
        "[mine]\n"
        "speed=99\n"
        "[video\n"
        "\n";
    EXPECT_EQ(read(), expected);

    // Read again: the same settings, and the file stays as it is.
    const std::string once = read();
    ASSERT_EQ(init(), 1);
    EXPECT_EQ(store().buffers.value, 8);
    EXPECT_EQ(store().buffer_size.value, 9);
    EXPECT_EQ(store().delay.value, 5);
    store().close();
    EXPECT_EQ(read(), once);
}

TEST_F(IniFile, KeysAreWrittenInTheirOwnSpelling) {
    write(
        "[cdrom]\ndrive_letter=e\ncache=YES\n[video]\nVSYNC = 1\nres_gui=800,600\nres_256=\n[audio]\n"
        "adpcm_lowpass=0\n");
    ASSERT_EQ(init(), 1);
    store().resetKey(KEY_RES_GUI);
    store().close();
    const std::string written = read();
    for (const char *line :
         {"\ndrive_letter=E:\n", "\ncache=y\n", "\nvsync=1,1\n", "\nres_gui=\n", "\nres_256=\n", "\nadpcm_lowpass=0\n"})
        EXPECT_NE(written.find(line), std::string::npos) << line;
}

TEST_F(IniFile, PathsReadBackAsTheyWereWrittenUpToTheirFullLength) {
    // 250 characters with the final separator, under an absolute folder.
    std::string longPath = "C:/" + std::string(246, 'd') + "/";
    struct Case {
        std::string value, pathText;
    } cases[] = {
        {"\"" + longPath + "\"", "C:\\" + std::string(246, 'd') + "\\"},
        {"'it\"s here'", "it\"s here\\"},
        {"a\"b'c", "a\"b'c\\"},
        {"\"rel/with blank\"", "rel\\with blank\\"},
    };
    for (const Case &c : cases) {
        write("[path]\nsaved_games=" + c.value + "\n");
        ASSERT_EQ(init(), 1);
        EXPECT_EQ(store().pathText(77), c.pathText) << c.value;
        const std::string resolved = store().savedGamesDir();
        store().close();
        ASSERT_EQ(init(), 1);
        EXPECT_EQ(store().pathText(77), c.pathText) << read();
        EXPECT_EQ(store().savedGamesDir(), resolved);
        store().close();
    }
    // A path that cannot be built whole keeps the folder it had.
    write("[path]\nsaved_games=" + std::string(250, 'x') + "\n");
    ASSERT_EQ(init(), 1);
    EXPECT_STREQ(store().savedGamesDir(), host.corePath("").c_str());
    EXPECT_TRUE(host.logged("saved_games path"));
}

TEST_F(IniFile, AFailedWriteKeepsTheOldFileWhole) {
    write("[cdrom]\nspeed=4\n");
    ASSERT_EQ(init(), 1);
    const std::string before = read();
    store().speed.set(20);
    host.failSlot(&HostServices::hostFilePuts, 30);
    store().close();
    host.clearFailures();
    EXPECT_EQ(read(), before);
    EXPECT_FALSE(std::filesystem::exists(ini + ".TMP"));
    EXPECT_TRUE(host.logged("the old file is kept"));

    ASSERT_EQ(init(), 1);
    store().speed.set(21);
    host.failSlot(&HostServices::hostFileReplace);
    store().close();
    host.clearFailures();
    EXPECT_EQ(read(), before);
    EXPECT_FALSE(std::filesystem::exists(ini + ".TMP"));
}

TEST_F(IniFile, DamagedFilesAreReadAsFarAsTheyCanBeAndNeverLost) {
    // Binary bytes: read up to them, never written back.
    std::string binary = std::string("[cdrom]\nspeed=12\n\x01\xff", 19) + std::string(1, '\0') + "cache=n\n";
    write(binary);
    ASSERT_EQ(init(), 1);
    EXPECT_EQ(store().speed.value, 12);
    store().speed.set(30);
    store().close();
    EXPECT_EQ(read(), binary);
    EXPECT_TRUE(host.logged("binary bytes"));

    // A line of 10 MB: its start is a key line, the file comes back whole.
    std::string huge = "[cdrom]\nspeed=" + std::string(10 << 20, '7') + "\ncache=n\n";
    write(huge);
    ASSERT_EQ(init(), 1);
    EXPECT_EQ(store().speed.value, 8);  // saturated, out of range: the default
    EXPECT_EQ(store().cache.value, 0);
    EXPECT_TRUE(host.logged("characters long"));
    store().close();
    std::string back = read();
    EXPECT_NE(back.find("\nspeed=8\ncache=n\n"), std::string::npos);

    // A file that is there but cannot be read is left alone, not replaced by the template.
    write("[cdrom]\nspeed=5\n");
    gRealOpen = host.inner.hostFileOpen;
    host.inner.hostFileOpen = openUnreadable;
    ASSERT_EQ(init(), 1);
    EXPECT_EQ(store().speed.value, 8);
    EXPECT_TRUE(host.logged("cannot be read"));
    store().close();
    EXPECT_EQ(read(), "[cdrom]\nspeed=5\n");
}

TEST_F(IniFile, AnEmptyFileStaysEmptyAndAnUncreatableOneMissing) {
    write("");
    ASSERT_EQ(init(), 1);
    EXPECT_EQ(store().iniLineCount(), 0u);
    store().speed.set(3);
    store().close();
    EXPECT_EQ(read(), "");

    std::filesystem::remove(ini);
    host.failSlot(&HostServices::hostFilePuts);
    ASSERT_EQ(init(), 1);
    host.clearFailures();
    EXPECT_FALSE(std::filesystem::exists(ini));
    EXPECT_FALSE(std::filesystem::exists(ini + ".TMP"));
    EXPECT_EQ(store().speed.value, 8);
    store().close();
    EXPECT_FALSE(std::filesystem::exists(ini));
}

}  // namespace
