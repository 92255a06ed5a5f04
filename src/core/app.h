// The application object: error code of the failed start-up step, log,
// frame timer, frame-skip fields, input devices, maths forwarding and the
// CRC-32 table. Also the entry point and the flags of the core's run.
// Files: app.cpp (CoreApp, frame step and end), entry.cpp (coreEntry, start-up,
// loop, shut-down), globals.cpp (what coreEntry constructs).
#pragma once
#include "core/frame_timer.h"
#include "core/host.h"
#include "core/log.h"
#include "core/memory.h"

class InputDevice;

class InputDeviceList {
public:
    static constexpr u32 kMaxDevices = 5;
    static constexpr u32 kSlots = 16;

    u32 count_ = 0;
    InputDevice *devices[kSlots] = {};

    u32 count() const { return count_; }
    int device(InputDevice **out, u32 index) const;
    int getPicture(HostDevicePicture **list, int device) const { return hostGetDevicePicture(list, device); }
    void getRegions(HostDeviceRegion **list, int device) const { hostGetDeviceRegions(list, device); }
    int getInputs(HostDeviceInput **list, int device) const { return hostGetDeviceInputs(list, device); }
};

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
    InputDeviceList devices;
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

// Display-mode codes.
enum : int {
    DISPLAY_WINDOW = 0x010,
    DISPLAY_WINDOW_DESKTOP = 0x011,
    DISPLAY_DESKTOP = 0x020,
    DISPLAY_FULLSCREEN_BASE = 0x100,
};

// The run's flags (plain globals, reset by coreMain).
extern u8 gCoreStarted;
extern i32 requestQuitFlag;
extern i32 gStartInMenu;

int coreEntry(const HostServices *host, const char **overrides, void *third, LaunchInfo *launch);
int coreMain(const HostServices *host, const char **overrides, void *third, LaunchInfo *launch);
void coreShutdown();
void requestQuit();
int findDisplayMode(int *code, const DisplayMode **mode, int width, int height, int depth);

// A step interface for a host that would drive the loop itself; nothing
// in the core calls these.
int coreStop(int value);
int coreRunFrame();
int coreEndFrame();

// Module starts and stops for such a host; the start-up does the same steps
// itself. Starts return 1 on success.
int cdModuleStart();        // CdDrive::init
void cdModuleStop();        // CdDrive::shutdown
int inputModuleStart();     // InputManager::initKeyboard
void inputModuleStop();     // InputManager::freeMaps
int drawListModuleStart();  // a new DrawList, opened
int plainModuleStart();     // nothing to start
void plainModuleStop();

// Builds and tears down every CoreGlobal of the core (globals.cpp).
void coreGlobalsConstruct();
void coreGlobalsDestroy();
