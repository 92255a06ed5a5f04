/*
 * Turns clicks into state changes and reports them. A radio or unbound button tells its parent
 * directly; a bound one writes its setting, and the change comes back through onCommand, where a
 * check button updates its mark and informs the parent. A drop-down opens its menu instead, stays
 * highlighted until the menu reports MSG_CLOSED, and forwards the chosen item to its owner.
 */
#include "gui/widgets/button.h"

#include "config/config_store.h"
#include "gui/gui_host.h"
#include "gui/text_copy.h"
#include "gui/widgets/desktop.h"
#include "gui/widgets/menu_list.h"
#include "gui/widgets/popup_menu.h"

Button::Button(Widget *ownerWidget, i32 buttonStyle, i32 buttonMode, i32 buttonValue)
    : Control(ownerWidget), value(buttonValue), style(buttonStyle), mode(buttonMode) {
    key = KIND_BUTTON;
}

Button::~Button() {
    if (popup) {
        // The member is cleared first, so nothing that runs during the deletion can reach the
        // dying menu through this button.
        PopupMenu *menu = popup;
        popup = nullptr;
        delete menu;
    }
}

void Button::check() {
    flags |= WF_CHECKED;
    if (setting) setting->set(1);
}

void Button::uncheck() {
    flags &= ~WF_CHECKED;
    if (setting) setting->set(0);
}

void Button::bindSetting(IntSetting *bound) {
    setting = bound;
    if (bound) bound->addListener(this);
}

void Button::setPopupMenu(MenuList *page) {
    if (!popup) {
        popup = new PopupMenu(this);
        if (!popup) return;
        // The menu stays inert until a click opens it. It covers the whole desktop from 0,0, and
        // onClick hands it the button's desktop position.
        popup->disable();
        popup->hide();
        if (Desktop *root = guiRoot()) {
            popup->setSize(root->width, root->height);
            root->addWindow(popup, 0, 0, kPopupZ);
        }
    }
    // A later call reuses the same menu: the new page is added and becomes the root page.
    popup->addPage(page, -1);
    popup->setRootPage(page);
}

void Button::setIcon(Surface *picture, i32 ix, i32 iy, i32 w, i32 h) {
    icon = picture;
    iconX = ix;
    iconY = iy;
    iconWidth = w;
    iconHeight = h;
}

// At most 63 bytes are kept, plus the terminator.
void Button::setCaption(const char *text) { copyTextCut(caption, sizeof caption, text); }

void Button::setColour(i32 index, u32 argb) {
    if (index == 0 || index == 1) colours[index] = argb;
}

int Button::onClick(i32, i32) {
    if (mode == BUTTON_RADIO) {
        // A selected radio button ignores further clicks, so a click cannot leave the group
        // without a choice.
        if (flags & WF_CHECKED) return 1;
        flags |= WF_CHECKED;
        if (parent) sendMessage(parent, MSG_COMMAND, CMD_RADIO_SELECTED, value);
        return 1;
    }
    if (style == BUTTON_DROP_DOWN) {
        if (popup) {
            highlight = 1;
            i32 dx = 0, dy = 0;
            getDesktopPosition(&dx, &dy);
            popup->open(0, dx, dy, width, height, 1);
        }
        return 1;
    }
    flags ^= WF_CHECKED;
    if (setting) setting->set(flags & WF_CHECKED ? 1 : 0);
    else if (parent) sendMessage(parent, MSG_COMMAND, CMD_CLICKED, value);
    return 1;
}

// The chosen item goes to the owner once; the answer 1 ends the climb, so
// an owner that is also the parent does not hear it a second time.
int Button::onCommand(i32 code, i32 commandValue) {
    if (code == CMD_ITEM_CHOSEN) {
        if (owner) sendMessage(owner, MSG_COMMAND, CMD_ITEM_CHOSEN, commandValue);
        return 1;
    }
    if (code == CMD_VALUE_CHANGED) {
        // Other modes swallow the change without touching their mark, and the answer 1 keeps it
        // from the parents.
        if (mode == BUTTON_CHECK) {
            if (commandValue) flags |= WF_CHECKED;
            else flags &= ~WF_CHECKED;
            if (parent) sendMessage(parent, MSG_COMMAND, CMD_CLICKED, value);
        }
        return 1;
    }
    return 0;
}

int Button::onMessage(u32 msg, intptr_t, intptr_t) {
    if (msg != MSG_CLOSED) return 0;
    highlight = 0;
    return 1;
}
