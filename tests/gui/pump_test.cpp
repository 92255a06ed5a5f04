// Host events through guiFrame: hover order, capture, wheel, pad repeat,
// timers, pointer warps and widgets that go away.
#include <algorithm>

#include "gui_fixture.h"
#include "gui/widgets/screen.h"

using namespace guitest;
using Log = std::vector<std::string>;

namespace {

class PumpTest : public GuiFixture {
protected:
    Desktop *root = nullptr;
    void SetUp() override {
        GuiFixture::SetUp();
        // The root must come after the base SetUp, which resets the GUI state.
        root = createRoot();
    }
    // A window of the desktop at (x, y), 100 x 50.
    LogWidget *window(const char *name, i32 x, i32 y, i32 z = 0) {
        // keep hands the window to the fixture, which deletes it before the root. A test that
        // deletes one itself has to take it out of owned first.
        LogWidget *w = keep(new LogWidget(nullptr, name));
        root->addWindowSized(w, x, y, 100, 50, z);
        return w;
    }
    void frame() { guiFrame(); }
};

TEST_F(PumpTest, EnterMoveLeaveOrder) {
    window("A", 0, 0);
    window("B", 200, 0);
    takeLog();
    // All four moves wait in the queue for one frame. Each is handled in order, with one enter for
    // the three moves over A, and A's leave comes before B's enter.
    for (int x : {10, 11, 12}) host.postEvent(MSG_POINTER_MOVE, x, 5);
    host.postEvent(MSG_POINTER_MOVE, 210, 6);
    frame();
    EXPECT_EQ(takeLog(),
              (Log{"A enter", "A move 10 5", "A move 11 5", "A move 12 5", "A leave", "B enter", "B move 10 6"}));
}

TEST_F(PumpTest, CoveredWindowNeverTakesTheClick) {
    window("low", 0, 0, 10);
    window("high", 50, 0, 10);  // equal z, added later: on top
    takeLog();
    // The point 60, 10 lies in both windows and is 10, 10 inside the upper one. With no move
    // before it, the press itself brings the enter.
    host.postEvent(MSG_BUTTON_DOWN, 60, 10);
    host.postEvent(MSG_BUTTON_UP, 60, 10);
    frame();
    EXPECT_EQ(takeLog(), (Log{"high enter", "high down 10 10", "high up 10 10", "high click 10 10"}));
}

TEST_F(PumpTest, PressOnEmptySpaceReachesNoWidgetUntilReleased) {
    window("A", 0, 0);
    takeLog();
    // A press on nothing still holds the pointer: the move and the release over A are swallowed,
    // without even an enter. The next move after the release finds A as usual.
    host.postEvent(MSG_BUTTON_DOWN, 300, 300);
    host.postEvent(MSG_POINTER_MOVE, 10, 10);
    host.postEvent(MSG_BUTTON_UP, 10, 10);
    frame();
    EXPECT_TRUE(takeLog().empty());
    host.postEvent(MSG_POINTER_MOVE, 11, 10);
    frame();
    EXPECT_EQ(takeLog(), (Log{"A enter", "A move 11 10"}));
}

TEST_F(PumpTest, CaptureFollowsTheWidgetOutsideItsRectangle) {
    window("A", 0, 0);
    window("B", 200, 0);
    takeLog();
    host.postEvent(MSG_BUTTON_DOWN, 10, 10);
    // 250 is over B, but A holds the capture and gets it relative to its own corner. Once
    // released, 251 becomes 51 inside B.
    host.postEvent(MSG_POINTER_MOVE, 250, 10);
    host.postEvent(MSG_BUTTON_UP, 250, 10);
    host.postEvent(MSG_POINTER_MOVE, 251, 10);
    frame();
    // Relative to A all along; released outside: no click; then B.
    EXPECT_EQ(takeLog(),
              (Log{"A enter", "A down 10 10", "A move 250 10", "A up 250 10", "A leave", "B enter", "B move 51 10"}));
}

TEST_F(PumpTest, WheelRemainderKeepsItsSign) {
    struct Case {
        std::vector<int> deltas;
        std::vector<const char *> commands;
    };
    const char *up = "W command 208 0", *down = "W command 209 0";
    const Case cases[] = {
        {{120, -120, -120, 120}, {up, down, down, up}},
        {{-150, 30}, {down}},
        {{60, 60, 60}, {up}},
        {{240}, {up, up}},
        {{-60, 59}, {}},
    };
    for (const Case &c : cases) {
        // A fresh GUI host: the remainder starts at 0.
        guiDestroyRoot();
        guiResetState();
        root = createRoot();
        window("W", 0, 0);
        takeLog();
        for (int d : c.deltas) {
            host.postEvent(MSG_WHEEL, d, 0);
            // A frame after each delta, so the remainder has to survive from one frame to the
            // next.
            frame();
        }
        EXPECT_EQ(takeLog(), Log(c.commands.begin(), c.commands.end())) << c.deltas[0];
    }
}

class PadScreen : public Screen {
public:
    using Screen::Screen;
    std::vector<int> commands;
    int onCommand(i32 code, i32) override {
        commands.push_back(code);
        return 1;
    }
};

TEST_F(PumpTest, PadDirectionRepeatsAfterSixteenThenEveryEight) {
    PadScreen *screen = keep(new PadScreen(nullptr));
    root->addWindowSized(screen, 0, 0, 100, 100, 0);
    // The event carries only a pointer to these words, so they must live until the frame reads
    // them. Being static also lets the resolver below use them without a capture, which it needs
    // to convert to a plain function pointer.
    static u32 pads[5];
    pads[0] = 0x10;  // UP held from before the activation
    // A direction already down when the screen becomes active sends nothing, however long it is
    // held. It has to be let go first, as the next frame does.
    for (int f = 0; f < 3; ++f) {
        postPadWords(pads, 5);
        frame();
    }
    EXPECT_TRUE(screen->commands.empty());
    pads[0] = 0;
    postPadWords(pads, 5);
    frame();
    std::vector<int> sentAt;
    // The first frame of a press sends at once, the next command follows 16 frames later and then
    // one comes every 8.
    for (int f = 0; f <= 40; ++f) {
        pads[0] = 0x10;
        size_t before = screen->commands.size();
        postPadWords(pads, 5);
        frame();
        if (screen->commands.size() > before) sentAt.push_back(f);
    }
    EXPECT_EQ(sentAt, (std::vector<int>{0, 16, 24, 32, 40}));
    for (int code : screen->commands) EXPECT_EQ(code, CMD_NAV_UP);
    // Two buttons are no command; letting one go sends the other at once.
    screen->commands.clear();
    // 0x30 is 0x10 and 0x20 together. Dropping to 0x10 sends the command in that same frame,
    // without the wait of 16.
    pads[0] = 0x30;
    postPadWords(pads, 5);
    frame();
    EXPECT_TRUE(screen->commands.empty());
    pads[0] = 0x10;
    postPadWords(pads, 5);
    frame();
    EXPECT_EQ(screen->commands, (std::vector<int>{CMD_NAV_UP}));
    // Button III alone and I held do not repeat.
    screen->commands.clear();
    pads[0] = 0x100;
    postPadWords(pads, 5);
    frame();
    pads[0] = 0x01;
    // 20 frames go past the 16 after which a direction would repeat, so a single OK proves that
    // this button does not.
    for (int f = 0; f < 20; ++f) {
        postPadWords(pads, 5);
        frame();
    }
    EXPECT_EQ(screen->commands, (std::vector<int>{CMD_NAV_OK}));
    // Pad words from outside the core are never read.
    screen->commands.clear();
    pads[0] = 0;
    postPadWords(pads, 5);
    frame();
    // The first event has an address that must not be read, the second a good address with a count
    // other than 5. Both have to be dropped.
    host.postEvent(MSG_PAD_BUTTONS, 0x1000, 5);
    host.postEvent(MSG_PAD_BUTTONS, reinterpret_cast<intptr_t>(pads), 6);
    frame();
    EXPECT_TRUE(screen->commands.empty());
    // An input layer that names its words by a tag installs its resolver.
    guiSetPadWordsResolver([](intptr_t a, intptr_t b) -> const u32 * { return a == 77 && b == 5 ? pads : nullptr; });
    pads[0] = 0x40;
    host.postEvent(MSG_PAD_BUTTONS, 77, 5);
    host.postEvent(MSG_PAD_BUTTONS, 78, 5);
    frame();
    // Taken out again so that later tests do not run with this resolver.
    guiSetPadWordsResolver(nullptr);
    EXPECT_EQ(screen->commands, (std::vector<int>{CMD_NAV_DOWN}));
}

TEST_F(PumpTest, TimerOfPeriodThreeFiresEveryThirdFrame) {
    LogWidget *w = window("T", 0, 0);
    takeLog();
    i32 index = -1;
    ASSERT_EQ(guiAddTimer(&index, w, 3), 1);
    EXPECT_EQ(index, 0);
    std::vector<int> fired;
    for (int f = 1; f <= 9; ++f) {
        frame();
        // takeLog also empties the log, so each frame is judged on its own and 3, 6 and 9 are
        // single firings.
        if (!takeLog().empty()) fired.push_back(f);
    }
    EXPECT_EQ(fired, (std::vector<int>{3, 6, 9}));
    // Seven more timers bring the total to eight, after which guiAddTimer answers 0.
    for (int i = 1; i < 8; ++i) ASSERT_EQ(guiAddTimer(&index, w, 1), 1);
    EXPECT_EQ(guiAddTimer(&index, w, 1), 0);
    EXPECT_EQ(guiAddTimer(nullptr, w, 1), 0);
    guiRemoveTimer(99);  // ignored
}

TEST_F(PumpTest, DestroyedWidgetIsForgottenEverywhere) {
    LogWidget *a = window("A", 0, 0);
    i32 index = 0;
    guiAddTimer(&index, a, 1);
    // There is no release, so the capture is still on A when it is deleted, along with its hover,
    // its timer and its activation.
    host.postEvent(MSG_BUTTON_DOWN, 10, 10);  // hover, capture and active window
    frame();
    Widget *active = nullptr;
    root->getActiveWindow(&active);
    EXPECT_EQ(active, a);
    // The fixture deletes what is in owned, so without this line TearDown would delete A a second
    // time.
    owned.erase(std::find(owned.begin(), owned.end(), a));
    delete a;
    // Cleared after the delete, so any entry that follows could come only from the dead widget.
    // The events below try the hover, the capture and the key path, and the frame itself tries the
    // timer.
    takeLog();
    host.postEvent(MSG_POINTER_MOVE, 20, 20);
    host.postEvent(MSG_BUTTON_UP, 20, 20);
    host.postEvent(MSG_KEY_DOWN, 19, 0);
    frame();
    EXPECT_TRUE(takeLog().empty());
    EXPECT_EQ(root->activeWindow, nullptr);
    // The capture went with it: a new window takes the pointer at once.
    window("B", 0, 0);
    takeLog();
    host.postEvent(MSG_POINTER_MOVE, 5, 5);
    frame();
    EXPECT_EQ(takeLog(), (Log{"B enter", "B move 5 5"}));
}

TEST_F(PumpTest, PointerWarpComesBackAsAMove) {
    window("A", 300, 200);
    takeLog();
    guiSetPointer(310, 220);
    // The warp reaches widgets through the frame like a move by hand: 310 - 300 and 220 - 200
    // inside A. guiGetPointer keeps to desktop coordinates.
    frame();
    EXPECT_EQ(takeLog(), (Log{"A enter", "A move 10 20"}));
    i32 x = 0, y = 0;
    guiGetPointer(&x, &y);
    EXPECT_EQ(x, 310);
    EXPECT_EQ(y, 220);
}

TEST_F(PumpTest, KeysAndCommandsGoToTheActiveWindowOnly) {
    window("low", 0, 0, 0);
    // Both windows cover the same area, and z 5 makes this one active. The log shows CMD_PAUSE by
    // its number, 316.
    LogWidget *top = window("top", 0, 0, 5);
    takeLog();
    host.postEvent(MSG_KEY_DOWN, 27, 0);
    host.postEvent(MSG_COMMAND, CMD_PAUSE, 1);
    host.postEvent(MSG_POINTER_ENTER, 0, 0);  // the host's own enter is dropped
    frame();
    EXPECT_EQ(takeLog(), (Log{"top key 27", "top command 316 1"}));
    top->hide();
    // With top hidden, activation passes to low, and the next key goes there.
    root->updateActiveWindow();
    takeLog();
    host.postEvent(MSG_KEY_DOWN, 26, 0);
    frame();
    EXPECT_EQ(takeLog(), (Log{"low key 26"}));
}

}  // namespace
