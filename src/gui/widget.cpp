/*
 * Gives every GUI element its default behaviour and turns message numbers into virtual calls. Most
 * defaults answer 0, which lets a command or hint climb on to the parent, while fonts and colours
 * are asked of the parent directly. Pointer messages keep the state bits in flags: a press
 * captures the pointer, and the release frees it and may end in onClick. Positions are relative to
 * the parent, so a place on the desktop has to be summed up the chain.
 */
#include "gui/widget.h"

#include "core/host.h"
#include "gui/gui_host.h"

Widget::Widget(Widget *ownerWidget) : owner(ownerWidget), parent(ownerWidget) {}

// The node unlinks itself from whatever list holds it; the GUI host and the
// desktop drop every pointer that could still reach this widget.
Widget::~Widget() {
    // The derived parts are already destroyed here, so a virtual call made on this widget while it
    // is being forgotten reaches only the base versions.
    flags &= ~(WF_VISIBLE | WF_ENABLED);
    guiForgetWidget(this);
}

void Widget::enable() { flags |= WF_ENABLED; }
void Widget::disable() { flags &= ~WF_ENABLED; }
void Widget::show() { flags |= WF_VISIBLE; }
void Widget::hide() { flags &= ~WF_VISIBLE; }

int Widget::getFont(Font **out, i32 fontKind, i32 size) {
    // The request climbs until an override answers it. With no parent left the result is null and
    // 0, so callers must be ready for a missing font.
    if (parent) return parent->getFont(out, fontKind, size);
    if (out) *out = nullptr;
    return 0;
}

int Widget::getColour(u32 *out, i32 themeIndex) {
    if (parent) return parent->getColour(out, themeIndex);
    if (out) *out = 0;
    return 0;
}

int Widget::hitTest(Widget **out, i32 px, i32 py) {
    int inside = contains(px, py);
    *out = inside ? this : nullptr;
    return inside;
}

void Widget::getClientOrigin(i32 *ox, i32 *oy) {
    *ox = 0;
    *oy = 0;
}

void Widget::setSize(i32 w, i32 h) {
    width = w;
    height = h;
}

// The setting's id is dropped on the way: a widget listening to two settings sees the same command
// for both. An unanswered command climbs to the parents.
int Widget::settingChanged(i32, i32 value) { return sendMessage(this, MSG_COMMAND, CMD_VALUE_CHANGED, value); }

int Widget::onMessage(u32, intptr_t, intptr_t) { return 0; }
int Widget::onSettingChanged(i32, i32) { return 0; }
int Widget::onCommand(i32, i32) { return 0; }
int Widget::onTimer(u32, i32, intptr_t) { return 0; }
int Widget::onHint(const char *) { return 0; }
int Widget::onDisplayMode(i32, i32, i32) { return 0; }
int Widget::onLanguageChanged(i32) { return 0; }
int Widget::onKeyDown(i32) { return 0; }
int Widget::onKeyUp(i32) { return 0; }

int Widget::onPointerMove(i32 px, i32 py) {
    // The coordinates are relative to this widget. Only the over bit follows the move; the inside
    // bit changes on enter and leave.
    if (contains(px, py)) {
        flags |= WF_POINTER_OVER;
        onPointerMoveInside(px, py);
    } else {
        flags &= ~WF_POINTER_OVER;
    }
    return 1;
}

int Widget::onPointerMoveInside(i32, i32) { return 0; }

int Widget::onPointerEnter() {
    flags |= WF_POINTER_INSIDE | WF_POINTER_OVER;
    // A widget without a hint sends null, so onHint overrides have to accept it.
    sendMessage(this, MSG_HINT, reinterpret_cast<intptr_t>(hint), 0);
    return 1;
}

int Widget::onPointerLeave() {
    flags &= ~(WF_POINTER_INSIDE | WF_POINTER_OVER);
    return 1;
}

int Widget::onButtonDown(i32, i32) {
    flags |= WF_HELD;
    guiCapturePointer(this);
    return 1;
}

int Widget::onButtonUp(i32 px, i32 py) {
    flags &= ~WF_HELD;
    guiReleasePointer();
    // Only a release inside the rectangle counts as a click; dragging off before letting go
    // cancels it.
    if (contains(px, py)) onClick(px, py);
    return 1;
}

int Widget::onClick(i32, i32) { return 0; }
int Widget::onDraw(i32, i32, i32) { return 0; }
int Widget::draw(i32 px, i32 py, i32 alpha) { return onDraw(px, py, alpha); }
void Widget::onParentResize(i32, i32, i32, i32) {}

void Widget::getPosition(i32 *outX, i32 *outY) const {
    if (outX) *outX = x;
    if (outY) *outY = y;
}

void Widget::getSize(i32 *outW, i32 *outH) const {
    if (outW) *outW = width;
    if (outH) *outH = height;
}

void Widget::getDesktopPosition(i32 *outX, i32 *outY) {
    i32 px = x, py = y;
    for (Widget *p = parent; p; p = p->parent) {
        i32 ox = 0, oy = 0;
        // Each parent adds its own position and the origin of its client area: a widget at 10,5 in
        // a root at 100,50 with client origin 2,20 lies at 112,75.
        p->getClientOrigin(&ox, &oy);
        px += p->x + ox;
        py += p->y + oy;
    }
    *outX = px;
    *outY = py;
}

namespace {

i32 low32(intptr_t v) { return static_cast<i32>(v); }

}  // namespace

int sendMessage(Widget *w, u32 msg, intptr_t a, intptr_t b) {
    if (!w) return 0;
    switch (msg) {
    case MSG_POINTER_MOVE: return w->onPointerMove(low32(a), low32(b));
    case MSG_POINTER_ENTER: return w->onPointerEnter();
    case MSG_POINTER_LEAVE: return w->onPointerLeave();
    case MSG_BUTTON_DOWN: return w->onButtonDown(low32(a), low32(b));
    case MSG_BUTTON_UP: return w->onButtonUp(low32(a), low32(b));
    case MSG_CLICK: return w->onClick(low32(a), low32(b));
    case MSG_KEY_DOWN: return w->onKeyDown(low32(a));
    case MSG_KEY_UP: return w->onKeyUp(low32(a));
    case MSG_COMMAND:
        // The climb starts at the widget itself and passes on the first nonzero answer unchanged,
        // whereas a hint's answer becomes 1.
        for (Widget *p = w; p; p = p->parent) {
            if (int r = p->onCommand(low32(a), low32(b))) return r;
        }
        return 0;
    case MSG_TIMER: return w->onTimer(MSG_TIMER, low32(a), b);
    case MSG_HINT:
        for (Widget *p = w; p; p = p->parent) {
            if (p->onHint(reinterpret_cast<const char *>(a))) return 1;
        }
        return 0;
    case MSG_SETTING_CHANGED: return w->onSettingChanged(low32(a), low32(b));
    case MSG_DISPLAY_MODE: {
        // Width sits in the low 16 bits and height in the high 16: 0x01E00280 is 640 by 480.
        u32 size = static_cast<u32>(a);
        return w->onDisplayMode(static_cast<i32>(size & 0xFFFF), static_cast<i32>(size >> 16), low32(b));
    }
    case MSG_LANGUAGE_CHANGED: return w->onLanguageChanged(low32(a));
    default: return w->onMessage(msg, a, b);
    }
}

void postEvent(u32 code, intptr_t a, intptr_t b) { hostPostEvent(code, a, b, 0); }
