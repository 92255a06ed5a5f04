/*
 * Turns changes in the host's key state into presses and releases of the current map's bindings,
 * or into key events for the GUI. Each map owns its bindings and recycles them through a pool. The
 * poll compares the key state with the previous frame, so a held key acts once. Choosing a map
 * releases what the old one held and makes the next poll just record the keys.
 */
#include "input/input_manager.h"

#include "core/log.h"
#include "input/action_codes.h"

namespace {

constexpr u32 kPoolGrowth = 16;

// The poll notes changes of these keys but neither drives a binding nor posts an event for them.
bool skippedKey(u32 k) { return k == 14 || (k >= 9 && k <= KEY_CAPS_LOCK); }

}  // namespace

KeyMap::~KeyMap() {
    // Unbinding moves the bindings into the pool, so the loop below deletes them all. It also
    // takes their shares out of the linked controls, so those must still exist; inputStop frees
    // the maps before the controls.
    for (u32 k = 1; k < KEY_CODES; ++k) unbind(k);
    while (pool) {
        KeyBinding *next = pool->next;
        delete pool;
        pool = next;
    }
}

KeyBinding *KeyMap::allocBinding() {
    if (!pool)
        for (u32 i = 0; i < kPoolGrowth; ++i) {
            KeyBinding *fresh = new KeyBinding();
            // If memory runs out partway, the bindings made so far are still used.
            if (!fresh) break;
            fresh->next = pool;
            pool = fresh;
        }
    KeyBinding *taken = pool;
    if (taken) {
        pool = taken->next;
        taken->next = nullptr;
    }
    return taken;
}

int KeyMap::bind(u32 keyCode, u32 flags, InputControl *control) {
    if (keyCode > KEY_CODE_LAST) return 0;
    if (keyCode == 0) return 1;
    if (control) {
        KeyBinding *binding = bindings[keyCode] ? bindings[keyCode] : allocBinding();
        if (!binding) return 0;
        // A key already bound keeps its binding object. Linking resets it, so a held key lets go
        // of the old control and acts on the new one from its next press.
        binding->setLink(control);
        bindings[keyCode] = binding;
        bindFlags[keyCode] = static_cast<u8>(flags | KEY_BOUND);
        return 1;
    }
    if (KeyBinding *binding = bindings[keyCode]) {
        // The link is cleared before the binding enters the pool, so a reused binding carries no
        // old value or target.
        binding->setLink(nullptr);
        binding->next = pool;
        pool = binding;
    }
    bindings[keyCode] = nullptr;
    bindFlags[keyCode] = static_cast<u8>(flags);
    return 1;
}

void KeyMap::unbind(u32 keyCode) {
    if (keyCode < 1 || keyCode > KEY_CODE_LAST) return;
    if (KeyBinding *binding = bindings[keyCode]) {
        binding->setLink(nullptr);
        binding->next = pool;
        pool = binding;
    }
    bindings[keyCode] = nullptr;
    bindFlags[keyCode] = 0;
}

int InputManager::initKeyboard() {
    scancodeTable = hostGetScancodeTable();
    return scancodeTable != nullptr;
}

int InputManager::createMap(u32 n) {
    if (n >= KEY_MAPS) return 0;
    // An existing map is kept with its bindings and counts as success.
    if (maps[n]) return 1;
    maps[n] = new KeyMap();
    return maps[n] != nullptr;
}

void InputManager::freeMap(u32 n) {
    if (n >= KEY_MAPS || !maps[n]) return;
    delete maps[n];
    maps[n] = nullptr;
}

void InputManager::freeMaps() {
    for (u32 n = 0; n < KEY_MAPS; ++n) freeMap(n);
}

void InputManager::resetBindings() {
    if (currentMap < KEY_MAPS && maps[currentMap])
        for (KeyBinding *binding : maps[currentMap]->bindings)
            if (binding) binding->reset();
}

int InputManager::selectMap(u32 n) {
    if (n >= KEY_MAPS || !maps[n]) return 0;
    // This must run before currentMap changes, because it works on the current map; keys held
    // there would otherwise stay pressed in their controls.
    resetBindings();
    for (u8 &key : prevKeyState) key = 0;
    modifierMask = 0;
    currentMap = n;
    resync = 1;
    return 1;
}

int InputManager::bindKey(u32 keyCode, u32 flags, InputControl *control) {
    // The enabled maps may differ from the current one: bit n of the mask stands for map n, so
    // mask 4 binds in map 2 alone.
    return bindKeyInMaps(enabledMaps, keyCode, flags, control);
}

int InputManager::bindKeyInMaps(u32 mask, u32 keyCode, u32 flags, InputControl *control) {
    for (u32 n = 0; n < KEY_MAPS; ++n)
        if ((mask >> n & 1) && maps[n]) maps[n]->bind(keyCode, flags, control);
    return 1;
}

void InputManager::unbindKey(u32 keyCode) {
    for (u32 n = 0; n < KEY_MAPS; ++n)
        if ((enabledMaps >> n & 1) && maps[n]) maps[n]->unbind(keyCode);
}

void InputManager::clearMap(u32 n) {
    if (n >= KEY_MAPS || !maps[n]) return;
    for (u32 k = 1; k < KEY_CODES; ++k) maps[n]->unbind(k);
}

KeyBinding *InputManager::bindingAtMap(u32 n, u32 keyCode) const {
    if (n >= KEY_MAPS || !maps[n] || keyCode < 1 || keyCode > KEY_CODE_LAST) return nullptr;
    return maps[n]->bindings[keyCode];
}

int InputManager::pollKeyboard() {
    const u8 *keys = hostGetKeyState();
    if (!keys) return 1;
    if (resync) {
        resync = 0;
        // Keys already down when the map was chosen count as seen, so they press nothing until
        // released and pressed again.
        for (u32 s = 0; s < 256; ++s) prevKeyState[s] = keys[s] & 0x80;
        return 1;
    }
    KeyMap *map = currentMap < KEY_MAPS ? maps[currentMap] : nullptr;
    if (!map) return 0;
    for (u32 s = 0; s < 256; ++s) {
        u8 now = keys[s] & 0x80;
        if (now == prevKeyState[s]) continue;
        // Recorded before the filters below, so a skipped change is not met again next frame.
        prevKeyState[s] = now;
        bool down = now != 0;
        u32 k = scancodeTable ? scancodeTable[s] : 0;
        if (skippedKey(k)) continue;
        // KeyCode 5 is bit 4 of the mask, 0x10: while left Alt is down, changes of Enter reach
        // neither bindings nor the GUI.
        if (k == KEY_ENTER && (modifierMask & (1u << (KEY_LEFT_ALT - 1)))) continue;
        if (k >= 1 && k <= KEY_LAST_MODIFIER) {
            // A modifier is tracked here and then handled like other keys, so it can have a
            // binding too.
            if (down) modifierMask |= 1u << (k - 1);
            else modifierMask &= ~(1u << (k - 1));
        }
        KeyBinding *binding = k <= KEY_CODE_LAST ? map->bindings[k] : nullptr;
        if (binding && binding->link) {
            // The cast relies on keys being bound to NamedControl objects, although bind accepts
            // any InputControl.
            const NamedControl *control = static_cast<const NamedControl *>(binding->link);
            // A hotkey pressed before the menu opened still lets go of its
            // binding: the menu never saw the press.
            bool blocked = menuCount && control->isBlockedInMenu() && (down || binding->value == 0);
            if (!blocked) {
                if (down) binding->press();
                else binding->release();
                // A key that drove its control is not posted; unbound keys and blocked hotkeys
                // fall through to the GUI.
                continue;
            }
        }
        hostPostEvent(down ? MSG_KEY_DOWN : MSG_KEY_UP, static_cast<intptr_t>(k), 0, 0);
    }
    return 1;
}

void gamepadInit(InputManager *, int calibration1, int calibration2) {
    // Calibrations of 50 and 50 give -500 and 500, the same as the initial thresholds.
    gAxisLowThreshold = -10 * calibration1;
    gAxisHighThreshold = 10 * calibration2;
    logLine("\n[GAMEPAD INIT]");
    logLine("auto calibration: %i %i", gAxisLowThreshold, gAxisHighThreshold);
}

int selectKeyMap(u32 n) {
    if (!gInputManager->selectMap(n)) return 0;
    // selectMap has already refused n of 8 or more, so the shift stays in range.
    gInputManager->setEnabledMaps(1u << n);
    return 1;
}

void inputClearMap(u32 n) { gInputManager->clearMap(n); }
