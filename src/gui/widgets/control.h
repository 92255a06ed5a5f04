// Control (a widget with anchors and size limits) and Container (a control
// holding child widgets in z order inside a client rectangle).
//   Control, Container, addChild, addChildAt    control.cpp
#pragma once
#include "gui/widget.h"

enum AnchorBits : u32 { ANCHOR_TOP = 0x1, ANCHOR_BOTTOM = 0x2, ANCHOR_LEFT = 0x4, ANCHOR_RIGHT = 0x8 };

// Children above this z are never drawn by a container or the desktop.
constexpr i32 kZDrawnMax = 127;

class Control : public Widget {
public:
    explicit Control(Widget *owner);
    ~Control() override;

    void setSize(i32 w, i32 h) override;
    void onParentResize(i32 a, i32 b, i32 c, i32 d) override;
    // Clamps the present size to the limits (nothing calls it).
    void clampToLimits();

    u32 anchors = ANCHOR_TOP | ANCHOR_LEFT;
    i32 minWidth = 0, maxWidth = 0;
    i32 minHeight = 0, maxHeight = 0;
};

class Container : public Control {
public:
    explicit Container(Widget *owner);
    ~Container() override;

    int hitTest(Widget **out, i32 px, i32 py) override;
    void getClientOrigin(i32 *ox, i32 *oy) override;
    void setSize(i32 w, i32 h) override;
    int draw(i32 px, i32 py, i32 alpha) override;
    void onParentResize(i32 a, i32 b, i32 c, i32 d) override;
    virtual void addChild(Widget *child);
    virtual void layoutClient();
    int isModal() const override { return modal; }

    // Draws from *cursor the run of children with z up to maxZ at
    // (x + child x, y + child y); leaves *cursor at the first one above.
    int drawChildrenUpTo(i32 px, i32 py, i32 alpha, Widget **cursor, i32 maxZ);
    // Hit test of the children only (front to back); 1 when one answered.
    int hitChildren(Widget **out, i32 px, i32 py);

    // Operations nothing calls
    void getClientRect(i32 *rect, i32 dx, i32 dy) const;

    List children;
    i32 clientLeft = 0, clientTop = 0, clientRight = 0, clientBottom = 0;
    i32 clientOriginX = 0, clientOriginY = 0;
    i32 clientWidth = 0, clientHeight = 0;
    i32 noChildHits = 0;
    i32 modal = 0;
    i32 insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
};

void addChild(Container *container, Widget *child);
void addChildAt(Container *container, Widget *child, i32 x, i32 y, i32 width, i32 height);
void addChildAt(Container *container, Widget *child, i32 x, i32 y);
// Slot onParentResize with four values on every node of a list.
void resizeAll(List *list, i32 a, i32 b, i32 c, i32 d);

// Whether a child is drawn by the container rules (visible, sized, and not
// wholly left of or above the origin, starting inside the container).
bool childDrawable(const Widget *child, i32 containerW, i32 containerH);
// Unlinks every node of a list and clears their parent pointers.
void unlinkChildren(List *list, Widget *parentWidget);
