/*
 * Runs the emulated machine from the main loop and carries out the view's hotkey commands. A tick
 * first counts towards the frame-rate figure, then checks the pause, the pause countdown and the
 * slow-motion counter, and only then runs turboFactor frames. Most speed commands just change
 * those counters, so they take effect at a later tick. Frame skip and slow motion are tied
 * together through slowDivisor, slowCounter and the skip counter in CoreApp, so a change to one
 * must keep the other in step. The machine is reached through virtual functions, whose versions
 * here are placeholders.
 */
#include "screens/emulator_view.h"
#include "screens/boot_cd_screen.h"
#include "screens/config/audio_config_page.h"
#include "screens/config/video_config_page.h"

#include "cdrom/drive_scanner.h"
#include "config/config_store.h"
#include "core/app.h"
#include "core/format.h"
#include "core/log.h"
#include "core/profiler.h"
#include "render/surface.h"
#include "input/input.h"
#include "input/pad_words.h"
#include "screens/gui_manager.h"
#include "gui/gui_host.h"
#include "render/font.h"
#include "screens/status_bar.h"
#include "screens/ui_text.h"

namespace {

constexpr int kMessageFrames = 120;

int clampInt(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

}  // namespace

EmulatorView::EmulatorView(Widget *ownerWidget) : Screen(ownerWidget) {}

// The qualified call makes it plain that this class's release runs: the derived part is already
// gone when a base destructor starts.
EmulatorView::~EmulatorView() { EmulatorView::release(); }

// Returns 0 at the first resource that fails and leaves the earlier ones in their fields, where
// release finds them.
int EmulatorView::init() {
    hostGetDisplaySize(&chosenWidth, &chosenHeight);
    scanlineTexture = new Surface();
    if (!scanlineTexture || !scanlineTexture->create(64, 64, SURFACE_ALPHA)) return 0;
    scanlineTexture->setHint(1);
    scanlineTexture->setFilter(1);
    if (!createMeterTexture()) return 0;
    overlayFont = new Font();
    if (!overlayFont || !overlayFont->createAtlas(128, 64) || !overlayFont->create("Arial", 25, 1, 1, 48, 58)) return 0;
    overlayFont->setAtlasFilter(1);
    gCoreApp->framesToSkip = gConfigStore->frameskip.value;
    return 1;
}

// The pointers are cleared after deletion, so a release followed by the destructor deletes nothing
// twice.
void EmulatorView::release() {
    delete meterTexture;
    meterTexture = nullptr;
    delete overlayFont;
    overlayFont = nullptr;
    delete scanlineTexture;
    scanlineTexture = nullptr;
}

// Twelve ticks per measurement; an interval of no time is skipped, so the
// division never sees zero.
void EmulatorView::measureFps() {
    if (fpsCountdown && --fpsCountdown) return;
    CoreApp &app = *gCoreApp;
    u32 now = app.timer.elapsedMs();
    u32 period = app.timer.period() ? app.timer.period() : 1;
    // Working in sixteenths and adding 8 rounds to the nearest whole rate: a period of 16667 gives
    // 959, then 967 >> 4 = 60, where a plain division of 1000000 would give 59.
    u32 hostRate = ((16000000u / period) + 8) >> 4;
    u32 divisor = static_cast<u32>(slowDivisor > 0 ? slowDivisor : 1);
    u32 turbo = static_cast<u32>(turboFactor);
    u32 span = now - fpsTime;
    fpsCountdown = 12;
    if (!span) return;
    // Twelve ticks in 200 ms give 12 * 1000 / 200 = 60; with a slow divisor of 2 only six of them
    // ran a frame, which gives 30.
    u32 measured = (12 / divisor) * turbo * 1000 / span;
    fpsTime = now;
    expectedFps = (hostRate / divisor) * turbo;
    // Without vsync the figure is raised by one turbo step and capped at the expected rate: with
    // 60 expected, 59 shows 60, 58 shows 59 and 62 shows 60. With vsync, anything within one step
    // of 60 shows 60, but 62 shows 62.
    if (gConfigStore->vsync.value == 0) {
        if (measured < expectedFps) measured += turbo;
        shownFps = measured < expectedFps ? measured : expectedFps;
    } else {
        shownFps = measured + turbo < expectedFps || measured > expectedFps + turbo ? measured : expectedFps;
    }
}

// Returns 0 only when the machine stops with an error or an answer the loop does not know. Ticks
// that run no frame still call updateDisplayMode.
int EmulatorView::tick() {
    measureFps();
    if (paused) {
        updateDisplayMode();
        return 1;
    }
    // The countdown is checked before any frame runs: after pauseAfter(3) two ticks pass and the
    // third pauses.
    if (pauseCountdown && --pauseCountdown == 0) {
        paused = 1;
        updateDisplayMode();
        return 1;
    }
    // With a divisor of 3 the counter goes 3, 2, 1, and the tick that reaches 0 reloads it and
    // runs. Once slow motion is off it reloads to 1, so every tick runs.
    if (slowCounter) {
        if (--slowCounter) {
            updateDisplayMode();
            return 1;
        }
        slowCounter = slowDivisor;
    }
    CoreApp &app = *gCoreApp;
    // A turbo factor of 3 runs frames with 2, 1 and 0 left. Only the last can be shown, and only
    // when the main loop's skip counter is 0.
    for (framesLeft = turboFactor - 1;; --framesLeft) {
        Profiler::start(PROFILE_EMULATED_FRAME);
        for (;;) {
            int result = runFrame(framesLeft);
            // This answer does not end the frame, so the machine is run again without lowering
            // framesLeft.
            if (result == VIEW_RUN_NEW_FRAME) continue;
            if (result == VIEW_RUN_FRAME_DONE) break;
            if (result == VIEW_RUN_ERROR) app.log.printf(1, "error: %i\n", lastError());
            Profiler::stop(PROFILE_EMULATED_FRAME);
            return 0;
        }
        if (!framesLeft && !app.skipCounter) showFrame();
        Profiler::stop(PROFILE_EMULATED_FRAME);
        if (!framesLeft) break;
    }
    updateDisplayMode();
    return 1;
}

int EmulatorView::onMessage(u32 message, intptr_t a, intptr_t b) {
    if (message == MSG_PAD_BUTTONS) {
        // The GUI host hands on only the core's own words; a count past the five is not trusted.
        setPads(reinterpret_cast<const u32 *>(a), clampInt(static_cast<int>(b), 0, 5));
        return 1;
    }
    return Screen::onMessage(message, a, b);
}

int EmulatorView::onDisplayMode(i32 newWidth, i32 newHeight, i32 code) {
    displayW = newWidth;
    displayH = newHeight;
    displayCode = code;
    setSize(newWidth, newHeight);
    return 1;
}

void EmulatorView::setPaused(int flag) {
    flag = flag ? 1 : 0;
    // A repeated request stops here, so the machine, the drive scanner and the host are not told
    // twice about the same state. The scanner is started on pausing and stopped on resuming.
    if (paused == flag) return;
    paused = flag;
    if (flag) {
        pauseMachine();
        gDriveScanner.start();
        hostEnterPause();
    } else {
        resumeMachine();
        gDriveScanner.stop();
        hostLeavePause();
    }
}

void EmulatorView::pauseAfter(int ticks) {
    paused = 0;
    pauseCountdown = ticks;
}

// Returns the file name without its folder, or null on failure. The text lives in screenshotName
// and is overwritten by the next successful shot.
const char *EmulatorView::saveScreenshot() {
    Surface *surface = nullptr;
    int width = 0, height = 0, scale = 0;
    if (!frameInfo(&surface, &width, &height, &scale, nullptr, nullptr) || !surface) return nullptr;
    void *pixels = nullptr;
    int pitch = 0;
    i32 format = 0;
    if (!surface->lock(&pixels, &pitch, &format)) return nullptr;
    char name[64];
    gameName(name, sizeof name);
    // After a failure the limit is the number before the failed one, so the
    // next attempt takes that number again.
    int number = 0;
    nextScreenshotNumber(&number, failedScreenshotNumber ? failedScreenshotNumber - 1 : lastScreenshotNumber);
    // A path too long for its buffer is refused, not cut.
    char path[256];
    const char *folder = gConfigStore.live() ? gConfigStore->screenshotsDir() : "";
    // Stays 0 when the path does not fit, so that case takes the same failure route as a failed
    // write. The surface is unlocked before either outcome is handled.
    int saved = 0;
    if (coreFormat(path, sizeof path, "%s%s-%03i.png", folder, name, number) < sizeof path)
        saved = hostSaveImagePng(path, pixels, pitch, width, height, scale, 1, 32, format);
    surface->unlock(0);
    if (!saved) {
        failedScreenshotNumber = number;
        logLine("warning: the screenshot %s could not be written", path);
        return nullptr;
    }
    failedScreenshotNumber = 0;
    lastScreenshotNumber = number;
    coreFormat(screenshotName, sizeof screenshotName, "%s-%03i.png", name, number);
    return screenshotName;
}

// Slow motion runs every N-th tick; under a frame skip the runs fall on the
// iterations the main loop presents.
void EmulatorView::slowMode(int value) {
    CoreApp &app = *gCoreApp;
    // A frame skip overrides the requested value: skipping 2 gives a divisor of 3. Otherwise the
    // value is held to 2 to 6. Asking for the divisor already in use switches slow motion off.
    int divisor = app.framesToSkip ? app.framesToSkip + 1 : clampInt(value, 2, 6);
    if (divisor == slowDivisor) {
        slowDivisor = 1;
    } else {
        slowDivisor = divisor;
        if (app.framesToSkip) slowCounter = app.skipCounter + 1;
        else if (slowCounter <= 1) slowCounter = divisor;
    }
    // Slow motion and turbo exclude each other; CMD_TURBO_MODE resets slowDivisor in the same way.
    turboFactor = 1;
}

int EmulatorView::frameSkip(int value) {
    CoreApp &app = *gCoreApp;
    // Choosing the skip already in use turns it off. Both branches also write the config value,
    // which init reads back into CoreApp.
    if (value == app.framesToSkip) {
        app.framesToSkip = 0;
        gConfigStore->frameskip.set(0);
    } else {
        gConfigStore->frameskip.set(value);
        app.framesToSkip = value;
        app.skipCounter = 0;
        // Running slow motion follows the new skip: a skip of 3 makes the divisor 4, and a counter
        // of 1 lets the next tick run a frame. A skip of 0 gives a divisor of 1, which ends slow
        // motion.
        if (slowDivisor > 1) {
            slowDivisor = value + 1;
            slowCounter = 1;
        }
    }
    if (app.framesToSkip) statusMessage(uiText(TXT_STATUS_FRAMESKIP_N, app.framesToSkip), kMessageFrames);
    else statusMessage(uiText(TXT_STATUS_FRAMESKIP_OFF), kMessageFrames);
    return 0;
}

void EmulatorView::mainMenuCommand() {
    int mode = gConfigStore->esc_key_mode.value;
    // Mode 2 quits, mode 0 quits unless the program started in the menu, and other modes open the
    // main menu after marking the play time.
    if (mode == 2 || (mode == 0 && !gStartInMenu)) {
        requestQuit();
        return;
    }
    markPlayTime();
    if (GuiManager *manager = guiManager()) manager->showScreen(SCREEN_MAIN_MENU, 1);
}

int EmulatorView::pauseForVideoPage() {
    enterTemporaryMode(&gDisplayState, 1);
    // A view that is already paused skips these calls, as in setPaused, so they are not made twice
    // for one pause.
    if (!paused) {
        paused = 1;
        pauseMachine();
        gDriveScanner.start();
        hostEnterPause();
    }
    // The page resumes the view when it has slid out.
    if (gVideoPage) gVideoPage->open(3);
    return 1;
}

int EmulatorView::onCommand(i32 code, i32 value) {
    switch (code) {
    case CMD_LOAD_STATE:
        // Slots outside 0..7 come only from a damaged event: ignored.
        if (value >= 0 && value <= 7) loadState(value);
        return 1;
    case CMD_SAVE_STATE:
        if (value >= 0 && value <= 7) saveState(value);
        return 1;
    case CMD_SCREENSHOT:
        if (const char *name = saveScreenshot())
            statusMessage(uiText(TXT_STATUS_SCREENSHOT_SAVED, name), kMessageFrames);
        return 1;
    case CMD_AUTO_FIRE: toggleAutoFire(value); return 1;
    case CMD_SLOW_MODE: slowMode(value); return 1;
    case CMD_TURBO_MODE:
        turboFactor = clampInt(value, 1, 5);
        slowDivisor = 1;
        return 1;
    case CMD_PAUSE: setPaused(paused ? 0 : 1); return 1;
    case CMD_FRAMESKIP: return frameSkip(clampInt(value, 0, 9));
    case CMD_LAYER_TOGGLE: return 1;
    case CMD_RESET_GAME: bootCd(); return 1;
    case CMD_MAIN_MENU: mainMenuCommand(); return 0;
    case CMD_AUDIO_CONFIG_MENU:
        enterTemporaryMode(&gDisplayState, 1);
        if (gAudioPage) gAudioPage->open(0);
        return 1;
    case CMD_VIDEO_CONFIG_MENU: return pauseForVideoPage();
    case CMD_BOOT_CD: bootSelectedCd(0); return 1;
    default: return 0;
    }
}

// The machine operations of a view without a machine: inert answers.
int EmulatorView::frameInfo(Surface **, int *, int *, int *, int *, int *) { return 0; }
int EmulatorView::displayWidth() { return chosenWidth; }
int EmulatorView::displayHeight() { return chosenHeight; }

// The limit holds at 0 too: this counter has no files that a number could overwrite.
int EmulatorView::nextScreenshotNumber(int *number, int limit) {
    // With the counter at 7, a limit of 7 gives 8, while a limit of 6, as after a failed shot 7,
    // gives 7 again.
    screenshotCounter = screenshotCounter > limit ? limit + 1 : screenshotCounter + 1;
    if (number) *number = screenshotCounter;
    return screenshotCounter;
}

const char *EmulatorView::gameName(char *buffer, int size) {
    if (buffer && size > 0) coreFormat(buffer, static_cast<u32>(size), "%s", "game");
    return buffer;
}

int EmulatorView::stateSlotInfo(StateSlot **record, int) {
    // The record is cleared so that the caller does not go on with an old pointer.
    if (record) *record = nullptr;
    return 0;
}
int EmulatorView::playSeconds() { return 0; }
int EmulatorView::cpuClock(int *) { return 0; }
int EmulatorView::stateSlotMask() { return 0; }
int EmulatorView::unusedQuery() { return 0; }
void EmulatorView::unusedCall() {}
int EmulatorView::loadState(int) { return 0; }
int EmulatorView::saveState(int) { return 0; }
int EmulatorView::markPlayTime() { return 1; }
int EmulatorView::bootCd() { return 1; }

int EmulatorView::resetDisplayMode() {
    // From here displayWidth and displayHeight answer 0 until a size is chosen again.
    chosenWidth = chosenHeight = chosenCode = 0;
    return 1;
}

int EmulatorView::resetResolutionLock() {
    lockReleased = 1;
    largestWidth = largestHeight = 0;
    return 1;
}

int EmulatorView::lastError() { return 1; }
// Reporting a finished frame lets the loop in tick end; VIEW_RUN_NEW_FRAME here would keep it
// running forever.
int EmulatorView::runFrame(int) { return VIEW_RUN_FRAME_DONE; }
void EmulatorView::setPads(const u32 *, int) {}
void EmulatorView::showFrame() {}
void EmulatorView::drawFrame(int, int, int, int, int) {}
int EmulatorView::voiceLevel(int) { return 0; }
void EmulatorView::soundFrame(int) {}
void EmulatorView::pauseMachine() {}
void EmulatorView::resumeMachine() {}
