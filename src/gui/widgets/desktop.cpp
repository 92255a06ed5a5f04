/*
 * Runs the root of the widget tree with two lists: its own children, and the windows that lie
 * above them for drawing and hits. The active window is the topmost live one; it is worked out
 * again after an insert and on the window messages, and both windows concerned are told of a
 * change. createResources paints the skin in memory and copies it to a texture that all desktops
 * share.
 */
#include "gui/widgets/desktop.h"

#include "gui/gui_pictures.h"
#include "render/draw_list.h"
#include "render/rgba_canvas.h"
#include "render/surface.h"
#include "gui/widgets/file_list.h"
#include "gui/widgets/paint.h"

RgbaCanvas *Desktop::skinCanvas;
Surface *Desktop::skinTexture;

Desktop::Desktop(Widget *ownerWidget) : Container(ownerWidget) { key = KIND_DESKTOP; }

Desktop::~Desktop() {
    freeResources();
    // Cleared before the delete, so code reached from the cursor's destructor finds no cursor
    // here.
    Widget *cursor = cursorWidget;
    cursorWidget = nullptr;
    delete cursor;
    dropSurface(cursorImage);
    activeWindow = nullptr;
    // The base destructor unlinks only children, so the windows need their own pass.
    unlinkChildren(&windows, this);
}

// Topmost window first; a live modal window answers wherever the point lies.
int Desktop::hitTest(Widget **out, i32 px, i32 py) {
    for (ListNode *n = windows.lastNode; n; n = n->prev) {
        Widget *w = asWidget(n);
        if (!w->isLive()) continue;
        bool inside = px >= w->x && px < w->x + w->width && py >= w->y && py < w->y + w->height;
        if (!w->isModal() && !inside) continue;
        if (w->hitTest(out, px - w->x, py - w->y)) return 1;
    }
    return Container::hitTest(out, px, py);
}

int Desktop::onMessage(u32 msg, intptr_t, intptr_t) {
    // The range test relies on the window messages having consecutive values.
    if (msg >= MSG_WINDOW_ENABLED && msg <= MSG_WINDOW_HIDDEN) {
        updateActiveWindow();
        return 1;
    }
    return 0;
}

int Desktop::draw(i32 px, i32 py, i32 alpha) {
    i32 a = (alpha * opacity) >> 8;
    Widget *cursor = asWidget(children.firstNode);
    drawChildrenUpTo(px, py, a, &cursor, kZDrawnMax);
    cursor = asWidget(windows.firstNode);
    drawChildrenUpTo(px, py, a, &cursor, kZDrawnMax);
    if (cursorWidget && cursorWidget->isVisible()) {
        gDrawList->setLevel(256);
        cursorWidget->draw(px + cursorWidget->x, py + cursorWidget->y, a);
    }
    return 1;
}

int Desktop::createResources() {
    // The cursor picture is loaded only into a surface that was already set; a failure returns
    // before the skin is built.
    if (cursorImage) {
        if (!cursorImage->create(64, 64, SURFACE_RGBA) ||
            !cursorImage->loadImage(nullptr, kCursorPicturePng, kCursorPicturePngSize, kImageColourKey,
                                    IMAGE_ALPHA_FROM_RIGHT_HALF, nullptr, nullptr))
            return 0;
        cursorImage->setFilter(0);
        if (cursorWidget && cursorWidget->kind() == KIND_CURSOR_SPRITE)
            static_cast<CursorSprite *>(cursorWidget)->picture = cursorImage;
    }
    if (!skinCanvas) skinCanvas = new RgbaCanvas();
    if (!skinCanvas || !skinCanvas->create(kSkinSize, kSkinSize)) return 0;
    if (!skinTexture) skinTexture = new Surface();
    if (!skinTexture || !skinTexture->create(kSkinSize, kSkinSize, SURFACE_RGBA)) return 0;
    paintSkin(skinCanvas);
    skinCanvas->copyTo(skinTexture);
    // The canvas is needed only for painting. After a failed step above it stays allocated, and
    // the next call or freeResources picks it up.
    delete skinCanvas;
    skinCanvas = nullptr;
    return 1;
}

void Desktop::freeResources() {
    delete skinCanvas;
    skinCanvas = nullptr;
    dropSurface(skinTexture);
}

int Desktop::tickAnimations() {
    // first and next keep their position in the list itself, so a tick must not start another such
    // walk over windows.
    for (ListNode *n = windows.first(); n; n = windows.next()) {
        Widget *w = asWidget(n);
        if (!w->isVisible()) continue;
        if (!w->tick()) return 0;
    }
    return 1;
}

void Desktop::drawAll() { draw(0, 0, 256); }

int Desktop::getIcon(Surface **picture, i32 *, i32) {
    if (picture) *picture = nullptr;
    return 0;
}

void Desktop::addWindow(Widget *window, i32 wx, i32 wy, i32 z) {
    // z is set first because insertWindow sorts by it.
    window->setZ(z);
    window->moveTo(wx, wy);
    insertWindow(window);
}

void Desktop::addWindowSized(Widget *window, i32 wx, i32 wy, i32 w, i32 h, i32 z) {
    window->setZ(z);
    window->moveTo(wx, wy);
    window->setSize(w, h);
    insertWindow(window);
}

void Desktop::insertWindow(Widget *window) {
    window->parent = this;
    windows.insertSorted(window);
    updateActiveWindow();
}

void Desktop::updateActiveWindow() {
    Widget *top = nullptr;
    getActiveWindow(&top);
    if (top == activeWindow) return;
    Widget *old = activeWindow;
    // Stored before any message goes out, since a handler may come back here. If the old window's
    // handler changes the active window, the test below drops the outdated activation.
    activeWindow = top;
    if (old) sendMessage(old, MSG_ACTIVATE, 0, 0);
    if (top && activeWindow == top) sendMessage(top, MSG_ACTIVATE, 1, 0);
}

int Desktop::getActiveWindow(Widget **out) {
    for (ListNode *n = windows.lastNode; n; n = n->prev) {
        Widget *w = asWidget(n);
        if (w->isLive()) {
            *out = w;
            return 1;
        }
    }
    *out = nullptr;
    return 0;
}

int Desktop::getSkinTexture(Surface **out, i32 index) {
    Surface *s = index == 0 ? skinTexture : nullptr;
    if (out) *out = s;
    return s != nullptr;
}

void Desktop::moveCursor(i32 px, i32 py) {
    if (cursorWidget) cursorWidget->moveTo(px, py);
}

void Desktop::forgetWidget(Widget *w) {
    // No message goes to the dying widget, and no successor is chosen until updateActiveWindow
    // next runs.
    if (activeWindow == w) activeWindow = nullptr;
    if (cursorWidget == w) cursorWidget = nullptr;
    for (ListNode *n = windows.firstNode; n; n = n->next) {
        Widget *window = asWidget(n);
        if (window->owner == w) window->owner = nullptr;
        window->forgetReferences(w);
    }
}
