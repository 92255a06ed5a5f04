// The pop-up of assignable functions that the keyboard map and the
// controller assignment list open: the pad-function root page (and, for a
// controller, the axis and hat pages), the hotkey root and the sixteen
// sub-menu pages, all built from the action tables.
//   ActionPopup      action_popup.cpp
#pragma once
#include "core/types.h"
#include "screens/config/action_menus.h"

class Font;
class MenuList;
class PopupMenu;
class Widget;

struct ActionPopup {
    PopupMenu *popup = nullptr;
    MenuList *padFunctionRoot = nullptr;
    MenuList *hotkeyRoot = nullptr;  // keyboard only
    MenuList *axisPage = nullptr;    // controller only
    MenuList *hatPage = nullptr;     // controller only
    MenuList *subPages[kActionSubmenus] = {};
    i32 gamepad = 0;

    // The pages and the pop-up, owned by owner; fonts from fontSource's
    // kind 0, size 8. 0 when an object cannot be made or there is no font.
    int build(Widget *owner, Widget *fontSource, i32 forGamepad);
    void destroy();
    // The frame colour of the pad-function pages follows the edited slot.
    void setSlot(i32 slot);
    // The code-built items follow the language; the tables keep their texts.
    void onLanguageChanged(Font *font);
};
