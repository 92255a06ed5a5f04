// The entry point, the start-up sequence, the main loop and the shut-down.
#include "app/entry.h"
#include "config/config_store.h"
#include "cdrom/cd_drive.h"
#include "cdrom/drive_scanner.h"
#include "cdrom/sector_cache.h"
#include "machine/boot.h"
#include "machine/game_db.h"
#include "machine/machine.h"
#include "machine/play_time.h"
#include "input/input.h"
#include "screens/gui_manager.h"
#include "gui/gui_host.h"
#include "sound/sound.h"

// coreShutdown tears down only while this is 1, so a repeated call does no second teardown.
u8 gCoreStarted;
// Read after each frame. coreShutdown leaves it at 1, which keeps the step interface away from a
// core that has been torn down.
i32 gRequestQuitFlag;
// Starts at 1 and is cleared by a boot text that stepDriveChoice accepts. It decides whether a
// disc is booted, which full-screen mode is picked and whether the menu screen is shown.
i32 gStartInMenu;

namespace {

// The steps take no arguments, so coreMain parks its own here. Only the pointers are kept: the
// caller's text must last through the start-up.
const char **gOverrides;
const char *gBootText;
int gChosenDrive;     // 1-based, 0 = none
int gFullscreenCode;  // the display state's requested full-screen code

// Steps for units that have not landed yet do the least they need. Each
// returns 0 on success or its exit code.

// A drive that cannot be opened now is still the chosen one: the boot and
// the drive scanner report it.
int selectDrive(int number) {
    gChosenDrive = number;
    gCdDrive.select(static_cast<u32>(number));
    return 0;
}

// Returns 0 and leaves *letter alone when the drive gives no information, so callers pass over
// that drive.
int driveLetter(int number, u32 *letter) {
    CdDriveInfo info = {};
    if (gCdDrive.driveInfo(number, &info) != 0) return 0;
    *letter = info.letter;
    return 1;
}

int stepSettings() { return gConfigStore->init(0, gOverrides) ? 0 : EXIT_SETTINGS; }

int stepLanguage() {
    setUiLanguage(gConfigStore->language.value);
    return 0;
}

int stepDriveScan() {
    gDriveScanner.scan();
    return 0;
}

// Boot text first: 0x01, a drive letter or a drive number starts without
// the menu; the settings choose the drive when the text chose none.
int stepDriveChoice() {
    gChosenDrive = 0;
    int chosen = 0;
    int count = hostCdDriveCount();
    if (gBootText) {
        char c = gBootText[0];
        // Starts without the menu but names no drive, so the settings below choose one.
        if (c == 0x01) {
            gStartInMenu = 0;
        } else if (c >= 'A' && c <= 'Z') {
            // The menu is skipped even when no drive has this letter; the choice then falls to the
            // settings. A lower-case letter matches no branch and leaves the menu on.
            gStartInMenu = 0;
            for (int i = 1; i <= count && !chosen; ++i) {
                u32 letter = 0;
                if (driveLetter(i, &letter) && letter == static_cast<u32>(c)) chosen = i;
            }
        } else if (c >= '1' && c <= '9') {
            gStartInMenu = 0;
            // With two drives '2' gives drive 2, while '3' is ignored and the settings choose.
            if (c - '0' <= count) chosen = c - '0';
        }
    }
    if (!chosen) {
        // The stored letter is tried before the stored number; 0 means no letter is set.
        int wanted = gConfigStore->drive_letter.value;
        for (int i = 1; wanted && i <= count && !chosen; ++i) {
            u32 letter = 0;
            if (driveLetter(i, &letter) && letter == static_cast<u32>(wanted)) chosen = i;
        }
        int number = gConfigStore->drive.value;
        // A number beyond the present drives is dropped, such as 4 when there are three.
        if (!chosen && number >= 1 && number <= count) chosen = number;
    }
    // With nothing chosen gChosenDrive stays 0 and the start-up goes on.
    return chosen ? selectDrive(chosen) : 0;
}

int stepSectorCache() { return gSectorCache.configure() != 0 ? EXIT_SECTOR_CACHE : 0; }

int stepVolumeAndPeriod() {
    hostSetVolume(gConfigStore->master_audio_volume.value * 3);
    gCoreApp->timer.setPeriod(static_cast<u32>(gConfigStore->frame_delay.value));
    gamepadInit(gInputManager.get(), gConfigStore->auto_calibration_1.value, gConfigStore->auto_calibration_2.value);
    return 0;
}

// Creates maps 0 to 5, the same range that coreShutdown frees; change both together.
int stepKeyMaps() {
    for (int n = 0; n <= 5; ++n)
        if (!gInputManager->createMap(n)) return EXIT_KEY_MAPS;
    return 0;
}

// Naming needs the controls to exist, so it runs only after they were created.
int stepControls() { return createControls() && nameControls() ? 0 : EXIT_CONTROLS; }

int stepKeyConfig() { return loadKeyConfig() ? 0 : EXIT_KEY_CONFIG; }

int stepKeyboardMap() {
    int k = gConfigStore->config.value;
    if (!gInputManager->selectMap(k)) return EXIT_KEYBOARD_MAP;
    // One bit per map, so only the selected one is enabled: configuration 2 gives the mask 4.
    gInputManager->setEnabledMaps(1u << k);
    return 0;
}

int stepPlayTime() { return playTimeInit(&gPlayTimeLog) ? 0 : EXIT_PLAY_TIME; }

int stepGameDb() { return gameDbInit() ? 0 : EXIT_GAME_DB; }

int stepSound() { return soundInit(&gSound) != 0 ? EXIT_SOUND : 0; }

int stepMachineInit() { return machineInit(&gMachine) ? 0 : EXIT_MACHINE_INIT; }

int stepMachineReset() { return machineReset(&gMachine, 0) ? 0 : EXIT_MACHINE_RESET; }

int stepBoot() {
    // A failed boot leaves the disc-less machine: no start-up failure.
    if (!gStartInMenu) bootCdGame(&gMachine);
    return 0;
}

// Turns each stored width and height into a display-mode code. A size that has no mode resets its
// setting and writes no code, and stepCustomResolution takes a code of 0 as not resolved.
int stepResolveModes() {
    struct Row {
        IntListSetting ConfigStore::*setting;
        int resolved;
    };
    static const Row kRows[] = {
        {&ConfigStore::res_256, RES_256}, {&ConfigStore::res_320, RES_320}, {&ConfigStore::res_336, RES_336},
        {&ConfigStore::res_352, RES_352}, {&ConfigStore::res_gui, RES_GUI},
    };
    ConfigStore &store = *gConfigStore;
    for (const Row &row : kRows) {
        IntListSetting &setting = store.*row.setting;
        int w = setting.valueAt(0), h = setting.valueAt(1);
        // A size with a zero side is not looked up, and its setting is left as it is.
        if (!w || !h) continue;
        int code = 0;
        if (findDisplayMode(&code, nullptr, w, h, 32)) store.resolvedMode[row.resolved] = code;
        else store.resetKey(setting.keyId);
    }
    return 0;
}

int stepGuiRoot() { return guiCreateRoot(&gDisplayState) ? 0 : EXIT_GUI_ROOT; }

int stepFullscreenCode() {
    ConfigStore &store = *gConfigStore;
    int w = store.screen_width.value, h = store.screen_height.value, d = store.screen_depth.value;
    if (!w || !h) {
        gFullscreenCode = DISPLAY_DESKTOP;
        return 0;
    }
    // A depth other than 16 or 32 is replaced by the desktop's; the null pointers skip its width
    // and height.
    if (d != 16 && d != 32) hostGetDesktopSize(nullptr, nullptr, &d);
    int found = 0;
    // A size without a matching mode falls back to the base full-screen code instead of failing
    // the start-up.
    gFullscreenCode = findDisplayMode(&found, nullptr, w, h, d) ? found : DISPLAY_FULLSCREEN_BASE;
    return 0;
}

int machineScreenWidth() {
    int width = 0, height = 0;
    machineScreenSize(&gMachine, &width, &height);
    return width;
}

// Runs after stepFullscreenCode so that it can replace that step's choice, and after stepBoot
// because it may need the width of the machine's picture.
int stepCustomResolution() {
    ConfigStore &store = *gConfigStore;
    if (!store.custom_resolution.value) return 0;
    const i32 *modes = store.resolvedMode;
    // Only these three modes are required, and windowed mode rules the feature out. The setting
    // itself is switched off, not just passed over for this run.
    if (!modes[RES_256] || !modes[RES_336] || !modes[RES_GUI] || store.windowed.value) {
        store.custom_resolution.set(0);
        return 0;
    }
    int code = 0;
    if (gStartInMenu) {
        code = modes[RES_GUI];
    } else {
        int pw = machineScreenWidth();
        // Takes the narrowest mode that holds the picture: a width of 300 gets the 320 mode, and
        // 400 gets none.
        code = pw <= 256   ? modes[RES_256]
               : pw <= 320 ? modes[RES_320]
               : pw <= 336 ? modes[RES_336]
               : pw <= 352 ? modes[RES_352]
                           : 0;
    }
    // A 0 here, from a picture wider than 352 or an unresolved 320 or 352 mode, keeps the code
    // stepFullscreenCode chose.
    if (code) gFullscreenCode = code;
    return 0;
}

int setDisplayMode(int code, int width, int height) { return setDisplayMode(&gDisplayState, code, width, height); }

int stepDisplayMode() {
    ConfigStore &store = *gConfigStore;
    // The first match wins: full screen, then the desktop setting, then a nonzero first value of
    // the pair, then a plain window.
    if (!store.windowed.value) return setDisplayMode(gFullscreenCode, 0, 0) ? 0 : EXIT_FULLSCREEN_MODE;
    if (store.desktop.value) return setDisplayMode(DISPLAY_DESKTOP, 0, 0) ? 0 : EXIT_WINDOW_MODE;
    if (store.fullscreen_pair.valueAt(0)) return setDisplayMode(DISPLAY_WINDOW_DESKTOP, 0, 0) ? 0 : EXIT_WINDOW_MODE;
    int ratio = store.screen_ratio.value;
    // Ratio 1 gives a 598x448 window, ratio 2 gives 672x448 and any other value 640x480.
    int w = ratio == 1 ? 598 : ratio == 2 ? 672 : 640;
    int h = ratio == 1 || ratio == 2 ? 448 : 480;
    return setDisplayMode(DISPLAY_WINDOW, w, h) ? 0 : EXIT_WINDOW_MODE;
}

int stepLeavePause() {
    hostLeavePause();
    if (gStartInMenu) {
        if (GuiManager *manager = guiManager()) manager->showScreen(1, 1);
    }
    return 0;
}

// The start-up after the application object, in order.
int (*const kStartupSteps[])() = {
    stepSettings,       stepLanguage,         stepDriveScan,    stepDriveChoice, stepSectorCache,  stepVolumeAndPeriod,
    stepKeyMaps,        stepControls,         stepKeyConfig,    stepKeyboardMap, stepPlayTime,     stepGameDb,
    stepSound,          stepMachineInit,      stepMachineReset, stepBoot,        stepResolveModes, stepGuiRoot,
    stepFullscreenCode, stepCustomResolution, stepDisplayMode,  stepLeavePause,
};

// Ends when a frame step or a frame end returns 0, or when a quit was requested; the caller does
// the shut-down.
void mainLoop() {
    CoreApp &app = *gCoreApp;
    for (;;) {
        if (!app.frameStep()) break;
        int going;
        if (app.skipCounter) {
            --app.skipCounter;
            going = app.endFrame(1);
        } else {
            // Reloaded on each drawn frame. With framesToSkip 2 the counter goes 2, 1, 0, so one
            // frame is drawn and the next two are skipped.
            app.skipCounter = app.framesToSkip;
            going = app.endFrame(0);
        }
        // The flag is tested after the frame end, so a quit requested during a step still lets
        // that frame finish.
        if (!going || gRequestQuitFlag) break;
    }
}

}  // namespace

int coreChosenDrive() { return gChosenDrive; }
int coreFullscreenCode() { return gFullscreenCode; }

// Uses the core's globals from the start, so coreGlobalsConstruct must have run; coreEntry sees to
// that. A null launch means no boot text.
int coreMain(const HostServices *host, const char **overrides, void *, LaunchInfo *launch) {
    clearPadTables();
    gCoreStarted = 1;
    gStartInMenu = 1;
    gRequestQuitFlag = 0;
    if (!host) {
        // Nothing started: a later shut-down (the step interface) must not run.
        gCoreStarted = 0;
        return EXIT_NO_HOST;
    }
    if (!gCoreApp->init(host)) {
        // The code is taken before the shut-down so that the teardown cannot affect it.
        int code = gCoreApp->errorCode();
        coreShutdown();
        return code;
    }
    gOverrides = overrides;
    gBootText = launch ? launch->bootText : nullptr;
    gChosenDrive = 0;
    gFullscreenCode = 0;
    guiResetState();
    registerScreens();
    // The table's order matters, as later steps use what earlier ones set up: the settings come
    // first, and the drive is chosen before the boot. The first nonzero code ends the run and is
    // returned.
    for (int (*step)() : kStartupSteps) {
        int code = step();
        if (code) {
            coreShutdown();
            return code;
        }
    }
    mainLoop();
    coreShutdown();
    return EXIT_OK;
}

// Serves the normal end, a failed start and the step interface alike. When no run is started it
// only raises the quit flag.
void coreShutdown() {
    if (gCoreStarted != 1) {
        gRequestQuitFlag = 1;
        return;
    }
    guiDestroyRoot();
    machineShutdown(&gMachine);
    soundShutdown(&gSound);
    playTimeFree(&gPlayTimeLog);
    gameDbShutdown();
    // The key configuration is saved while the key maps, the controls and the settings store still
    // exist; the lines below take them down.
    saveKeyConfig();
    for (int n = 0; n <= 5; ++n) gInputManager->freeMap(n);
    destroyControls();
    gConfigStore->close();
    gCoreApp->shutdown();
    gCoreStarted = 0;
    // Makes later coreRunFrame and coreEndFrame calls return at once instead of using what was
    // just taken down.
    gRequestQuitFlag = 1;
}

// Only raises the flag. The teardown is left to whoever drives the loop, so this can be called
// from inside a frame.
void requestQuit() { gRequestQuitFlag = 1; }

// The globals are built and destroyed around each run, on failed starts too, so the core can be
// entered again.
int coreEntry(const HostServices *host, const char **overrides, void *third, LaunchInfo *launch) {
    coreGlobalsConstruct();
    int code = coreMain(host, overrides, third, launch);
    coreGlobalsDestroy();
    return code;
}

int coreStop(int value) {
    coreShutdown();
    return value;
}

// Returns 0 when the host should stop. A quit raised during the step shuts down but still returns
// 1; the coreEndFrame that follows then does nothing, and the next call here returns 0.
int coreRunFrame() {
    if (gRequestQuitFlag) return 0;
    if (!gCoreApp->frameStep()) {
        coreShutdown();
        return 0;
    }
    if (gRequestQuitFlag) {
        coreShutdown();
        return 1;
    }
    return 1;
}

int coreEndFrame() {
    // After a quit there may be no draw list left, so nothing is drawn. The 1 is no failure;
    // coreRunFrame reports the end.
    if (gRequestQuitFlag) return 1;
    if (gCoreApp->endFrame(0)) return 1;
    coreShutdown();
    return 0;
}
