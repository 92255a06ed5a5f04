/*
 * Lets the user pick a value by pointer, shown as a row of marks or, when steps is 0, as a
 * continuous bar. Pressing, dragging and clicking go through valueAt to turn an x coordinate into
 * a value, which is also written to the bound setting if there is one. setSize works out the mark
 * layout that both valueAt and draw depend on, so those two must stay inverse to each other.
 */
#include "config/config_store.h"
#include "gui/gui_host.h"
#include "render/draw_list.h"
#include "gui/widgets/paint.h"
#include "gui/widgets/slider.h"

namespace {

i32 clampTo(i32 v, i32 low, i32 high) { return v < low ? low : v > high ? high : v; }

}  // namespace

Slider::Slider(Widget *ownerWidget) : Control(ownerWidget) {}

Slider::~Slider() = default;

void Slider::bindSetting(IntSetting *bound) {
    setting = bound;
    if (bound) bound->addListener(this);
}

// The value is clamped again and written to the setting, but the marks are not laid out anew;
// setSize does that from steps.
void Slider::setRange(i32 low, i32 high) {
    steps = high + 1;
    min = low;
    max = high;
    setValue(value);
}

void Slider::setValue(i32 v) {
    value = clampTo(v, min, max);
    if (setting) setting->set(value);
}

void Slider::setFrame(i32 v) {
    frame = v < 2 ? v : 1;
    setSize(width, height);
}

// A track too small for the marks still gets at least one; the divisions
// below never see a zero.
void Slider::setSize(i32 w, i32 h) {
    width = w;
    height = h;
    // With width 100, border 2 and 11 steps, the track is 96, the pitch 8, and trackWidth ends as
    // 11 * 8 - 4 = 84, without the gap after the last mark. With 60 steps the pitch would be 1, so
    // 32 marks of pitch 3 stand for them.
    i32 border = frame + padding;
    trackX = trackY = border;
    trackWidth = w - 2 * border > 0 ? w - 2 * border : 0;
    trackHeight = h - 2 * border > 0 ? h - 2 * border : 0;
    if (!steps) return;
    i32 pitch = trackWidth / steps;
    if (pitch < 3) {
        markPitch = 3;
        visibleMarks = trackWidth / 3;
    } else {
        markPitch = pitch;
        visibleMarks = steps;
    }
    if (visibleMarks > 0) trackWidth = visibleMarks * markPitch - markPitch / 2;
}

i32 Slider::valueAt(i32 px) const {
    if (trackWidth <= 0) return min;
    i32 p = clampTo(px - trackX, 0, trackWidth - 1);
    i32 v = min;
    if (steps) {
        i32 k = p / markPitch;
        // Spreads the range over the marks drawn, so the last mark gives max even when there are
        // fewer marks than steps. With 32 marks and a range of 0 to 59, mark 31 gives 59.
        if (visibleMarks > 1) v = min + (max - min) * k / (visibleMarks - 1);
    } else if (trackWidth > 1) {
        v = min + (max - min) * p / (trackWidth - 1);
    }
    return clampTo(v, min, max);
}

void Slider::takeValue(i32 px) {
    value = valueAt(px);
    if (setting) setting->set(value);
}

int Slider::onButtonDown(i32 px, i32) {
    flags |= WF_HELD;
    // Capturing the pointer lets a drag go on outside the slider; onButtonUp has to release it.
    guiCapturePointer(this);
    takeValue(px);
    return 1;
}

int Slider::onPointerMove(i32 px, i32 py) {
    Widget::onPointerMove(px, py);
    if (flags & WF_HELD) takeValue(px);
    return 1;
}

int Slider::onButtonUp(i32, i32) {
    flags &= ~WF_HELD;
    guiReleasePointer();
    return 1;
}

int Slider::onClick(i32 px, i32 py) {
    if (contains(px, py)) takeValue(px);
    return 1;
}

int Slider::onCommand(i32 code, i32 commandValue) {
    if (code != CMD_VALUE_CHANGED) return 0;
    // Takes the new value without writing it to the setting, so a change notice does not cause
    // another write.
    value = commandValue;
    return 1;
}

int Slider::draw(i32 px, i32 py, i32 alpha) {
    // The extra shift halves the alpha of a disabled slider.
    i32 a = (opacity * alpha) >> (isEnabled() ? 8 : 9);
    if (!a) return 1;
    i32 border = frame + padding;
    i32 w = trackWidth + 2 * border, h = trackHeight + 2 * border;
    if (frame) {
        themeHLine(px, py, w, 0, a);
        themeVLine(px, py + 1, h - 2, 0, a);
        themeHLine(px, py + h - 1, w, 0, a);
        themeVLine(px + w - 1, py + 1, h - 2, 0, a);
    }
    if (!steps) {
        i32 barW = max != min ? (value - min) * trackWidth / (max - min) : 0;
        if (barW > 0) themeFill(px + border, py + border, barW, trackHeight, 0, a);
        return 1;
    }
    if (visibleMarks <= 0) return 1;
    i32 k = max != min ? (value - min) * (visibleMarks - 1) / (max - min) : 0;
    // Needed because onCommand stores its value without clamping it to the range.
    k = clampTo(k, 0, visibleMarks - 1);
    // A middle mark exists only for an odd count: 41 marks give index 20.
    i32 middle = (visibleMarks & 1) && visibleMarks > 35 ? visibleMarks / 2 : -1;
    i32 markW = (markPitch + 1) / 2;
    bool hot = flags & WF_POINTER_INSIDE;
    gDrawList->setBlend(BLEND_ALPHA);
    gDrawList->begin(PRIM_RECTS);
    u32 current = 0;
    // No alpha drawn here is -1, so the first mark does set its colour.
    i32 currentAlpha = -1;
    auto colour = [&](u32 c, i32 ca) {
        if (c == current && ca == currentAlpha) return;
        gDrawList->setColour(c, ca);
        current = c;
        currentAlpha = ca;
    };
    for (i32 i = 0; i < visibleMarks; ++i) {
        i32 mx = px + border + i * markPitch;
        if (i <= k) {
            colour(colours[(hot ? 2 : 0) + (i == middle ? 1 : 0)], a);
            gDrawList->fillRect(mx, py + border, markW, trackHeight);
        } else {
            // Marks beyond the value shrink to squares centred in the track, at half alpha.
            i32 side = markW;
            colour(i == middle ? colours[1] : colours[0], a / 2);
            gDrawList->fillRect(mx, py + border + (trackHeight - side + 1) / 2, side, side);
        }
    }
    gDrawList->end();
    return 1;
}
