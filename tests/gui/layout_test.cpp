// Containers, the desktop and the screen: hit order, z limits, client
// rectangles, activation, fades and moves.
#include "gui_fixture.h"
#include "gui/widgets/panel.h"
#include "gui/widgets/screen.h"

using namespace guitest;
using Log = std::vector<std::string>;

namespace {

class LayoutTest : public GuiFixture {};

// Logs where and how strongly it was drawn in the shared event log, so a single comparison checks
// order, position and alpha.
class DrawProbe : public Widget {
public:
    DrawProbe(const char *name) : Widget(nullptr), name(name) {}
    const char *name;
    int draw(i32 x, i32 y, i32 alpha) override {
        eventLog().push_back(std::string(name) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                             std::to_string(alpha));
        return 1;
    }
};

TEST_F(LayoutTest, ContainerDrawsAscendingAndHitsFrontToBack) {
    Container c(nullptr);
    c.insetLeft = 3, c.insetTop = 22, c.insetRight = 3, c.insetBottom = 3;
    c.setSize(200, 100);
    EXPECT_EQ(c.clientLeft, 3);
    EXPECT_EQ(c.clientTop, 22);
    // The right and bottom edges count from the container's own corner: 200 - 3 = 197 and 100 - 3
    // = 97. The client size is what lies between the edges, 194 x 75.
    EXPECT_EQ(c.clientRight, 197);
    EXPECT_EQ(c.clientBottom, 97);
    EXPECT_EQ(c.clientWidth, 194);
    EXPECT_EQ(c.clientHeight, 75);
    c.opacity = 128;
    DrawProbe first("first"), second("second"), high("high"), after("after"), thin("thin");
    high.setZ(128);
    after.setZ(200);
    addChildAt(&c, &first, 0, 0, 50, 50);
    addChildAt(&c, &second, 10, 10, 50, 50);
    addChildAt(&c, &thin, 0, 0, 0, 10);
    addChildAt(&c, &high, 0, 0, 10, 10);
    addChildAt(&c, &after, 0, 0, 10, 10);
    // Children get the container's position plus the client corner plus their own: 100 + 3 and 100
    // + 22 for the first. An alpha of 256 at opacity 128 reaches them as 128.
    c.draw(100, 100, 256);
    // Equal z in insertion order; width 0 skipped; nothing from z 128 on.
    EXPECT_EQ(takeLog(), (Log{"first 103,122 128", "second 113,132 128"}));
    Widget *hit = nullptr;
    // This is 12, 12 in client coordinates, where first and second overlap. The other children end
    // at 10 or have no width, so they cannot take the hit.
    EXPECT_EQ(c.hitTest(&hit, 3 + 12, 22 + 12), 1);
    EXPECT_EQ(hit, &second) << "the one drawn on top takes the hit";
    // A disabled child is passed over, and the search goes on to the one behind it.
    second.disable();
    c.hitTest(&hit, 3 + 12, 22 + 12);
    EXPECT_EQ(hit, &first);
    c.hitTest(&hit, 1, 1);  // inside, outside the client rectangle
    EXPECT_EQ(hit, &c);
    EXPECT_EQ(c.hitTest(&hit, -5, -5), 0);
    // A modal container claims points outside its own rectangle too, where it answered 0 a line
    // earlier.
    c.modal = 1;
    EXPECT_EQ(c.hitTest(&hit, -5, -5), 1);
    EXPECT_EQ(hit, &c);
}

TEST_F(LayoutTest, ControlSizeLimitsLetTheMaximumWin) {
    struct Case {
        i32 minW, maxW, w, expected;
    };
    // In the first case the minimum would lift 10 to 20, and the maximum then brings it down to
    // 15. A limit of 0 means no limit, as the last three cases show.
    const Case cases[] = {{20, 15, 10, 15}, {20, 0, 10, 20}, {0, 15, 30, 15}, {0, 0, 7, 7}};
    for (const Case &c : cases) {
        Control ctl(nullptr);
        ctl.minWidth = c.minW, ctl.maxWidth = c.maxW;
        ctl.setSize(c.w, 5);
        EXPECT_EQ(ctl.width, c.expected);
    }
}

class ActivationProbe : public LogWidget {
public:
    using LogWidget::LogWidget;
    // Nonzero lets the desktop go on to the next window, 0 stops the round.
    int tickAnswer = 1;
    int tick() override {
        note("tick");
        return tickAnswer;
    }
};

TEST_F(LayoutTest, DesktopActivatesTheTopmostLiveWindow) {
    Desktop *root = createRoot();
    ActivationProbe *a = keep(new ActivationProbe(nullptr, "a"));
    ActivationProbe *b = keep(new ActivationProbe(nullptr, "b"));
    ActivationProbe *c = keep(new ActivationProbe(nullptr, "c"));
    root->addWindowSized(a, 0, 0, 100, 100, 0);
    root->addWindowSized(b, 0, 0, 100, 100, 10);
    // Same z as b but added later, so c lies on top and becomes the active window.
    root->addWindowSized(c, 0, 0, 100, 100, 10);
    Log log = takeLog();
    // Message 300 tells a window about its activation: 1 when it gains it, 0 when it loses it. The
    // old window is told before the new one.
    EXPECT_EQ(log.back(), "c message 300 1");
    Widget *hit = nullptr;
    root->hitTest(&hit, 5, 5);
    EXPECT_EQ(hit, c);
    // Hiding the active window hands activation down.
    c->hide();
    root->updateActiveWindow();
    EXPECT_EQ(takeLog(), (Log{"c message 300 0", "b message 300 1"}));
    // A hidden window added changes nothing.
    ActivationProbe *d = keep(new ActivationProbe(nullptr, "d"));
    d->hide();
    // At z 99 this window would be the topmost one if it were visible, so an empty log shows that
    // hidden windows are left out.
    root->addWindowSized(d, 0, 0, 10, 10, 99);
    EXPECT_TRUE(takeLog().empty());
    // A window at z 128 is active and hit but never drawn.
    ActivationProbe *e = keep(new ActivationProbe(nullptr, "e"));
    root->addWindowSized(e, 0, 0, 10, 10, 128);
    EXPECT_EQ(root->activeWindow, e);
    root->hitTest(&hit, 5, 5);
    EXPECT_EQ(hit, e);
    // The ticks stop at the first window that answers 0.
    takeLog();
    b->tickAnswer = 0;
    // Windows tick from the lowest z upwards. a answers 1, b answers 0, and that 0 is also the
    // result of the whole call.
    EXPECT_EQ(root->tickAnimations(), 0);
    EXPECT_EQ(takeLog(), (Log{"a tick", "b tick"}));
    e->hide();
    a->hide();
    b->hide();
    root->updateActiveWindow();
    EXPECT_EQ(root->activeWindow, nullptr);
}

TEST_F(LayoutTest, ModalWindowBelowStillTakesHitsOutsideTheUpperOne) {
    Desktop *root = createRoot();
    PlainDialog *dialog = keep(new PlainDialog(nullptr));
    LogWidget *upper = keep(new LogWidget(nullptr, "upper"));
    root->addWindowSized(dialog, 100, 100, 50, 50, 0);
    root->addWindowSized(upper, 0, 0, 20, 20, 5);
    Widget *hit = nullptr;
    root->hitTest(&hit, 5, 5);
    EXPECT_EQ(hit, upper);
    // The point lies outside both windows. The dialog takes it although upper has the higher z,
    // while inside upper's own rectangle upper still wins.
    root->hitTest(&hit, 400, 400);
    EXPECT_EQ(hit, dialog);
}

class TickScreen : public Screen {
public:
    using Screen::Screen;
    int fadeDone = 0, moveDone = 0;
    int onFadeFinished() override { return ++fadeDone; }
    int onMoveFinished() override { return ++moveDone; }
};

TEST_F(LayoutTest, FadesStepAndReverse) {
    TickScreen s(nullptr);
    s.opacity = 0;
    s.fadeTo(200, 0, 8);
    // Steps are in sixteenths of an opacity unit: 200 * 16 / 8 = 400. Eight of them make 3200,
    // which is 200 again.
    EXPECT_EQ(s.fade.step, 400);
    for (int i = 0; i < 8; ++i) s.tick();
    EXPECT_EQ(s.opacity, 200);
    EXPECT_EQ(s.fadeDone, 0);
    s.tick();
    EXPECT_EQ(s.fadeDone, 1) << "the notice comes one frame after the last step";

    s.opacity = 0;
    s.fadeIn(10);
    for (int i = 0; i < 4; ++i) s.tick();
    // A fade turned round after 4 of its 10 frames is back at 0 after 4 more, so the way back
    // takes as long as the way already gone and not the full 10 frames.
    s.fadeTo(0, 0, 10);
    for (int i = 0; i < 4; ++i) s.tick();
    EXPECT_EQ(s.opacity, 0);
    // Lets the notice of the reversed fade go out before the counter is set to 0 for the next
    // part.
    s.tick();

    s.fadeDone = 0;
    // A fade of one frame sets the opacity at once, and no finish notice follows on later ticks.
    s.fadeTo(77, 0, 1);
    EXPECT_EQ(s.opacity, 77);
    s.tick();
    s.tick();
    EXPECT_EQ(s.fadeDone, 0);
}

TEST_F(LayoutTest, MovesStepAndFinishOnTheNextTick) {
    TickScreen s(nullptr);
    s.moveTo(10, 10);
    // The screen is already there, so there is nothing to step through. The notice still waits for
    // the next tick and is not sent from inside the call.
    s.animateMove(10, 10, 5);
    EXPECT_EQ(s.moveDone, 0);
    s.tick();
    EXPECT_EQ(s.moveDone, 1);
    // Four steps of 20 across and 10 down, from 10, 10 to 90, 50. The fifth tick brings the
    // notice.
    s.animateMove(90, 50, 4);
    for (int i = 0; i < 4; ++i) s.tick();
    EXPECT_EQ(s.x, 90);
    EXPECT_EQ(s.y, 50);
    s.tick();
    EXPECT_EQ(s.moveDone, 2);
}

TEST_F(LayoutTest, GlowPulsesBetweenItsLimits) {
    Screen s(nullptr);
    s.noChildHits = 1;
    s.onPointerEnter();
    // The search starts with the limits swapped, so the first tick replaces both. glowLevel also
    // counts in sixteenths, and 4096 >> 4 is the upper limit of 256.
    i32 low = 4096, high = 0;
    for (int i = 0; i < 100; ++i) {
        s.tick();
        low = std::min(low, s.glowLevel >> 4);
        high = std::max(high, s.glowLevel >> 4);
    }
    EXPECT_EQ(low, 176);
    EXPECT_EQ(high, 256);
}

TEST_F(LayoutTest, TabStripWidthAndTabSelection) {
    TestFont font(10, 12, 10);
    FontParent page(&font);
    Panel p(&page);
    p.setTabPlacement(TABS_TOP | TABS_FLUSH_RIGHT);
    p.setSize(300, 200);
    // Texts of 4, 5 and 6 characters: widths 40, 50 and 60.
    ASSERT_EQ(p.addTab("abcd", 0), 1);
    ASSERT_EQ(p.addTab("abcde", 1), 1);
    ASSERT_EQ(p.addTab("abcdef", 2), 1);
    // A fixed 20, the text widths 40 + 50 + 60, and 5 more for each of the three tabs make 185.
    // The height is 12 + 3 + 3 = 18, rounded down to an even number.
    EXPECT_EQ(p.stripWidth, 20 + 150 + 5 * 3);
    EXPECT_EQ(p.stripHeight, (12 + 3 + 3) & ~1);
    EXPECT_EQ(p.insetTop, p.stripHeight);
    EXPECT_EQ(p.clientTop, p.stripHeight);
    // Five more tabs fill the panel to kPanelTabs. After that addTab answers 0, and index 8 is the
    // first one that setTabText refuses.
    for (int i = 0; i < 5; ++i) p.addTab("x", i);
    EXPECT_EQ(p.tabCount, kPanelTabs);
    EXPECT_EQ(p.addTab("ninth", 9), 0);
    EXPECT_EQ(p.setTabText(8, "x"), 0);
    // Press on tab 1, release over tab 2: nothing; press and release on 2: selected.
    i32 y = p.stripTop + 2, x1 = p.stripLeft + 60, x2 = p.stripLeft + 120;
    takeLog();
    p.onPointerMove(x1, y);
    EXPECT_EQ(p.hoveredTab, 1);
    p.onButtonDown(x1, y);
    p.onPointerMove(x2, y);
    p.onButtonUp(x2, y);
    EXPECT_EQ(p.selectedTab, -1);
    p.onPointerMove(x2, y);
    p.onButtonDown(x2, y);
    p.onButtonUp(x2, y);
    EXPECT_EQ(p.selectedTab, 2);
    // One command to the parent for the whole sequence, with the tab's index as its value. The
    // press that was released over another tab sent nothing.
    EXPECT_EQ(takeLog(), (Log{"parent command 110 2"}));
    p.onPointerMove(x2, y);
    EXPECT_EQ(p.hoveredTab, -1) << "the selected tab is never the hovered one";
}

}  // namespace
