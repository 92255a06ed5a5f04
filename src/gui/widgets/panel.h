// Panel (the framed container every window is drawn from, with an optional
// tab strip cut into its border) and Background (a colour, stripe and
// picture painter shared with the panels).
//   Panel: tabs, layout, pointer           panel.cpp
//   Panel::draw, tab strip painting        panel_draw.cpp
//   Background, paintBackground            background.cpp
#pragma once
#include "core/text_string.h"
#include "gui/widgets/control.h"

class Surface;
class Background;

enum PanelSides : u32 { SIDE_TOP = 0x1, SIDE_BOTTOM = 0x2, SIDE_LEFT = 0x4, SIDE_RIGHT = 0x8 };

enum TabPlacement : u32 {
    TABS_TOP = 0x1,        // else the bottom edge
    TABS_AT_BOTTOM = 0x2,  // strip rectangle at the bottom
    TABS_FLUSH_LEFT = 0x4,
    TABS_FLUSH_RIGHT = 0x8,
};

constexpr int kPanelTabs = 8;
constexpr int kTabStripHeight = 22;

class Panel : public Container {
public:
    struct Tab {
        i32 value;
        String *text;
        i32 width;
    };

    explicit Panel(Widget *owner);
    ~Panel() override;

    int onPointerMoveInside(i32 px, i32 py) override;
    int onPointerLeave() override;
    int onButtonDown(i32 px, i32 py) override;
    int onButtonUp(i32 px, i32 py) override;
    int draw(i32 px, i32 py, i32 alpha) override;
    void layoutClient() override;
    virtual void setBorderWidth(i32 w);
    virtual void setBorderSides(u32 mask);

    int addTab(const char *text, i32 value);
    int setTabText(i32 index, const char *text);
    void setTabPlacement(u32 placement);
    void selectTab(i32 index);
    void clearTabSelection() { selectedTab = -1; }
    void setHighlight(i32 level) { highlight = level; }
    void applyTabInsets();

    // The panel painter without the children (Screen::draw adds them).
    void paintPanel(i32 px, i32 py, i32 alpha);

    Background *background = nullptr;
    u32 fillColour = 0xe8931c2b;
    u32 borderSides = 0;
    i32 borderWidth = 3;
    u32 borderColour = 0xff60c0f0;
    u32 lightColour = 0xe030ffff;
    u32 darkColour = 0x60004080;
    u32 shadowSides = 0;
    i32 innerShadowWidth = 4;
    i32 dropShadowWidth = 8;
    u32 innerShadowColour = 0x40000000;
    u32 dropShadowColour = 0x70000000;
    u32 tabPlacement = 0;
    i32 stripWidth = 0;
    i32 stripHeight = 0;
    i32 tabHeight = 0;
    i32 hoveredTab = -1;
    i32 selectedTab = -1;
    i32 pressedTab = -1;
    i32 stripLeft = 0, stripTop = 0, stripRight = 0, stripBottom = 0;
    i32 tabCount = 0;
    i32 highlight = 256;
    Tab tabs[kPanelTabs] = {};

private:
    void measureStrip();
    void paintTabStrip(i32 px, i32 py, i32 a);
};

enum BackgroundImageMode : i32 { BG_IMAGE_NONE = 0, BG_IMAGE_TILED = 1, BG_IMAGE_STRETCHED = 2 };
enum BackgroundFillMode : i32 { BG_FILL_NONE = 0, BG_FILL_PLAIN = 1, BG_FILL_STRIPES = 2 };

class Background : public Control {
public:
    explicit Background(Widget *owner);
    ~Background() override;

    int draw(i32 px, i32 py, i32 alpha) override;
    void scrollBy(i32 dx, i32 dy) { scrollX += dx, scrollY += dy; }

    u32 colours[4] = {0xd02b1c93, 0xffc8d0d4, 0xffc8d0d4, 0xffc8d0d4};
    Surface *image = nullptr;
    i32 imageRect[4] = {};
    u32 imageColour = 0xffffffff;
    i32 imageMode = BG_IMAGE_NONE;
    i32 fillMode = BG_FILL_PLAIN;
    i32 stripeHeight = 14;
    i32 inset = 0;
    i32 scrollX = 0, scrollY = 0;
};

void paintBackground(Background *bg, i32 x, i32 y, i32 w, i32 h, i32 alpha);
