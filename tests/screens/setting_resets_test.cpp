/*
 * Puts settings to values of the test's own, runs a reset and compares the store: the listed
 * settings get fixed values, while the master volume and the zoom keep what the test set. The
 * fixture builds a new global store for each test and destroys it afterwards.
 */
#include <gtest/gtest.h>

#include "config/config_store.h"
#include "screens/config/setting_resets.h"
#include "support/test_host.h"

namespace {
class SettingResets : public ::testing::Test {
protected:
    // Made before SetUp and destroyed after TearDown, so the host outlives the store.
    TestHost host;
    void SetUp() override { gConfigStore.construct(); }
    void TearDown() override { gConfigStore.destroy(); }
};
}  // namespace

TEST_F(SettingResets, AudioResetWritesItsValuesAndKeepsTheMasterVolume) {
    ConfigStore &s = *gConfigStore;
    s.master_audio_volume.set(7);
    s.psg_enable.set(0);
    s.psg_audio_volume.set(31);
    s.noise_volume.set(9);
    s.psg_channels_mask.set(5);
    resetAudioSettings(s);
    EXPECT_EQ(s.master_audio_volume.value, 7);
    struct {
        // A pointer to member lets one loop read different settings of the same store.
        IntSetting ConfigStore::*setting;
        i32 value;
    } want[] = {
        {&ConfigStore::psg_enable, 1},         {&ConfigStore::psg_audio_volume, 10},
        {&ConfigStore::noise_volume, 4},       {&ConfigStore::psg_channels_mask, 63},
        {&ConfigStore::interpolation_mode, 1}, {&ConfigStore::cubic_interpolation_level, 2},
    };
    for (auto w : want) EXPECT_EQ((s.*w.setting).value, w.value);
}

TEST_F(SettingResets, VideoResetKeepsTheZoom) {
    ConfigStore &s = *gConfigStore;
    s.zoom.set(3);
    s.gamma.set(35);
    s.vsync.set(2);
    s.screen_ratio.set(2);
    s.fullscreen.set(1);
    resetVideoPictureSettings(s);
    EXPECT_EQ(s.zoom.value, 3);
    EXPECT_EQ(s.gamma.value, 20);
    EXPECT_EQ(s.vsync.value, 0);
    EXPECT_EQ(s.screen_ratio.value, 1);
    EXPECT_EQ(s.fullscreen.value, 0);
}
