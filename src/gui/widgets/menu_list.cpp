/*
 * Keeps a fixed-capacity list of menu rows, sizes itself to them and turns pointer, keyboard and
 * wheel input into messages for its parent or itself. Items are added first and layout then
 * derives the size from their stored text widths. Keyboard steps move the real pointer instead of
 * a separate selection; onPointerMoveInside turns positions into pointerItem and hoveredItem, and
 * onClick acts only when the two agree. When fewer rows are shown than there are items, topRow is
 * the first one visible and follows the scroll messages. frameStep drives the glow and the item
 * fades.
 */
#include "gui/widgets/menu_list.h"

#include <cstring>

#include "config/config_store.h"
#include "gui/gui_host.h"
#include "render/font.h"
#include "render/surface.h"
#include "gui/widgets/paint.h"
#include "gui/text_copy.h"
#include "gui/widgets/slider.h"

namespace {

constexpr i32 kScrollBarWidth = 15;
constexpr i32 kIconCell = 13;

bool isRadio(u32 type) { return (type & ITEM_RADIO_MASK) != 0; }

}  // namespace

MenuList::MenuList(Widget *ownerWidget, i32 compactLook) : Control(ownerWidget), compact(compactLook) {
    key = KIND_MENU_LIST;
    std::memset(items, 0, sizeof items);
    std::memset(itemFade, 0, sizeof itemFade);
    const i32 plain[4] = {0, 2, 4, 0}, boxed[4] = {3, 3, 4, 0};
    std::memcpy(margins, compact ? boxed : plain, sizeof margins);
}

MenuList::~MenuList() {
    if (scrollBar) {
        // The bar leaves the child list and the member is cleared before the delete, so neither
        // refers to a destroyed widget.
        children.remove(scrollBar);
        ScrollBar *bar = scrollBar;
        scrollBar = nullptr;
        delete bar;
    }
    dropSurface(icons);
}

Font *MenuList::listFont() {
    if (font) return font;
    Font *f = nullptr;
    if (parent) parent->getFont(&f, FONT_TEXT, FONT_SIZE_DEFAULT);
    return f;
}

bool MenuList::isSeparator(i32 idx) const { return std::strcmp(items[idx].text, "--") == 0; }

// The width is measured here and only read by layout, so layout must run after texts change.
// Without a font the old measurements stay.
void MenuList::storeText(MenuItem &item, const char *text) {
    copyTextCut(item.text, kMenuText, text);
    Font *f = listFont();
    if (!f) return;
    rowHeight = f->lineHeight();
    if (isRadio(item.type)) checkColumn = rowHeight;
    item.textWidth = f->measure(item.text);
}

// Each new item also raises visibleRows, so the list shows everything until setVisibleRows lowers
// the number. Items beyond the capacity are dropped silently.
void MenuList::addItem(const char *text, i32 value, u32 type) {
    if (count >= kMenuItems) return;
    MenuItem &item = items[count];
    item = MenuItem{};
    item.alpha = 256;
    item.value = value;
    item.type = type;
    item.flags = ITEM_ENABLED;
    storeText(item, text);
    ++count;
    ++visibleRows;
}

void MenuList::addItemById(i32 textId, i32 value, u32 type) {
    // This check is needed although addItem repeats it: a dropped item would otherwise leave its
    // text id on the last existing one.
    if (count >= kMenuItems) return;
    addItem(guiText(textId), value, type);
    items[count - 1].textId = textId;
}

// The font is set before the items are added because addItem measures with it. The table ends at
// the first entry with null text.
void MenuList::addItemsFromTable(Font *override, const MenuTableEntry *table) {
    font = override;
    for (const MenuTableEntry *e = table; e && e->text; ++e) addItem(e->text, e->value, e->type);
    layout(nullptr, nullptr);
}

// Each row is the text line plus 2. Five items with a 14 pixel line, a widest text of 80, margins
// {0, 2, 4, 0} and no check column, arrow or bar give a width of 88 and a height of 84. One radio
// item adds a 14 pixel check column for all rows.
void MenuList::layout(i32 *outWidth, i32 *outHeight) {
    Font *f = listFont();
    i32 w = 0, h = 0;
    if (f) {
        i32 line = f->lineHeight();
        i32 maxText = 0, arrow = 0;
        checkColumn = 0;
        for (i32 i = 0; i < count; ++i) {
            if (items[i].textWidth > maxText) maxText = items[i].textWidth;
            if (isRadio(items[i].type)) checkColumn = line;
            if (items[i].type & ITEM_SUBMENU_MASK) arrow = 10;
        }
        i32 rows = count;
        if (count > visibleRows) {
            arrow += kScrollBarWidth;
            rows = visibleRows;
            if (scrollBar) {
                scrollBar->enable();
                scrollBar->setRange(0, visibleRows, 0, count);
                scrollBar->setFrameSides(0);
                scrollBar->setArrows(0);
                scrollBar->setStep(1);
            }
            scrollBarShown = 1;
        } else {
            if (scrollBar) scrollBar->disable();
            scrollBarShown = 0;
        }
        w = maxText + checkColumn + arrow + 2 * (margins[0] + margins[2]);
        h = rows * (line + 2) + 2 * margins[1];
        rowHeight = line;
        if (scrollBarShown && scrollBar) {
            scrollBar->moveTo(w - kScrollBarWidth, 2);
            scrollBar->setSize(kScrollBarWidth, h - 4);
        }
    }
    width = w;
    height = h;
    if (outWidth) *outWidth = w;
    if (outHeight) *outHeight = h;
}

// Can only lower the number of rows; asking for more than now shown changes nothing and still
// returns 1. The scroll bar is created on the first call that gets past this test.
int MenuList::setVisibleRows(i32 rows) {
    if (rows > visibleRows) return 1;
    if (!scrollBar) {
        scrollBar = new ScrollBar(this);
        if (!scrollBar) return 0;
        scrollBar->parent = this;
        children.insertSorted(scrollBar);
    }
    visibleRows = rows;
    // Pulls the top row back so the last page stays full: with 10 items and 4 rows, a top row of 8
    // becomes 6.
    if (topRow > count - visibleRows) topRow = count - visibleRows > 0 ? count - visibleRows : 0;
    layout(nullptr, nullptr);
    return 1;
}

void MenuList::setItemText(i32 index, const char *text) {
    if (index < 0 || index >= count) return;
    storeText(items[index], text);
}

// The item slots keep their old contents, which count now hides; addItem resets a slot before
// reusing it.
void MenuList::clear() {
    count = visibleRows = topRow = 0;
    pointerItem = hoveredItem = iconItem = -1;
}

void MenuList::enableItem(i32 index) {
    if (index >= 0 && index < count) items[index].flags |= ITEM_ENABLED;
}

void MenuList::disableItem(i32 index) {
    if (index >= 0 && index < count) items[index].flags &= ~ITEM_ENABLED;
}

int MenuList::isItemEnabled(i32 index) const {
    return index >= 0 && index < count && (items[index].flags & ITEM_ENABLED) ? 1 : 0;
}

i32 MenuList::getItemValue(i32 index) const { return index >= 0 && index < count ? items[index].value : -1; }

// The first item with the value wins. If there is none, the buffer is made an empty string.
int MenuList::getItemTextByValue(char *buffer, u32 size, i32 value) const {
    for (i32 i = 0; i < count; ++i) {
        if (items[i].value != value) continue;
        copyTextCut(buffer, size, items[i].text);
        return 1;
    }
    if (buffer && size) buffer[0] = 0;
    return 0;
}

void MenuList::setItemAlpha(i32 index, i32 alpha) {
    if (index >= 0 && index < count) items[index].alpha = alpha;
}

// Only the pointer is kept, so the text has to live as long as the item may be hovered.
void MenuList::setItemHint(i32 index, const char *text) {
    if (index >= 0 && index < count) items[index].hint = text;
}

// The surface is created once and reused by later loads. If creating it fails, icons goes back to
// null, so a later call can try again.
int MenuList::setIcons(const char *path, const void *image, u32 imageLength) {
    if (!icons) {
        icons = new Surface();
        if (!icons) return 0;
        if (!icons->create(64, 128, SURFACE_RGBA)) {
            delete icons;
            icons = nullptr;
            return 0;
        }
    }
    return icons->loadImage(path, image, imageLength, kImageColourKey, 0, nullptr, nullptr);
}

void MenuList::checkItem(i32 index) {
    if (index < 0 || index >= count) return;
    MenuItem &item = items[index];
    item.flags |= ITEM_CHECKED;
    // Only an enabled radio item clears the checks of its group; other items are checked on their
    // own. No message is sent, unlike a toggle through onClick.
    if (!isRadio(item.type) || !(item.flags & ITEM_ENABLED)) return;
    for (i32 i = 0; i < count; ++i)
        if (i != index && (items[i].type & ITEM_GROUP_MASK) == (item.type & ITEM_GROUP_MASK))
            items[i].flags &= ~ITEM_CHECKED;
}

int MenuList::isItemChecked(i32 index) const {
    return index >= 0 && index < count && (items[index].flags & ITEM_CHECKED) ? 1 : 0;
}

void MenuList::setItemValue(i32 index, i32 value) {
    if (index >= 0 && index < count) items[index].value = value;
}

void MenuList::setItemType(i32 index, u32 type) {
    if (index >= 0 && index < count) items[index].type = type;
}

// Gives desktop coordinates as left, top, width and height. Rows count from topRow, so an item
// scrolled off the top gets a place above the list.
void MenuList::getItemRect(i32 index, i32 *rect) {
    i32 dx = 0, dy = 0;
    getDesktopPosition(&dx, &dy);
    rect[0] = dx + margins[0];
    rect[1] = dy + margins[1] + (index - topRow) * (rowHeight + 2);
    rect[2] = width - 2 * margins[0];
    rect[3] = rowHeight + 2;
}

void MenuList::bindSetting(IntSetting *setting) {
    if (setting) setting->addListener(this);
}

void MenuList::frameStep() { advanceGlowAndFade(); }

// Each item has a counter that is invisible up to 256 and full at 512, and later items start one
// step lower, so they appear one after another. With 8 frames the step is 32: item 0 is full after
// 8 steps and item 3, starting at 160, after 11. One frame or fewer shows everything at once.
int MenuList::fadeItemsIn(i32 frames) {
    if (frames <= 1) {
        for (i32 i = 0; i < count; ++i) items[i].alpha = 256;
        fading = 0;
        fadeDone = 1;
        fadeDirection = 1;
        return 1;
    }
    fadeStep = 256 / frames;
    fadeDirection = 1;
    fading = 1;
    fadeDone = 0;
    for (i32 i = 0; i < count; ++i) {
        itemFade[i] = 256 - i * fadeStep;
        items[i].alpha = 0;
    }
    return 1;
}

// The same counters run downwards from 512 or above, so the first item fades first and each later
// one holds full alpha one step longer.
int MenuList::fadeItemsOut(i32 frames) {
    if (frames <= 1) {
        for (i32 i = 0; i < count; ++i) items[i].alpha = 0;
        fading = 0;
        fadeDone = 1;
        fadeDirection = -1;
        return 1;
    }
    fadeStep = -(256 / frames);
    fadeDirection = -1;
    fading = 1;
    fadeDone = 0;
    for (i32 i = 0; i < count; ++i) {
        itemFade[i] = 512 + i * (256 / frames);
        items[i].alpha = 0;
    }
    return 1;
}

void MenuList::advanceGlowAndFade() {
    glowLevel += glowStep;
    // The glow swings between 2048 and 4096, turning round whenever it reaches an end.
    if (glowLevel <= 2048) {
        glowLevel = 2048;
        glowStep = -glowStep;
    } else if (glowLevel > 4095) {
        glowLevel = 4096;
        glowStep = -glowStep;
    }
    if (fading) {
        // An empty list never arrives: its fade runs without a notice.
        bool arrived = count > 0;
        for (i32 i = 0; i < count; ++i) {
            i32 &f = itemFade[i];
            f += fadeStep;
            items[i].alpha = f <= 256 ? 0 : f < 512 ? f - 256 : 256;
            // The fade ends only when each counter has arrived: 512 going in, 256 or less going
            // out.
            if (fadeDirection > 0 ? f < 512 : f > 256) arrived = false;
        }
        if (arrived) {
            fading = 0;
            fadeDone = 1;
        }
    } else if (fadeDone) {
        fadeDone = 0;
        sendMessage(owner, fadeDirection > 0 ? MSG_ITEMS_FADED_IN : MSG_ITEMS_FADED_OUT, 0, 0);
    }
}

// The bar's rectangle is relative to the list. A disabled bar is passed over, and the remaining
// area belongs to the list.
int MenuList::hitTest(Widget **out, i32 px, i32 py) {
    if (scrollBar && scrollBar->isLive() && px >= scrollBar->x && px < scrollBar->x + scrollBar->width &&
        py >= scrollBar->y && py < scrollBar->y + scrollBar->height) {
        *out = scrollBar;
        return 1;
    }
    *out = this;
    return 1;
}

int MenuList::onMessage(u32 msg, intptr_t a, intptr_t) {
    if (msg != MSG_SCROLL) return 0;
    i32 top = static_cast<i32>(a);
    i32 last = count - visibleRows;
    // Keeps the last page full: 10 items with 4 rows limit the top row to 6.
    topRow = top < 0 ? 0 : (last >= 0 && top > last) ? last : top;
    // The rows have moved under a pointer that may be still, so a refresh is posted to bring the
    // hover up to date.
    if (hoveredItem != -1) postEvent(MSG_POINTER_REFRESH, 0, 0);
    return 1;
}

int MenuList::onHint(const char *) { return 1; }

// Only items with a text id are translated. Their widths change with the text, hence the new
// layout.
int MenuList::onLanguageChanged(i32) {
    for (i32 i = 0; i < count; ++i)
        if (items[i].textId) storeText(items[i], guiText(items[i].textId));
    layout(nullptr, nullptr);
    return 1;
}

// Puts the pointer at four fifths of the row's width and half its height. It does not touch
// pointerItem, which is left to onPointerMoveInside.
void MenuList::warpToItem(i32 idx) {
    i32 dx = 0, dy = 0;
    getDesktopPosition(&dx, &dy);
    i32 rowX = dx + margins[0] + 3;
    i32 rowW = width - 2 * margins[0] - 6;
    // Rows count from the top row shown, so a scrolled list warps onto
    // the row that is drawn.
    i32 rowY = dy + margins[1] + (idx - topRow) * (rowHeight + 2);
    guiSetPointer(rowX + rowW - rowW / 5, rowY + (rowHeight + 2) / 2);
}

// A scrolled list first brings the item into its rows, so the pointer
// lands on the row drawn for it.
void MenuList::showAndWarp(i32 idx) {
    if (scrollBarShown && scrollBar) {
        // Scrolls no further than needed. With top row 2 and 4 rows shown, item 9 gives 6, making
        // it the last row, while item 1 gives 1. topRow is not written here but in onMessage, when
        // the bar reports its scroll.
        i32 top = idx < topRow ? idx : idx >= topRow + visibleRows ? idx - visibleRows + 1 : topRow;
        if (top != topRow) scrollBar->setRange(top, visibleRows, 0, count);
    }
    warpToItem(idx);
}

// Among the rows shown; at the edge the list scrolls by one row when it can.
int MenuList::navigate(i32 code) {
    if (count <= 0) return 2;
    const bool up = code == CMD_NAV_UP;
    // Each pass looks for a row that is not a separator among those shown and scrolls by one if
    // there is none, so runs of separators are crossed. The result is 1 after a move and 2 when
    // there is nowhere to go.
    for (int pass = 0; pass < kMenuItems; ++pass) {
        i32 first = topRow, end = topRow + visibleRows < count ? topRow + visibleRows : count;
        i32 cur = pointerItem;
        if (up) {
            // Without an item under the pointer, going up starts from the bottom row shown.
            if (cur == -1 || cur > end) cur = end;
            for (i32 i = cur - 1; i >= first; --i)
                if (!isSeparator(i)) {
                    warpToItem(i);
                    return 1;
                }
            if (!scrollRows(-1)) return 2;
            // Set so that the next pass begins with the row just uncovered at the top.
            pointerItem = topRow + 1;
        } else {
            // Without an item under the pointer, or with one above the view, going down starts at
            // the first row shown.
            if (cur < first - 1) cur = first - 1;
            for (i32 i = cur + 1; i < end; ++i)
                if (!isSeparator(i)) {
                    warpToItem(i);
                    return 1;
                }
            if (!scrollRows(1)) return 2;
            // Adding one gives the last row shown, the one this scroll has just uncovered.
            pointerItem = topRow + visibleRows - 2;
        }
    }
    return 2;
}

int MenuList::scrollRows(i32 delta) {
    i32 top = topRow + delta;
    if (!scrollBarShown || !scrollBar || top < 0 || top + visibleRows > count) return 0;
    scrollBar->setRange(top, visibleRows, 0, count);
    // The bar has to report back through onMessage before setRange returns; if topRow did not
    // follow, the scroll counts as failed and navigate stops.
    return topRow == top;
}

int MenuList::onCommand(i32 code, i32) {
    switch (code) {
    case CMD_NAV_OK:
    case CMD_NAV_RUN: {
        i32 px = 0, py = 0;
        guiGetPointer(&px, &py);
        i32 dx = 0, dy = 0;
        getDesktopPosition(&dx, &dy);
        // onClick ignores the coordinates and uses the item last recorded under the pointer.
        onClick(px - dx, py - dy);
        return 1;
    }
    case CMD_VALUE_CHANGED: return 1;
    case CMD_WHEEL_UP:
    case CMD_WHEEL_DOWN:
        // With a bar shown the wheel scrolls the rows; otherwise it steps from item to item like
        // the arrow keys.
        if (scrollBarShown && scrollBar) {
            scrollBar->onCommand(code, 0);
            return 1;
        }
        return navigate(code == CMD_WHEEL_UP ? CMD_NAV_UP : CMD_NAV_DOWN);
    case CMD_NAV_UP:
    case CMD_NAV_DOWN: return navigate(code);
    default: return 0;
    }
}

int MenuList::onKeyDown(i32 keyCode) {
    switch (keyCode) {
    case KEY_RETURN: onCommand(CMD_NAV_RUN, 0); break;
    case KEY_UP: onCommand(CMD_NAV_UP, 0); break;
    case KEY_DOWN: onCommand(CMD_NAV_DOWN, 0); break;
    case KEY_HOME:
        for (i32 i = 0; i < count; ++i)
            if (!isSeparator(i)) {
                showAndWarp(i);
                break;
            }
        break;
    case KEY_END:
        for (i32 i = count - 1; i >= 0; --i)
            if (!isSeparator(i)) {
                showAndWarp(i);
                break;
            }
        break;
    default: break;
    }
    return 1;
}

int MenuList::onPointerMoveInside(i32 px, i32 py) {
    i32 lx = px - margins[0], ly = py - margins[1] + 1;
    i32 row = rowHeight ? ly / (rowHeight + 2) : 0;
    // The bounds are tested before isSeparator, which indexes items without a check. Testing ly
    // for a negative value matters because integer division would round -1 to row 0.
    if (lx >= 0 && ly >= 0 && rowHeight && row < visibleRows && topRow + row < count && !isSeparator(topRow + row)) {
        i32 idx = topRow + row;
        pointerItem = idx;
        // While frozen, pointerItem still follows the pointer but the hover stays as it was and no
        // message goes out.
        if (hoverFrozen) return 1;
        i32 icon = (items[idx].type & ITEM_ICON_MASK) && icons && lx > width - kIconCell ? idx : -1;
        // Moves within the same item, and the same part of it, send nothing, so the parent hears
        // only of changes.
        if (hoveredItem == idx && iconItem == icon) return 1;
        iconItem = icon;
        hoveredItem = idx;
        if (!parent) return 1;
        if (icon != -1) {
            sendMessage(parent, MSG_COMMAND, CMD_ITEM_ICON_HOVERED, items[idx].value);
        } else {
            sendMessage(parent, MSG_HINT, reinterpret_cast<intptr_t>(items[idx].hint), 0);
            sendMessage(parent, MSG_COMMAND, CMD_ITEM_HOVERED, items[idx].value);
        }
        return 1;
    }
    // Separators and empty space count as no item. The parent gets a single -1 when a hover ends.
    pointerItem = -1;
    if (hoverFrozen) return 1;
    iconItem = -1;
    if (hoveredItem != -1) {
        hoveredItem = -1;
        sendMessage(parent, MSG_COMMAND, CMD_ITEM_HOVERED, -1);
    }
    return 1;
}

int MenuList::onPointerLeave() {
    Widget::onPointerLeave();
    pointerItem = -1;
    if (hoverFrozen) return 1;
    iconItem = -1;
    if (hoveredItem != -1) {
        hoveredItem = -1;
        sendMessage(parent, MSG_COMMAND, CMD_ITEM_HOVERED, -1);
    }
    return 1;
}

int MenuList::onClick(i32, i32) {
    // The two differ while no hover has been recorded for this item, and such a click is refused
    // with 0.
    if (pointerItem == -1 || pointerItem != hoveredItem || hoverFrozen) return 0;
    MenuItem &item = items[pointerItem];
    // The icon cell is handled before the radio logic, so clicking it leaves the checks alone.
    if (pointerItem == iconItem) {
        sendMessage(parent, MSG_COMMAND, CMD_CLICKED, item.value);
        return 1;
    }
    // A plain item sends its choice to the list itself, not to the parent, and passes on the
    // answer.
    if (!isRadio(item.type)) return sendMessage(this, MSG_COMMAND, CMD_ITEM_CHOSEN, item.value);
    if (!(item.flags & ITEM_ENABLED)) return 1;
    u32 group = item.type & ITEM_GROUP_MASK;
    // Checks the clicked item and clears the others of its group in one walk, before the parent is
    // told, so the parent already finds the new state.
    for (i32 i = 0; i < count; ++i) {
        if ((items[i].type & ITEM_GROUP_MASK) != group) continue;
        if (i == hoveredItem) items[i].flags |= ITEM_CHECKED;
        else items[i].flags &= ~ITEM_CHECKED;
    }
    sendMessage(parent, MSG_COMMAND, CMD_ITEM_TOGGLED, items[hoveredItem].value);
    return 1;
}
