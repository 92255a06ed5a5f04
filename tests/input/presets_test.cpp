// Keyboard presets and the default binding of a game controller.
#include "input_rig.h"

namespace {

class Presets : public InputRig {
protected:
    u32 boundCount(u32 map) const {
        u32 n = 0;
        for (u32 k = 1; k <= KEY_CODE_LAST; ++k) n += gInputManager->bindingAtMap(map, k) != nullptr;
        return n;
    }
};

TEST_F(Presets, APresetRefillsItsOwnMapOnly) {
    build();
    gInputManager->bindKeyInMaps(0x3F, 100, 0, findControl(kbPad(0, PAD_FN_I)));
    ASSERT_EQ(applyKeyboardPreset(2), 1);
    EXPECT_EQ(boundCount(2), 21u);
    EXPECT_EQ(gInputManager->bindingAtMap(2, 100), nullptr);
    EXPECT_NE(gInputManager->bindingAtMap(0, 100), nullptr);
    EXPECT_EQ(gInputManager->enabledMaps, 4u);
    EXPECT_EQ(applyKeyboardPreset(6), 1);
    EXPECT_EQ(gInputManager->enabledMaps, 4u);
    u32 counts[6] = {38, 1, 21, 27, 15, 29};
    for (u32 n = 0; n <= 5; ++n) {
        applyKeyboardPreset(n);
        EXPECT_EQ(boundCount(n), counts[n]) << n;
        u32 rows = 0;
        const PresetKey *keys = keyboardPreset(n, &rows);
        for (u32 i = 0; i < rows; ++i) EXPECT_NE(findControl(keys[i].action), nullptr) << n << " row " << i;
    }
}

TEST_F(Presets, HotrodShiftDrivesRunAndCountsAsAModifier) {
    build();
    applyKeyboardPreset(2);
    ASSERT_TRUE(selectKeyMap(2));
    ASSERT_TRUE(gInputManager->pollKeyboard());
    key(1, true);
    EXPECT_EQ(gKeyboardWords[0], PAD_RUN);
    EXPECT_EQ(gInputManager->modifierMask, 1u);
    // 1, 2 and Esc drive one MAIN MENU control: one command per hold of them all.
    key(16, true);
    key(49, true);
    key(16, false);
    key(49, false);
    EXPECT_EQ(takeEvents(), (std::vector<PostedEvent>{command(CMD_MAIN_MENU, 0)}));
}

// Resetting the current map's bindings lifts what held keys press but keeps
// the keys and modifiers seen; selecting the map again forgets those too, so
// keys still held press nothing until they are let go and pressed again.
TEST_F(Presets, ResetAndReselectOfTheCurrentMap) {
    build();
    applyKeyboardPreset(2);
    ASSERT_TRUE(selectKeyMap(2));
    ASSERT_TRUE(gInputManager->pollKeyboard());
    key(1, true);  // left Shift: RUN
    key(3, true);  // left Ctrl: II
    EXPECT_EQ(gKeyboardWords[0], PAD_RUN | PAD_II);
    EXPECT_EQ(gInputManager->modifiers(), 0x5u);

    gInputManager->resetBindings();
    EXPECT_EQ(gKeyboardWords[0], 0u);
    EXPECT_EQ(gInputManager->modifiers(), 0x5u);
    key(5, true);  // left Alt: I, the bindings still work
    EXPECT_EQ(gKeyboardWords[0], PAD_I);
    EXPECT_EQ(gInputManager->modifiers(), 0x15u);

    gInputManager->reselectMap();
    EXPECT_EQ(gInputManager->currentMap, 2u);
    EXPECT_EQ(gKeyboardWords[0], 0u);
    EXPECT_EQ(gInputManager->modifiers(), 0u);
    ASSERT_TRUE(gInputManager->pollKeyboard());  // the held keys are taken as they are
    key(3, false);
    key(3, true);
    EXPECT_EQ(gKeyboardWords[0], PAD_II);
    EXPECT_EQ(gInputManager->modifiers(), 0x4u);
    EXPECT_TRUE(takeEvents().empty());
}

struct PadShape {
    u32 axes, hats, buttons;
};

class DefaultBinding : public Presets {
protected:
    std::vector<HostDeviceInput> inputs[3];
    void devices(std::initializer_list<PadShape> shapes) {
        std::vector<LinuxHostDevice> list;
        u32 d = 0;
        for (const PadShape &shape : shapes) {
            std::vector<HostDeviceInput> &in = inputs[d++];
            in.clear();
            u32 counts[3] = {shape.axes, shape.hats, shape.buttons};
            for (u32 kind = 1; kind <= 3; ++kind)
                for (u32 i = 0; i < counts[kind - 1]; ++i) {
                    HostDeviceInput rec{};
                    rec.kind = kind;
                    rec.index = i;
                    in.push_back(rec);
                }
            for (size_t i = 0; i + 1 < in.size(); ++i) in[i].next = &in[i + 1];
            LinuxHostDevice dev;
            dev.inputs = in.data();
            list.push_back(dev);
        }
        linuxHostSetDevices(list.data(), static_cast<int>(list.size()));
        build();
    }
    // The pad-function index bound to each button of device d, 0 for none.
    std::vector<u32> buttons(u32 d) {
        std::vector<u32> out;
        for (const HostDeviceInput &in : inputs[d])
            if (in.kind == INPUT_BUTTON) out.push_back(in.control ? actionIndex(in.control->actionCode()) : 0);
        return out;
    }
    void TearDown() override {
        releaseInputDevices(gInputManager->devices);
        linuxHostSetDevices(nullptr, 0);
    }
};

TEST_F(DefaultBinding, ButtonsByTheirCount) {
    constexpr u32 I = PAD_FN_I, II = PAD_FN_II, RUN = PAD_FN_RUN, SEL = PAD_FN_SELECT;
    struct Case {
        u32 count;
        std::vector<u32> bound;
    } cases[] = {
        {12, {II, I, 0, 0, 0, 0, 0, 0, SEL, RUN, 0, 0}},
        {6, {II, I, SEL, RUN, 0, 0}},
        {5, {II, I, 0, SEL, RUN}},
        {4, {II, I, SEL, RUN}},
        {3, {II, I, 0}},
        {2, {II, I}},
        {1, {II}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        devices({{0, 0, c.count}});
        bindGamepadDevice(0, 0);
        EXPECT_EQ(buttons(0), c.bound);
        TearDown();
        for (u32 n = 0; n < KEY_MAPS; ++n) gInputManager->freeMap(n);
        destroyControls();
    }
}

TEST_F(DefaultBinding, AxesHatsAndTheDeviceSlot) {
    devices({{3, 1, 2}, {0, 1, 0}, {2, 0, 4}});
    bindGamepadDevice(0, 0);
    EXPECT_EQ(inputs[0][0].control, findControl(gpPad(0, PAD_FN_AXIS_X)));
    EXPECT_EQ(inputs[0][1].control, findControl(gpPad(0, PAD_FN_AXIS_Y)));
    EXPECT_EQ(inputs[0][2].control, nullptr);  // a third axis
    EXPECT_EQ(inputs[0][3].control, nullptr);  // the hat
    // Device 2 is bound to its own gamepad slot, so it drives its own route.
    inputs[2][0].control = findControl(hotkey(HOTKEY_PAUSE));
    bindGamepadDevice(0, 2);
    EXPECT_EQ(inputs[2][0].control, findControl(gpPad(2, PAD_FN_AXIS_X)));
    EXPECT_EQ(inputs[2][5].control, findControl(gpPad(2, PAD_FN_RUN)));
    EXPECT_EQ(bindGamepadDevice(0, 1), 1);  // a hat alone: nothing bound
    EXPECT_EQ(inputs[1][0].control, nullptr);
    EXPECT_EQ(bindGamepadDevice(0, 4), 1);  // no device
}

}  // namespace
