// The reactions to changed settings and the windowed and fullscreen banks.
#include <gtest/gtest.h>

#include "sound/sound.h"

#include <vector>

#include "app/entry.h"
#include "config/config_store.h"
#include "gui/widget.h"
#include "screens/gui_manager.h"
#include "support/test_host.h"

namespace {

std::vector<int> gVolumes, gVsyncs;
std::vector<std::pair<u32, intptr_t>> gEvents;

void recordVolume(int v) { gVolumes.push_back(v); }
void recordVsync(int v) { gVsyncs.push_back(v); }
void recordEvent(u32 code, intptr_t a, intptr_t, intptr_t) { gEvents.emplace_back(code, a); }

// A listener that keeps every value its setting sends.
struct Listener : Widget {
    std::vector<i32> heard;
    Listener() : Widget(nullptr) {}
    int onCommand(i32 code, i32 value) override {
        if (code == CMD_VALUE_CHANGED) heard.push_back(value);
        return 1;
    }
};

class Reactions : public ::testing::Test {
protected:
    TestHost host;
    ConfigStore *s = nullptr;

    void SetUp() override {
        host.inner.hostSetVolume = recordVolume;
        host.inner.hostSetVsync = recordVsync;
        host.inner.hostPostEvent = recordEvent;
        s = gConfigStore.construct();
        s->reactions = settingReactions();
        const char *overrides[] = {"[video]zoom=2,4", "[video]vsync=0,1", nullptr};
        ASSERT_EQ(s->init(0, overrides), 1);
        gVolumes.clear();
        gVsyncs.clear();
        gEvents.clear();
    }
    void TearDown() override {
        gConfigStore.destroy();
        setUiLanguage(0);
    }
};

TEST_F(Reactions, AChangeReachesItsUnitOnceAndMarksTheKey) {
    s->master_audio_volume.set(10);
    s->master_audio_volume.set(10);  // no change, no reaction
    EXPECT_EQ(gVolumes, (std::vector<int>{30}));
    s->master_enable.set(0);
    s->master_audio_volume.set(12);  // muted: the host volume stays 0
    s->master_enable.set(1);
    EXPECT_EQ(gVolumes, (std::vector<int>{30, 0, 36}));

    s->vsync.set(2);
    EXPECT_EQ(gVsyncs, (std::vector<int>{2}));

    s->language.set(1);
    EXPECT_EQ(uiLanguage(), 1);
    EXPECT_EQ(gEvents, (std::vector<std::pair<u32, intptr_t>>{{MSG_LANGUAGE_CHANGED, 1}}));

    // A key without a reaction only gets its value written.
    EXPECT_FALSE(s->keyFlags(106) & FLAG_HAS_VALUE);
    s->cpu_clock.set(10);
    EXPECT_TRUE(s->keyFlags(106) & FLAG_HAS_VALUE);
    EXPECT_EQ(gVolumes.size(), 3u);

    // Sound settings reach the sound chip.
    s->psg_channels_mask.set(0x15);
    EXPECT_EQ(gSound.audibleMask, 0x15u);

    // The drive scanner's thread reads the CD speed through its mirror.
    EXPECT_EQ(gCdSpeedSetting.load(), 8);
    s->speed.set(24);
    EXPECT_EQ(gCdSpeedSetting.load(), 24);
    s->close();
    EXPECT_EQ(gCdSpeedSetting.load(), 0);
}

TEST_F(Reactions, ListenersHearEachChangeBeforeTheOwner) {
    Listener a, b, more[7];
    EXPECT_EQ(s->master_audio_volume.addListener(&a), 1);
    EXPECT_EQ(a.heard, (std::vector<i32>{31}));  // the current value at once
    s->master_audio_volume.addListener(&b);
    s->master_audio_volume.addListener(&b);  // twice: two notices per change
    s->master_audio_volume.set(99);          // already 31 after clamping: nothing
    s->master_audio_volume.set(-5);
    EXPECT_EQ(a.heard, (std::vector<i32>{31, 0}));
    EXPECT_EQ(b.heard, (std::vector<i32>{31, 31, 0, 0}));
    EXPECT_EQ(gVolumes, (std::vector<int>{0}));
    for (Listener &l : more) s->master_audio_volume.addListener(&l);
    EXPECT_EQ(s->master_audio_volume.listenerCount, 8u);  // the ninth was refused
    EXPECT_TRUE(more[6].heard.empty());
    EXPECT_EQ(s->master_audio_volume.addListener(nullptr), 0);

    // A bank switch notifies like any other change.
    Listener zoom;
    s->zoom.addListener(&zoom);
    s->onDisplayMode(0x010);
    s->onDisplayMode(0x100);
    EXPECT_EQ(zoom.heard, (std::vector<i32>{1, 2, 4}));
    s->zoom.setRange(0, 3);
    EXPECT_EQ(zoom.heard, (std::vector<i32>{1, 2, 4, 3}));
    s->zoom.setRange(0, 5);
    EXPECT_EQ(zoom.heard.size(), 4u);
}

TEST_F(Reactions, WindowedAndFullscreenBanksSwap) {
    EXPECT_EQ(s->zoom.value, 1);  // live keys wait for the first display mode
    s->onDisplayMode(0x010);
    EXPECT_EQ(s->zoom.value, 2);
    EXPECT_TRUE(gVsyncs.empty());  // vsync stayed 0
    s->onDisplayMode(0x101);
    EXPECT_EQ(s->zoom.value, 4);
    EXPECT_EQ(gVsyncs, (std::vector<int>{1}));
    s->zoom.set(5);
    s->onDisplayMode(0x011);
    EXPECT_EQ(s->zoom.value, 2);
    EXPECT_EQ(s->zoom_pair.format(), std::string("2,5"));
    EXPECT_EQ(gVsyncs, (std::vector<int>{1, 0}));

    // The same code twice does nothing.
    s->zoom.set(3);
    s->onDisplayMode(0x011);
    EXPECT_EQ(s->zoom.value, 3);
    EXPECT_EQ(s->zoom_pair.format(), std::string("2,5"));

    // A change within one kind keeps the live values.
    s->onDisplayMode(0x010);
    EXPECT_EQ(s->zoom.value, 3);
    EXPECT_EQ(s->zoom_pair.format(), std::string("3,5"));
}

TEST_F(Reactions, ARefusedSwitchComesBackToTheBankOfTheModeThatStayed) {
    s->onDisplayMode(0x010);
    s->zoom.set(3);
    s->onDisplayMode(0x100);  // told before the switch
    EXPECT_EQ(s->zoom.value, 4);
    s->onDisplayMode(0x010);  // the host refused: the kept mode again
    EXPECT_EQ(s->zoom.value, 3);
    EXPECT_EQ(s->vsync.value, 0);
    EXPECT_EQ(s->zoom_pair.format(), std::string("3,4"));
}

TEST_F(Reactions, ClosingStoresTheLiveValuesInTheBankInUse) {
    s->onDisplayMode(0x020);  // desktop is of the fullscreen kind
    s->zoom.set(0);
    s->close();
    EXPECT_EQ(s->lastDisplayModeCode, 0);
    ASSERT_EQ(s->init(0, nullptr), 1);
    EXPECT_EQ(s->zoom_pair.format(), std::string("2,0"));
}

TEST_F(Reactions, ResetKeyEmptiesTheLineAndRestoresAListsDefaults) {
    const char *overrides[] = {"[video]res_gui=800,600", nullptr};
    ASSERT_EQ(s->init(0, overrides), 1);
    s->resetKey(KEY_RES_GUI);
    EXPECT_EQ(s->res_gui.format(), std::string("640,480"));
    EXPECT_EQ(s->keyFlags(KEY_RES_GUI) & (FLAG_HAS_VALUE | FLAG_RESET), FLAG_RESET);
    s->zoom.set(4);
    s->resetKey(14);  // an integer key keeps its value
    EXPECT_EQ(s->zoom.value, 4);
    EXPECT_EQ(s->keyFlags(14) & (FLAG_HAS_VALUE | FLAG_RESET), FLAG_RESET);
    s->resetKey(500);  // out of range: nothing

    const i32 *values = nullptr;
    EXPECT_EQ(s->scanlinePattern(&values, 4), 4u);
    EXPECT_EQ(std::vector<i32>(values, values + 4), (std::vector<i32>{0, 0, 255, 255}));
    EXPECT_EQ(s->scanlinePattern(&values, 7), 0u);
    EXPECT_EQ(values, nullptr);
    EXPECT_EQ(s->scanlinePattern(nullptr, 1), 0u);
}

}  // namespace
