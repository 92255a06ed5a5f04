// The settings object on the in-memory host: setting objects, overrides and folders.
#include <gtest/gtest.h>

#include <string>

#include "app/entry.h"
#include "config/config_store.h"
#include "gui/widget.h"
#include "support/fake_host.h"

namespace {

// The global gConfigStore is run against an in-memory host, with settings given as override
// strings to init() and read back from the setting objects. Each test starts with a newly
// constructed store, and must call init() before it looks at values. Some settings keep a pair of
// values, one for each kind of display, and onDisplayMode() copies one of them into the live
// setting. Changes made through set() reach the host by way of the reactions installed in SetUp.
class ConfigTest : public ::testing::Test {
protected:
    FakeHost host;
    void SetUp() override {
        host.install();
        gConfigStore.construct()->reactions = settingReactions();
    }
    void TearDown() override {
        gConfigStore.destroy();
        // Every test doubles as a leak check: once the store is destroyed, no block from the host
        // may be left.
        EXPECT_EQ(host.liveBlocks, 0);
    }
    int init(std::initializer_list<const char *> list) {
        std::vector<const char *> v(list);
        // init() finds the end of the overrides by a null pointer, so one is added here.
        v.push_back(nullptr);
        return gConfigStore->init(0, v.data());
    }
};

TEST_F(ConfigTest, DefaultsAndLimits) {
    ASSERT_EQ(gConfigStore->init(0, nullptr), 1);
    ConfigStore &s = *gConfigStore;
    EXPECT_EQ(s.frame_delay.value, 16712);
    EXPECT_EQ(s.frame_delay.keyId, 100);
    EXPECT_EQ(s.cpu_clock.value, 21);
    EXPECT_EQ(s.cpu_clock.minimum, 7);
    EXPECT_EQ(s.cache_size.maximum, 8192);
    EXPECT_EQ(s.windowed.value, 1);
    EXPECT_EQ(s.screen_ratio.value, 1);
    EXPECT_EQ(s.vdc_adjust_7mhz.valueAt(0), 3);
    EXPECT_EQ(s.vdc_adjust_7mhz.valueAt(1), 336);
    EXPECT_EQ(s.res_gui.valueAt(0), 640);
    EXPECT_EQ(s.res_gui.valueAt(2), 0);
    int out = 5;
    // Index 2 is past the end of this two-item list. get() returns 0 and leaves the output alone,
    // while valueAt() above answers 0, which a caller cannot tell from a stored zero.
    EXPECT_EQ(s.res_gui.get(&out, 2), 0);
    EXPECT_EQ(out, 5);
    EXPECT_EQ(s.res_gui.get(&out, 1), 1);
    EXPECT_EQ(out, 480);
    EXPECT_EQ(s.master_audio_volume.value, 31);  // host 255 / 3 is larger
}

TEST_F(ConfigTest, MasterVolumeDefaultFollowsASmallerHostVolume) {
    host.hostVolume = 30;
    ASSERT_EQ(gConfigStore->init(0, nullptr), 1);
    // The default is a third of the host's volume, 30 / 3 = 10, as long as that stays within the
    // maximum of 31.
    EXPECT_EQ(gConfigStore->master_audio_volume.value, 10);
}

TEST_F(ConfigTest, OverridesReplaceTheValuesOfTheFilesLines) {
    // No pcfx.ini: the template is written, so every key with a template entry has a line.
    ASSERT_EQ(init({"[pcfx]cpu_clock=14", "[pcfx]cpu_clock=10", "[cdrom]cache_size=99999", "[misc]language=x",
                    "[video]vdc_adjust_5mhz=-3,260", "[video]res_256=100,100", "[pcfx]vdc_adjust_7mhz=1,330",
                    "[pcfx]bg_adjust_5mhz=1", "[video]vsync=2,0", "cpu_clock=7", "[PCFX]cpu_clock=7"}),
              1);
    ConfigStore &s = *gConfigStore;
    EXPECT_EQ(s.cpu_clock.value, 7);               // the last match wins, letter case ignored
    // A single number outside its limits is dropped for the default, whereas a list, as res_256
    // shows below, is pulled to the nearest limit.
    EXPECT_EQ(s.cache_size.value, 512);            // out of range: the default
    EXPECT_EQ(s.language.value, 0);                // not a number
    EXPECT_EQ(s.vdc_adjust_5mhz.valueAt(0), 2);    // wrong section: no match
    EXPECT_EQ(s.res_256.valueAt(0), 240);          // clamped to the list's limits
    EXPECT_EQ(s.vdc_adjust_7mhz.valueAt(1), 336);  // the file has no line for it
    EXPECT_EQ(s.bg_adjust_5mhz.valueAt(1), 252);
    // The override is already in the pair, but init() does not copy it to the live value checked
    // next.
    EXPECT_EQ(s.vsync_pair.valueAt(0), 2);
    EXPECT_EQ(s.vsync.value, 0);  // live: loaded by the first display mode
}

TEST_F(ConfigTest, LiveValuesComeFromTheBankOfTheDisplayKind) {
    ASSERT_EQ(init({"[video]screen_ratio=1,4"}), 1);
    ConfigStore &s = *gConfigStore;
    EXPECT_EQ(s.screen_ratio.value, 1);
    // This mode takes the second value of the pair and 0x010 the first. Going back to 1 afterwards
    // shows that switching leaves the stored pair intact.
    s.onDisplayMode(0x100);
    EXPECT_EQ(s.screen_ratio.value, 4);
    s.onDisplayMode(0x010);
    EXPECT_EQ(s.screen_ratio.value, 1);
}

TEST_F(ConfigTest, FoldersEndWithTheSeparator) {
    struct Case {
        const char *base, *config, *sram;
    } cases[] = {
        {"C:\\home\\u\\pcfx\\", "C:\\home\\u\\pcfx\\", "C:\\home\\u\\pcfx\\sram\\"},
        {"C:\\nosep", "C:\\nosep\\", "C:\\nosep\\sram\\"},
    };
    for (const Case &c : cases) {
        // The same store is initialised again for each case and must take its folders from the new
        // base. A base with or without a final separator ends up with exactly one.
        host.baseDir = c.base;
        ASSERT_EQ(gConfigStore->init(0, nullptr), 1);
        ConfigStore &s = *gConfigStore;
        EXPECT_STREQ(s.configDir(), c.config);
        EXPECT_STREQ(s.savedGamesDir(), c.config);
        EXPECT_STREQ(s.patchesDir(), c.config);
        EXPECT_STREQ(s.sramDir(), c.sram);
    }
    // Without memory for the file image the settings keep their defaults.
    host.failAllAllocs = true;
    // init() still reports success when it cannot hold the file. It then has no lines at all, so
    // cpu_clock shows its built-in default.
    EXPECT_EQ(gConfigStore->init(0, nullptr), 1);
    EXPECT_EQ(gConfigStore->cpu_clock.value, 21);
    EXPECT_EQ(gConfigStore->iniLineCount(), 0u);
    host.failAllAllocs = false;
}

// Listeners that hear CMD_VALUE_CHANGED and ignore it.
struct Widget : ::Widget {
    Widget() : ::Widget(nullptr) {}
};

TEST_F(ConfigTest, SetClampsAndNotifiesTheOwner) {
    ASSERT_EQ(gConfigStore->init(0, nullptr), 1);
    IntSetting &volume = gConfigStore->master_audio_volume;
    // The value is clamped before it is compared: 50 becomes 31, which is the current value, so
    // set() returns 0 and the host is not called. Likewise -4 becomes 0, but that is a change, so
    // it returns 1 and the host gets the clamped 0.
    EXPECT_EQ(volume.set(50), 0);
    EXPECT_EQ(volume.value, 31);
    EXPECT_EQ(host.volumeSet, -1);  // 31 already: nothing happened
    EXPECT_EQ(volume.set(-4), 1);
    EXPECT_EQ(volume.value, 0);
    EXPECT_EQ(host.volumeSet, 0);
    EXPECT_EQ(volume.set(0), 0);
    EXPECT_EQ(gConfigStore->vsync.set(1), 1);
    EXPECT_EQ(host.vsyncSet, 1);

    // One more than the eight listeners a setting can hold, so that the last one is turned away. A
    // refused listener, null or surplus, gives 0 and leaves the count as it was.
    Widget widgets[9];
    IntSetting &clock = gConfigStore->cpu_clock;
    EXPECT_EQ(clock.addListener(nullptr), 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(clock.addListener(reinterpret_cast<::Widget *>(&widgets[i])), 1);
    EXPECT_EQ(clock.addListener(reinterpret_cast<::Widget *>(&widgets[8])), 0);
    EXPECT_EQ(clock.listenerCount, 8u);
}

TEST_F(ConfigTest, ResetKeyRestoresListDefaults) {
    ASSERT_EQ(init({"[video]res_gui=800,600"}), 1);
    EXPECT_EQ(gConfigStore->res_gui.valueAt(0), 800);
    // 33 is the key number of res_gui. The reset brings back the built-in 640, not the 800 that
    // the override supplied.
    gConfigStore->resetKey(33);
    EXPECT_EQ(gConfigStore->res_gui.valueAt(0), 640);
    gConfigStore->resetKey(9999);  // unknown: nothing
    // TearDown still destroys the store after both calls, and its check for leftover blocks covers
    // this path too.
    gConfigStore->close();
    gConfigStore->close();  // harmless twice
}

}  // namespace
