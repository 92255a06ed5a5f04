// The emulator view's run logic against a view whose machine is a script:
// speed commands, the tick's runs, pause and resume, screenshots, leaving to
// the menu and the end of the run on a machine error.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "config/config_store.h"
#include "core/app.h"
#include "gui/gui_host.h"
#include "render/draw_list.h"
#include "render/surface.h"
#include "screens/emulator_view.h"
#include "support/test_host.h"

namespace {

// A view that answers its runs from a script and writes down the machine
// calls it gets, in order.
class ScriptedView : public EmulatorView {
public:
    ScriptedView() : EmulatorView(nullptr) {}
    std::vector<int> results;  // answers of runFrame, then 106
    std::vector<int> skips;    // the skip argument of each run
    std::vector<std::string> calls;
    int shownFrames = 0;

    int runFrame(int skip) override {
        skips.push_back(skip);
        if (results.empty()) return VIEW_RUN_FRAME_DONE;
        int r = results.front();
        results.erase(results.begin());
        return r;
    }
    void showFrame() override { ++shownFrames; }
    void pauseMachine() override { calls.push_back("pause"); }
    void resumeMachine() override { calls.push_back("resume"); }
    int markPlayTime() override {
        calls.push_back("mark");
        return 1;
    }
};

class ViewTest : public ::testing::Test {
protected:
    TestHost host;
    ScriptedView view;

    void SetUp() override {
        guiResetState();  // display mode and pointer as a fresh start has them, whatever ran before
        gConfigStore.construct();
        ASSERT_EQ(gConfigStore->init(0, nullptr), 1);
        gCoreApp.construct();
        gCoreApp->log.init();
        gCoreApp->timer.init();
        gRequestQuitFlag = 0;
    }
    void TearDown() override {
        gCoreApp->log.destroy();
        gCoreApp.destroy();
        gConfigStore.destroy();
    }
    CoreApp &app() { return *gCoreApp; }
};

TEST_F(ViewTest, SpeedCommandsFollowTheirTable) {
    // One row per step of a sequence: the command, then the state after it.
    struct Step {
        int code, value;
        int result, slowDivisor, slowCounter, turbo, skipValue, skipSetting;
    } steps[] = {
        {CMD_SLOW_MODE, 3, 1, 3, 3, 1, 0, 0},   // slow motion at 20 frames a second
        {CMD_SLOW_MODE, 3, 1, 1, 3, 1, 0, 0},   // the same value again: normal speed
        {CMD_SLOW_MODE, 9, 1, 6, 3, 1, 0, 0},   // clamped to 6; a counter above 1 stays
        {CMD_TURBO_MODE, 7, 1, 1, 3, 5, 0, 0},  // turbo clamped to 5 ends slow motion
        {CMD_SLOW_MODE, 2, 1, 2, 3, 1, 0, 0},   // slow motion ends turbo
        {CMD_FRAMESKIP, 2, 0, 3, 1, 1, 2, 2},   // a skip under slow motion re-times it; answered 0
        {CMD_SLOW_MODE, 4, 1, 1, 1, 1, 2, 2},   // under a skip the divisor is skip + 1: the same, so off
        {CMD_SLOW_MODE, 4, 1, 3, 1, 1, 2, 2},   // on again, on the presented iterations
        {CMD_FRAMESKIP, 2, 0, 3, 1, 1, 0, 0},   // the same skip again ends it and clears the setting
        {CMD_TURBO_MODE, 0, 1, 1, 1, 1, 0, 0},  // below 1 gives 1
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(std::to_string(s.code) + " " + std::to_string(s.value));
        EXPECT_EQ(view.onCommand(s.code, s.value), s.result);
        EXPECT_EQ(view.slowDivisor, s.slowDivisor);
        EXPECT_EQ(view.slowCounter, s.slowCounter);
        EXPECT_EQ(view.turboFactor, s.turbo);
        EXPECT_EQ(app().framesToSkip, s.skipValue);
        EXPECT_EQ(gConfigStore->frameskip.value, s.skipSetting);
    }
}

TEST_F(ViewTest, TickRunsTurboFramesAndShowsOnlyThePresentedLast) {
    view.turboFactor = 3;
    view.results = {VIEW_RUN_NEW_FRAME, VIEW_RUN_FRAME_DONE, VIEW_RUN_FRAME_DONE, VIEW_RUN_FRAME_DONE};
    EXPECT_EQ(view.tick(), 1);
    // A new frame (104) runs on within the same frame; the skip argument
    // says which frames will not be shown.
    EXPECT_EQ(view.skips, (std::vector<int>{2, 2, 1, 0}));
    EXPECT_EQ(view.shownFrames, 1);

    // An iteration the main loop does not present shows nothing.
    app().skipCounter = 1;
    view.skips.clear();
    EXPECT_EQ(view.tick(), 1);
    EXPECT_EQ(view.skips.size(), 3u);
    EXPECT_EQ(view.shownFrames, 1);
}

TEST_F(ViewTest, SlowMotionRunsEveryNthTick) {
    EXPECT_EQ(view.onCommand(CMD_SLOW_MODE, 3), 1);
    std::string ran;
    for (int i = 0; i < 9; ++i) {
        size_t before = view.skips.size();
        EXPECT_EQ(view.tick(), 1);
        ran += view.skips.size() > before ? 'x' : '.';
    }
    EXPECT_EQ(ran, "..x..x..x");
}

TEST_F(ViewTest, AMachineErrorEndsTheRunWithOneLogLine) {
    view.results = {VIEW_RUN_NEW_FRAME, VIEW_RUN_ERROR};
    EXPECT_EQ(view.tick(), 0);
    EXPECT_EQ(view.shownFrames, 0);
    EXPECT_TRUE(host.logged("error: 1"));
    // Any other answer ends it too, without a line.
    host.clearLog();
    view.results = {42};
    EXPECT_EQ(view.tick(), 0);
    EXPECT_FALSE(host.logged("error"));
}

TEST_F(ViewTest, PauseAndResumeInOrderOnceEach) {
    LinuxHostPauseNotes before = linuxHostPauseNotes();
    view.setPaused(1);
    view.setPaused(1);  // already paused: nothing
    EXPECT_EQ(view.tick(), 1);
    EXPECT_TRUE(view.skips.empty()) << "a paused view runs no frame";
    EXPECT_EQ(view.onCommand(CMD_PAUSE, 0), 1);  // the hotkey toggles: resumes
    EXPECT_EQ(view.calls, (std::vector<std::string>{"pause", "resume"}));
    LinuxHostPauseNotes after = linuxHostPauseNotes();
    EXPECT_EQ(after.enters - before.enters, 1);
    EXPECT_EQ(after.leaves - before.leaves, 1);

    // pauseAfter runs the given ticks, then holds without a machine call.
    view.pauseAfter(2);
    for (int i = 0; i < 4; ++i) view.tick();
    EXPECT_EQ(view.paused, 1);
    EXPECT_EQ(view.skips.size(), 1u);
    EXPECT_EQ(view.calls.size(), 2u);
}

TEST_F(ViewTest, MainMenuHotkeyQuitsOrOpensTheMenuByEscKeyMode) {
    struct Case {
        int mode, startedInMenu;
        bool quits;
    } cases[] = {{0, 0, true}, {0, 1, false}, {1, 0, false}, {2, 1, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.startedInMenu);
        gRequestQuitFlag = 0;
        view.calls.clear();
        gConfigStore->esc_key_mode.value = c.mode;
        gStartInMenu = c.startedInMenu;
        // Answered 0: the command climbs on to the GUI manager.
        EXPECT_EQ(view.onCommand(CMD_MAIN_MENU, 0), 0);
        EXPECT_EQ(gRequestQuitFlag != 0, c.quits);
        EXPECT_EQ(view.calls.empty(), c.quits) << "the play time is marked before the menu opens";
    }
    gRequestQuitFlag = 0;
}

// A view with a picture surface of its own, for screenshots.
class ShotView : public ScriptedView {
public:
    Surface surface;
    int frameInfo(Surface **out, int *width, int *height, int *scaleX, int *, int *) override {
        if (out) *out = &surface;
        if (width) *width = 8;
        if (height) *height = 4;
        if (scaleX) *scaleX = 1;
        return 1;
    }
    const char *gameName(char *buffer, int size) override {
        std::snprintf(buffer, size, "%s", name.c_str());
        return buffer;
    }
    std::string name = "GAME";
};

TEST_F(ViewTest, AFailedScreenshotKeepsItsNumber) {
    ShotView shot;
    ASSERT_EQ(shot.surface.create(8, 4, SURFACE_RGBA), 1);
    host.failSlot(&HostServices::hostSaveImagePng, 0);
    EXPECT_EQ(shot.saveScreenshot(), nullptr);
    host.clearFailures();
    EXPECT_TRUE(host.logged("warning: the screenshot ")) << "the user is told";
    const char *name = shot.saveScreenshot();
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "GAME-001.png");
    EXPECT_TRUE(std::filesystem::exists(host.posixPath("GAME-001.png")));
    EXPECT_STREQ(shot.saveScreenshot(), "GAME-002.png");

    // A path longer than its buffer is refused, not cut, and keeps the number:
    // a deep screenshots folder and a game name of the longest kind.
    std::string deep = "[path]screenshots=";
    for (int i = 0; i < 4; ++i) deep += std::string(45, static_cast<char>('a' + i)) + "\\";
    const char *overrides[] = {deep.c_str(), nullptr};
    gConfigStore->close();
    ASSERT_EQ(gConfigStore->init(0, overrides), 1);
    ASSERT_GT(std::string(gConfigStore->screenshotsDir()).size(), 190u) << gConfigStore->screenshotsDir();
    shot.name = std::string(63, 'N');
    EXPECT_EQ(shot.saveScreenshot(), nullptr);
    shot.name = "GAME";
    EXPECT_STREQ(shot.saveScreenshot(), "GAME-003.png");
}

TEST_F(ViewTest, StateCommandsTakeOnlySlotsZeroToSeven) {
    class Slots : public ScriptedView {
    public:
        std::vector<int> loads, saves;
        int loadState(int slot) override {
            loads.push_back(slot);
            return 1;
        }
        int saveState(int slot) override {
            saves.push_back(slot);
            return 1;
        }
    } slots;
    for (int value : {-1, 0, 7, 8, 1000}) {
        EXPECT_EQ(slots.onCommand(CMD_LOAD_STATE, value), 1);
        EXPECT_EQ(slots.onCommand(CMD_SAVE_STATE, value), 1);
    }
    EXPECT_EQ(slots.loads, (std::vector<int>{0, 7}));
    EXPECT_EQ(slots.saves, (std::vector<int>{0, 7}));
}

std::vector<DrawCommand> gDrawn;

// The FPS box lies see-through over the picture, whatever blend the picture left.
TEST_F(ViewTest, TheFpsBoxBlendsOverThePicture) {
    DrawList list;
    list.open();
    gDrawList = &list;
    gDrawn.clear();
    host.inner.hostSubmitDrawList = [](const DrawCommand *first, const DrawCommand *last) {
        for (const DrawCommand *c = first; c <= last; ++c) gDrawn.push_back(*c);
    };
    view.shown.width = 256;
    view.shown.height = 224;
    list.setBlend(BLEND_REPLACE);
    view.drawOsd(0, 0, 256);
    gDrawList = nullptr;
    u32 blend = BLEND_REPLACE;
    bool filled = false;
    for (const DrawCommand &c : gDrawn) {
        if (c.code == DL_BLEND) blend = c.word[0];
        if (c.code != DL_FILL_RECT) continue;
        filled = true;
        EXPECT_EQ(blend, static_cast<u32>(BLEND_ALPHA));
        break;
    }
    EXPECT_TRUE(filled) << "the box was drawn";
}

}  // namespace

namespace {

TEST_F(ViewTest, WindowFollowsThePictureRatioAndZoom) {
    gDisplayState.code = DISPLAY_WINDOW;
    struct Case {
        int ratio, zoom, width, height;  // setting values and the shown picture (0: none yet)
        int windowWidth, windowHeight;
    } cases[] = {
        {1, 1, 256, 224, 598, 448},   // x2 at 4:3
        {2, 1, 256, 224, 672, 448},   // x2 at 3:2
        {0, 0, 256, 224, 256, 224},   // x1, no ratio
        {0, 2, 336, 224, 1008, 672},  // x3
        {1, 1, 0, 0, 598, 448},       // before the first frame: screen_width_5mhz x 224
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ratio * 100 + c.zoom * 10);
        gConfigStore->screen_ratio.value = c.ratio;
        gConfigStore->zoom.value = c.zoom;
        view.shown.width = c.width;
        view.shown.height = c.height;
        view.resetDisplayMode();
        view.updateDisplayMode();
        EXPECT_EQ(view.chosenWidth, c.windowWidth);
        EXPECT_EQ(view.chosenHeight, c.windowHeight);
        EXPECT_EQ(view.chosenCode, DISPLAY_WINDOW);
    }
    // Stretch asks for a window of the desktop's size; desktop mode asks nothing.
    gConfigStore->fullscreen.value = 1;
    view.updateDisplayMode();
    EXPECT_EQ(view.chosenCode, DISPLAY_WINDOW_DESKTOP);
    gDisplayState.code = DISPLAY_DESKTOP;
    view.resetDisplayMode();
    view.updateDisplayMode();
    EXPECT_EQ(view.chosenCode, 0);
}

}  // namespace
