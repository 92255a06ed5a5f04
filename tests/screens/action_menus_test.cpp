/*
 * Walks the action pop-up's menu tables as plain data, without a GUI. A table is an array of rows
 * closed by a row with null text, and a row's value is either a final code or the id of a
 * sub-menu, which actionPage turns into the next table. One helper follows a path of row names to
 * its value, the other gathers the sub-menu ids reachable from a table, and the tests compare both
 * with fixed expectations.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "screens/config/action_menus.h"

namespace {
// The value that choosing the rows named by path reports, following
// sub-menus the way the pop-up does; -1 when a name is missing.
i32 choose(const ActionMenuEntry *page, std::initializer_list<const char *> path) {
    i32 value = -1;
    for (const char *name : path) {
        if (!page) return -1;
        const ActionMenuEntry *row = page;
        while (row->text && std::strcmp(row->text, name) != 0) ++row;
        if (!row->text) return -1;
        value = row->value;
        // After a final code there is no next page, so a path with names left over gives -1.
        page = isActionSubmenu(value) ? actionPage(value) : nullptr;
    }
    return value;
}

// An id already in the set is not entered again, which ends the recursion even if pages lead back
// to each other.
void collect(const ActionMenuEntry *page, std::set<i32> &reached) {
    for (const ActionMenuEntry *row = page; row->text; ++row)
        if (isActionSubmenu(row->value) && reached.insert(row->value).second) collect(actionPage(row->value), reached);
}
}  // namespace

TEST(ActionMenus, ChoicesThroughSubMenusReportCodesWithoutTheSlot) {
    struct Case {
        std::initializer_list<const char *> path;
        i32 value;
    } cases[] = {
        {{"GAME ", "LOAD STATE", "#3"}, 0x31a},
        {{"GAME ", "SAVE STATE", "#8"}, 0x327},
        {{"GAME ", "TURBO", "x5"}, 0x342},
        {{"AUDIO", "PSG", "CHANNEL #6"}, 0x339},
        {{"VIDEO", "FRAMESKIP", "4"}, 0x348},
        {{"KEYBOARD ", "X-ARCADE 2P"}, 0x354},
        {{"MENU ", "MAIN"}, 0x328},
        {{"NONE "}, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(choose(hotkeyRootTable, c.path), c.value) << *c.path.begin();
    // Options repeats the hotkey root's first five rows.
    EXPECT_EQ(choose(actionPage(SUB_OPTIONS), {"GAME ", "LOAD STATE", "#3"}), 0x31a);
    EXPECT_EQ(choose(actionPage(SUB_OPTIONS), {"NONE "}), -1);
}

TEST(ActionMenus, PadFunctionRowsAndWhatCanBeReached) {
    for (const ActionFunctionRow *row = padFunctionRows; row->textId || row->text; ++row) {
        if (row->keyboardValue == SUB_AUTO_FIRE_1 || row->keyboardValue == SUB_AUTO_FIRE_2) {
            EXPECT_EQ(row->gamepadValue, row->keyboardValue);
        } else if (row->keyboardValue & 0xff && !isActionSubmenu(row->keyboardValue)) {
            // The high byte is the class and the low byte the function, so a keyboard value of
            // 0x101 pairs with 0x201 on the gamepad.
            EXPECT_EQ(row->keyboardValue >> 8, 1);
            EXPECT_EQ(row->gamepadValue, row->keyboardValue + 0x100);
        }
    }
    // Auto fire reports class 1 values from both pages.
    for (const ActionMenuEntry *row = actionPage(SUB_AUTO_FIRE_2); row->text; ++row) EXPECT_EQ(row->value >> 8, 1);
    EXPECT_EQ(actionPage(SUB_AUTO_FIRE_1)[0].value, 0x110);

    // The three seeds count towards the 14 and are not entered by collect, which is why the
    // Options page gets a walk of its own.
    std::set<i32> reached = {SUB_AUTO_FIRE_1, SUB_AUTO_FIRE_2, SUB_OPTIONS};
    collect(hotkeyRootTable, reached);
    collect(actionPage(SUB_OPTIONS), reached);
    EXPECT_EQ(reached.size(), 14u);
    EXPECT_EQ(reached.count(SUB_LAYER), 0u);  // built, never shown
    EXPECT_EQ(reached.count(SUB_GAMEPAD_CONFIG), 0u);
    EXPECT_EQ(actionPage(0x9a0), nullptr);
    EXPECT_EQ(actionPage(-1), nullptr);
}
