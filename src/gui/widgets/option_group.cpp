/*
 * Keeps a row of buttons and one integer setting in step. Button commands reach onCommand, which
 * turns the checked state into a number for the setting, and a value-changed command goes the
 * other way and rewrites the checked flags. In radio mode the number is a child's position,
 * otherwise it is a bit mask with one bit per position. The order of the child list therefore
 * defines what a stored value means.
 */
#include "config/config_store.h"
#include "gui/widgets/button.h"
#include "gui/widgets/group_box.h"

OptionGroup::OptionGroup(Widget *ownerWidget, i32 groupMode) : Control(ownerWidget), mode(groupMode) {}

OptionGroup::~OptionGroup() { unlinkChildren(&children, this); }

void OptionGroup::bindSetting(IntSetting *bound) {
    setting = bound;
    if (bound) bound->addListener(this);
}

// The sorted insertion decides the child's position, and so the index or bit that onCommand uses
// for it.
void OptionGroup::addChild(Widget *child) {
    if (!child) return;
    child->parent = this;
    children.insertSorted(child);
}

// The child must not be null here: it is moved and sized before addChild makes its null test.
void OptionGroup::addChildAt(Widget *child, i32 cx, i32 cy, i32 w, i32 h) {
    child->moveTo(cx, cy);
    child->setSize(w, h);
    addChild(child);
}

void OptionGroup::addChildAt(Widget *child, i32 cx, i32 cy) {
    child->moveTo(cx, cy);
    addChild(child);
}

// Every child is a Button: the group reads their values and checked flags.
int OptionGroup::onCommand(i32 code, i32 value) {
    if (code == CMD_VALUE_CHANGED) {
        i32 i = 0;
        for (ListNode *n = children.firstNode; n; n = n->next, ++i) {
            Widget *child = asWidget(n);
            // Radio value 2 checks only the third child, while mask value 5 checks the first and
            // third. The bound on i comes first and keeps the shift in range.
            bool on = mode == OPTION_RADIO ? i == value : i < 31 && (static_cast<u32>(value) >> i & 1);
            if (on) child->flags |= WF_CHECKED;
            else child->flags &= ~WF_CHECKED;
        }
        return 1;
    }
    if (code == CMD_RADIO_SELECTED) {
        i32 i = 0;
        for (ListNode *n = children.firstNode; n; n = n->next, ++i) {
            Button *button = static_cast<Button *>(asWidget(n));
            // The command carries the button's own value, but the setting receives its position: a
            // button of value 10 in third place stores 2.
            if (button->value == value) {
                if (setting) setting->set(i);
            } else if (button->flags & WF_CHECKED) {
                button->flags &= ~WF_CHECKED;
            }
        }
        return 0;
    }
    if (code == CMD_CLICKED) {
        if (!setting) return 0;
        u32 mask = 0;
        i32 i = 0;
        // Stopping at 32 children keeps the shift within the mask's width.
        for (ListNode *n = children.firstNode; n && i < 32; n = n->next, ++i)
            if (asWidget(n)->flags & WF_CHECKED) mask |= 1u << i;
        setting->set(static_cast<i32>(mask));
        return 0;
    }
    return 0;
}

int OptionGroup::hitTest(Widget **out, i32 px, i32 py) {
    // Runs backwards because draw paints forwards, so where children overlap the one on top is
    // found first.
    for (ListNode *n = children.lastNode; n; n = n->prev) {
        Widget *child = asWidget(n);
        if (!child->isLive()) continue;
        if (px >= child->x && px < child->x + child->width && py >= child->y && py < child->y + child->height) {
            *out = child;
            return 1;
        }
    }
    *out = this;
    return 1;
}

int OptionGroup::draw(i32 px, i32 py, i32 alpha) {
    i32 a = (opacity * alpha) >> 8;
    if (!a) return 1;
    for (ListNode *n = children.firstNode; n; n = n->next) {
        Widget *child = asWidget(n);
        if (child->isVisible()) child->draw(px + child->x, py + child->y, a);
    }
    return 1;
}
