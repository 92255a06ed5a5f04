// PcfxView's state operations on a real machine: the messages, the warm
// reset after a load and when the CD track of a loaded state restarts.
#include <vector>

#include "machine/state_fixture.h"
#include "core/app.h"
#include "king/king_links.h"
#include "screens/emulator_view.h"

namespace {

std::vector<u32> gPlayed;  // start sectors of the CD-audio plays, in order

class PcfxViewState : public StateFixture {
protected:
    PcfxView view{nullptr};
    KingLinks savedLinks{};

    void SetUp() override {
        StateFixture::SetUp();
        gCoreApp.construct();
        gCoreApp->log.init();
        gConfigStore->compress_state_file.value = 0;
        savedLinks = gKingLinks;
        gKingLinks.cddaPlay = [](u32 start, u32, u32, u32, u32) {
            gPlayed.push_back(start);
            return 0;
        };
        gPlayed.clear();
    }
    void TearDown() override {
        gKingLinks = savedLinks;
        gCoreApp->log.destroy();
        gCoreApp.destroy();
        StateFixture::TearDown();
    }

    // A state of slot 2 whose CD track waits for its restart at sector 1234.
    void saveWithPendingTrack() {
        gKing.cdda.state = CDDA_RESTART;
        gKing.cdda.startSector = 1234;
        ASSERT_EQ(view.saveState(2), 1);
        gKing.cdda.state = CDDA_IDLE;
    }
};

TEST_F(PcfxViewState, ALoadDuringPlayRestartsTheTrackAtOnce) {
    saveWithPendingTrack();
    ASSERT_EQ(view.loadState(2), 1);
    EXPECT_EQ(gPlayed, (std::vector<u32>{1234}));
    EXPECT_EQ(gKing.cdda.state, static_cast<u32>(CDDA_PLAYING));
    EXPECT_TRUE(host.logged("loading game state 3"));
}

TEST_F(PcfxViewState, ALoadWhilePausedLeavesTheRestartToTheResume) {
    saveWithPendingTrack();
    view.setPaused(1);
    ASSERT_EQ(view.loadState(2), 1);
    EXPECT_TRUE(gPlayed.empty());
    EXPECT_EQ(gKing.cdda.state, static_cast<u32>(CDDA_RESTART));
    view.setPaused(0);
    EXPECT_EQ(gPlayed, (std::vector<u32>{1234}));
    // pauseAfter counts as paused too until its ticks have run.
    gPlayed.clear();
    view.pauseAfter(5);
    ASSERT_EQ(view.loadState(2), 1);
    EXPECT_TRUE(gPlayed.empty());
}

TEST_F(PcfxViewState, AFailedLoadLeavesTheMachineAsItWas) {
    for (u32 i = 0; i < 16; i++) busRam()[0x8000 + i] = static_cast<u8>(i + 1);
    gCpu.pc = 0x8010;
    EXPECT_EQ(view.loadState(5), 0);  // no file in slot 6
    EXPECT_EQ(gCpu.pc, 0x8010u);
    EXPECT_EQ(busRam()[0x8000], 1);
    EXPECT_TRUE(gPlayed.empty());
}

}  // namespace
