// Display-mode switching: sizes per code, the remembered window, refusals
// that change nothing, the temporary modes of the menus.
#include "config/config_store.h"
#include "gui_fixture.h"

using namespace guitest;

namespace {

struct ModeLog {
    int calls = 0;
    int width = 0, height = 0, depth = 0, refresh = 0, code = 0;
    // While this is set, recordMode counts the call and answers 0, and the values of the last
    // accepted mode stay in the log.
    bool refuse = false;
};
ModeLog gModes;

int recordMode(int w, int h, int depth, int refresh, int code, int, int) {
    ++gModes.calls;
    if (gModes.refuse) return 0;
    gModes.width = w, gModes.height = h, gModes.depth = depth, gModes.refresh = refresh, gModes.code = code;
    return 1;
}

// A host that knows no mode: the pointer comes back null with an answer of 0. Sizes for a
// fullscreen code must then come from defaults, which the 0x105 case checks as 640, 32 bits and
// 60.
int noMode(int, const DisplayMode **mode) {
    *mode = nullptr;
    return 0;
}

class DisplayModeTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        // gModes is a global that outlives a test, so each test starts from a blank log before the
        // host functions are put in.
        gModes = ModeLog{};
        host.inner.hostSetDisplayMode = recordMode;
        host.inner.hostGetDisplayMode = noMode;
        gConfigStore.construct();
        ASSERT_EQ(gConfigStore->init(0, nullptr), 1);
    }
    void TearDown() override {
        // The store goes in the reverse order of SetUp: closed, destroyed, and then the base
        // fixture takes the host state down.
        gConfigStore->close();
        gConfigStore.destroy();
        GuiFixture::TearDown();
    }
    DisplayState state;
};

TEST_F(DisplayModeTest, CodesChooseTheirSizes) {
    ASSERT_EQ(setDisplayMode(&state, 0x010, 0, 0), 1);
    EXPECT_EQ(gModes.width, 640) << "no window yet: 640 x 480";
    EXPECT_EQ(gModes.height, 480);
    ASSERT_EQ(setDisplayMode(&state, 0x010, 800, 600), 1);
    // Zero by zero asks for the remembered window. The call before passed 800 x 600, so 800 is
    // expected here and not the 640 of the very first call.
    ASSERT_EQ(setDisplayMode(&state, 0x010, 0, 0), 1);
    EXPECT_EQ(gModes.width, 800) << "the last window again";
    EXPECT_EQ(gConfigStore->windowed.value, 1);
    ASSERT_EQ(setDisplayMode(&state, 0x105, 0, 0), 1);
    EXPECT_EQ(gModes.width, 640) << "a mode the host does not know";
    EXPECT_EQ(gModes.depth, 32);
    EXPECT_EQ(gModes.refresh, 60);
    EXPECT_EQ(state.lastFullscreenCode, 0x105);
    EXPECT_EQ(gConfigStore->windowed.value, 0);
    EXPECT_EQ(gConfigStore->screen_width.value, 640);
    // The count is taken just before the bad code, so an equal count afterwards proves that
    // setDisplayMode refused 0x030 before calling the host.
    int calls = gModes.calls;
    EXPECT_EQ(setDisplayMode(&state, 0x030, 0, 0), 0);
    EXPECT_EQ(gModes.calls, calls) << "an unknown code reaches nobody";
}

TEST_F(DisplayModeTest, RefusedModeLeavesEverythingAsItWas) {
    Desktop *root = createRoot();
    LogWidget *listener = keep(new LogWidget(nullptr, "w"));
    root->addWindowSized(listener, 0, 0, 10, 10, 0);
    ASSERT_EQ(setDisplayMode(&state, 0x010, 800, 600), 1);
    // The state is copied after a good window mode, so the comparison is with real values and not
    // with fresh defaults.
    DisplayState before = state;
    i32 windowed = gConfigStore->windowed.value;
    gModes.refuse = true;
    EXPECT_EQ(setDisplayMode(&state, 0x100, 0, 0), 0);
    EXPECT_EQ(state.code, before.code);
    EXPECT_EQ(state.width, before.width);
    EXPECT_EQ(state.lastFullscreenCode, before.lastFullscreenCode);
    EXPECT_EQ(gConfigStore->windowed.value, windowed);
}

TEST_F(DisplayModeTest, TemporaryModeEntersOnceAndReturns) {
    state.guiWidth = 512, state.guiHeight = 448;
    ASSERT_EQ(setDisplayMode(&state, 0x100, 0, 0), 1);  // 640 x 480: big enough
    gModes.calls = 0;
    // The second enter and the second leave also answer 1, so callers may repeat either one. As
    // 512 x 448 fits into 640 x 480, none of the four calls reaches the host.
    EXPECT_EQ(enterTemporaryMode(&state, 1), 1);
    EXPECT_EQ(enterTemporaryMode(&state, 1), 1);
    EXPECT_EQ(gModes.calls, 0);
    EXPECT_EQ(isTemporaryMode(), 1);
    EXPECT_EQ(leaveTemporaryMode(&state), 1);
    EXPECT_EQ(leaveTemporaryMode(&state), 1);
    EXPECT_EQ(gModes.calls, 0);
    // A window too small for the menus grows while the menu is up.
    ASSERT_EQ(setDisplayMode(&state, 0x010, 320, 240), 1);
    gModes.calls = 0;
    // The expected width of 598 depends on this ratio, so the test stops here if the default is
    // another one.
    ASSERT_EQ(gConfigStore->screen_ratio_pair.valueAt(0), 1);
    EXPECT_EQ(enterTemporaryMode(&state, 0), 1);
    EXPECT_EQ(gModes.width, 598) << "the window ratio 1";
    EXPECT_EQ(gModes.height, 448);
    // Entering changes the host's mode but not state.width, which is how leaving finds its way
    // back to 320. That makes two host calls, one for each direction.
    EXPECT_EQ(state.width, 320) << "the recorded mode stays";
    EXPECT_EQ(leaveTemporaryMode(&state), 1);
    EXPECT_EQ(gModes.width, 320);
    EXPECT_EQ(gModes.calls, 2);
}

TEST_F(DisplayModeTest, GuiWidthFollowsTheFiveMegahertzWidth) {
    struct Case {
        i32 width5, gui;
    };
    // 252, 256 and 248 are simply doubled. 240 and 272 would give 480 and 544 that way, but both
    // end at 512.
    for (Case c : {Case{252, 504}, Case{240, 512}, Case{256, 512}, Case{272, 512}, Case{248, 496}}) {
        gConfigStore->screen_width_5mhz.set(c.width5);
        DisplayState s;
        // Each case drops the root of the one before, so guiCreateRoot works from the width just
        // set and fills a fresh DisplayState.
        guiDestroyRoot();
        guiSetRootFactory(makeDesktop);
        ASSERT_EQ(guiCreateRoot(&s), 1);
        EXPECT_EQ(s.guiWidth, c.gui) << c.width5;
        EXPECT_EQ(s.guiHeight, 448);
    }
}

}  // namespace
