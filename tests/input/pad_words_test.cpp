// Pad words: routing, opposite directions, auto fire and the pad message.
#include "input_rig.h"

namespace {

class PadWords : public InputRig {
protected:
    void SetUp() override { build(); }
    u32 compose() {
        composePadWords();
        return gPadWords[0];
    }
};

TEST_F(PadWords, DirectionsFromSeveralSourcesCombineAndCancel) {
    findControl(kbPad(0, PAD_FN_LEFT))->setValue(1000);
    findControl(gpPad(0, PAD_FN_RIGHT))->setValue(1000);
    EXPECT_EQ(compose() & 0xF0, 0u);
    findControl(gpPad(0, PAD_FN_RIGHT))->setValue(0);
    findControl(gpPad(0, PAD_FN_HAT))->setValue(315);  // up-left
    EXPECT_EQ(compose() & 0xF0, PAD_LEFT | PAD_UP);
    findControl(gpPad(0, PAD_FN_HAT))->setValue(0);
    findControl(kbPad(0, PAD_FN_LEFT))->setValue(0);

    // An axis lands on the port of its slot's route; two slots on one port OR together.
    setPadRoute(3, 1);
    setPadRoute(4, 1);
    setPadRoute(2, 7);  // refused: the route stays
    EXPECT_EQ(padRoute(2), 0u);
    EXPECT_EQ(padRoute(9), 0u);
    findControl(gpPad(3, PAD_FN_AXIS_X))->setValue(-1000);
    findControl(gpPad(4, PAD_FN_III))->setValue(1000);
    findControl(gpPad(4, PAD_FN_AXIS_Y))->setValue(1000);
    compose();
    EXPECT_EQ(gPadWords[0], 0u);
    EXPECT_EQ(gPadWords[1], PAD_LEFT | PAD_III | PAD_DOWN);
    findControl(gpPad(4, PAD_FN_AXIS_Y))->setValue(-1000);
    findControl(kbPad(1, PAD_FN_DOWN))->setValue(1000);
    compose();
    EXPECT_EQ(gPadWords[1], PAD_LEFT | PAD_III);
}

// The frames 1..n of a held button I with auto fire at one speed.
std::string autoFirePattern(int frames) {
    std::string out;
    for (int f = 0; f < frames; ++f) {
        composePadWords();
        out += (gPadWords[0] & PAD_I) ? 'X' : '.';
    }
    return out;
}

TEST_F(PadWords, AutoFireAtEachSpeed) {
    struct Case {
        i32 speed;
        const char *pattern;
    } cases[] = {
        {0, "X..XX..XX..XX"},
        {1, "XX...XXX...XX"},
        {2, "XXXXX......XXXXXX......X"},
        {3, nullptr},
    };
    std::string slow = std::string(14, 'X') + std::string(15, '.') + std::string(15, 'X') + "..";
    cases[3].pattern = slow.c_str();
    NamedControl *i = findControl(kbPad(0, PAD_FN_I));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.speed);
        toggleAutoFire(c.speed);
        i->setValue(1000);
        EXPECT_EQ(autoFirePattern(static_cast<int>(std::strlen(c.pattern))), c.pattern);
        i->setValue(0);
        EXPECT_EQ(autoFirePattern(1), ".");
        i->setValue(1000);  // a new hold starts over
        EXPECT_EQ(autoFirePattern(2), c.speed == 0 ? "X." : "XX");
        i->setValue(0);
        composePadWords();
        toggleAutoFire(c.speed);  // the same speed again: off
        EXPECT_EQ(autoFireState(0), 0u);
    }
}

TEST_F(PadWords, AutoFireToggles) {
    toggleAutoFire(0);  // I at 15x
    toggleAutoFire(3);  // I at 2x replaces it
    EXPECT_EQ(gAutoFireChannels[0][0].period, 15u);
    toggleAutoFire(4 * 256 + 16 + 1);
    EXPECT_EQ(autoFireState(4), 2u);
    toggleAutoFire(4 * 256 + 2);
    EXPECT_EQ(autoFireState(4), 3u);
    EXPECT_EQ(autoFireState(5), 0u);
    for (i32 bad : {2 * 16, 4, 5 * 256}) {
        toggleAutoFire(bad);
        EXPECT_EQ(autoFireState(0), 1u) << bad;
    }
    // A control posts the toggle; the view hands the parameter back.
    NamedControl *auto2x = findControl(kbPad(1, 19));
    auto2x->setValue(1000);
    EXPECT_EQ(takeEvents(), (std::vector<PostedEvent>{command(CMD_AUTO_FIRE, 256 + 3)}));
}

TEST_F(PadWords, TheMessageNamesTheWordsByATag) {
    findControl(kbPad(0, PAD_FN_RUN))->setValue(1000);
    composePadWords();
    composePadWords();
    std::vector<PostedEvent> posted = takeEvents();
    ASSERT_EQ(posted.size(), 2u);  // every frame, changed or not
    EXPECT_EQ(posted[0], (PostedEvent{MSG_PAD_BUTTONS, kPadWordsTag, 5}));
    const u32 *words = padWordsOfMessage(posted[0].a, posted[0].b);
    ASSERT_EQ(words, corePadWords());
    EXPECT_EQ(words[0], PAD_RUN);
    EXPECT_EQ(padWordsOfMessage(reinterpret_cast<intptr_t>(corePadWords()), 5), nullptr);
    EXPECT_EQ(padWordsOfMessage(kPadWordsTag, 6), nullptr);
}

}  // namespace
