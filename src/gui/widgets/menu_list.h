// MenuList: the vertical list of text items the menus are made of, with
// radio groups, sub-menu arrows, icon cells, its own scroll bar and item
// fades. Keys and pad directions move the host pointer onto items.
//   items, layout, commands, pointer      menu_list.cpp
//   drawing                               menu_list_draw.cpp
#pragma once
#include "gui/widgets/control.h"

class Font;
class IntSetting;
class ScrollBar;
class Surface;

constexpr int kMenuItems = 128;
constexpr int kMenuText = 96;  // 95 characters and the terminator

enum MenuItemType : u32 {
    ITEM_RADIO_MASK = 0x0000FF00,  // non-zero: radio item, group = low 16 bits
    ITEM_GROUP_MASK = 0x0000FFFF,
    ITEM_SUBMENU_MASK = 0x00FF0000,
    ITEM_ICON_MASK = 0xFF000000,  // icon number << 24
};

enum MenuItemFlags : u32 { ITEM_ENABLED = 0x1, ITEM_CHECKED = 0x2 };

struct MenuItem {
    char text[kMenuText];
    const char *hint;
    i32 textId;
    i32 alpha;
    i32 textWidth;
    i32 value;
    u32 type;
    u32 flags;
};

struct MenuTableEntry {
    const char *text;
    i32 value;
    u32 type;
};

class MenuList : public Control {
public:
    MenuList(Widget *owner, i32 compact);
    ~MenuList() override;

    int hitTest(Widget **out, i32 px, i32 py) override;
    int onMessage(u32 msg, intptr_t a, intptr_t b) override;
    int onCommand(i32 code, i32 value) override;
    int onHint(const char *text) override;
    int onLanguageChanged(i32 language) override;
    int onKeyDown(i32 keyCode) override;
    int onPointerMoveInside(i32 px, i32 py) override;
    int onPointerLeave() override;
    int onClick(i32 px, i32 py) override;
    int draw(i32 px, i32 py, i32 alpha) override;

    void addItem(const char *text, i32 value, u32 type);
    void addItemById(i32 textId, i32 value, u32 type);
    void addItemsFromTable(Font *override, const MenuTableEntry *table);
    void layout(i32 *outWidth, i32 *outHeight);
    int setVisibleRows(i32 rows);
    void setItemText(i32 index, const char *text);
    void clear();
    void enableItem(i32 index);
    void disableItem(i32 index);
    int isItemEnabled(i32 index) const;
    i32 getItemValue(i32 index) const;
    int getItemTextByValue(char *buffer, u32 size, i32 value) const;
    void setItemAlpha(i32 index, i32 alpha);
    void setItemHint(i32 index, const char *text);
    int setIcons(const char *path, const void *image, u32 imageLength = 0);
    int fadeItemsIn(i32 frames);
    int fadeItemsOut(i32 frames);

    // Facilities nothing calls
    void checkItem(i32 index);
    int isItemChecked(i32 index) const;
    void setItemValue(i32 index, i32 value);
    void setItemType(i32 index, u32 type);
    i32 getHoveredIndex() const { return hoveredItem; }
    void getItemRect(i32 index, i32 *rect);
    int alwaysOne() { return 1; }
    void frameStep();
    void bindSetting(IntSetting *setting);

    // The font the list draws with: the override, else the parent's (0, 0).
    Font *listFont();
    // Moves the host pointer onto item idx.
    void warpToItem(i32 idx);

    List children;
    Font *font = nullptr;
    i32 rowHeight = 0;
    MenuItem items[kMenuItems];
    i32 count = 0;
    i32 visibleRows = 0;
    i32 topRow = 0;
    i32 pointerItem = -1;
    i32 hoveredItem = -1;
    i32 iconItem = -1;
    i32 checkColumn = 0;
    i32 glowLevel = 4096;
    i32 glowStep = -64;
    i32 compact;
    i32 hoverFrozen = 0;
    u32 frameColour = 0xff808080;
    Surface *icons = nullptr;
    ScrollBar *scrollBar = nullptr;
    i32 scrollBarShown = 0;
    i32 fading = 0, fadeDone = 0;
    i32 fadeDirection = 0;
    i32 fadeStep = 0;
    i32 itemFade[kMenuItems];
    i32 margins[4];  // left, top, text left, text top

private:
    void storeText(MenuItem &item, const char *text);
    int navigate(i32 code);
    int scrollRows(i32 delta);
    void showAndWarp(i32 idx);
    void advanceGlowAndFade();
    bool isSeparator(i32 idx) const;
};
