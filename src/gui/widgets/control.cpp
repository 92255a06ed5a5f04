/*
 * Gives widgets anchors and size limits, and lets a container hold, draw and hit-test children.
 * The children sit in one list sorted by z: drawing walks it forward and stops at the first z
 * above kZDrawnMax, while hit testing walks it backward. Child positions count from the client
 * origin, which layoutClient derives from the insets, so the insets must be set before setSize. A
 * parent resize adjusts the container first and then passes the same four values to its children.
 */
#include "gui/widgets/control.h"

namespace {

// A limit of 0 means no limit. The maximum is tested last and so wins a conflict: with minimum 100
// and maximum 80, a width of 50 becomes 100 and then 80.
void clampSize(i32 *w, i32 *h, const Control &c) {
    if (c.minWidth && *w < c.minWidth) *w = c.minWidth;
    if (c.maxWidth && *w > c.maxWidth) *w = c.maxWidth;
    if (c.minHeight && *h < c.minHeight) *h = c.minHeight;
    if (c.maxHeight && *h > c.maxHeight) *h = c.maxHeight;
}

}  // namespace

Control::Control(Widget *ownerWidget) : Widget(ownerWidget) { key = KIND_CONTROL; }

Control::~Control() = default;

void Control::setSize(i32 w, i32 h) {
    clampSize(&w, &h, *this);
    width = w;
    height = h;
}

void Control::clampToLimits() { clampSize(&width, &height, *this); }

// The values are subtracted, so positive ones move the control left or up, or shrink it. With left
// and right anchors, width 200, a = 10 and c = 5, x stays and the width becomes 185 before the
// limits apply.
void Control::onParentResize(i32 a, i32 b, i32 c, i32 d) {
    if (anchors == (ANCHOR_TOP | ANCHOR_LEFT)) return;
    if (anchors == 0) {
        x -= a;
        y -= b;
        return;
    }
    if (!(anchors & ANCHOR_LEFT)) x -= a;
    else if (anchors & ANCHOR_RIGHT) width -= a;
    if (!(anchors & ANCHOR_TOP)) y -= b;
    else if (anchors & ANCHOR_BOTTOM) height -= b;
    if (anchors & ANCHOR_RIGHT) width -= c;
    if (anchors & ANCHOR_BOTTOM) height -= d;
    clampToLimits();
}

Container::Container(Widget *ownerWidget) : Control(ownerWidget) { key = KIND_CONTAINER; }

Container::~Container() { unlinkChildren(&children, this); }

// Front to back: the child drawn last (highest z, added last) is asked
// first, so a covered child never takes the hit.
int Container::hitChildren(Widget **out, i32 px, i32 py) {
    i32 cx = px - clientOriginX, cy = py - clientOriginY;
    for (ListNode *n = children.lastNode; n; n = n->prev) {
        Widget *child = asWidget(n);
        if (!child->isLive()) continue;
        // Right and bottom edges are exclusive: x 10 with width 5 takes 10 to 14, and a child of
        // zero size is never hit.
        if (cx < child->x || cx >= child->x + child->width || cy < child->y || cy >= child->y + child->height) continue;
        if (child->hitTest(out, cx - child->x, cy - child->y)) return 1;
    }
    return 0;
}

int Container::hitTest(Widget **out, i32 px, i32 py) {
    if (!noChildHits && px >= clientLeft && px < clientRight && py >= clientTop && py < clientBottom &&
        hitChildren(out, px, py))
        return 1;
    // A modal container claims any point its children did not take, even one outside its bounds.
    if (modal) {
        *out = this;
        return 1;
    }
    return Widget::hitTest(out, px, py);
}

void Container::getClientOrigin(i32 *ox, i32 *oy) {
    *ox = clientOriginX;
    *oy = clientOriginY;
}

void Container::setSize(i32 w, i32 h) {
    width = w;
    height = h;
    layoutClient();
}

bool childDrawable(const Widget *child, i32 containerW, i32 containerH) {
    if (!child->isVisible() || !child->width || !child->height) return false;
    if (child->x >= containerW || child->y >= containerH) return false;
    if (child->x < 0 && -child->x >= child->width) return false;
    if (child->y < 0 && -child->y >= child->height) return false;
    return true;
}

int Container::draw(i32 px, i32 py, i32 alpha) {
    i32 ox = px + clientOriginX, oy = py + clientOriginY;
    // 256 is full strength: alpha 256 with opacity 128 gives 128, and each nested container scales
    // it again.
    i32 a = (alpha * opacity) >> 8;
    for (ListNode *n = children.firstNode; n; n = n->next) {
        Widget *child = asWidget(n);
        if (child->z() > kZDrawnMax) break;
        if (childDrawable(child, width, height)) child->draw(ox + child->x, oy + child->y, a);
    }
    return 1;
}

// Unlike draw, this adds no client origin and no opacity, so the caller passes values with both
// already applied.
int Container::drawChildrenUpTo(i32 px, i32 py, i32 alpha, Widget **cursor, i32 maxZ) {
    Widget *child = *cursor;
    for (; child && child->z() <= maxZ; child = asWidget(child->next)) {
        if (childDrawable(child, width, height)) child->draw(px + child->x, py + child->y, alpha);
    }
    *cursor = child;
    return 1;
}

void Container::onParentResize(i32 a, i32 b, i32 c, i32 d) {
    Control::onParentResize(a, b, c, d);
    resizeAll(&children, a, b, c, d);
}

void Container::addChild(Widget *child) {
    if (!child) return;
    child->parent = this;
    children.insertSorted(child);
}

// With width 200 and side insets of 4 and 6, the client area is 190 wide, from 4 up to but not
// including 194.
void Container::layoutClient() {
    clientOriginX = clientLeft = insetLeft;
    clientOriginY = clientTop = insetTop;
    clientWidth = width - insetLeft - insetRight;
    clientHeight = height - insetTop - insetBottom;
    clientRight = clientLeft + clientWidth;
    clientBottom = clientTop + clientHeight;
}

void Container::getClientRect(i32 *rect, i32 dx, i32 dy) const {
    rect[0] = clientLeft + dx;
    rect[1] = clientTop + dy;
    rect[2] = clientRight + dx;
    rect[3] = clientBottom + dy;
}

void addChild(Container *container, Widget *child) { container->addChild(child); }

// child must not be null here, as it is used before addChild can test it.
void addChildAt(Container *container, Widget *child, i32 x, i32 y, i32 width, i32 height) {
    child->moveTo(x, y);
    child->setSize(width, height);
    container->addChild(child);
}

void addChildAt(Container *container, Widget *child, i32 x, i32 y) {
    child->moveTo(x, y);
    container->addChild(child);
}

void resizeAll(List *list, i32 a, i32 b, i32 c, i32 d) {
    for (ListNode *n = list->firstNode; n; n = n->next) asWidget(n)->onParentResize(a, b, c, d);
}

// A container never owns its children; once it is gone they must not
// climb to it.
void unlinkChildren(List *list, Widget *parentWidget) {
    for (ListNode *n = list->firstNode; n; n = n->next) {
        Widget *child = asWidget(n);
        // A child that already has another parent keeps it.
        if (child->parent == parentWidget) child->parent = nullptr;
    }
    list->clear();
}
