// The keyboard side of the input: eight key maps of 132 bindings, the
// current one driven by the keyboard poll once a frame; keys without a
// binding, and hotkeys while a menu is open, go to the GUI as key events.
//   KeyMap, InputManager, pollKeyboard, gamepadInit   input_manager.cpp
#pragma once
#include "core/memory.h"
#include "input/input_controls.h"
#include "input/input_device.h"

enum : u32 {
    KEY_CODES = 132,  // KeyCodes 0..131; 0 is never bound
    KEY_CODE_LAST = 131,
    KEY_BOUND = 0x40,
    KEY_MAPS = 8,
};

// KeyCodes the poll treats specially.
enum : u32 {
    KEY_LEFT_ALT = 5,
    KEY_LAST_MODIFIER = 8,
    KEY_CAPS_LOCK = 11,
    KEY_ENTER = 19,
};

struct KeyMap : public HostObject {
    u8 bindFlags[KEY_CODES] = {};
    KeyBinding *bindings[KEY_CODES] = {};
    KeyBinding *pool = nullptr;

    KeyMap() = default;
    KeyMap(const KeyMap &) = delete;
    KeyMap &operator=(const KeyMap &) = delete;
    ~KeyMap();

    // 0 for a KeyCode above 131 or when no binding can be had; KeyCode 0
    // binds nothing. A null control unbinds.
    int bind(u32 keyCode, u32 flags, InputControl *control);
    void unbind(u32 keyCode);
    KeyBinding *allocBinding();
};

class InputManager {
public:
    u32 menuCount = 0;
    u32 currentMap = 0;
    u32 enabledMaps = 0;
    KeyMap *maps[KEY_MAPS] = {};
    u32 modifierMask = 0;
    u32 resync = 0;
    const u8 *scancodeTable = nullptr;
    u8 prevKeyState[256] = {};
    InputDeviceList devices;  // loaded and released by the start-up and shut-down

    InputManager() = default;
    InputManager(const InputManager &) = delete;
    InputManager &operator=(const InputManager &) = delete;
    ~InputManager() { freeMaps(); }

    int initKeyboard();
    int createMap(u32 n);
    void freeMap(u32 n);
    void freeMaps();
    int selectMap(u32 n);
    void setEnabledMaps(u32 mask) { enabledMaps = mask; }
    int bindKey(u32 keyCode, u32 flags, InputControl *control);
    int bindKeyInMaps(u32 mask, u32 keyCode, u32 flags, InputControl *control);
    void unbindKey(u32 keyCode);
    void clearMap(u32 n);
    KeyBinding *bindingAt(u32 keyCode) const { return bindingAtMap(currentMap, keyCode); }
    KeyBinding *bindingAtMap(u32 n, u32 keyCode) const;
    void menuShown() { ++menuCount; }
    void menuHidden() {
        if (menuCount) --menuCount;
    }
    // 1, or 0 when the current map does not exist.
    int pollKeyboard();

    // Operations nothing in the system calls
    // Every binding of the current map takes its share out of its control.
    void resetBindings();
    // selectMap of the current map: bindings reset, keys and modifiers forgotten.
    void reselectMap() { selectMap(currentMap); }
    u32 modifiers() const { return modifierMask; }
};

extern CoreGlobal<InputManager> gInputManager;

void gamepadInit(InputManager *manager, int calibration1, int calibration2);
// selectMap (n) and, when it worked, only map n receives bindings.
int selectKeyMap(u32 n);
void inputClearMap(u32 n);
