// The application object: error code of the failed start-up step, log,
// frame timer, frame-skip fields, maths forwarding and the CRC-32 table;
// every floor reads it, so its record sits here. Also the exit codes of the
// start-up steps and the flags of the core's run that the screens read.
// Files: app/app.cpp (CoreApp's start, frame step and end), app/entry.cpp
// (the run's flags), app/globals.cpp (gCoreApp); the input devices are the
// input manager's (input/input_device.h).
#pragma once
#include "core/frame_timer.h"
#include "core/host.h"
#include "core/log.h"
#include "core/memory.h"

struct HostMath {
    double tan(double x) const { return hostTan(x); }
    double pow(double x, double y) const { return hostPow(x, y); }
    double sqrt(double x) const { return hostSqrt(x); }
    double fabs(double x) const { return hostFabs(x); }
};

class CoreApp {
public:
    i32 errorCode_ = 0;
    LogChannel log;
    FrameTimer timer;
    i32 framesToSkip = 0;  // written by the emulator view
    i32 skipCounter = 0;   // nonzero: the coming frame end will not draw
    HostMath math;
    u32 crcTable[256] = {};

    CoreApp() = default;
    CoreApp(const CoreApp &) = delete;
    CoreApp &operator=(const CoreApp &) = delete;

    int init(const HostServices *host);
    i32 errorCode() const { return errorCode_; }
    void shutdown();
    int frameStep();
    int endFrame(int skip);

private:
    int fail(i32 code) {
        errorCode_ = code;
        return 0;
    }
};

extern CoreGlobal<CoreApp> gCoreApp;

// Exit codes of the start-up steps.
enum : int {
    EXIT_OK = 0,
    EXIT_HOST_TABLE = 200,
    EXIT_FRAME_TIMER = 203,
    EXIT_MUTEX_LAYER = 204,
    EXIT_THREAD_LAYER = 205,
    EXIT_CRC_TABLE = 208,
    EXIT_SCANCODES = 214,
    EXIT_INPUT_DEVICE = 215,
    EXIT_DEVICE_PICTURES = 216,
    EXIT_CD_LAYER = 217,
    EXIT_DRAW_LIST = 218,
    EXIT_SURFACES = 219,
    EXIT_KANJI_STORE = 220,
    EXIT_GUI_ROOT = 222,
    EXIT_NO_HOST = 300,
    EXIT_SETTINGS = 301,
    EXIT_FULLSCREEN_MODE = 303,
    EXIT_WINDOW_MODE = 304,
    EXIT_SECTOR_CACHE = 305,
    EXIT_KEY_MAPS = 306,
    EXIT_CONTROLS = 307,
    EXIT_KEY_CONFIG = 308,
    EXIT_KEYBOARD_MAP = 310,
    EXIT_PLAY_TIME = 311,
    EXIT_GAME_DB = 312,
    EXIT_SOUND = 313,
    EXIT_MACHINE_INIT = 500,
    EXIT_MACHINE_RESET = 501,
};

// The run's flags (plain globals, reset by coreMain).
extern i32 gRequestQuitFlag;
extern i32 gStartInMenu;

void requestQuit();
