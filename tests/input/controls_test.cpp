// Input controls, action codes and the keyboard poll.
#include "screens/ui_text.h"
#include "input_rig.h"

namespace {

// The cases here run key changes through the rig's simulated host and check three outputs: the
// words of pad bits, the recorded events and the controls themselves. A key goes from the host's
// key state through one poll to the control bound in the current map, which either changes a pad
// word or posts a command. Axis, hat and lookup cases call the input layer directly. Words,
// controls and maps are global, so each case starts from the state build leaves: map 0 current,
// its first poll already spent and the event list empty.
class Controls : public InputRig {
protected:
    // A fatal assertion inside build makes gtest skip the test body, so no case runs on half-built
    // maps or controls.
    void SetUp() override { build(); }
    KeyMap &map0() { return *manager().maps[0]; }
};

// Each held key adds 1000 to its control, so two keys give 2000. The pad bit follows whether that
// sum is zero, which is why letting go of key 40 leaves 1000 and the bit still set.
TEST_F(Controls, APadBitStaysSetUntilEveryKeyIsUp) {
    NamedControl *run = findControl(kbPad(0, PAD_FN_RUN));
    map0().bind(40, 0, run);
    map0().bind(41, 0, run);
    key(40, true);
    key(41, true);
    EXPECT_EQ(run->value, 2000);
    EXPECT_EQ(gKeyboardWords[0], PAD_RUN);
    key(40, false);
    EXPECT_EQ(gKeyboardWords[0], PAD_RUN);
    key(41, false);
    EXPECT_EQ(gKeyboardWords[0], 0u);

    map0().bind(42, 0, run);
    for (u32 k : {40u, 41u, 42u}) key(k, true);
    EXPECT_EQ(run->value, 3000);
    // The sum itself is not limited, because each release has to take its own 1000 back out. Only
    // the value handed to readers stops at 1000.
    EXPECT_EQ(run->getValue(), 1000);
}

// A command control posts when its sum leaves zero, so two overlapping presses of Pause give one
// event. A hold control such as turbo posts at each change, since the receiver must also learn
// when it ends.
TEST_F(Controls, CommandsPostOnTheFirstPressHoldsOnEveryChange) {
    map0().bind(40, 0, findControl(hotkey(HOTKEY_PAUSE)));
    map0().bind(41, 0, findControl(hotkey(HOTKEY_PAUSE)));
    key(40, true);
    key(41, true);
    key(40, false);
    key(41, false);
    EXPECT_EQ(takeEvents(), (std::vector<PostedEvent>{command(CMD_PAUSE, 0)}));
    // The sum is back at zero by now, so this counts as a first press again and posts a second
    // time.
    key(41, true);
    EXPECT_EQ(takeEvents(), (std::vector<PostedEvent>{command(CMD_PAUSE, 0)}));
    key(41, false);

    NamedControl *turbo = findControl(hotkey(HOTKEY_TURBO_X3));
    map0().bind(50, 0, turbo);
    map0().bind(51, 0, turbo);
    takeEvents();
    key(50, true);
    key(51, true);
    key(50, false);
    key(51, false);
    PostedEvent press = command(CMD_TURBO_MODE, 3), release = command(CMD_TURBO_MODE, 0);
    // The third event comes from releasing key 50: key 51 still holds the control, so the speed 3
    // is posted again. Only the last release brings the sum to zero and posts 0.
    EXPECT_EQ(takeEvents(), (std::vector<PostedEvent>{press, press, press, release}));
}

// The slot is the distance from the first hotkey of its group: HOTKEY_LOAD_STATE + 7 posts slot 7.
// The cases take both ends of each group, where an offset error would show.
TEST_F(Controls, StateHotkeysNameSlotsZeroToSeven) {
    struct Case {
        u32 index;
        u32 command;
        i32 slot;
    } cases[] = {
        {HOTKEY_LOAD_STATE, CMD_LOAD_STATE, 0},     {HOTKEY_LOAD_STATE + 1, CMD_LOAD_STATE, 1},
        {HOTKEY_LOAD_STATE + 7, CMD_LOAD_STATE, 7}, {HOTKEY_SAVE_STATE, CMD_SAVE_STATE, 0},
        {HOTKEY_SAVE_STATE + 3, CMD_SAVE_STATE, 3}, {HOTKEY_SAVE_STATE + 7, CMD_SAVE_STATE, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        map0().bind(40, 0, findControl(hotkey(c.index)));
        takeEvents();
        key(40, true);
        key(40, false);
        // Exactly one event is expected for a press and its release, so letting go of a state
        // hotkey must post nothing.
        EXPECT_EQ(takeEvents(), (std::vector<PostedEvent>{command(c.command, c.slot)}));
    }
}

TEST_F(Controls, RebindingAHeldKeyEndsItsOldEffect) {
    map0().bind(40, 0, findControl(kbPad(0, PAD_FN_I)));
    key(40, true);
    EXPECT_EQ(gKeyboardWords[0], PAD_I);
    map0().bind(40, 0, findControl(hotkey(HOTKEY_TURBO_X3)));
    // There was no poll since the rebinding: bind itself takes the held key's share out of the old
    // control. Otherwise the later release would go to the new control and the old pad bit would
    // stay set.
    EXPECT_EQ(gKeyboardWords[0], 0u);
    EXPECT_TRUE(takeEvents().empty());  // the new control only at the next press
    key(40, false);
    key(40, true);
    EXPECT_EQ(takeEvents(), (std::vector<PostedEvent>{command(CMD_TURBO_MODE, 3)}));
    // Unbinding follows the same path as rebinding, so the held turbo gets its closing 0 at once,
    // without waiting for the key to come up.
    map0().bind(40, 0, nullptr);
    EXPECT_EQ(takeEvents(), (std::vector<PostedEvent>{command(CMD_TURBO_MODE, 0)}));
}

// The dead zone is given in percent of a full deflection of 1000, so 50 becomes a threshold of
// 500. A value must pass the threshold to count: 500 is still neutral, 501 is not.
TEST_F(Controls, AxisThresholdsBelongToTheDeadZone) {
    gamepadInit(gInputManager.get(), 50, 50);
    AxisControl axis(nullptr, 0, &gGamepadWords[0], 0x1, 0x2);
    struct Case {
        i32 value;
        i32 state;
        u32 word;
    } cases[] = {{-501, -1, 0x1}, {-500, 0, 0}, {0, 0, 0}, {500, 0, 0}, {501, 1, 0x2}, {-600, -1, 0x1}, {600, 1, 0x2}};
    for (const Case &c : cases) {
        axis.setValue(c.value);
        EXPECT_EQ(axis.getState(), c.state) << c.value;
        EXPECT_EQ(gGamepadWords[0], c.word) << c.value;
    }
    // The two sides are separate: the first percentage sets the low threshold, 20 giving -200, and
    // the second the high one, 90 giving 900.
    gamepadInit(gInputManager.get(), 20, 90);
    EXPECT_EQ(gAxisLowThreshold, -200);
    EXPECT_EQ(gAxisHighThreshold, 900);
}

// Zero means centred, while 360 is up. Directions are 45 degrees wide around their middle:
// up-right runs from 24 to 68 and right starts at 69. Far values lose whole turns first: 450
// becomes 90, 1000215 becomes 135, and -100000 becomes 80, which lies in the sector for right.
TEST_F(Controls, HatSectorsGiveDirections) {
    constexpr u32 U = 1, R = 2, D = 4, L = 8;
    HatControl hat(nullptr, 0, &gGamepadWords[0], U, R, D, L);
    struct Case {
        i32 degrees;
        u32 word;
    } cases[] = {
        {0, 0},
        {1, U},
        {23, U},
        {24, U | R},
        {45, U | R},
        {68, U | R},
        {69, R},
        {90, R},
        {135, D | R},
        {180, D},
        {225, D | L},
        {270, L},
        {315, U | L},
        {338, U | L},
        {339, U},
        {360, U},
        {383, U},
        {-1, U},
        {-65, U},
        // Outside one turn the value is wrapped, never used as an index.
        {-90, L},
        {450, R},
        {720, U},
        {-100000, R},
        {1000215, D | R},
    };
    for (const Case &c : cases) {
        // The high bits stand in for other controls sharing the word, and the hat must leave them
        // alone. Resetting the word each time also means that a hat moving from 1 to 23 degrees
        // has to write its bit again although the direction is the same.
        gGamepadWords[0] = 0xF0;
        hat.setValue(c.degrees);
        EXPECT_EQ(gGamepadWords[0], 0xF0 | c.word) << c.degrees;
    }
}

// Ports end at 4, pad functions at 23 and hotkeys at 85, with gaps such as 13 and 19 inside the
// ranges that must give null too. For hotkeys the port field is ignored, as is the top byte of the
// code. The general slow and turbo codes lead to the control of one fixed speed.
TEST_F(Controls, FindControlAnswersEveryValidCodeAndNothingElse) {
    struct Case {
        u32 code;
        NamedControl *expected;
    } cases[] = {
        {kbPad(1, PAD_FN_I), gKeyboardPadControls[1][4]},
        {kbPad(5, PAD_FN_I), nullptr},
        {kbPad(0, 13), nullptr},
        {kbPad(4, 23), gKeyboardPadControls[4][23]},
        {kbPad(0, 24), nullptr},
        {gpPad(0, PAD_FN_AXIS_X), gGamepadControls[0][13]},
        {gpPad(0, 16), nullptr},
        {gpPad(0, 0), nullptr},
        {actionCode(ACTION_HOTKEY, 3, HOTKEY_PAUSE), gHotkeyControls[22]},
        {hotkey(HOTKEY_SLOW), gHotkeyControls[HOTKEY_SLOW_30]},
        {hotkey(HOTKEY_TURBO), gHotkeyControls[HOTKEY_TURBO_X3]},
        {hotkey(19), nullptr},
        {hotkey(86), nullptr},
        {0xff000000u | hotkey(HOTKEY_MAIN_MENU), gHotkeyControls[40]},
        {actionCode(4, 0, 1), nullptr},
        {0, nullptr},
    };
    for (const Case &c : cases) EXPECT_EQ(findControl(c.code), c.expected) << std::hex << c.code;
    EXPECT_EQ(findControl(hotkey(HOTKEY_SLOW)), findControl(hotkey(0x3A)));
    // Each control carries its own code; the auto-fire parameters name port, button and speed.
    EXPECT_EQ(findControl(gpPad(3, PAD_FN_HAT))->actionCode(), gpPad(3, PAD_FN_HAT));
    // The cast is unchecked, so it holds only for codes known to belong to a command control. Here
    // port 2, button 1 and speed 3 pack into 512 + 16 + 3 = 531.
    auto *autoII2x = static_cast<CommandControl *>(findControl(kbPad(2, 23)));
    EXPECT_EQ(autoII2x->command, CMD_AUTO_FIRE);
    EXPECT_EQ(autoII2x->parameter, 2 * 256 + 1 * 16 + 3);
    EXPECT_EQ(static_cast<PadBitControl *>(findControl(kbPad(0, PAD_FN_III)))->mask, PAD_III);
    // Main Menu has to stay usable while a menu is open; Pause does not, and its key then goes to
    // the menu instead.
    EXPECT_EQ(static_cast<CommandControl *>(findControl(hotkey(HOTKEY_MAIN_MENU)))->isBlockedInMenu(), 0);
    EXPECT_EQ(static_cast<CommandControl *>(findControl(hotkey(HOTKEY_PAUSE)))->isBlockedInMenu(), 1);
}

// The same code has separate ids for its long and short text. An index past the table, as in
// kbPad(0, 99), still gets an id, while an unknown kind of code gives -1 and an empty text.
TEST_F(Controls, TextIdsOfTheCodes) {
    struct Case {
        u32 code;
        int longText, id;
    } cases[] = {
        {hotkey(HOTKEY_MAIN_MENU), 1, 239},
        {hotkey(HOTKEY_MAIN_MENU), 0, 329},
        {kbPad(2, PAD_FN_RUN), 1, 196},
        {gpPad(0, PAD_FN_HAT), 0, 300},
        {kbPad(0, 99), 1, 294},
        {actionCode(4, 0, 1), 1, -1},
    };
    for (const Case &c : cases) EXPECT_EQ(actionTextId(c.code, c.longText), c.id) << std::hex << c.code;
    EXPECT_STREQ(actionText(actionCode(4, 0, 40), 1), "");
    EXPECT_EQ(actionText(hotkey(HOTKEY_MAIN_MENU), 1), uiText(TXT_ACTION_MAIN_MENU));
    EXPECT_STREQ(findControl(kbPad(0, PAD_FN_I))->name(), "");
    controlSetName(findControl(hotkey(HOTKEY_PAUSE)), "a name longer than thirty-one characters");
    // Names are cut after 31 characters, so a longer one loses its tail instead of being refused.
    EXPECT_STREQ(findControl(hotkey(HOTKEY_PAUSE))->name(), "a name longer than thirty-one c");
}

// createControls reports the failure but does not undo its work. Whoever called it must still call
// destroyControls, which has to cope with a table that is only partly filled.
TEST_F(Controls, AFailedAllocationKeepsWhatWasBuiltForTheRelease) {
    destroyControls();
    host.failSlot(&HostServices::hostAlloc, 40);
    EXPECT_EQ(createControls(), 0);
    host.clearFailures();
    EXPECT_NE(gGamepadControls[0][1], nullptr);
    EXPECT_EQ(gHotkeyControls[85], nullptr);
    destroyControls();  // frees them (the sanitiser builds see a leak otherwise)
    // The entries must be null afterwards, because the rig's destructor calls destroyControls once
    // more.
    EXPECT_EQ(gGamepadControls[0][1], nullptr);
}

TEST_F(Controls, APollAfterAMapSwitchOnlyRecords) {
    map0().bind(40, 0, findControl(kbPad(0, PAD_FN_I)));
    // This sets the host's key state without a poll, so the key is already down when the map is
    // selected. The next poll then takes it as the starting state and not as a press.
    host.setKey(40, true);
    ASSERT_TRUE(selectKeyMap(0));
    key(40, true);
    EXPECT_EQ(gKeyboardWords[0], 0u);
    key(40, false);
    key(40, true);
    EXPECT_EQ(gKeyboardWords[0], PAD_I);
    // A switch takes the held key's share out of its control.
    ASSERT_TRUE(selectKeyMap(1));
    EXPECT_EQ(gKeyboardWords[0], 0u);
    // The mask has one bit for each map, so map 1 alone gives 2. Map 6 is refused below because
    // build creates only 0 to 5.
    EXPECT_EQ(manager().enabledMaps, 2u);
    EXPECT_FALSE(selectKeyMap(6));
}

TEST_F(Controls, KeysThePollSkipsOrHandsToTheGui) {
    // These keys are bound first, so the silence that follows comes from the poll skipping them
    // and not from a missing binding.
    for (u32 k : {9u, 10u, 11u, 14u}) map0().bind(k, 0, findControl(kbPad(0, PAD_FN_I)));
    for (u32 k : {9u, 10u, 11u, 14u}) {
        key(k, true);
        key(k, false);
    }
    EXPECT_EQ(gKeyboardWords[0], 0u);
    EXPECT_TRUE(takeEvents().empty());

    key(200, true);  // a scancode without a key
    key(200, false);
    key(64, true);  // unbound
    // The rig's scancode table gives 0 above 131, so scancode 200 arrives as key 0. Keys without a
    // control are passed on as key messages, both down and up.
    EXPECT_EQ(takeEvents(), (std::vector<PostedEvent>{keyDown(0), keyUp(0), keyDown(64)}));
    key(64, false);
    takeEvents();

    map0().bind(KEY_ENTER, 0, findControl(kbPad(0, PAD_FN_RUN)));
    key(5, true);  // left Alt: Enter is skipped
    key(KEY_ENTER, true);
    EXPECT_EQ(gKeyboardWords[0], 0u);
    // Enter goes up while left Alt is still held, so the later press with right Alt is a fresh
    // change for the poll to see.
    key(KEY_ENTER, false);
    key(5, false);
    key(6, true);  // right Alt: Enter counts
    key(KEY_ENTER, true);
    EXPECT_EQ(gKeyboardWords[0], PAD_RUN);
    EXPECT_EQ(manager().modifierMask, 1u << 5);
}

// An open menu turns Save State into plain key messages, while Main Menu still posts its command.
// Pad keys are not affected: key 67 sets its bit and adds no event.
TEST_F(Controls, InsideAMenuOnlyHotkeysOtherThanMainMenuBecomeKeys) {
    map0().bind(32, 0, findControl(hotkey(HOTKEY_SAVE_STATE)));
    map0().bind(16, 0, findControl(hotkey(HOTKEY_MAIN_MENU)));
    map0().bind(67, 0, findControl(kbPad(0, PAD_FN_I)));
    manager().menuShown();
    key(32, true);
    key(32, false);
    key(16, true);
    key(16, false);
    key(67, true);
    EXPECT_EQ(takeEvents(), (std::vector<PostedEvent>{keyDown(32), keyUp(32), command(CMD_MAIN_MENU, 0)}));
    EXPECT_EQ(gKeyboardWords[0], PAD_I);
    manager().menuHidden();
    // The count is unsigned, so going below zero would wrap to a huge number and look like menus
    // still open.
    manager().menuHidden();  // never below 0
    EXPECT_EQ(manager().menuCount, 0u);
}

// The press reached the control before the menu opened, so its release must reach it too. Turned
// into a key message, it would leave turbo running after the menu closes.
TEST_F(Controls, AHotkeyReleasedInAMenuStillLetsGo) {
    map0().bind(40, 0, findControl(hotkey(HOTKEY_TURBO_X3)));
    key(40, true);
    manager().menuShown();
    key(40, false);
    manager().menuHidden();
    EXPECT_EQ(takeEvents(), (std::vector<PostedEvent>{command(CMD_TURBO_MODE, 3), command(CMD_TURBO_MODE, 0)}));
    key(40, true);
    EXPECT_EQ(takeEvents(), (std::vector<PostedEvent>{command(CMD_TURBO_MODE, 3)}));
}

// The last key code is 131. Key 0 is accepted but never stored, since it is what unknown scancodes
// turn into.
TEST_F(Controls, KeyMapsRefuseCodesPastTheLastAndGrowTheirPool) {
    EXPECT_EQ(map0().bind(132, 0, findControl(kbPad(0, PAD_FN_I))), 0);
    EXPECT_EQ(map0().bind(0, 0, findControl(kbPad(0, PAD_FN_I))), 1);
    EXPECT_EQ(map0().bindings[0], nullptr);
    for (u32 k = 1; k <= 17; ++k) ASSERT_EQ(map0().bind(k, 0, findControl(kbPad(0, PAD_FN_I))), 1);
    EXPECT_EQ(map0().bindFlags[17], KEY_BOUND);
    EXPECT_EQ(host.calls(&HostServices::hostAlloc) > 0, true);
    // Lookups outside the table answer null for a bad key as well as for a bad map, so callers can
    // test the result and need no range check of their own.
    EXPECT_EQ(manager().bindingAtMap(0, 132), nullptr);
    EXPECT_EQ(manager().bindingAtMap(8, 1), nullptr);
    EXPECT_EQ(manager().bindingAt(17)->targetCode(), kbPad(0, PAD_FN_I));
    EXPECT_FALSE(manager().createMap(8));
}

}  // namespace
