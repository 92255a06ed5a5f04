// Message dispatch: each message reaches one operation with its arguments;
// commands and hints climb the parent chain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/gui_host.h"
#include "gui/widgets/control.h"
#include "support/test_host.h"

namespace {

// Records every operation it receives as "name a b".
class Probe : public Widget {
public:
    // The answer is what every handler returns. Zero lets a command or hint climb on to the owner;
    // anything else stops it there.
    explicit Probe(Widget *owner, int answer = 0) : Widget(owner), answer(answer) {}
    std::vector<std::string> calls;
    int answer;

    // Always writes three numbers, with 0 for those a handler does not pass, which is why expected
    // strings such as "keydown 19 0 0" end in zeros.
    int note(const char *name, intptr_t a = 0, intptr_t b = 0, intptr_t c = 0) {
        calls.push_back(std::string(name) + " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
        return answer;
    }
    // Receives the messages that have no operation of their own, with the message number first: a
    // wheel turn of 120 is logged as "message 101 120 0".
    int onMessage(u32 msg, intptr_t a, intptr_t b) override { return note("message", msg, a, b); }
    int onSettingChanged(i32 k, i32 v) override { return note("setting", k, v); }
    int onCommand(i32 c, i32 v) override { return note("command", c, v); }
    int onTimer(u32 m, i32 i, intptr_t b) override { return note("timer", m, i, b); }
    // Logs only the code of the first character, or 0 for a null hint.
    int onHint(const char *t) override { return note("hint", t ? t[0] : 0); }
    int onDisplayMode(i32 w, i32 h, i32 c) override { return note("mode", w, h, c); }
    int onLanguageChanged(i32 l) override { return note("language", l); }
    int onKeyDown(i32 k) override { return note("keydown", k); }
    int onKeyUp(i32 k) override { return note("keyup", k); }
    int onPointerMove(i32 x, i32 y) override { return note("move", x, y); }
    int onPointerEnter() override { return note("enter"); }
    int onPointerLeave() override { return note("leave"); }
    int onButtonDown(i32 x, i32 y) override { return note("down", x, y); }
    int onButtonUp(i32 x, i32 y) override { return note("up", x, y); }
    int onClick(i32 x, i32 y) override { return note("click", x, y); }
};

class GuiTest : public ::testing::Test {
protected:
    TestHost host;
    // GUI state is reset on both sides of a test, so nothing carries over from one to the next.
    // The host is a member, so it exists during both resets.
    void SetUp() override { guiResetState(); }
    void TearDown() override { guiResetState(); }
};

TEST_F(GuiTest, EachMessageReachesOneOperation) {
    struct Case {
        u32 msg;
        intptr_t a, b;
        const char *expected;
    };
    // The arguments are chosen to show how they are unpacked. A display mode carries its width in
    // the low 16 bits and its height in the next 16, so 640 | 480 << 16 gives 640 and 480. All
    // ones must give 65535 twice, not -1, which shows that the halves are unsigned. Enter and
    // leave are sent 9 and 9 and must drop them.
    const Case cases[] = {
        {MSG_POINTER_MOVE, 3, 4, "move 3 4 0"},
        {MSG_POINTER_ENTER, 9, 9, "enter 0 0 0"},
        {MSG_POINTER_LEAVE, 9, 9, "leave 0 0 0"},
        {MSG_BUTTON_DOWN, 5, 6, "down 5 6 0"},
        {MSG_BUTTON_UP, 7, 8, "up 7 8 0"},
        {MSG_CLICK, 1, 2, "click 1 2 0"},
        {MSG_KEY_DOWN, 19, 0, "keydown 19 0 0"},
        {MSG_KEY_UP, 27, 0, "keyup 27 0 0"},
        {MSG_COMMAND, CMD_NAV_OK, 5, "command 204 5 0"},
        {MSG_TIMER, 3, 11, "timer 302 3 11"},
        {MSG_SETTING_CHANGED, 12, -4, "setting 12 -4 0"},
        {MSG_DISPLAY_MODE, 640 | 480 << 16, 0x010, "mode 640 480 16"},
        {MSG_DISPLAY_MODE, static_cast<intptr_t>(0xFFFFFFFFu), 0x100, "mode 65535 65535 256"},
        {MSG_LANGUAGE_CHANGED, 2, 0, "language 2 0 0"},
        {MSG_WHEEL, 120, 0, "message 101 120 0"},
        {MSG_POINTER_REFRESH, 0, 0, "message 103 0 0"},
        {MSG_ACTIVATE, 1, 0, "message 300 1 0"},
        {MSG_PAD_BUTTONS, 0, 5, "message 308 0 5"},
        {MSG_SCROLL, 42, 0, "message 309 42 0"},
        {MSG_FILE_SELECTION, 3, 0, "message 310 3 0"},
        {MSG_CLOSED, 0, 0, "message 401 0 0"},
        {MSG_WINDOW_HIDDEN, 77, 0, "message 408 77 0"},
        {MSG_UNSENT_422, 0, 0, "message 422 0 0"},
    };
    for (const Case &c : cases) {
        // A new probe for each case keeps the call count at one per message.
        Probe *p = new Probe(nullptr);
        sendMessage(p, c.msg, c.a, c.b);
        // This has to be an assertion, because the next line reads the first call and there may be
        // none.
        ASSERT_EQ(p->calls.size(), 1u) << c.msg;
        EXPECT_EQ(p->calls[0], c.expected) << c.msg;
        delete p;
    }
}

TEST_F(GuiTest, CommandsAndHintsClimbToTheFirstNonZeroAnswer) {
    struct Case {
        int childAnswer, parentAnswer, rootAnswer;
        int expected;
        size_t rootCalls;
    };
    // In the second row the leaf declines with 0 and the middle answers 7, so 7 comes back and the
    // root, which would have said 3, is not asked. In the first row all three decline, so the root
    // is asked once and the result is 0.
    const Case cases[] = {
        {0, 0, 0, 0, 1},
        {0, 7, 3, 7, 0},
        {0, 0, 9, 9, 1},
        {5, 7, 3, 5, 0},
    };
    for (const Case &c : cases) {
        // Owners are declared before the widgets they own, so destruction runs from the leaf up
        // and no owner goes before its child.
        Probe root(nullptr, c.rootAnswer), middle(&root, c.parentAnswer), leaf(&middle, c.childAnswer);
        EXPECT_EQ(sendMessage(&leaf, MSG_COMMAND, CMD_CLICKED, 1), c.expected);
        EXPECT_EQ(root.calls.size(), c.rootCalls);
        // Cleared so that the hint's calls are counted apart from the command's.
        root.calls.clear();
        // A hint that someone handled comes back as 1, whatever the answer.
        EXPECT_EQ(sendMessage(&leaf, MSG_HINT, reinterpret_cast<intptr_t>("h"), 0), c.expected ? 1 : 0);
        EXPECT_EQ(root.calls.size(), c.rootCalls);
    }
    // Other messages never climb.
    Probe root(nullptr, 1), leaf(&root, 0);
    // The root would answer 1, so a result of 0 shows that it was not asked.
    EXPECT_EQ(sendMessage(&leaf, MSG_KEY_DOWN, 19, 0), 0);
    EXPECT_TRUE(root.calls.empty());
}

TEST_F(GuiTest, PointerRectangleEdges) {
    Widget w(nullptr);
    w.setSize(10, 5);
    struct Case {
        int x, y;
        bool over;
    };
    // The rectangle is half open: a 10 by 5 widget covers x 0 to 9 and y 0 to 4. The two hits come
    // first, so the third case also proves that a move outside clears the flag they set.
    const Case cases[] = {{0, 0, true}, {9, 4, true}, {10, 2, false}, {3, -1, false}, {-1, 0, false}, {0, 5, false}};
    for (const Case &c : cases) {
        sendMessage(&w, MSG_POINTER_MOVE, c.x, c.y);
        EXPECT_EQ((w.flags & WF_POINTER_OVER) != 0, c.over) << c.x << "," << c.y;
        // Starts as the widget itself, so a miss passes only if hitTest sets it to null.
        Widget *hit = &w;
        EXPECT_EQ(w.hitTest(&hit, c.x, c.y), c.over ? 1 : 0);
        EXPECT_EQ(hit, c.over ? &w : nullptr);
    }
}

class Clicks : public Widget {
public:
    using Widget::Widget;
    int clicks = 0;
    int onClick(i32, i32) override { return ++clicks; }
};

TEST_F(GuiTest, PressInsideReleaseOutsideGivesNoClick) {
    Clicks w(nullptr);
    w.setSize(20, 20);
    sendMessage(&w, MSG_BUTTON_DOWN, 5, 5);
    EXPECT_TRUE(w.flags & WF_HELD);
    // x 25 lies beyond the width of 20. The release must still end the hold, or the widget would
    // stay pressed.
    sendMessage(&w, MSG_BUTTON_UP, 25, 5);
    EXPECT_FALSE(w.flags & WF_HELD);
    EXPECT_EQ(w.clicks, 0);
    sendMessage(&w, MSG_BUTTON_DOWN, 5, 5);
    // 19, 19 is the last point inside, and it need not match the press position to count as a
    // click.
    sendMessage(&w, MSG_BUTTON_UP, 19, 19);
    EXPECT_EQ(w.clicks, 1);
}

TEST_F(GuiTest, FontAndColourWithoutParentAreEmpty) {
    Widget w(nullptr);
    // Any non-null pointer will do here, as it is never dereferenced. It and the colour of 1 show
    // that a failed lookup overwrites its output.
    Font *font = reinterpret_cast<Font *>(&w);
    u32 colour = 1;
    EXPECT_EQ(w.getFont(&font, FONT_TEXT, FONT_SIZE_DEFAULT), 0);
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(w.getColour(&colour, 3), 0);
    EXPECT_EQ(colour, 0u);
}

TEST_F(GuiTest, DesktopPositionAddsEveryClientOrigin) {
    Container outer(nullptr), inner(nullptr);
    Widget leaf(nullptr);
    outer.moveTo(100, 50);
    // The insets move the client area in from the container's corner, and children are placed
    // relative to that area.
    outer.insetLeft = 3, outer.insetTop = 22;
    outer.setSize(200, 100);
    inner.moveTo(10, 10);
    inner.insetLeft = 1, inner.insetTop = 2;
    inner.setSize(50, 50);
    addChildAt(&outer, &inner, 10, 10, 50, 50);
    addChildAt(&inner, &leaf, 4, 5, 8, 8);
    i32 x = 0, y = 0;
    leaf.getDesktopPosition(&x, &y);
    // Each level adds its own position and its parent's inset, up to the outermost container,
    // giving 118 and 89. Leaving out any one term would change the sum.
    EXPECT_EQ(x, 100 + 3 + 10 + 1 + 4);
    EXPECT_EQ(y, 50 + 22 + 10 + 2 + 5);
}

}  // namespace
