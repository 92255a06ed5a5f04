// The input layer on the real host for tests: settings (for the config
// folder), the application object (log, device list), the key maps 0..5 and
// the controls. Host scancodes are the KeyCodes themselves; posted events
// are recorded.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "config/config_store.h"
#include "core/app.h"
#include "core/host.h"
#include "input/input.h"
#include "screens/gui_manager.h"
#include "support/test_host.h"

struct PostedEvent {
    u32 code;
    intptr_t a, b;
    friend void PrintTo(const PostedEvent &e, std::ostream *os) {
        *os << "{" << e.code << ", " << e.a << ", " << e.b << "}";
    }
    bool operator==(const PostedEvent &o) const { return code == o.code && a == o.a && b == o.b; }
};

class InputRig : public ::testing::Test {
protected:
    TestHost host;
    static std::vector<PostedEvent> &events() {
        static std::vector<PostedEvent> list;
        return list;
    }

    InputRig() {
        host.inner.hostPostEvent = [](u32 code, intptr_t a, intptr_t b, intptr_t) { events().push_back({code, a, b}); };
        host.inner.hostGetScancodeTable = []() -> const u8 * {
            static u8 table[256];
            for (int s = 0; s < 256; ++s) table[s] = s <= 131 ? static_cast<u8>(s) : 0;
            return table;
        };
        events().clear();
        clearPadTables();
        gCoreApp.construct();
        gCoreApp->log.init();
        gConfigStore.construct();
        gConfigStore->init(0, nullptr);
        gInputManager.construct();
        registerScreens();  // the controls' texts, as the start-up installs them
    }

    ~InputRig() override {
        for (u32 n = 0; n < KEY_MAPS; ++n) gInputManager->freeMap(n);
        destroyControls();
        releaseInputDevices(gInputManager->devices);
        gInputManager.destroy();
        gConfigStore.destroy();
        gCoreApp->log.destroy();
        gCoreApp.destroy();
        clearPadTables();
    }

    // Key maps, controls and the devices the host lists now; map 0 current.
    void build() {
        ASSERT_TRUE(gInputManager->initKeyboard());
        ASSERT_TRUE(loadInputDevices(gInputManager->devices));
        for (u32 n = 0; n <= 5; ++n) ASSERT_TRUE(gInputManager->createMap(n));
        ASSERT_TRUE(createControls());
        ASSERT_TRUE(nameControls());
        ASSERT_TRUE(selectKeyMap(0));
        ASSERT_TRUE(manager().pollKeyboard());  // the switch's recording poll
        events().clear();
    }

    InputManager &manager() { return *gInputManager; }

    // A key through the host's key state and one poll.
    void key(u32 keyCode, bool down) {
        host.setKey(static_cast<int>(keyCode), down);
        ASSERT_TRUE(manager().pollKeyboard());
    }

    static PostedEvent command(u32 cmd, i32 parameter) { return {MSG_COMMAND, static_cast<intptr_t>(cmd), parameter}; }
    static PostedEvent keyDown(u32 k) { return {MSG_KEY_DOWN, static_cast<intptr_t>(k), 0}; }
    static PostedEvent keyUp(u32 k) { return {MSG_KEY_UP, static_cast<intptr_t>(k), 0}; }
    std::vector<PostedEvent> takeEvents() {
        std::vector<PostedEvent> out;
        out.swap(events());
        return out;
    }
};

constexpr u32 kbPad(u32 port, u32 index) { return actionCode(ACTION_KEYBOARD_PAD, port, index); }
constexpr u32 gpPad(u32 slot, u32 index) { return actionCode(ACTION_GAMEPAD_PAD, slot, index); }
constexpr u32 hotkey(u32 index) { return actionCode(ACTION_HOTKEY, 0, index); }
