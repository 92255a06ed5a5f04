// The input layer's start-up, per-frame and shut-down calls.
#include "input/input.h"

#include <cstring>

#include "core/app.h"
#include "core/log.h"
#include "gui/gui_host.h"

PadTables gPadTables;

namespace {
// The five pad words posted each frame; the core owns them.
u32 gPadWords[5];
constexpr u32 kKeyMapSize = 256;
}  // namespace

void clearPadTables() { std::memset(&gPadTables, 0, sizeof gPadTables); }

int InputDevice::load(int index) {
    hostIndex = index;
    if (!hostGetDeviceInputs(&inputs, index)) return 0;
    hostGetDevicePicture(&pictures, index);
    hostGetDeviceRegions(&regions, index);
    // not yet built: device pictures (build the device's pictures from the lists)
    return 1;
}

void InputDevice::release() {
    // not yet built: device pictures (free the pictures and textures)
    inputs = nullptr;
    pictures = nullptr;
    regions = nullptr;
}

int InputManager::initKeyboard() {
    scancodes = hostGetScancodeTable();
    return scancodes != nullptr;
}

int InputManager::createMap(int n) {
    if (n < 0 || n >= kMaxMaps) return 0;
    if (maps[n]) return 1;
    maps[n] = coreCalloc(1, kKeyMapSize);  // not yet built: key maps (the map's bindings)
    return maps[n] != nullptr;
}

int InputManager::selectMap(int n) {
    if (n < 0 || n >= kMaxMaps || !maps[n]) return 0;
    currentMap = n;
    return 1;
}

int InputManager::pollKeyboard() {
    hostGetKeyState();  // not yet built: key bindings (map the key states to controls and key events)
    return 1;
}

void InputManager::freeMap(int n) {
    if (n < 0 || n >= kMaxMaps || !maps[n]) return;
    hostFree(maps[n]);
    maps[n] = nullptr;
    if (currentMap == n) currentMap = -1;
}

void InputManager::freeMaps() {
    for (int n = 0; n < kMaxMaps; ++n) freeMap(n);
}

void gamepadInit(InputManager *manager, int calibration1, int calibration2) {
    logLine("\n[GAMEPAD INIT]");
    logLine("auto calibration: %i %i", calibration1, calibration2);
    if (!manager) return;
    manager->axisLow = -10 * calibration1;
    manager->axisHigh = 10 * calibration2;
}

const u32 *corePadWords() { return gPadWords; }

// not yet built: input controls. Until the controls and the default gamepad
// binding exist, the button inputs of controller n (n < 5) press pad port n:
// input number b is bit b of the pad word.
static u32 defaultDeviceWord(u32 index) {
    InputDevice *device = nullptr;
    if (!gCoreApp.live() || !gCoreApp->devices.device(&device, index) || !device) return 0;
    u32 word = 0;
    for (const HostDeviceInput *input = device->inputs; input; input = input->next)
        if (input->kind == 3 && input->number < 12 && input->value > 0) word |= 1u << input->number;
    return word;
}

int composePadWords() {
    // not yet built: input controls (routing and autofire)
    for (int port = 0; port < 5; ++port)
        gPadWords[port] = gPadTables.keyboardWord[port] | gPadTables.gamepadWord[port] |
                          defaultDeviceWord(static_cast<u32>(port));
    postPadWords(gPadWords, 5);
    return 1;
}

int createControls() {
    return 1;  // not yet built: input controls (createControls)
}

int nameControls() {
    return 1;  // not yet built: input controls (nameControls)
}

void destroyControls() {}  // not yet built: input controls (destroyControls)

int loadKeyConfig() {
    return 1;  // not yet built: pcfx.cfg (loadKeyConfig)
}

void saveKeyConfig() {}  // not yet built: pcfx.cfg (saveKeyConfig)

int inputModuleInit() { return 1; }

void inputModuleExit() {}
