// The application object's start, frame step, frame end and shut-down, and the
// module starts of the step interface.
#include "app/entry.h"
#include "config/config_store.h"
#include "core/crc32.h"
#include "core/profiler.h"
#include "core/threads.h"
#include "cdrom/cd_drive.h"
#include "gui/gui_host.h"
#include "render/draw_list.h"
#include "render/kanji_font.h"
#include "render/surface.h"
#include "input/input.h"

namespace {

// The frame-timer index that the next frame end waits for.
u32 gNextFrame;

// A list whose open() fails stays in gDrawList; the shut-down that follows a failed init deletes
// it through stopDrawList.
int startDrawList() {
    gDrawList = new DrawList();
    return gDrawList && gDrawList->open();
}

// The one list goes with the run, so that the core can be entered again.
void stopDrawList() {
    // Deleting a null pointer does nothing, so this also works when init failed before a list was
    // made.
    delete gDrawList;
    gDrawList = nullptr;
}

// Clear, begin scene, draw the GUI, end scene, present.
int drawFrame() {
    gDrawList->clear(0xFF000000u);
    if (!gDrawList->beginScene()) return 0;
    guiDraw();
    if (!gDrawList->endScene()) return 0;
    gDrawList->present();
    return 1;
}

// Without a live store this gives 0, which sends endFrame down the timer path.
int liveVsync() { return gConfigStore.live() ? gConfigStore->vsync.value : 0; }

}  // namespace

// Returns 1, or the result of fail() at the first step that fails. Earlier steps are not undone
// here: coreMain reads errorCode() and then calls coreShutdown, which runs shutdown() over the
// partly started object.
int CoreApp::init(const HostServices *host) {
    if (!host) return fail(EXIT_HOST_TABLE);
    hostInstall(host);
    log.init();
    if (!timer.init()) return fail(EXIT_FRAME_TIMER);
    if (!mutexLayerStart()) return fail(EXIT_MUTEX_LAYER);
    if (!threadLayerStart()) return fail(EXIT_THREAD_LAYER);
    if (!crc32Table(crcTable)) return fail(EXIT_CRC_TABLE);
    if (!startDrawList()) return fail(EXIT_DRAW_LIST);
    if (!surfaceModuleStart()) return fail(EXIT_SURFACES);
    if (!kanjiCacheInit()) return fail(EXIT_KANJI_STORE);
    if (!gInputManager->initKeyboard()) return fail(EXIT_SCANCODES);

    if (!loadInputDevices(gInputManager->devices)) return fail(EXIT_INPUT_DEVICE);
    if (!inputModuleInit()) return fail(EXIT_DEVICE_PICTURES);
    // The drive reports success as 0, unlike the steps above, which report it as nonzero.
    if (gCdDrive.init() != 0) return fail(EXIT_CD_LAYER);
    framesToSkip = 0;
    skipCounter = 0;
    // A second run in the same process would otherwise start by waiting for the last run's index.
    gNextFrame = 0;
    return 1;
}

// Runs after a failed init too. Threads stop before the mutex layer, the reverse of their start,
// and the log goes last.
void CoreApp::shutdown() {
    kanjiCacheFree();
    surfaceModuleStop();
    gCdDrive.shutdown();
    inputModuleExit();
    if (gInputManager.live()) {
        releaseInputDevices(gInputManager->devices);
        gInputManager->freeMaps();
    }
    threadLayerStop();
    mutexLayerStop();
    timer.shutdown();
    stopDrawList();
    log.destroy();
}

// A 0 from here ends the run: mainLoop leaves its loop and coreRunFrame shuts the core down. The
// keyboard is polled before the devices are fed, and the pad words are composed before the GUI
// frame.
int CoreApp::frameStep() {
    if (!hostKeepRunning()) return 0;
    if (!gInputManager->pollKeyboard()) return 0;
    feedInputDevices(gInputManager->devices);
    if (!composePadWords()) return 0;
    return guiFrame() != 0;
}

int CoreApp::endFrame(int skip) {
    Profiler::start(PROFILE_FRAME_END);
    if (liveVsync() == 1) {
        // The display paces the frames: draw every one, no timer.
        if (!drawFrame()) return 0;
    } else {
        // Holds back a picture that is ahead of its time: at index 7 with gNextFrame 8 it waits,
        // at 8 or later it draws at once.
        if (timer.frameIndex() < gNextFrame) timer.waitFrame(gNextFrame);
        // A skipped frame leaves out only the drawing; it still takes the wait below, so skipping
        // does not change the pace.
        if (!skip && !drawFrame()) return 0;
        Profiler::start(PROFILE_FRAME_WAIT);
        // The returned index becomes the target of the next frame end.
        gNextFrame = timer.waitFrame(gNextFrame);
        Profiler::stop(PROFILE_FRAME_WAIT);
    }
    Profiler::stop(PROFILE_FRAME_END);
    // Stopped and started back to back, so the loop figure spans one frame end to the next.
    Profiler::stop(PROFILE_LOOP);
    Profiler::start(PROFILE_LOOP);
    return 1;
}

// Turns the drive's 0 for success into the 1 that module starts return.
int cdModuleStart() { return gCdDrive.init() == 0 ? 1 : 0; }
void cdModuleStop() { gCdDrive.shutdown(); }
int inputModuleStart() { return gInputManager.live() && gInputManager->initKeyboard() ? 1 : 0; }
void inputModuleStop() {
    if (gInputManager.live()) gInputManager->freeMaps();
}
int drawListModuleStart() { return startDrawList(); }
int plainModuleStart() { return 1; }
void plainModuleStop() {}
