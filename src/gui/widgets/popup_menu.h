// PopupMenu: a transparent top-level window over the whole display that
// shows a stack of MenuList pages: a root page at an anchor rectangle and
// sub-menu pages beside the item that leads to them.
//   PopupMenu      popup_menu.cpp
#pragma once
#include "gui/widgets/screen.h"

class MenuList;

constexpr int kPopupEntries = 24;  // entry 0 unused
constexpr i32 kPopupZ = 50;

class PopupMenu : public Screen {
public:
    struct StackEntry {
        MenuList *page;
        i32 x, y, width, height;
    };

    explicit PopupMenu(Widget *owner);
    ~PopupMenu() override;

    int hitTest(Widget **out, i32 px, i32 py) override;
    int onCommand(i32 code, i32 value) override;
    int onDisplayMode(i32 w, i32 h, i32 modeCode) override;
    int onKeyDown(i32 keyCode) override;
    int onClick(i32 px, i32 py) override;
    int draw(i32 px, i32 py, i32 alpha) override;
    int close(i32 mode) override;
    using Screen::open;

    int addPage(MenuList *page, i32 code);
    int newPage(MenuList **out, i32 code);
    void removePage(MenuList *page);
    void setRootPage(MenuList *page) { rootPage = page; }
    int open(i32 index, i32 ax, i32 ay, i32 aw, i32 ah, i32 below);
    void forgetReferences(Widget *dying) override;

    MenuList *pages[kPopupEntries] = {};
    i32 owned[kPopupEntries] = {};
    i32 codes[kPopupEntries] = {};
    i32 pageCount = 0;
    i32 depth = 0;
    MenuList *rootPage = nullptr;
    StackEntry stack[kPopupEntries] = {};

private:
    void notifyOwner(u32 msg, intptr_t a, intptr_t b);
    static void resetHover(MenuList *page);
};
