// Button: the one captioned button of the GUI, painted in eight styles;
// a click selects it in a radio group, toggles it (optionally through a
// bound setting) or, in style 7, opens its pop-up menu below it.
//   behaviour     button.cpp
//   painters      button_draw.cpp
#pragma once
#include "gui/widgets/control.h"

class IntSetting;
class MenuList;
class PopupMenu;
class Surface;

enum ButtonStyle : i32 {
    BUTTON_NONE = 0,
    BUTTON_FLAT = 1,
    BUTTON_PUSH = 2,
    BUTTON_HIDDEN_3 = 3,
    BUTTON_HIDDEN_4 = 4,
    BUTTON_CHECK_BOX = 5,
    BUTTON_SWATCH = 6,
    BUTTON_DROP_DOWN = 7,
};

enum ButtonMode : i32 { BUTTON_TOGGLE = 0, BUTTON_RADIO = 1, BUTTON_CHECK = 2 };

class Button : public Control {
public:
    Button(Widget *owner, i32 style, i32 mode, i32 value);
    ~Button() override;

    int onMessage(u32 msg, intptr_t a, intptr_t b) override;
    int onCommand(i32 code, i32 commandValue) override;
    int onClick(i32 px, i32 py) override;
    int draw(i32 px, i32 py, i32 alpha) override;

    void check();
    void uncheck();
    void bindSetting(IntSetting *bound);
    void setPopupMenu(MenuList *page);
    void setIcon(Surface *picture, i32 ix, i32 iy, i32 w, i32 h);
    void setCaption(const char *text);
    const char *getCaption() const { return caption; }
    void setColour(i32 index, u32 argb);
    void setStyle(i32 newStyle) { style = newStyle; }
    void setHighlight() { highlight = 1; }
    void clearHighlight() { highlight = 0; }
    i32 isHighlighted() const { return highlight; }
    bool isChecked() const { return flags & WF_CHECKED; }

    i32 value;
    i32 style;
    i32 mode;
    i32 inset = 0;
    i32 highlight = 0;
    IntSetting *setting = nullptr;
    u32 colours[2] = {0x34d0ffd0, 0x34d0ffd0};
    char caption[64] = {};
    PopupMenu *popup = nullptr;
    Surface *icon = nullptr;
    i32 iconX = 0, iconY = 0, iconWidth = 0, iconHeight = 0;

private:
    void drawFlat(i32 bx, i32 by, i32 bw, i32 bh, i32 a, i32 *captionX);
    void drawPush(i32 bx, i32 by, i32 bw, i32 bh, i32 a);
    void drawCheckBox(i32 bx, i32 by, i32 a);
    void drawSwatch(i32 bx, i32 by, i32 a);
    void drawIcon(i32 ix, i32 iy, i32 a);
};
