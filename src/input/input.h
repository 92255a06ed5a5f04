// The calls of the input layer that the core's start-up, main loop and
// shut-down make. Only the parts those calls need exist so far.
#pragma once
#include "core/host.h"
#include "core/memory.h"
#include "gui/gui_message.h"

// A control bound to a host input; its value arrives once per frame.
struct InputControl : public HostObject {
    virtual ~InputControl() = default;
    virtual int setValue(i32 value) = 0;
};

// One host input device: its inputs, pictures and regions.
class InputDevice : public HostObject {
public:
    HostDeviceInput *inputs = nullptr;
    HostDevicePicture *pictures = nullptr;
    HostDeviceRegion *regions = nullptr;
    int hostIndex = -1;

    InputDevice() = default;
    virtual ~InputDevice() { release(); }
    int load(int index);
    void release();
};

class InputManager {
public:
    static constexpr int kMaxMaps = 8;

    const u8 *scancodes = nullptr;
    void *maps[kMaxMaps] = {};
    int currentMap = -1;
    u32 enabledMaps = 0;
    i32 axisLow = 0, axisHigh = 0;

    InputManager() = default;
    InputManager(const InputManager &) = delete;
    InputManager &operator=(const InputManager &) = delete;
    ~InputManager() { freeMaps(); }

    int initKeyboard();
    int createMap(int n);
    int selectMap(int n);
    void setEnabledMaps(u32 mask) { enabledMaps = mask; }
    int pollKeyboard();
    void freeMap(int n);
    void freeMaps();
};

extern CoreGlobal<InputManager> gInputManager;

// Per-port pad tables that coreMain clears before anything else.
struct PadTables {
    u32 keyboardWord[5];
    u32 gamepadWord[5];
    u32 gamepadRoute[5];
    u32 autofire[5][2][3];
    u32 savedBindings[5][64][3];
};
extern PadTables gPadTables;
void clearPadTables();

void gamepadInit(InputManager *manager, int calibration1, int calibration2);
int composePadWords();
// The core's own buffer of the five pad words that MSG_PAD_BUTTONS carries.
const u32 *corePadWords();
int createControls();
int nameControls();
void destroyControls();
int loadKeyConfig();
void saveKeyConfig();
int inputModuleInit();
void inputModuleExit();
