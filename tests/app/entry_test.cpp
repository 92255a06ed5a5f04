// The entry point: start-up, main loop with pacing and frame skip, shut-down.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/entry.h"
#include "config/config_store.h"
#include "gui/gui_host.h"
#include "input/input.h"
#include "support/fake_host.h"

namespace {

// Blocks still held after a run.
long leakedBlocks(const FakeHost &host) { return host.liveBlocks; }

// Gives each test its own fake host, installed before the body, and checks after it that no memory
// block is still held. Tests set the fake's knobs first, then call run() and read its counters and
// log.
class EntryTest : public ::testing::Test {
protected:
    FakeHost host;
    LaunchInfo launch{};
    // Settings as "[section]key=value" texts, kept without the closing null, which run() adds.
    std::vector<const char *> overrides;

    void SetUp() override { host.install(); }
    void TearDown() override {
        EXPECT_EQ(leakedBlocks(host), 0) << "blocks leaked";
        if (leakedBlocks(host))
            for (const auto &[block, size] : host.liveSizes) ADD_FAILURE() << "live block of " << size << " bytes";
    }

    // The entry point gets a null-terminated list, so the terminator is pushed for the call and
    // popped again; a test can then add overrides or run a second time. Each run must also leave
    // the application object destroyed and no file open.
    int run() {
        overrides.push_back(nullptr);
        int code = coreEntry(&host.table, overrides.data(), nullptr, &launch);
        overrides.pop_back();
        EXPECT_FALSE(gCoreApp.live());
        EXPECT_TRUE(host.open.empty()) << "a file was left open";
        return code;
    }
};

TEST_F(EntryTest, NullTableReturns300AndCallsNothing) {
    // Zeroed here so that only calls made by the lines below are counted.
    host.calls = 0;
    EXPECT_EQ(coreEntry(nullptr, nullptr, nullptr, &launch), EXIT_NO_HOST);
    EXPECT_EQ(host.calls, 0);
    // Nothing was started, so a shut-down afterwards has nothing to undo.
    EXPECT_EQ(gCoreStarted, 0);
    // The stop hands its argument back as the result.
    EXPECT_EQ(coreStop(7), 7);
    EXPECT_EQ(host.calls, 0);
}

// The host is asked before each frame: five answers of yes give five presents, and the sixth
// question ends the loop.
TEST_F(EntryTest, RunsStartUpFramesAndShutDownAndCanRunAgain) {
    host.keepRunningFrames = 5;
    EXPECT_EQ(run(), EXIT_OK);
    EXPECT_EQ(host.presents, 5);
    EXPECT_EQ(host.keepRunningCalls, 6);
    EXPECT_EQ(host.leavePauses, 1);
    EXPECT_EQ(host.volumeSet, 93);  // master volume 31 x 3
    EXPECT_EQ(gRequestQuitFlag, 1);
    EXPECT_EQ(gCoreStarted, 0);
    EXPECT_NE(std::find(host.log.begin(), host.log.end(), "\n[GAMEPAD INIT]"), host.log.end());
    EXPECT_EQ(host.events, 5);  // one pad-word event per frame
    EXPECT_TRUE(host.queue.empty());

    // The fake's counters outlive a run, so they are cleared before the second one.
    host.keepRunningCalls = 0;
    host.presents = 0;
    EXPECT_EQ(run(), EXIT_OK);
    EXPECT_EQ(host.presents, 5);
}

// Start-up completes and the result is still EXIT_OK, though the first question already ends the
// loop before a frame is drawn.
TEST_F(EntryTest, KeepRunningZeroAtOnceStillShutsDownInOrder) {
    host.keepRunningFrames = 0;
    EXPECT_EQ(run(), EXIT_OK);
    EXPECT_EQ(host.presents, 0);
    EXPECT_EQ(host.keepRunningCalls, 1);
}

// A refused scene ends the loop at the first frame, without a present and without an error code,
// although ten frames were allowed.
TEST_F(EntryTest, RefusedBeginSceneEndsTheLoop) {
    host.keepRunningFrames = 10;
    host.refuseBeginScene = true;
    EXPECT_EQ(run(), EXIT_OK);
    EXPECT_EQ(host.keepRunningCalls, 1);
    EXPECT_EQ(host.beginScenes, 1);
    EXPECT_EQ(host.presents, 0);
}

// The quit comes during the second question. That frame is still presented, and the host is not
// asked a third time.
TEST_F(EntryTest, RequestQuitEndsAfterThatIteration) {
    host.keepRunningFrames = 10;
    host.onKeepRunning = [](long frame) {
        if (frame == 2) requestQuit();
    };
    EXPECT_EQ(run(), EXIT_OK);
    EXPECT_EQ(host.keepRunningCalls, 2);
    EXPECT_EQ(host.presents, 2);
}

// Each case breaks one host service that start-up needs, and expects that step's exit code, no
// frame presented and a full clean-up.
TEST_F(EntryTest, HostFailuresGiveTheirExitCodes) {
    struct Case {
        const char *name;
        void (*setup)(FakeHost &);
        int code;
    } cases[] = {
        {"no scancode table", [](FakeHost &h) { h.scancodeTable = false; }, EXIT_SCANCODES},
        {"device inputs refused",
         [](FakeHost &h) {
             h.deviceCount = 2;
             h.deviceInputsFail = true;
         },
         EXIT_INPUT_DEVICE},
        {"no worker threads", [](FakeHost &h) { h.failThreads = true; }, EXIT_CD_LAYER},
        {"no mutexes", [](FakeHost &h) { h.table.hostMutexCreate = []() -> u32 { return 0; }; }, EXIT_CD_LAYER},
    };
    for (const Case &c : cases) {
        // A new host per case keeps one case's failure and counters out of the next.
        FakeHost fresh;
        fresh.install();
        c.setup(fresh);
        fresh.keepRunningFrames = 3;
        // The override list may be null as well as empty.
        EXPECT_EQ(coreEntry(&fresh.table, nullptr, nullptr, &launch), c.code) << c.name;
        EXPECT_EQ(fresh.presents, 0) << c.name;
        EXPECT_EQ(leakedBlocks(fresh), 0) << c.name;
        EXPECT_EQ(gCoreStarted, 0) << c.name;  // the shut-down ran
    }
    // The hosts of the loop are gone by now, so the fixture's own is installed again. The
    // allocation test below does the same.
    host.install();
}

// coreEntry turns a null table away before the application object is made, so this calls init
// directly. No shut-down runs here, hence the destroy by hand.
TEST_F(EntryTest, NoHostTableForTheAppObjectIs200) {
    gCoreApp.construct();
    EXPECT_EQ(gCoreApp->init(nullptr), 0);
    EXPECT_EQ(gCoreApp->errorCode(), EXIT_HOST_TABLE);
    gCoreApp.destroy();
}

// Fails each allocation of the start-up in turn: every run ends with a code
// of a step that allocates, shuts down cleanly and leaks nothing.
TEST_F(EntryTest, FailingEachAllocationReachesEveryAllocatingStep) {
    std::set<int> codes;
    // The bound only stops a run that never gets past its last allocation; normally the break
    // below ends the loop.
    for (long n = 1; n < 20000; ++n) {
        FakeHost fresh;
        // One device, so that the input device step allocates and can fail.
        fresh.deviceCount = 1;
        fresh.keepRunningFrames = 1;
        fresh.failAllocAt = n;
        fresh.install();
        int code = coreEntry(&fresh.table, nullptr, nullptr, &launch);
        EXPECT_EQ(leakedBlocks(fresh), 0) << "allocation " << n;
        EXPECT_TRUE(fresh.open.empty());
        EXPECT_EQ(gCoreStarted, 0) << "allocation " << n;    // the shut-down ran
        // EXIT_OK alone is not the end, since some failed allocations are tolerated. With 10
        // allocations in all, n = 11 is never reached: the count of 10 is below 11 and the loop
        // stops. A tolerated failure is recorded below as EXIT_OK, which the final check requires.
        if (code == EXIT_OK && fresh.allocCount < n) break;  // past the last allocation
        codes.insert(code);
    }
    host.install();
    // Every result is a start-up code, and every step whose unit can fail on
    // an allocation is reached (the other steps cannot fail yet).
    const std::set<int> known = {EXIT_OK, 203, 204, 205, 208, 214, 215, 216, 217, 218, 219, 220, 222,
                                 301,     303, 304, 305, 306, 307, 308, 310, 311, 312, 313, 500, 501};
    // This catches codes that should not occur; the loop after it catches steps that were not
    // reached.
    for (int code : codes) EXPECT_TRUE(known.count(code)) << code;
    // The settings allocate only their file image, whose loss leaves the defaults: never 301.
    for (int code : {EXIT_OK, EXIT_DRAW_LIST, EXIT_INPUT_DEVICE, EXIT_CD_LAYER, EXIT_SECTOR_CACHE, EXIT_KEY_MAPS,
                     EXIT_PLAY_TIME, EXIT_MACHINE_INIT})
        EXPECT_TRUE(codes.count(code)) << code;
}

TEST_F(EntryTest, FramesArePacedByTheFrameTimer) {
    host.keepRunningFrames = 12;
    overrides.push_back("[emulation]frame_delay=16000");
    EXPECT_EQ(run(), EXIT_OK);
    ASSERT_EQ(host.presentTimes.size(), 12u);
    // Starts at 2, so the gap between the first two presents is not held to the period.
    for (size_t i = 2; i < host.presentTimes.size(); ++i) {
        long gap = static_cast<long>(host.presentTimes[i] - host.presentTimes[i - 1]);
        EXPECT_NEAR(gap, 16000, 100) << "frame " << i;
    }
    EXPECT_GT(host.sleeps, 8);  // the wait sleeps, then polls the last millisecond
}

// Of ten frames only 1, 4, 7 and 10 open a scene and are presented. The skipped ones still take
// their time, so presents lie three default periods apart: 3 x 16712 = 50136.
TEST_F(EntryTest, FrameSkipTwoDrawsOneFrameInThreeAndPacesAll) {
    host.keepRunningFrames = 10;
    // Set from the hook because the application object exists only during a run.
    host.onKeepRunning = [](long) { gCoreApp->framesToSkip = 2; };
    EXPECT_EQ(run(), EXIT_OK);
    EXPECT_EQ(host.drawnFrames, (std::vector<long>{1, 4, 7, 10}));
    EXPECT_EQ(host.beginScenes, 4);
    for (size_t i = 1; i < host.presentTimes.size(); ++i) {
        long gap = static_cast<long>(host.presentTimes[i] - host.presentTimes[i - 1]);
        EXPECT_NEAR(gap, 3 * 16712, 150);
    }
}

// With this vsync setting a skip count of 2 has no effect: all six frames are presented, and the
// loop never sleeps.
TEST_F(EntryTest, VsyncOneDrawsEveryFrameWithoutTheTimer) {
    host.keepRunningFrames = 6;
    overrides.push_back("[video]vsync=1,1");
    host.onKeepRunning = [](long) { gCoreApp->framesToSkip = 2; };
    EXPECT_EQ(run(), EXIT_OK);
    EXPECT_EQ(host.presents, 6);
    EXPECT_EQ(host.sleeps, 0);
}

// Drives count from 1 in the order of the letters, so D is 1 and E is 2; 0 means none. A null text
// or "x" starts in the menu and leaves the drive to the settings; the other texts start without
// the menu, and fall back to the settings when they name no existing drive.
TEST_F(EntryTest, BootTextAndSettingsChooseTheDrive) {
    host.driveLetters = {'D', 'E'};
    struct Case {
        const char *boot;
        const char *override;
        int menu, drive;
    } cases[] = {
        {nullptr, nullptr, 1, 1},      {"E", nullptr, 0, 2},
        {"Q", nullptr, 0, 1},  // no drive Q: the settings choose
        {"3", nullptr, 0, 1},  // only two drives
        {"2", nullptr, 0, 2},          {"x", nullptr, 1, 1},
        {"\x01", nullptr, 0, 1},       {"x", "[cdrom]drive_letter=E:", 1, 2},
        {"Q", "[cdrom]drive=5", 0, 0},  // drive 5 does not exist: none
    };
    for (const Case &c : cases) {
        launch.bootText = c.boot;
        host.files.clear();  // no pcfx.ini of the case before
        overrides.clear();
        if (c.override) overrides.push_back(c.override);
        host.keepRunningFrames = 0;
        host.keepRunningCalls = 0;
        EXPECT_EQ(run(), EXIT_OK);
        EXPECT_EQ(gStartInMenu, c.menu) << (c.boot ? c.boot : "NULL");
        EXPECT_EQ(coreChosenDrive(), c.drive) << (c.boot ? c.boot : "NULL");
    }
}

// A mode found in the host's list has the code 0x100 plus its index, so 640 x 480 at index 1 gives
// 0x101. A resolution that is not found gives 0.
TEST_F(EntryTest, DisplayModesResolveOrFallBack) {
    host.modes = {{800, 600, 32, 60}, {640, 480, 32, 60}, {1024, 768, 24, 60}};
    struct Seen {
        int res256Code, res336Code, guiCode, res336Width, custom, fullscreenCode;
    } seen{};
    // The hook captures nothing, so it reaches the test's local result through a static pointer.
    static Seen *out;
    out = &seen;
    host.keepRunningFrames = 1;
    host.onKeepRunning = [](long) {
        // Copied while the loop runs, since the shut-down follows before run() returns.
        ConfigStore &s = *gConfigStore;
        *out = {s.resolvedMode[RES_256], s.resolvedMode[RES_336],   s.resolvedMode[RES_GUI],
                s.res_336.valueAt(0),    s.custom_resolution.value, coreFullscreenCode()};
    };
    overrides = {"[video]res_256=800,600", "[video]res_336=1280,1024", "[video]custom_resolution=1",
                 "[video]windowed=0",      "[video]screen_width=1024", "[video]screen_height=768",
                 "[video]screen_depth=0"};
    EXPECT_EQ(run(), EXIT_OK);
    EXPECT_EQ(seen.res256Code, 0x100);
    EXPECT_EQ(seen.res336Code, 0);
    EXPECT_EQ(seen.res336Width, 0);         // reset to its default
    EXPECT_EQ(seen.guiCode, 0x101);         // res_gui's default 640 x 480
    EXPECT_EQ(seen.custom, 0);              // a needed mode is missing
    EXPECT_EQ(seen.fullscreenCode, 0x102);  // depth 0: the desktop depth (24)
    EXPECT_NE(std::find(host.log.begin(), host.log.end(), "couldn't find video mode... (1280x1024x32)"), host.log.end());

    overrides = {"[video]screen_width=0"};
    EXPECT_EQ(run(), EXIT_OK);
    // Width 0 gives a code outside the 0x100 range of listed modes.
    EXPECT_EQ(seen.fullscreenCode, 0x020);
    overrides = {"[video]screen_width=320", "[video]screen_height=200"};
    EXPECT_EQ(run(), EXIT_OK);
    EXPECT_EQ(seen.fullscreenCode, 0x100);  // not found: the first host mode
}

// Records the changes a device input hands on.
struct RecordingControl : NamedControl {
    RecordingControl() : NamedControl(nullptr, 0) {}
    std::vector<int> drops;
    // Passes the change on after noting it, since the base class keeps the value that the test
    // reads at the end.
    void applyDrop(i32 drop) override {
        drops.push_back(drop);
        InputControl::applyDrop(drop);
    }
};

// A drop is the old value minus the new one. The first reading gives 0 - 17 = -17, the change at
// the third call gives 17 - 20 = -3, and the frames with an unchanged reading hand on nothing.
TEST_F(EntryTest, DeviceInputsHandTheirChangesToTheirControls) {
    static RecordingControl *control;
    static FakeHost *fake;
    RecordingControl recorder;
    control = &recorder;
    fake = &host;
    host.deviceCount = 1;
    host.deviceInputs.resize(2);
    host.deviceInputs[0].value = 17;
    host.deviceInputs[1].value = 99;  // unbound
    host.keepRunningFrames = 4;
    // Bound after the start-up's default binding, as the gamepad page does.
    host.onKeepRunning = [](long call) {
        if (call == 1) fake->deviceInputs[0].control = control;
        if (call == 3) fake->deviceInputs[0].value = 20;
    };
    host.install();
    EXPECT_EQ(run(), EXIT_OK);
    EXPECT_EQ(recorder.drops, (std::vector<int>{-17, -3}));
    EXPECT_EQ(recorder.value, 20);
}

TEST_F(EntryTest, StepInterfaceAnswersAQuitAtOnce) {
    // Both flags are globals that earlier runs leave set or cleared, so the test puts them in a
    // known state.
    gCoreStarted = 0;
    gRequestQuitFlag = 0;
    EXPECT_EQ(coreStop(7), 7);  // not started: only the quit flag
    EXPECT_EQ(gRequestQuitFlag, 1);
    // Neither step may touch the host once a quit is requested: the frame answers 0, its end
    // answers 1, and the call count stays the same.
    long calls = host.calls;
    EXPECT_EQ(coreRunFrame(), 0);
    EXPECT_EQ(coreEndFrame(), 1);
    EXPECT_EQ(host.calls, calls);
}

TEST_F(EntryTest, AtMostFiveInputDevicesAreKept) {
    host.deviceCount = 7;
    host.keepRunningFrames = 1;
    static u32 seen;
    static int lookup;
    host.onKeepRunning = [](long) {
        seen = gInputManager->devices.count();
        // A non-null marker that is never dereferenced; it shows whether the failed lookup really
        // writes null.
        InputDevice *device = reinterpret_cast<InputDevice *>(1);
        // Packs three answers into one number: index 5 returns 0 and adds 10 for the null pointer,
        // index 4 returns 1 and adds 100, together 110.
        lookup = gInputManager->devices.device(&device, 5) + (device == nullptr ? 10 : 0);
        lookup += gInputManager->devices.device(nullptr, 4) * 100;
    };
    EXPECT_EQ(run(), EXIT_OK);
    EXPECT_EQ(seen, 5u);
    EXPECT_EQ(lookup, 110);  // index 5: 0 and NULL; index 4 exists
}

// The two modes differ only in depth, so a search that ignored it would return index 0 for 32 bits
// instead of index 1.
TEST_F(EntryTest, FindDisplayModeSearchesExactSizeAndDepth) {
    host.modes = {{800, 600, 16, 60}, {800, 600, 32, 60}};
    int code = 0;
    const DisplayMode *mode = nullptr;
    EXPECT_EQ(findDisplayMode(&code, &mode, 800, 600, 32), 1);
    EXPECT_EQ(code, 0x101);
    EXPECT_EQ(mode, &host.modes[1]);
    // Both outputs are optional; with nulls the call only tells whether the mode exists.
    EXPECT_EQ(findDisplayMode(nullptr, nullptr, 800, 600, 16), 1);
    EXPECT_EQ(findDisplayMode(&code, &mode, 640, 480, 32), 0);
    EXPECT_EQ(host.log.back(), "couldn't find video mode... (640x480x32)");
}

}  // namespace
