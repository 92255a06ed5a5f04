// The pad script of pcfx-headless: lines "FRAME PORT BUTTONS".
#include <gtest/gtest.h>

#include <array>

#include "headless/pad_script.h"
#include "input/pad_words.h"

namespace {

// The pad words held at each frame 1..frames.
std::vector<std::array<u32, 2>> held(PadScript &script, long frames) {
    // One array goes through all the calls and is copied after each, so buttons set on an earlier
    // frame still show in later entries; frame f ends up at out[f - 1].
    std::vector<std::array<u32, 2>> out;
    u32 buttons[2] = {0, 0};
    for (long f = 1; f <= frames; ++f) {
        script.apply(f, buttons);
        out.push_back({buttons[0], buttons[1]});
    }
    return out;
}

TEST(PadScript, ButtonsAreHeldFromTheirFrameOn) {
    PadScript script;
    std::string error;
    // The lines are out of frame order and mix upper and lower case, both separators, a trailing
    // comment and a blank line.
    ASSERT_TRUE(script
                    .parse("# a comment line\n"
                           "3 2 run   # pad 2\n"
                           "\n"
                           "2 1 I+ii,Select\n"
                           "0 1 LEFT\n"  // 0 is the start, like 1
                           "4 1 -\n"
                           "4 2 up+right+down+left+III+IV+V+VI\n"
                           "4 2 none\n"  // the later line of a frame and port holds
                           "5 1 NONE\n",
                           &error))
        << error;
    // Port 1 has LEFT from the frame 0 line; frame 2 replaces it with I, II and SELECT instead of
    // adding to it. On frame 3 only port 2 changes, so port 1 must keep its buttons, and frame 4
    // clears both.
    auto words = held(script, 5);
    std::array<u32, 2> expected[] = {
        {PAD_LEFT, 0}, {PAD_I | PAD_II | PAD_SELECT, 0}, {PAD_I | PAD_II | PAD_SELECT, PAD_RUN}, {0, 0}, {0, 0},
    };
    for (int f = 0; f < 5; ++f) EXPECT_EQ(words[f], expected[f]) << "frame " << f + 1;
}

TEST(PadScript, EveryButtonHasItsName) {
    struct Name {
        const char *name;
        u32 bits;
    } names[] = {{"I", PAD_I},   {"II", PAD_II},       {"III", PAD_III},       {"IV", PAD_IV},
                 {"V", PAD_V},   {"VI", PAD_VI},       {"SELECT", PAD_SELECT}, {"RUN", PAD_RUN},
                 {"UP", PAD_UP}, {"RIGHT", PAD_RIGHT}, {"DOWN", PAD_DOWN},     {"LEFT", PAD_LEFT}};
    u32 all = 0;
    for (const Name &n : names) {
        u32 bits = 0;
        EXPECT_TRUE(padButtonByName(n.name, &bits)) << n.name;
        EXPECT_EQ(bits, n.bits) << n.name;
        // If two names gave the same single bit, one of the twelve would be missing from this
        // total.
        all |= bits;
    }
    EXPECT_EQ(all, 0xFFFu);  // twelve different buttons
}

TEST(PadScript, BadLinesNameTheLineAndLeaveTheScriptAsItWas) {
    struct Case {
        const char *text;
        const char *error;
    } cases[] = {
        {"10 1\n", "1: expected FRAME PORT BUTTONS"},
        {"\n\n10\n", "3: expected FRAME PORT BUTTONS"},
        {"10 1 I II\n", "1: unexpected 'II' after the buttons"},
        {"-5 1 I\n", "1: bad frame number '-5'"},
        {"1.5 1 I\n", "1: bad frame number '1.5'"},
        {"x 1 I\n", "1: bad frame number 'x'"},
        {"99999999999 1 I\n", "1: bad frame number '99999999999'"},
        {"10 0 I\n", "1: bad port '0' (1 or 2)"},
        {"10 3 I\n", "1: bad port '3' (1 or 2)"},
        {"10 one I\n", "1: bad port 'one' (1 or 2)"},
        {"10 1 A\n", "1: unknown button 'A'"},
        {"10 1 I++II\n", "1: an empty button name"},
        {"10 1 I+\n", "1: an empty button name"},
        {"1 1 I\n2 1 START\n", "2: unknown button 'START'"},
    };
    for (const Case &c : cases) {
        PadScript script;
        std::string error;
        // This gives the failed parse something to lose. In the last case a valid line for frame 1
        // precedes the bad one, so RUN on that frame shows that not even the valid line was taken.
        ASSERT_TRUE(script.parse("1 1 RUN\n", &error));
        EXPECT_FALSE(script.parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(held(script, 1)[0][0], PAD_RUN) << c.text;  // the earlier script stays
    }
}

}  // namespace
