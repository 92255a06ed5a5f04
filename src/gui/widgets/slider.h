// Slider (a row of marks, one per value, bound to a setting) and ScrollBar
// (a vertical bar with arrow boxes, a draggable thumb sized by the visible
// share, page and wheel steps).
//   Slider       slider.cpp
//   ScrollBar    scroll_bar.cpp
#pragma once
#include "gui/widgets/control.h"

class IntSetting;

class Slider : public Control {
public:
    explicit Slider(Widget *owner);
    ~Slider() override;

    void setSize(i32 w, i32 h) override;
    int onCommand(i32 code, i32 commandValue) override;
    int onPointerMove(i32 px, i32 py) override;
    int onButtonDown(i32 px, i32 py) override;
    int onButtonUp(i32 px, i32 py) override;
    int onClick(i32 px, i32 py) override;
    int draw(i32 px, i32 py, i32 alpha) override;

    void bindSetting(IntSetting *bound);
    void setRange(i32 low, i32 high);
    void setValue(i32 v);
    void setFrame(i32 v);

    // The value a pointer x gives, clamped to the range.
    i32 valueAt(i32 px) const;

    i32 frame = 0;
    i32 padding = 3;
    i32 min = 0, max = 40;
    i32 value = 0;
    // Both ends of the range count, so the default 0..40 gives 40 - 0 + 1 = 41 steps, not 40.
    i32 steps = 41;
    i32 visibleMarks = 0;
    i32 markPitch = 3;
    i32 trackX = 0, trackY = 0, trackWidth = 0, trackHeight = 0;
    u32 colours[4] = {0xffe0e0e0, 0xff0000ff, 0xff52a2e6, 0xff00ffff};
    // Starts as null, so a slider can exist before a setting is bound, and code that uses the
    // pointer must allow for that.
    IntSetting *setting = nullptr;

private:
    void takeValue(i32 px);
};

// Separate bits, so one u32 can hold both arrows; the default of `arrows` is 0x1 | 0x2 = 0x3.
enum ScrollArrows : u32 { ARROW_TOP = 0x1, ARROW_BOTTOM = 0x2 };
constexpr i32 kScrollArrowHeight = 15;

class ScrollBar : public Control {
public:
    explicit ScrollBar(Widget *owner);
    ~ScrollBar() override;

    void setSize(i32 w, i32 h) override;
    int onCommand(i32 code, i32 commandValue) override;
    int onPointerMove(i32 px, i32 py) override;
    int onButtonDown(i32 px, i32 py) override;
    int onButtonUp(i32 px, i32 py) override;
    int draw(i32 px, i32 py, i32 alpha) override;

    void setRange(i32 newPosition, i32 newPage, i32 low, i32 high);
    void setArrows(u32 bits);
    void setFrameSides(u32 bits) { frameSides = bits; }
    // Zero and negative units are ignored and the old step stays, so this call can't make `step`
    // zero or negative.
    void setStep(i32 units) {
        if (units > 0) step = units;
    }
    void dragTo(i32 px, i32 py);

    // Length between the arrow boxes: at height 100 with two 15-high boxes it is 70. The result
    // isn't clamped, so height 20 gives -10 and a caller must be ready for zero or less.
    i32 track() const { return height - topArrowHeight - bottomArrowHeight; }

    i32 position = 0;
    i32 page = 100;
    i32 min = 0, max = 100;
    i32 range = 100;
    i32 dragging = 0;
    i32 grabOffset = 0;
    i32 grabThumbLength = 0;
    u32 frameSides = 11;
    u32 arrows = ARROW_TOP | ARROW_BOTTOM;
    // track() subtracts these heights without looking at `arrows`, so a bar without an arrow needs
    // that height at 0 as well as the bit clear; otherwise the track comes out 15 too short.
    i32 topArrowHeight = kScrollArrowHeight, bottomArrowHeight = kScrollArrowHeight;
    i32 step = 3;
    i32 thumbOffset = 0;
    i32 thumbLength = 0;
    i32 scale = 0x10000;
    i32 pointerY = 0;

private:
    void layoutThumb();
    void scrolled();
    void drawArrow(i32 ax, i32 ay, int up);
    void drawThumb(i32 px, i32 ty0, i32 w, i32 len);
};
