/*
 * Draws bevelled frames with a caption set into the top line, panels that add child widgets, and
 * panels headed by a row of tabs. Each draw first has drawGroupFrame measure the caption again and
 * leave its half height in captionHalf, which the tab row then uses to place itself. headerHeight
 * links tabs and frame: once it is set, the raised bevel leaves out its top line and starts its
 * sides below the tabs. Tab boxes and the hovered index are also worked out while drawing, so a
 * click acts on what the last draw found under the pointer.
 */
#include "gui/widgets/group_box.h"

#include <cstring>

#include "render/font.h"
#include "gui/text_copy.h"
#include "gui/widgets/paint.h"

GroupBox::GroupBox(Widget *ownerWidget, i32 style) : Control(ownerWidget), frameStyle(style) { key = KIND_GROUP_BOX; }

GroupBox::~GroupBox() = default;

void GroupBox::setCaption(const char *text) {
    captionLength = static_cast<i32>(copyTextCut(caption, sizeof caption, text));
}

namespace {

// With a gap, the top line is split so that the caption can stand in it. For fw 100 and gap 40 the
// left piece covers 8 pixels, and the right piece starts at fx + 48 and is 51 long, stopping just
// before the right edge line.
void sunkenFrame(i32 fx, i32 fy, i32 fw, i32 fh, i32 gap, i32 a) {
    themeHLine(fx + 1, fy + fh - 1, fw - 1, 7, a);
    themeVLine(fx + fw - 1, fy + 1, fh - 1, 7, a);
    themeVLine(fx, fy, fh - 1, 5, a);
    if (!gap) {
        themeHLine(fx, fy, fw - 1, 5, a);
    } else {
        themeHLine(fx, fy, 8, 5, a);
        themeHLine(fx + gap + 8, fy, fw - gap - 9, 5, a);
    }
}

// hh is the height of a tab row: the sides start that much lower and the top line is dropped,
// because the tabs draw their own edge there. The gap starts at 7 instead of 8 so that, inset by
// one pixel in the groove style, it lines up with the gap of the sunken frame.
void raisedFrame(i32 fx, i32 fy, i32 fw, i32 fh, i32 hh, i32 gap, i32 a) {
    themeVLine(fx, fy + hh, fh - hh, 7, a);
    if (!hh) {
        if (!gap) {
            themeHLine(fx, fy, fw, 7, a);
        } else {
            themeHLine(fx, fy, 7, 7, a);
            themeHLine(fx + gap + 7, fy, fw - gap - 7, 7, a);
        }
    }
    themeHLine(fx, fy + fh - 1, fw, 5, a);
    themeVLine(fx + fw - 1, fy + hh, fh - hh, 5, a);
}

}  // namespace

void GroupBox::drawGroupFrame(i32 px, i32 py, i32 a) {
    captionGap = 0;
    lineHeight = 0;
    Font *font = nullptr;
    if (parent) parent->getFont(&font, FONT_TEXT, FONT_SIZE_DEFAULT);
    i32 W = width, H = height;
    if (font && caption[0]) {
        lineHeight = font->lineHeight();
        i32 tw = font->measure(caption);
        // The gap is the text plus 4 pixels if that leaves a margin, otherwise it is cut to the
        // width less 16. With W 200 and text 60 it is 64; with W 70 it is 54.
        if (W > 15) captionGap = tw + 20 <= W ? tw + 4 : W - 16;
        else captionGap = tw;
        captionHalf = lineHeight / 2;
    }
    // The frame starts half a text line down, so its top line runs through the middle of the
    // caption drawn at py.
    i32 fx = px, fy = py + captionHalf, fw = W, fh = H - captionHalf;
    switch (frameStyle) {
    case FRAME_GROOVE:
        sunkenFrame(fx, fy, fw, fh, captionGap, a);
        raisedFrame(fx + 1, fy + 1, fw - 2, fh - 2, headerHeight, captionGap, a);
        break;
    case FRAME_RAISED: raisedFrame(fx, fy, fw, fh, headerHeight, captionGap, a); break;
    case FRAME_SUNKEN: sunkenFrame(fx, fy, fw, fh, captionGap, a); break;
    default: break;
    }
    if (captionGap && font) {
        font->useThemeColour(0, a);
        font->drawText(px + 10, py, caption);
    }
}

int GroupBox::draw(i32 px, i32 py, i32 alpha) {
    // Opacity and alpha are scaled so that 256 is full: 128 and 256 give 128. A result of zero
    // skips the drawing.
    i32 a = (opacity * alpha) >> 8;
    if (a) drawGroupFrame(px, py, a);
    return 1;
}

GroupPanel::GroupPanel(Widget *ownerWidget, i32 style) : GroupBox(ownerWidget, style) { key = KIND_GROUP_PANEL; }

GroupPanel::~GroupPanel() { unlinkChildren(&children, this); }

// The sorted position decides the stacking: drawChildren walks first to last and hitTest last to
// first, so the child drawn on top is asked first. A null child is ignored.
void GroupPanel::addChild(Widget *child) {
    if (!child) return;
    child->parent = this;
    children.insertSorted(child);
}

// The child must not be null here, since it is moved and sized before addChild makes its null
// check.
void GroupPanel::addChildAt(Widget *child, i32 cx, i32 cy, i32 w, i32 h) {
    child->moveTo(cx, cy);
    child->setSize(w, h);
    addChild(child);
}

void GroupPanel::addChildAt(Widget *child, i32 cx, i32 cy) {
    child->moveTo(cx, cy);
    addChild(child);
}

void GroupPanel::drawChildren(i32 px, i32 py, i32 a) {
    for (ListNode *n = children.firstNode; n; n = n->next) {
        Widget *child = asWidget(n);
        if (child->isVisible()) child->draw(px + child->x, py + child->y, a);
    }
}

int GroupPanel::draw(i32 px, i32 py, i32 alpha) {
    i32 a = (opacity * alpha) >> 8;
    if (!a) return 1;
    drawGroupFrame(px, py, a);
    drawChildren(px, py, a);
    return 1;
}

// Passes the point to the child in the child's own coordinates. A child that declines lets the
// search go on to those beneath it, and the panel itself is the answer when none accepts.
int GroupPanel::hitTest(Widget **out, i32 px, i32 py) {
    for (ListNode *n = children.lastNode; n; n = n->prev) {
        Widget *child = asWidget(n);
        if (!child->isLive()) continue;
        if (px < child->x || px >= child->x + child->width || py < child->y || py >= child->y + child->height) continue;
        if (child->hitTest(out, px - child->x, py - child->y)) return 1;
    }
    *out = this;
    return 1;
}

ChoiceList::ChoiceList(Widget *ownerWidget, i32 style) : GroupPanel(ownerWidget, style) {}

ChoiceList::~ChoiceList() = default;

// Text height plus 8, so a 14 pixel font gives 22. The font comes from the parent, so without one
// the row falls back to 21 until a later call recomputes it.
void ChoiceList::computeRowHeight() {
    Font *font = nullptr;
    if (parent) parent->getFont(&font, FONT_TEXT, FONT_SIZE_DEFAULT);
    headerHeight = font ? font->lineHeight() + 8 : 21;
}

// A full list drops the new entry silently. Null text adds nothing but still refreshes the row
// height.
void ChoiceList::addEntry(const char *text, i32 value) {
    if (count >= kChoiceEntries) return;
    if (text) {
        Entry &e = entries[count];
        e = Entry{};
        copyTextCut(e.text, kChoiceText, text);
        e.value = value;
        e.flags = CHOICE_ENABLED;
        ++count;
    }
    computeRowHeight();
}

void ChoiceList::setEntryText(i32 index, const char *text) {
    if (index < 0 || index >= count) return;
    if (text) {
        copyTextCut(entries[index].text, kChoiceText, text);
        // The width is measured afresh by each drawTabRow, so zero only marks the old value as
        // stale.
        entries[index].width = 0;
    }
    computeRowHeight();
}

// At most one entry ends up current; an index outside the list clears the mark from all of them.
void ChoiceList::setCurrent(i32 index) {
    for (i32 i = 0; i < count; ++i) {
        if (i == index) entries[i].flags |= CHOICE_CURRENT;
        else entries[i].flags &= ~CHOICE_CURRENT;
    }
}

void ChoiceList::enableEntry(i32 index) {
    if (index >= 0 && index < count) entries[index].flags |= CHOICE_ENABLED;
}

void ChoiceList::disableEntry(i32 index) {
    if (index >= 0 && index < count) entries[index].flags &= ~CHOICE_ENABLED;
}

// Only records the position. Which tab it lies on is settled in the next drawTabRow, where the
// boxes are laid out.
int ChoiceList::onPointerMoveInside(i32 px, i32 py) {
    pointerInside = 1;
    pointerX = px;
    pointerY = py;
    return 1;
}

int ChoiceList::onPointerLeave() {
    Widget::onPointerLeave();
    pointerInside = 0;
    return 1;
}

// Reports the index, not the entry's value, to the owner and leaves the current mark alone;
// setCurrent has to be called to switch tabs. Clicking the current tab does nothing.
int ChoiceList::onClick(i32, i32) {
    if (pointerInside && hovered >= 0 && hovered < count && !(entries[hovered].flags & CHOICE_CURRENT) && owner)
        sendMessage(owner, MSG_COMMAND, CMD_CHOICE_SELECTED, hovered);
    return 1;
}

void ChoiceList::drawTabRow(i32 px, i32 py, i32 w, i32 rowH, i32 a) {
    hovered = -1;
    Font *font = nullptr;
    if (parent) parent->getFont(&font, FONT_TEXT, FONT_SIZE_DEFAULT);
    if (!count || !font) return;
    i32 total = 0;
    for (i32 i = 0; i < count; ++i) {
        // The text is drawn 7 pixels in, so the 13 extra leave 6 on its right.
        entries[i].width = font->measure(entries[i].text) + 13;
        total += entries[i].width;
    }
    // Right alignment keeps 13 pixels free at the end: w 300 and total 120 start the tabs at 167
    // and end them at 287.
    i32 tx = (layout & CHOICE_ALIGN_RIGHT) ? w - total - 13 : 13;
    const i32 start = tx, oy = py;
    // The pointer in the row's own coordinates, where the boxes are kept.
    const i32 rx = pointerX - 1, ry = pointerY - captionHalf - 1;
    for (i32 i = 0; i < count; ++i) {
        Entry &e = entries[i];
        const bool current = e.flags & CHOICE_CURRENT;
        e.left = tx;
        e.top = 2;
        e.right = tx + e.width;
        e.bottom = rowH;
        i32 sx = px + tx, tw = e.width;
        // In the groove style the current tab gets only its top two pixels filled, while the
        // others are filled down to their bottom line.
        if (frameStyle == FRAME_GROOVE) themeFill(sx, oy, tw, current ? 2 : rowH - 1, 12, a);
        // The current tab has no bottom line, so it opens into the panel below. A divider is drawn
        // only between two tabs that are both not current, as the current one brings its own
        // sides.
        if (!current) {
            themeHLine(sx, oy + rowH - 1, tw, 6, a);
            if (i > 0 && !(entries[i - 1].flags & CHOICE_CURRENT)) themeVLine(sx, oy + 2, rowH - 4, 5, a);
        } else {
            themeHLine(sx, oy + 2, tw, 6, a);
            themeVLine(sx, oy + 2, rowH - 2, 6, a);
            themeVLine(sx + tw - 1, oy + 2, rowH - 2, 5, a);
        }
        bool hot = pointerInside && rx >= e.left && rx < e.right && ry >= e.top && ry < e.bottom;
        if (hot) hovered = i;
        // Hover wins over current when the text colour is chosen.
        font->useThemeColour(hot ? 13 : current ? 1 : 2, a);
        font->drawText(sx + 7, oy + 4, e.text);
        tx += tw;
    }
    // The strips left and right of the tabs are filled and underlined here, which completes the
    // panel's top edge.
    if (frameStyle == FRAME_GROOVE) {
        themeFill(px, oy, start, rowH - 1, 12, a);
        themeFill(px + tx, oy, w - tx, rowH - 1, 12, a);
    }
    themeHLine(px, oy + rowH - 1, start, 6, a);
    themeHLine(px + tx, oy + rowH - 1, w - tx, 6, a);
}

int ChoiceList::draw(i32 px, i32 py, i32 alpha) {
    i32 a = (opacity * alpha) >> 8;
    if (!a) return 1;
    // The frame must come first: it updates captionHalf, from which the tab row takes its vertical
    // place.
    drawGroupFrame(px, py, a);
    drawTabRow(px + 1, py + captionHalf + 1, width - 2, headerHeight, a);
    drawChildren(px, py, a);
    return 1;
}
