/*
 * Turns host events and frame ticks into widget messages, using one root desktop and file-wide
 * timer, pointer and pad state. Each guiFrame runs the timers, drains the event queue and then
 * advances animations; guiDraw paints separately. Keys, wheel and pad go to the active window,
 * while pointer events go to the capturing widget or the one under the pointer. Widget pointers
 * are borrowed, so a dying widget must go through guiForgetWidget before the next dispatch.
 */
#include "gui/gui_host.h"

#include "config/config_store.h"
#include "core/host.h"
#include "gui/widgets/desktop.h"
#include "render/font.h"

DisplayState gDisplayState;

namespace {

// Period and countdown are in guiFrame calls. The slot number is the timer's handle and is passed
// along in MSG_TIMER.
struct GuiTimer {
    i32 active;
    Widget *owner;
    i32 period;
    i32 countdown;
};

// Captured with a null captureWidget means a press began on empty space; pointer events are then
// swallowed until the button is released.
struct PointerState {
    i32 x, y;
    u32 buttons;  // bit 0 held
    i32 captured;
    Widget *captureWidget;  // null while captured by nobody
    Widget *hover;
    i32 wheelRemainder;
};

// Holds the poster's pointer, not a copy, so the words must stay valid until the queued message
// has been handled.
struct PadBuffer {
    const u32 *words;
    i32 count;
};

Desktop *gRoot;
GuiRootFactory gRootFactory;
GuiRootFactory gDefaultRootFactory;
GuiTextLookup gTextLookup;
GuiTimer gTimers[kGuiTimers];
PointerState gPointer;
PadBuffer gPadBuffer;

constexpr i32 kWheelNotch = 120;

// Converts desktop to widget coordinates: pointer 110,70 over a widget at 100,50 is sent as 10,20.
void sendRelative(Widget *w, u32 code, i32 px, i32 py) {
    i32 dx = 0, dy = 0;
    w->getDesktopPosition(&dx, &dy);
    sendMessage(w, code, px - dx, py - dy);
}

Widget *activeWindow() {
    Widget *w = nullptr;
    if (gRoot) gRoot->getActiveWindow(&w);
    return w;
}

// The remainder keeps the sign of the sum, so a turn back first uses up
// what was left over in the other direction.
void pumpWheel(i32 delta) {
    i32 sum = gPointer.wheelRemainder + delta;
    // Division truncates toward zero. A remainder of 100 plus 60 gives one notch and leaves 40; a
    // following -60 gives no notch and leaves -20.
    i32 notches = sum / kWheelNotch;
    gPointer.wheelRemainder = sum % kWheelNotch;
    Widget *target = notches ? activeWindow() : nullptr;
    if (!target) return;
    i32 code = notches > 0 ? CMD_WHEEL_UP : CMD_WHEEL_DOWN;
    for (i32 n = notches > 0 ? notches : -notches; n > 0; --n) sendMessage(target, MSG_COMMAND, code, 0);
}

void pumpPointer(u32 code, i32 px, i32 py) {
    // The button bit is updated first because the empty-space capture below tests it to detect the
    // release.
    if (code == MSG_BUTTON_DOWN) gPointer.buttons |= 1;
    if (code == MSG_BUTTON_UP) gPointer.buttons &= ~1u;
    gPointer.x = px;
    gPointer.y = py;
    gRoot->moveCursor(px, py);
    if (gPointer.captured) {
        if (gPointer.captureWidget) {
            sendRelative(gPointer.captureWidget, code, px, py);
        } else if (!(gPointer.buttons & 1)) {
            gPointer.captured = 0;
        }
        return;
    }
    Widget *hit = nullptr;
    gRoot->hitTest(&hit, px, py);
    if (hit != gPointer.hover) {
        Widget *old = gPointer.hover;
        // Set before any message goes out, so a handler that destroys the new widget can clear it
        // through guiForgetWidget. The checks after each message rely on that to avoid using a
        // dead widget.
        gPointer.hover = hit;
        if (old) sendMessage(old, MSG_POINTER_LEAVE, 0, 0);
        // The leave handler may have destroyed the new widget.
        if (gPointer.hover == hit && hit) sendMessage(hit, MSG_POINTER_ENTER, 0, 0);
        if (gPointer.hover != hit) return;
    }
    if (hit) {
        sendRelative(hit, code, px, py);
    } else if (code == MSG_BUTTON_DOWN) {
        gPointer.captured = 1;
        gPointer.captureWidget = nullptr;
    }
}

// Pad words are read only from the buffer the core itself posted; the queued
// message names them with the tag, never with their address.
const u32 *postedPadWords(intptr_t a, intptr_t b) {
    // The count must equal that of the latest post, so an older message with a different count
    // resolves to null.
    return gPadBuffer.words && a == kPadWordsTag && b == gPadBuffer.count ? gPadBuffer.words : nullptr;
}

PadWordsResolver gPadResolver = postedPadWords;

// Reads gRoot at call time, so the lookup registered with the font code finds nothing once the
// root is gone.
int rootIcon(i32 icon, Surface **picture, i32 *rect) { return gRoot && gRoot->getIcon(picture, rect, icon); }

Desktop *makeRoot() {
    if (gRootFactory) return gRootFactory();
    return gDefaultRootFactory ? gDefaultRootFactory() : new Desktop(nullptr);
}

}  // namespace

void guiSetRootFactory(GuiRootFactory factory) { gRootFactory = factory; }

void guiSetDefaultRootFactory(GuiRootFactory factory) { gDefaultRootFactory = factory; }

void guiSetTextLookup(GuiTextLookup lookup) { gTextLookup = lookup; }

const char *guiText(i32 id) {
    const char *text = gTextLookup ? gTextLookup(id) : nullptr;
    return text ? text : "";
}

Desktop *guiRoot() { return gRoot; }

int guiCreateRoot(DisplayState *state) {
    gRoot = makeRoot();
    if (!gRoot) return 0;
    fontSetIconLookup(rootIcon);
    if (!gRoot->createResources()) return 0;
    state->guiHeight = 448;
    state->guiWidth = 512;
    if (gConfigStore.live()) {
        i32 doubled = 2 * gConfigStore->screen_width_5mhz.value;
        // Accepts only doubled values from 496 to 511, so 250 gives a GUI width of 500; anything
        // else keeps 512.
        if (doubled >= 496 && doubled <= 511) state->guiWidth = doubled;
    }
    sendMessage(gRoot, MSG_DISPLAY_MODE, 640 | 480 << 16, 0x010);
    return 1;
}

void guiDestroyRoot() {
    if (!gRoot) return;
    Desktop *root = gRoot;
    // Cleared before the delete, so calls made from destructors find no root and do not reach into
    // the dying one.
    gRoot = nullptr;
    delete root;
}

int guiGetFont(Font **out, i32 fontKind, i32 size) {
    if (!gRoot) {
        if (out) *out = nullptr;
        return 0;
    }
    return gRoot->getFont(out, fontKind, size);
}

int guiAddTimer(i32 *index, Widget *owner, i32 period) {
    if (!index) return 0;
    for (i32 i = 0; i < kGuiTimers; ++i) {
        GuiTimer &t = gTimers[i];
        if (t.active) continue;
        t = {1, owner, period, period};
        *index = i;
        return 1;
    }
    return 0;
}

// The unsigned index makes a negative handle fall out of range, where it is ignored.
void guiRemoveTimer(u32 index) {
    if (index < kGuiTimers) gTimers[index].active = 0;
}

void guiGetPointer(i32 *px, i32 *py) {
    if (px) *px = gPointer.x;
    if (py) *py = gPointer.y;
}

// Updates the stored position at once, without sending a message to widgets.
void guiSetPointer(i32 px, i32 py) {
    gPointer.x = px;
    gPointer.y = py;
    hostSetMousePos(px, py);
}

// The first capture wins. The holder may ask again and gets 1; another widget gets 0 until
// guiReleasePointer.
int guiCapturePointer(Widget *w) {
    if (!gPointer.captured) {
        gPointer.captured = 1;
        gPointer.captureWidget = w;
        return 1;
    }
    return gPointer.captureWidget == w ? 1 : 0;
}

void guiReleasePointer() {
    gPointer.captured = 0;
    gPointer.captureWidget = nullptr;
}

// Null restores the built-in resolver, so gPadResolver can be called without a check.
void guiSetPadWordsResolver(PadWordsResolver resolver) { gPadResolver = resolver ? resolver : postedPadWords; }

void postPadWords(const u32 *words, i32 count) {
    gPadBuffer = {words, count};
    hostPostEvent(MSG_PAD_BUTTONS, kPadWordsTag, count, 0);
}

void pumpGuiEvents() {
    HostEvent event;
    while (hostPollEvent(&event)) {
        // Events are still taken off the queue without a root. The test is repeated per event
        // because a handler may destroy the root.
        if (!gRoot) continue;
        u32 code = event.code;
        switch (code) {
        case MSG_WHEEL: pumpWheel(static_cast<i32>(event.a)); break;
        // Replays the last position as a move, which updates hover when widgets change under a
        // still pointer.
        case MSG_POINTER_REFRESH: pumpPointer(MSG_POINTER_MOVE, gPointer.x, gPointer.y); break;
        case MSG_POINTER_MOVE:
        case MSG_BUTTON_DOWN:
        case MSG_BUTTON_UP:
        case MSG_CLICK: pumpPointer(code, static_cast<i32>(event.a), static_cast<i32>(event.b)); break;
        case MSG_PAD_BUTTONS: {
            // Only the core's own words, and never more than five of them.
            const u32 *words = gPadResolver(event.a, event.b);
            if (!words) break;
            intptr_t count = event.b < 0 ? 0 : event.b > 5 ? 5 : event.b;
            if (Widget *w = activeWindow()) sendMessage(w, code, reinterpret_cast<intptr_t>(words), count);
            break;
        }
        case MSG_KEY_DOWN:
        case MSG_KEY_UP:
        case MSG_COMMAND:
            if (Widget *w = activeWindow()) sendMessage(w, code, event.a, event.b);
            break;
        case MSG_DISPLAY_MODE:
        case MSG_LANGUAGE_CHANGED: sendMessage(gRoot, code, event.a, event.b); break;
        default: break;
        }
    }
}

int guiFrame() {
    for (i32 i = 0; i < kGuiTimers; ++i) {
        GuiTimer &t = gTimers[i];
        if (!t.active) continue;
        if (--t.countdown > 0) continue;
        // Reloaded before sending, so a handler that removes and re-adds a timer in this slot
        // keeps its new countdown. Period 3 fires on the third and sixth frames; 1 or less fires
        // each frame.
        t.countdown = t.period;
        sendMessage(t.owner, MSG_TIMER, i, 0);
    }
    pumpGuiEvents();
    if (!gRoot) return 1;
    return gRoot->tickAnimations() ? 1 : 0;
}

int guiDraw() {
    if (gRoot) gRoot->drawAll();
    return 1;
}

// Drops capture, hover and timers that refer to w, then lets the root drop its own references. The
// root is not asked to forget itself.
void guiForgetWidget(Widget *w) {
    if (gPointer.captureWidget == w) guiReleasePointer();
    if (gPointer.hover == w) gPointer.hover = nullptr;
    for (GuiTimer &t : gTimers) {
        if (t.active && t.owner == w) t.active = 0;
    }
    if (gRoot && w != gRoot) gRoot->forgetWidget(w);
}

// Clears the root pointer without deleting the desktop; guiDestroyRoot does that. The factories,
// text lookup and pad resolver stay installed.
void guiResetState() {
    gRoot = nullptr;
    gDisplayState = DisplayState();
    for (GuiTimer &t : gTimers) t = {};
    gPointer = {};
    gPadBuffer = {};
    resetTemporaryMode();
}
