// The leaf controls: lists and pop-ups, buttons bound to settings, option
// groups, sliders, scroll bars, fitted images, fading labels, choice tabs.
#include <algorithm>
#include <cstring>

#include "config/config_store.h"
#include "gui_fixture.h"
#include "render/surface.h"
#include "gui/text_copy.h"
#include "gui/widgets/button.h"
#include "gui/widgets/group_box.h"
#include "gui/widgets/image_view.h"
#include "gui/widgets/menu_list.h"
#include "gui/widgets/popup_menu.h"
#include "gui/widgets/slider.h"

using namespace guitest;
using Log = std::vector<std::string>;

namespace {

// Rows of a plain menu come out 18 pixels high with this font, below a border of 2 pixels. The
// expected coordinates in the list tests are built from these two numbers, so another font here
// would shift them all.
class ControlsTest : public GuiFixture {
protected:
    // Declared before page, which is built from its address: members are destroyed in reverse
    // order, so the font outlives the page.
    TestFont font{10, 16, 8};
    FontParent page{&font};

    // Runs the pump so that warps and posted refreshes arrive.
    void pump() { guiFrame(); }
};

// Navigation is observed through the pointer, which the list puts on the middle of the row it
// picks.
TEST_F(ControlsTest, MenuNavigationSkipsSeparatorsAndWarpsThePointer) {
    Desktop *root = createRoot();
    FontParent *owner = keep(new FontParent(&font));
    root->addWindowSized(owner, 0, 0, 640, 480, 0);
    MenuList *list = keep(new MenuList(owner, 0));
    list->addItem("A", 1, 0);
    list->addItem("--", 0, 0);
    list->addItem("B", 2, 0);
    list->layout(nullptr, nullptr);
    list->moveTo(100, 50);
    list->parent = owner;
    // With no item under the pointer, up starts below the last row.
    EXPECT_EQ(list->onCommand(CMD_NAV_UP, 0), 1);
    i32 x = 0, y = 0;
    guiGetPointer(&x, &y);
    // List top 50, border 2, two rows of 18 and half a row of 9 make 97, the middle of "B" at
    // index 2.
    EXPECT_EQ(y, 50 + 2 + 2 * 18 + 9);
    list->pointerItem = 0;
    EXPECT_EQ(list->onCommand(CMD_NAV_DOWN, 0), 1);
    guiGetPointer(&x, &y);
    EXPECT_EQ(y, 50 + 2 + 2 * 18 + 9) << "the separator is skipped";
    list->pointerItem = 2;
    // The return value tells the outcomes apart: 1 for a step made, 2 when there is no item
    // further on, which holds for an empty list as well.
    EXPECT_EQ(list->onCommand(CMD_NAV_DOWN, 0), 2);
    MenuList empty(owner, 0);
    EXPECT_EQ(empty.onCommand(CMD_NAV_DOWN, 0), 2);
}

TEST_F(ControlsTest, ScrolledListNavigatesTheRowsItShows) {
    Desktop *root = createRoot();
    FontParent *owner = keep(new FontParent(&font));
    root->addWindowSized(owner, 0, 0, 640, 480, 0);
    MenuList *list = keep(new MenuList(owner, 0));
    for (int i = 0; i < 10; ++i) list->addItem("item", i, 0);
    list->layout(nullptr, nullptr);
    i32 plainWidth = list->width;
    // Four of ten rows shown leave topRow the range 0 to 6. The scroll bar takes 15 pixels that
    // are added to the width, and the height becomes 4 * 18 + 4 = 76.
    ASSERT_EQ(list->setVisibleRows(4), 1);
    EXPECT_EQ(list->width, plainWidth + 15);
    EXPECT_EQ(list->height, 4 * 18 + 4);
    ASSERT_NE(list->scrollBar, nullptr);
    EXPECT_EQ(list->scrollBar->x, list->width - 15);
    EXPECT_EQ(list->scrollBar->width, 15);
    list->moveTo(0, 0);
    // Down from the last shown row scrolls by one and lands on the new last row.
    list->pointerItem = 3;
    EXPECT_EQ(list->onCommand(CMD_NAV_DOWN, 0), 1);
    EXPECT_EQ(list->topRow, 1);
    i32 x = 0, y = 0;
    guiGetPointer(&x, &y);
    EXPECT_EQ(y, 2 + 3 * 18 + 9) << "warps onto the row as drawn";
    // topRow is 1 here, so item 1 is the first row shown and going up to item 0 has to scroll
    // back.
    list->pointerItem = 1;
    EXPECT_EQ(list->onCommand(CMD_NAV_UP, 0), 1);
    EXPECT_EQ(list->topRow, 0);
    // Wheel commands go to the scroll bar.
    EXPECT_EQ(list->onCommand(CMD_WHEEL_DOWN, 0), 1);
    EXPECT_EQ(list->topRow, 1);
    // Down, item after item, scrolls on to the last item on the last row shown, and no further.
    for (i32 item = 1; item < 10; ++item) {
        // topRow is 1 when the loop starts, so items 1 to 4 are already in view; items 5 to 9 have
        // to pull it along until it reaches 10 - 4 = 6.
        list->pointerItem = item - 1;
        EXPECT_EQ(list->onCommand(CMD_NAV_DOWN, 0), 1) << item;
        guiGetPointer(&x, &y);
        EXPECT_EQ(y, 2 + (item - list->topRow) * 18 + 9) << item;
        EXPECT_LT(item - list->topRow, 4) << item;
    }
    EXPECT_EQ(list->topRow, 6);
    list->pointerItem = 9;
    EXPECT_EQ(list->onCommand(CMD_NAV_DOWN, 0), 2);
    EXPECT_EQ(list->topRow, 6);
    // Home and End scroll their item into the rows and put the pointer on its row.
    struct Key {
        i32 code, top, row;
    } keys[] = {{KEY_HOME, 0, 0}, {KEY_END, 6, 3}, {KEY_HOME, 0, 0}};
    // KEY_END shows items 6 to 9, so item 9 is on row 3 and the pointer lands at 2 + 3 * 18 + 9 =
    // 65.
    for (const Key &k : keys) {
        EXPECT_EQ(list->onKeyDown(k.code), 1);
        EXPECT_EQ(list->topRow, k.top) << k.code;
        guiGetPointer(&x, &y);
        EXPECT_EQ(y, 2 + k.row * 18 + 9) << k.code;
    }
}

// The flags 0x0100 and 0x0200 put items into two radio groups and 0 makes a plain item. A radio
// item reports command 100 and a plain one 101, both followed by the value given to addItem.
TEST_F(ControlsTest, RadioItemsCheckTheirGroupOnly) {
    MenuList list(&page, 1);
    list.addItem("a", 10, 0x0100);
    list.addItem("b", 11, 0x0100);
    list.addItem("c", 12, 0x0200);
    list.addItem("plain", 13, 0);
    list.layout(nullptr, nullptr);
    list.items[2].flags |= ITEM_CHECKED;
    list.items[0].flags |= ITEM_CHECKED;
    takeLog();
    // The pointer has to come first: onClick gets 0, 0 and acts on the item hovered before it. The
    // y lies three pixels into the second row.
    list.onPointerMoveInside(20, list.margins[1] + 18 + 3);  // row 1
    ASSERT_EQ(list.hoveredItem, 1);
    list.onClick(0, 0);
    EXPECT_FALSE(list.items[0].flags & ITEM_CHECKED);
    EXPECT_TRUE(list.items[1].flags & ITEM_CHECKED);
    EXPECT_TRUE(list.items[2].flags & ITEM_CHECKED) << "another group";
    Log log = takeLog();
    EXPECT_EQ(log.back(), "parent command 100 11");
    // A disabled radio item reports nothing; a disabled plain item still does.
    list.disableItem(1);
    list.onClick(0, 0);
    EXPECT_TRUE(takeLog().empty());
    list.onPointerMoveInside(20, list.margins[1] + 3 * 18 + 3);
    list.disableItem(3);
    takeLog();
    list.onClick(0, 0);
    EXPECT_EQ(takeLog(), (Log{"parent command 101 13"}));
    // Frozen: the pointer moves only pointerItem, clicks do nothing.
    list.hoverFrozen = 1;
    list.onPointerMoveInside(20, list.margins[1] + 3);
    EXPECT_EQ(list.pointerItem, 0);
    // hoveredItem still holds 3 from before the freeze while pointerItem has moved to 0, and the
    // click returns 0 for not handled.
    EXPECT_EQ(list.hoveredItem, 3);
    EXPECT_EQ(list.onClick(0, 0), 0);
}

TEST_F(ControlsTest, ItemFadesArriveOneFrameApart) {
    MenuList list(&page, 0);
    LogWidget owner(nullptr, "owner");
    list.owner = &owner;
    for (const char *t : {"a", "b", "c"}) list.addItem(t, 0, 0);
    // A fade of 8 draws that starts one draw later per item: item 0 is full at draw 8, item 2 at 8
    // + 2 = 10, and message 412 reaches the owner at draw 11, one after the last item.
    list.fadeItemsIn(8);
    int full0 = 0, full2 = 0;
    for (int d = 1; d <= 12; ++d) {
        list.draw(0, 0, 0);
        // Zero stands for not yet full, so the first draw that reaches 256 is the one recorded.
        if (!full0 && list.items[0].alpha == 256) full0 = d;
        if (!full2 && list.items[2].alpha == 256) full2 = d;
        if (d == 10) {
            EXPECT_TRUE(takeLog().empty());
        }
        if (d == 11) {
            EXPECT_EQ(takeLog(), (Log{"owner message 412 0"}));
        }
    }
    EXPECT_EQ(full0, 8);
    EXPECT_EQ(full2, 10);
    MenuList none(&page, 0);
    none.owner = &owner;
    none.fadeItemsIn(4);
    for (int d = 0; d < 20; ++d) none.draw(0, 0, 0);
    EXPECT_TRUE(takeLog().empty()) << "an empty list never finishes its fade";
}

TEST_F(ControlsTest, ItemTextsAreCutAndFollowTheirIds) {
    MenuList list(&page, 0);
    std::string longText(120, 'x');
    list.addItem(longText.c_str(), 0, 0);
    // The text is cut, not refused: 95 of the 120 characters remain.
    EXPECT_EQ(std::strlen(list.items[0].text), 95u);
    guiSetTextLookup([](i32 id) -> const char * { return id == 7 ? "seven" : "other"; });
    list.addItemById(7, 1, 0);
    // This text does not last: the item was added by its id, so the language change looks up id 7
    // again and brings back "seven".
    list.setItemText(1, "changed");
    list.onLanguageChanged(1);
    EXPECT_STREQ(list.items[1].text, "seven");
    // The lookup is put back so that it does not reach into the tests that run after this one.
    guiSetTextLookup(nullptr);
    char buffer[4];
    // The size counts the terminator, so four bytes hold "sev". An unknown value returns 0 and
    // still leaves an empty string in the buffer.
    EXPECT_EQ(list.getItemTextByValue(buffer, sizeof buffer, 1), 1);
    EXPECT_STREQ(buffer, "sev");
    EXPECT_EQ(list.getItemTextByValue(buffer, sizeof buffer, 99), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(list.getItemValue(5), -1);
}

TEST_F(ControlsTest, CutsNeverSplitAShiftJisCharacter) {
    struct Case {
        const char *text;
        u32 size;
        const char *expected;
    };
    // The size includes the terminator. With size 3 there is room for two bytes: "a" and a lead
    // byte would fit, but the pair would be split, so just "a" is kept. With size 4 the whole pair
    // fits behind the "a", while of two pairs the second is dropped entirely.
    const Case cases[] = {
        {"abc", 3, "ab"},
        {"a\x82\xa0z", 3, "a"},
        {"a\x82\xa0z", 4, "a\x82\xa0"},
        {"\x82\xa0\x82\xa1", 4, "\x82\xa0"},
        {"x\x82", 8, "x\x82"},  // a lead byte at the end stays a single byte
        {nullptr, 4, ""},
    };
    for (const Case &c : cases) {
        char out[16];
        // Filled with a visible character first, so a missing terminator shows up in the
        // comparison.
        std::memset(out, '#', sizeof out);
        copyTextCut(out, c.size, c.text);
        EXPECT_STREQ(out, c.expected) << (c.text ? c.text : "null");
    }
}

// A pop-up with three pages that hold the same items: codes 5 and 6 lead to sub and third, 42 is a
// leaf. open takes 0 for the root page and otherwise the page's number in the order of the addPage
// calls, counted from 1, so 2 is sub and 3 is third.
class PopupTest : public ControlsTest {
protected:
    Desktop *root = nullptr;
    LogWidget *owner = nullptr;
    PopupMenu *menu = nullptr;
    MenuList *rootPage = nullptr, *sub = nullptr, *third = nullptr;

    void SetUp() override {
        ControlsTest::SetUp();
        root = createRoot();
        owner = keep(new FontParent(&font));
        menu = keep(new PopupMenu(owner));
        menu->disable();
        menu->hide();
        menu->setSize(640, 480);
        root->addWindow(menu, 0, 0, kPopupZ);
        rootPage = makePage(200, 100);
        sub = makePage(100, 100);
        third = makePage(80, 40);
        menu->addPage(rootPage, -1);
        menu->setRootPage(rootPage);
        menu->addPage(sub, 5);
        menu->addPage(third, 6);
        // Drops what the setup itself logged, so the tests compare against their own notices.
        takeLog();
    }
    MenuList *makePage(i32 w, i32 h) {
        MenuList *p = keep(new MenuList(owner, 1));
        p->addItem("one", 5, 0x10000);
        p->addItem("two", 6, 0x10000);
        p->addItem("leaf", 42, 0);
        p->layout(nullptr, nullptr);
        // Set after layout, replacing the size it worked out, so the placement sums in the tests
        // do not depend on the font.
        p->width = w;
        p->height = h;
        return p;
    }
};

TEST_F(PopupTest, PagesStayOnTheDisplay) {
    ASSERT_EQ(menu->open(0, 500, 10, 40, 20, 1), 1);
    EXPECT_EQ(menu->stack[1].x, 300) << "500 + 200 + 8 > 640: to the left of the anchor";
    // The page hangs from the lower edge of the anchor: 10 + 20 = 30.
    EXPECT_EQ(menu->stack[1].y, 30);
    ASSERT_EQ(menu->open(2, 0, 10, 50, 16, 0), 1);
    EXPECT_EQ(menu->stack[2].y, 8);
    EXPECT_EQ(menu->depth, 2);
    EXPECT_EQ(menu->open(9, 0, 0, 1, 1, 0), 0) << "no such page";
    // The refused open must leave the two open pages on the stack.
    EXPECT_EQ(menu->depth, 2);
    menu->close(0);
    menu->setRootPage(nullptr);
    EXPECT_EQ(menu->open(0, 0, 0, 1, 1, 1), 0);
    EXPECT_EQ(menu->state, SCREEN_CLOSED) << "a failed open leaves the menu as it was";
}

TEST_F(PopupTest, LevelsAndBackNavigation) {
    menu->open(0, 0, 0, 10, 10, 1);
    menu->open(2, 0, 0, 10, 10, 0);
    menu->open(3, 0, 0, 10, 10, 0);
    std::vector<i32> levels;
    class Recorder {};
    menu->draw(0, 0, 256);
    // A page loses 40 of its opacity for each level that lies above it: 256 on top, then 216, then
    // 176.
    levels = {rootPage->opacity, sub->opacity, third->opacity};
    EXPECT_EQ(levels, (std::vector<i32>{176, 216, 256}));
    // A click outside every page pops one page.
    menu->onClick(600, 470);
    EXPECT_EQ(menu->depth, 2);
    EXPECT_EQ(takeLog(), (Log{"parent command 102 -1"}));
    menu->onCommand(CMD_NAV_BACK, 0);
    menu->onCommand(CMD_NAV_BACK, 0);
    EXPECT_EQ(menu->depth, 0);
    EXPECT_FALSE(menu->isVisible());
    // Both steps back report 102, but message 401 follows the second alone, because that one
    // empties the stack.
    EXPECT_EQ(takeLog(), (Log{"parent command 102 -1", "parent command 102 -1", "parent message 401 0"}));
}

TEST_F(PopupTest, DeepStacksKeepTheirLevelsInRange) {
    menu->open(0, 0, 0, 10, 10, 1);
    int opened = 1;
    while (menu->open(2, 0, 0, 10, 10, 0)) ++opened;
    // The root page plus 22 times sub; the open that would make 24 is refused and ends the loop.
    EXPECT_EQ(opened, 23);
    EXPECT_EQ(menu->depth, 23);
    menu->draw(0, 0, 256);
    // The root lies 22 levels below the top, where 40 per level would give 256 - 880 = -624, so
    // the value has to be held at 0 or above.
    EXPECT_GE(rootPage->opacity, 0);
    // The same sub stands on all the upper levels, and after the draw it holds the opacity of the
    // topmost one.
    EXPECT_EQ(sub->opacity, 256);
}

TEST_F(PopupTest, ChosenLeafGoesToTheOwnerAndCloses) {
    menu->open(0, 0, 0, 10, 10, 1);
    menu->onCommand(CMD_ITEM_CHOSEN, 5);  // opens the page of code 5
    EXPECT_EQ(menu->depth, 2);
    // A page covered by another is frozen, so moving the pointer over it does not change its
    // highlighted item.
    EXPECT_EQ(rootPage->hoverFrozen, 1);
    takeLog();
    menu->onCommand(CMD_ITEM_CHOSEN, 42);
    EXPECT_EQ(menu->depth, 0);
    // The choice arrives before the closing notices, and 102 comes once although two pages were
    // open, unlike going back page by page.
    EXPECT_EQ(takeLog(), (Log{"parent command 101 42", "parent command 102 -1", "parent message 401 0"}));
    EXPECT_EQ(menu->onKeyDown(65), 1) << "every key is kept from the windows below";
}

TEST_F(PopupTest, DestroyedPageLeavesTheStack) {
    menu->open(0, 0, 0, 10, 10, 1);
    menu->open(2, 0, 0, 10, 10, 0);
    // Taken off the owned list before the delete, otherwise the fixture would delete the page a
    // second time.
    owned.erase(std::find(owned.begin(), owned.end(), sub));
    delete sub;
    EXPECT_EQ(menu->depth, 1);
    EXPECT_EQ(menu->pages[2], nullptr);
    // Drawing and hit testing walk the stack again and must not meet the deleted page.
    menu->draw(0, 0, 256);
    Widget *hit = nullptr;
    menu->hitTest(&hit, 5, 5);
}

TEST_F(ControlsTest, RadioAndCheckButtons) {
    Button radio(&page, BUTTON_FLAT, BUTTON_RADIO, 3);
    takeLog();
    radio.onClick(0, 0);
    radio.onClick(0, 0);
    // Two clicks give one notice: a radio button that is already checked stays checked and keeps
    // quiet.
    EXPECT_EQ(takeLog(), (Log{"parent command 106 3"}));
    EXPECT_TRUE(radio.isChecked());

    IntSetting setting(nullptr, 1, 0, 0, 1);
    Button check(&page, BUTTON_CHECK_BOX, BUTTON_CHECK, 9);
    check.bindSetting(&setting);
    EXPECT_FALSE(check.isChecked());
    takeLog();
    check.onClick(0, 0);
    EXPECT_EQ(setting.value, 1);
    EXPECT_TRUE(check.isChecked());
    EXPECT_EQ(takeLog(), (Log{"parent command 107 9"}));
    // Clamped at its maximum: no change, no notice.
    check.flags &= ~WF_CHECKED;
    check.onClick(0, 0);
    EXPECT_TRUE(takeLog().empty());

    IntSetting five(nullptr, 2, 5, 0, 9);
    Button bound(&page, BUTTON_CHECK_BOX, BUTTON_CHECK, 4);
    bound.bindSetting(&five);
    // A value other than 1 counts as checked too, and binding alone sends the 107 notice without a
    // click.
    EXPECT_TRUE(bound.isChecked());
    EXPECT_EQ(takeLog(), (Log{"parent command 107 4"}));

    Button hidden(&page, BUTTON_HIDDEN_3, BUTTON_TOGGLE, 1);
    std::string caption(70, 'c');
    hidden.setCaption(caption.c_str());
    EXPECT_EQ(std::strlen(hidden.getCaption()), 63u);
    hidden.onClick(0, 0);
    EXPECT_TRUE(hidden.isChecked());
}

TEST_F(ControlsTest, DropDownChoiceReachesTheOwnerOnce) {
    Desktop *root = createRoot();
    FontParent *pageWindow = keep(new FontParent(&font));
    root->addWindowSized(pageWindow, 0, 0, 640, 480, 0);
    Button *drop = keep(new Button(pageWindow, BUTTON_DROP_DOWN, BUTTON_TOGGLE, 0));
    MenuList *choices = keep(new MenuList(drop, 1));
    choices->addItem("first", 70, 0);
    choices->layout(nullptr, nullptr);
    drop->setPopupMenu(choices);
    drop->setSize(80, 20);
    drop->onClick(1, 1);
    EXPECT_EQ(drop->highlight, 1);
    ASSERT_TRUE(drop->popup->isVisible());
    takeLog();
    choices->onPointerMoveInside(10, 5);
    // Drops what the hover logged; the hover is needed, since it picks the item the click chooses.
    takeLog();
    choices->onClick(10, 5);
    Log log = takeLog();
    // Counted rather than compared with the whole log, because other notices may come along; the
    // choice itself must not be passed on twice on its way from the list to the page.
    EXPECT_EQ(std::count(log.begin(), log.end(), "parent command 101 70"), 1);
    EXPECT_EQ(drop->highlight, 0) << "cleared by the pop-up's closed notice";
    // The button goes, and so does its pop-up from the desktop.
    owned.erase(std::find(owned.begin(), owned.end(), drop));
    delete drop;
    Widget *active = nullptr;
    root->getActiveWindow(&active);
    // With the button's pop-up gone from the desktop, the page is the active window again.
    EXPECT_EQ(active, pageWindow);
}

TEST_F(ControlsTest, OptionGroupsFollowTheirSetting) {
    IntSetting setting(nullptr, 3, 0, 0, 31);
    OptionGroup radio(&page, OPTION_RADIO);
    Button b0(&radio, BUTTON_CHECK_BOX, BUTTON_RADIO, 100), b1(&radio, BUTTON_CHECK_BOX, BUTTON_RADIO, 101),
        b2(&radio, BUTTON_CHECK_BOX, BUTTON_RADIO, 102);
    for (Button *b : {&b0, &b1, &b2}) radio.addChildAt(b, 0, 0, 10, 10);
    radio.bindSetting(&setting);
    // The setting holds the position of a button in the group, not its code: 2 checks b2, whose
    // code is 102.
    setting.set(2);
    EXPECT_EQ((std::vector<bool>{b0.isChecked(), b1.isChecked(), b2.isChecked()}),
              (std::vector<bool>{false, false, true}));
    // 7 is within the setting's range but there is no eighth button, so none stays checked.
    setting.set(7);
    EXPECT_FALSE(b0.isChecked() || b1.isChecked() || b2.isChecked());
    takeLog();
    b1.onClick(0, 0);
    EXPECT_EQ(setting.value, 1);
    EXPECT_EQ(takeLog(), (Log{"parent command 106 101"})) << "the command still climbs";

    IntSetting mask(nullptr, 4, 0, 0, 255);
    OptionGroup group(&page, OPTION_MASK);
    Button m0(&group, BUTTON_CHECK_BOX, BUTTON_TOGGLE, 0), m1(&group, BUTTON_CHECK_BOX, BUTTON_TOGGLE, 1),
        m2(&group, BUTTON_CHECK_BOX, BUTTON_TOGGLE, 2);
    for (Button *b : {&m0, &m1, &m2}) group.addChild(b);
    group.bindSetting(&mask);
    // Set behind the group's back, so the mask is still 0. The click on m2 then builds the value
    // from the flags of all the buttons: bit 0 and bit 2 give 1 + 4 = 5.
    m0.flags |= WF_CHECKED;
    m2.onClick(0, 0);
    EXPECT_EQ(mask.value, 5);
    Widget *hit = nullptr;
    group.hitTest(&hit, 500, 500);
    EXPECT_EQ(hit, &group);
}

TEST_F(ControlsTest, SliderMarksAndValues) {
    struct Case {
        i32 width;
        i32 trackWidth, pitch, marks;
    };
    // For the two wide sliders the track spans the gaps between the marks plus 2: 40 * 3 + 2 = 122
    // and 30 * 3 + 2 = 92. The two narrow ones have no room for marks, and clicks and drawing must
    // cope with that.
    const Case cases[] = {{140, 122, 3, 41}, {100, 92, 3, 31}, {6, 0, 3, 0}, {8, 2, 3, 0}};
    for (const Case &c : cases) {
        Slider s(&page);
        s.setSize(c.width, 20);
        EXPECT_EQ(s.trackWidth, c.trackWidth) << c.width;
        EXPECT_EQ(s.markPitch, c.pitch) << c.width;
        EXPECT_EQ(s.visibleMarks, c.marks) << c.width;
        s.onClick(c.width - 4, 5);  // a tiny track never divides by zero
        s.draw(0, 0, 256);
    }
    Slider s(&page);
    s.setSize(100, 20);
    // The marks start at x = 3 and lie 3 apart, so this is mark 30 counted from 0, the right end
    // of the track.
    s.onClick(3 + 30 * 3, 5);
    EXPECT_EQ(s.value, 40) << "the last of 31 marks";
    s.onClick(0, 5);
    EXPECT_EQ(s.value, 0);
    // Minimum and maximum are equal, so there is no span to divide by and a click can give nothing
    // but 5.
    s.setRange(5, 5);
    s.setSize(100, 20);
    s.onClick(50, 5);
    EXPECT_EQ(s.value, 5);
    s.draw(0, 0, 256);
}

TEST_F(ControlsTest, ScrollBarThumbAndSteps) {
    LogWidget owner(nullptr, "owner");
    ScrollBar bar(&owner);
    bar.setSize(15, 200);
    takeLog();
    bar.setRange(-1, 10, 0, 100);
    // Pixels per unit in 16.16 fixed point: the track is 200 less two end buttons of 15, and 170 *
    // 65536 / 100 = 111411 after the cut.
    EXPECT_EQ(bar.scale, 111411);
    EXPECT_EQ(bar.thumbLength, 18);
    EXPECT_EQ(takeLog(), (Log{"owner message 309 0"}));
    bar.setRange(95, 10, 0, 100);
    // The highest position is the maximum less one page, 100 - 10 = 90, so 95 is pulled back.
    EXPECT_EQ(bar.position, 90);
    bar.setRange(88, 10, 0, 100);
    bar.onCommand(CMD_WHEEL_DOWN, 0);
    EXPECT_EQ(bar.position, 90);
    bar.onCommand(CMD_WHEEL_DOWN, 0);
    EXPECT_EQ(bar.position, 90);
    bar.setRange(0, 10, 0, 100);
    // The track begins below the 15 pixel button and the thumb is at its top, so this press falls
    // 5 pixels below the thumb.
    bar.onButtonDown(5, 15 + bar.thumbLength + 5);
    EXPECT_EQ(bar.position, 9) << "a press below the thumb pages by page - 1";
    bar.onButtonUp(5, 15 + bar.thumbLength + 5);
    // Two pixels into the thumb, which starts a drag instead of paging.
    bar.onButtonDown(5, 15 + bar.thumbOffset + 2);
    ASSERT_EQ(bar.dragging, 1);
    EXPECT_EQ(bar.onCommand(CMD_WHEEL_UP, 0), 1);
    EXPECT_EQ(bar.position, 9) << "the wheel waits for the drag";
    // At 1.7 pixels per unit a drag of 50 pixels is worth about 29 units, well clear of the 9 it
    // started from.
    bar.onPointerMove(5, 15 + bar.thumbOffset + 2 + 50);
    EXPECT_GT(bar.position, 9);
    bar.onButtonUp(5, 100);
    EXPECT_EQ(bar.dragging, 0);
    // Empty ranges and tracks give no thumb and never divide.
    struct Case {
        i32 height, page, max;
    };
    for (Case c : {Case{200, 0, 100}, Case{200, 10, 0}, Case{20, 10, 100}, Case{30, 10, 100}}) {
        ScrollBar b(&owner);
        b.setSize(15, c.height);
        b.setRange(0, c.page, 0, c.max);
        b.onButtonDown(5, 20);
        b.onPointerMove(5, 25);
        b.onButtonUp(5, 25);
        b.onCommand(CMD_WHEEL_DOWN, 0);
        b.setFrameSides(0);
        b.draw(0, 0, 256);
        // Less than or exactly 30 pixels of height leave no track between the end buttons. The
        // four cases cover an empty page, an empty range, a track of -10 and one of 0.
        if (c.height - 30 <= 0 || !c.page || !c.max) {
            EXPECT_EQ(b.thumbLength, 0);
        }
    }
    // A range that empties while its thumb is held: the drag goes on without a scale.
    ScrollBar held(&owner);
    held.setSize(15, 200);
    held.setRange(0, 10, 0, 100);
    held.onButtonDown(5, 15 + held.thumbOffset + 2);
    ASSERT_EQ(held.dragging, 1);
    held.setRange(0, 10, 0, 0);
    EXPECT_EQ(held.scale, 0);
    held.onPointerMove(5, 120);
    // Without a scale the 120 pixels cannot be turned into units, so the position stays at 0 until
    // the button is released.
    EXPECT_EQ(held.position, 0);
    held.onButtonUp(5, 120);
    EXPECT_EQ(held.dragging, 0);
}

TEST_F(ControlsTest, ImagesFitTheirView) {
    // One empty surface serves all the cases, as the rectangles follow from the size handed to
    // setImage.
    Surface picture;
    struct Case {
        u32 style;
        i32 view, sw, sh;
        i32 rect[4];
    };
    // A small picture is centred but not enlarged: (300 - 64) / 2 = 118 and (300 - 32) / 2 = 134.
    // One of 320 x 240 is halved to 160 x 120 and centred with 20 above. A frame takes 4 pixels on
    // each side, and without IMAGE_FIT the picture is stretched over the view.
    const Case cases[] = {
        {IMAGE_FIT, 300, 64, 32, {118, 134, 64, 32}},
        {IMAGE_FIT, 160, 320, 240, {0, 20, 160, 120}},
        {IMAGE_FIT | IMAGE_FRAMED, 100, 100, 100, {4, 4, 92, 92}},
        {0, 50, 10, 10, {0, 0, 50, 50}},
        {IMAGE_FIT, 0, 10, 10, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        ImageView view(&page);
        view.setStyle(c.style);
        view.setSize(c.view, c.view);
        view.setImage(&picture, 0, 0, c.sw, c.sh);
        i32 *rect = nullptr;
        view.getImageRect(&rect);
        EXPECT_EQ(std::vector<i32>(rect, rect + 4), std::vector<i32>(c.rect, c.rect + 4)) << c.sw << "x" << c.sh;
    }
}

TEST_F(ControlsTest, LabelTextFadesAfterItsDelay) {
    Label label(&page);
    label.setSize(100, 20);
    label.setText("hello");
    label.setText(nullptr);
    // The label already counts as empty while its text still holds the letters, which are needed
    // for drawing the fade.
    EXPECT_EQ(label.isEmpty(), 1);
    EXPECT_STREQ(label.text, "hello");
    int gone = 0;
    for (int d = 1; d <= 60 && !gone; ++d) {
        if (d == 5) label.setText(nullptr);  // no restart of the delay
        label.draw(0, 0, 256);
        if (!label.text[0]) gone = d;
    }
    // Counted from the first clearing; had the one at draw 5 restarted the delay, the text would
    // have lasted longer.
    EXPECT_EQ(gone, 52);
    label.setText("x");
    label.setText(nullptr);
    // 30 draws are fewer than the 52 above, so the old text is still there when the new one
    // arrives, and "y" must show at full opacity at once.
    for (int d = 0; d < 30; ++d) label.draw(0, 0, 256);
    label.setText("y");
    EXPECT_EQ(label.textOpacity, 256);
    EXPECT_STREQ(label.text, "y");
    Label plain(&page);
    plain.fadeOnClear = 0;
    plain.setText("z");
    plain.setText(nullptr);
    EXPECT_STREQ(plain.text, "");
}

TEST_F(ControlsTest, ChoiceTabsSitAtTheRightEnd) {
    TestFont eight(8, 12, 8);
    FontParent panel(&eight);
    ChoiceList choices(&panel, FRAME_RAISED);
    choices.owner = &panel;
    choices.addEntry("A", 0);
    choices.addEntry("B", 1);
    EXPECT_EQ(choices.getRowHeight(), 20);
    choices.setSize(200, 60);
    choices.setCurrent(0);
    choices.draw(0, 0, 256);
    EXPECT_EQ(choices.entries[0].left, 143);
    // The tabs lie edge to edge: the first is 21 wide, and 143 + 21 = 164.
    EXPECT_EQ(choices.entries[1].left, 164);
    EXPECT_EQ(choices.entries[0].right - choices.entries[0].left, 21);
    takeLog();
    choices.onPointerMoveInside(1 + 170, choices.captionHalf + 1 + 5);
    choices.draw(0, 0, 256);
    choices.onClick(0, 0);
    EXPECT_EQ(takeLog(), (Log{"parent command 112 1"}));
    // x = 150 lies in the first tab, which runs from 143 to 164. It is still the current one: the
    // click on the second tab reported it without switching to it.
    choices.onPointerMoveInside(1 + 150, choices.captionHalf + 1 + 5);
    choices.draw(0, 0, 256);
    choices.onClick(0, 0);
    EXPECT_TRUE(takeLog().empty()) << "the current tab sends nothing";
    // Twelve entries are offered in all; those beyond kChoiceEntries are left out and the count
    // stops there.
    for (int i = 0; i < 10; ++i) choices.addEntry("more", i);
    EXPECT_EQ(choices.count, kChoiceEntries);
}

TEST_F(ControlsTest, GroupBoxCaptionGap) {
    TestFont wide(10, 12, 10);
    FontParent panel(&wide);
    struct Case {
        i32 width;
        const char *caption;
        i32 gap;
    };
    // The gap is 10 per character plus 4, so five characters give 54. Nine would need 94 but the
    // box of 100 allows 84, and in the box of 12 even one character, which needs 14, is cut to 10.
    const Case cases[] = {{100, "123456789", 84}, {200, "12345", 54}, {12, "1", 10}};
    for (const Case &c : cases) {
        GroupBox box(&panel, FRAME_GROOVE);
        box.setSize(c.width, 40);
        box.setCaption(c.caption);
        box.draw(0, 0, 256);
        EXPECT_EQ(box.captionGap, c.gap) << c.width;
        EXPECT_EQ(box.captionHalf, 6);
    }
}

}  // namespace
