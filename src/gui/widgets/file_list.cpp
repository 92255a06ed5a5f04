/*
 * Shows a directory listing as rows of text with icons, and turns pointer, key and navigation
 * input into a selection. start creates the lister; before that, the queries answer zero or null.
 * setSize works out the row metrics from the parent's font, and drawing, scrolling and pointer
 * tests depend on them. selection holds an entry index that may carry a hidden flag, while topRow
 * is the first entry on the page. The parent is told of scrolls, of files pointed at and of files
 * chosen; a folder is entered directly instead.
 */
#include "gui/widgets/file_list.h"

#include <cstring>

#include "core/dir_lister.h"
#include "gui/gui_host.h"
#include "render/font.h"
#include "render/surface.h"
#include "gui/text_copy.h"
#include "gui/widgets/paint.h"

namespace {

constexpr i32 kTextSize = 96;

Font *listFont(Widget *w) {
    Font *f = nullptr;
    if (w->parent) w->parent->getFont(&f, FONT_LIST, FONT_SIZE_DEFAULT);
    return f;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Adds 0x10 to each of the three low bytes, capped at 0xFF so no carry reaches the next one; the
// top byte stays. 0xffe8e8e8 becomes 0xfff8f8f8.
u32 brighten(u32 colour) {
    u32 out = colour & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        u32 c = ((colour >> shift) & 0xFF) + 0x10;
        out |= (c > 0xFF ? 0xFF : c) << shift;
    }
    return out;
}

}  // namespace

FileList::FileList(Widget *ownerWidget) : Control(ownerWidget) {}

FileList::~FileList() {
    delete lister;
    lister = nullptr;
    dropSurface(icons);
}

int FileList::start() {
    if (!lister) lister = new DirLister();
    if (!lister) return 0;
    lister->setOption(options & FILES_DESCRIPTIVE);
    return lister->start();
}

u32 FileList::state() const { return lister ? lister->state() : 0; }
i32 FileList::entryCount() const { return lister ? lister->count() : 0; }

int FileList::currentPath(String *out) const {
    if (!out) return 0;
    if (!lister) {
        out->clear();
        return 0;
    }
    return lister->currentPath(out);
}

void FileList::setOptions(u32 bits) {
    options = bits;
    if (lister) lister->setOption(bits & FILES_DESCRIPTIVE);
}

int FileList::setFilter(DirFilter *filter) { return lister ? lister->setFilter(filter) : 0; }
void FileList::goUp() {
    if (lister) lister->goUp();
}
int FileList::relist(const char *path) { return lister ? lister->relist(path) : 0; }
int FileList::cancel() { return lister ? lister->cancel(false) : 0; }
int FileList::resume() { return lister ? lister->resume(false) : 0; }

// Null covers a missing lister and an index out of range, so callers may pass -1.
FsNode *FileList::entryAt(i32 index) const {
    FsNode *node = nullptr;
    if (lister && index >= 0 && index < lister->count()) lister->entry(&node, index);
    return node;
}

// A hidden selection reads as -1 here but keeps its index under the flag, so the arrow keys can
// bring it back. The flag must not be the sign bit, since negative means no selection.
i32 FileList::shownSelection() const {
    return selection >= 0 && !(static_cast<u32>(selection) & kFileSelectionHidden) ? selection : -1;
}

void FileList::entryText(FsNode *node, char *buffer, u32 size) const {
    if (!buffer || !size) return;
    buffer[0] = 0;
    if (!node) return;
    String *descriptive = nullptr;
    if ((options & FILES_DESCRIPTIVE) && node->getUserData(&descriptive) && descriptive) {
        copyTextCut(buffer, size, descriptive->text());
    } else {
        node->copyName(buffer, static_cast<int>(size));
        if ((options & FILES_NO_EXTENSION) && !node->isFolder()) {
            char *dot = std::strrchr(buffer, '.');
            // A leading dot stays: ".cfg" is kept whole, while "a.b.txt" becomes "a.b".
            if (dot && dot != buffer) *dot = 0;
        }
    }
    for (char *p = buffer; *p; ++p) {
        if (options & FILES_UPPER) *p = upper(*p);
        else if (options & FILES_LOWER) *p = lower(*p);
    }
}

void FileList::setSize(i32 w, i32 h) {
    width = w;
    height = h;
    Font *f = listFont(this);
    // With a line height of 14 and h 100, rows are 16 high, the side margins 4, the top margin 5,
    // and (100 - 10) / 16 gives 5 rows. The font comes from the parent, so the parent must be set
    // first.
    i32 line = f ? f->lineHeight() : 0;
    rowHeight = line + 2;
    leftMargin = rightMargin = rowHeight / 2 - 4;
    topMargin = bottomMargin = rowHeight / 3;
    rowsThatFit = rowHeight > 0 ? (h - 2 * ((line + 2) / 3)) / rowHeight : 0;
}

void FileList::scrollTo(i32 top) {
    i32 last = entryCount() - rowsThatFit;
    // The upper bound goes first: 3 entries on 5 rows give last = -2, which the test for 0 then
    // corrects.
    if (top > last) top = last;
    if (top < 0) top = 0;
    if (top == topRow) return;
    topRow = top;
    sendMessage(parent, MSG_FILE_SELECTION, topRow, 0);
}

void FileList::placePointer() {
    i32 row = shownSelection() - topRow;
    if (row < 0 || row >= rowsThatFit) return;
    i32 rect[4] = {};
    rowRect(row, rect);
    // With the pointer on the selected row, a later pointer move there finds the same index and
    // leaves the selection alone.
    guiSetPointer(rect[0] + rect[2] * 4 / 5, rect[1] + rect[3] / 2);
}

void FileList::moveSelection(i32 index) {
    i32 n = entryCount();
    if (n <= 0) return;
    if (index < 0) index = 0;
    if (index >= n) index = n - 1;
    selection = index;
    currentEntry = entryAt(index);
    // Scrolls just far enough: with 5 rows and topRow 3, index 12 gives topRow 8. This comes
    // before placePointer, which needs the final topRow.
    if (index < topRow) scrollTo(index);
    else if (rowsThatFit > 0 && index >= topRow + rowsThatFit) scrollTo(index - rowsThatFit + 1);
    placePointer();
}

void FileList::select(i32 index) { moveSelection(index); }

void FileList::setTopRow(i32 top, i32 newSelection) {
    scrollTo(top);
    selection = newSelection;
    currentEntry = entryAt(newSelection);
}

int FileList::setIcons(const char *path, const void *image, u32 imageLength) {
    if (!icons) {
        icons = new Surface();
        if (!icons) return 0;
        if (!icons->create(64, 64, SURFACE_RGBA)) {
            delete icons;
            icons = nullptr;
            return 0;
        }
    }
    return icons->loadImage(path, image, imageLength, kImageColourKey, 0, nullptr, nullptr);
}

int FileList::getSelection(i32 *top, i32 *outSelection) const {
    // drawnRows comes from the last draw, so nothing is reported until a row has been drawn. The
    // selection given below may still carry the hidden flag.
    if (!drawnRows) {
        if (top) *top = 0;
        if (outSelection) *outSelection = -1;
        return 0;
    }
    if (top) *top = topRow;
    if (outSelection) *outSelection = selection;
    return 1;
}

// row counts from the top of the page, not of the list. The result is x, y, width and height in
// desktop coordinates.
void FileList::rowRect(i32 row, i32 *rect) {
    i32 dx = 0, dy = 0;
    getDesktopPosition(&dx, &dy);
    rect[0] = dx + leftMargin;
    rect[1] = dy + topMargin + row * rowHeight;
    rect[2] = width - leftMargin - rightMargin;
    rect[3] = rowHeight;
}

int FileList::onPointerMoveInside(i32, i32 py) {
    i32 row = rowHeight > 0 ? (py - topMargin) / rowHeight : -1;
    // The test against topMargin is needed because division rounds toward zero: with margin 5 and
    // row height 16, py 2 would otherwise hit row 0.
    i32 index = py >= topMargin && row < rowsThatFit ? topRow + row : -1;
    FsNode *node = entryAt(index);
    if (!node) {
        // Hidden rather than cleared; currentEntry stays too, and draw gives it a frame.
        if (shownSelection() >= 0) selection |= static_cast<i32>(kFileSelectionHidden);
        return 1;
    }
    if (index == selection) return 1;
    selection = index;
    currentEntry = node;
    if (!node->isFolder()) sendMessage(parent, MSG_COMMAND, CMD_FILE_SELECTED, index);
    return 1;
}

int FileList::onPointerLeave() {
    Widget::onPointerLeave();
    if (shownSelection() >= 0) selection |= static_cast<i32>(kFileSelectionHidden);
    return 1;
}

int FileList::onClick(i32, i32) {
    // The coordinates are ignored: the click acts on the row that pointer moves or keys selected.
    FsNode *node = entryAt(shownSelection());
    if (!node) return 1;
    if (node->isFolder()) {
        if (lister) lister->enter(node);
        selection = -1;
        // Set directly, because scrollTo would send nothing when topRow is already 0.
        topRow = 0;
        sendMessage(parent, MSG_FILE_SELECTION, 0, 0);
    } else {
        sendMessage(parent, MSG_COMMAND, CMD_FILE_CHOSEN, shownSelection());
    }
    return 1;
}

int FileList::onCommand(i32 code, i32) {
    switch (code) {
    case CMD_NAV_OK:
    case CMD_NAV_RUN: {
        i32 px = 0, py = 0, dx = 0, dy = 0;
        guiGetPointer(&px, &py);
        getDesktopPosition(&dx, &dy);
        return onClick(px - dx, py - dy);
    }
    case CMD_NAV_UP:
    case CMD_NAV_DOWN: {
        i32 current = selection & ~static_cast<i32>(kFileSelectionHidden);
        // Starts one step outside the page: with topRow 10 and 5 rows, up goes from 15 to 14 and
        // down from 9 to 10.
        if (selection < 0 || current < topRow || current >= topRow + rowsThatFit)
            current = code == CMD_NAV_UP ? topRow + rowsThatFit : topRow - 1;
        else if (static_cast<u32>(selection) & kFileSelectionHidden)
            current += code == CMD_NAV_UP ? 1 : -1;  // reappears at its row
        moveSelection(current + (code == CMD_NAV_UP ? -1 : 1));
        return 1;
    }
    case CMD_WHEEL_UP:
    case CMD_WHEEL_DOWN: return 1;
    default: return 0;
    }
}

int FileList::onKeyDown(i32 keyCode) {
    i32 n = entryCount();
    i32 current = shownSelection();
    if (keyCode >= KEY_LETTER_A && keyCode <= KEY_LETTER_Z) {
        char want = static_cast<char>('A' + (keyCode - KEY_LETTER_A));
        for (i32 k = 1; k <= n; ++k) {
            // Starts after the current entry and tries it last: with 5 entries and current 3, the
            // order is 4, 0, 1, 2, 3. With no selection it starts at 0.
            i32 index = (current + k) % n;
            FsNode *node = entryAt(index);
            if (!node || node->isFolder()) continue;
            char text[kTextSize];
            entryText(node, text, sizeof text);
            if (upper(text[0]) == want) {
                moveSelection(index);
                break;
            }
        }
        return 1;
    }
    switch (keyCode) {
    case KEY_RETURN: onCommand(CMD_NAV_RUN, 0); break;
    case KEY_UP: onCommand(CMD_NAV_UP, 0); break;
    case KEY_DOWN: onCommand(CMD_NAV_DOWN, 0); break;
    // A second press moves on by a page less one row: topRow 10 with 5 rows goes to 6. The End key
    // does the same downward.
    case KEY_HOME: moveSelection(current == topRow ? topRow - (rowsThatFit - 1) : topRow); break;
    case KEY_END: {
        i32 last = topRow + rowsThatFit - 1;
        moveSelection(current == last ? last + rowsThatFit - 1 : last);
        break;
    }
    case KEY_PAGE_UP:
        // Scrolling first keeps a selected entry on its page row: topRow 10 and entry 12 with 5
        // rows become 6 and 8.
        scrollTo(topRow - (rowsThatFit - 1));
        moveSelection((current < 0 ? topRow : current) - (rowsThatFit - 1));
        break;
    case KEY_PAGE_DOWN:
        scrollTo(topRow + (rowsThatFit - 1));
        moveSelection((current < 0 ? topRow : current) + (rowsThatFit - 1));
        break;
    default: break;
    }
    return 1;
}

int FileList::draw(i32 px, i32 py, i32 alpha) {
    i32 a = (opacity * alpha) >> 8;
    // Reset ahead of the early returns, so getSelection reports nothing when no row was drawn.
    drawnRows = 0;
    if (!a) return 1;
    themeFill(px, py, width, height, 12, a);
    themeHLine(px, py + height - 1, width, 7, a);
    themeHLine(px, py, width, 5, a);
    themeVLine(px, py, height, 5, a);
    Font *f = listFont(this);
    if (!f || !lister) return 1;
    i32 n = entryCount();
    i32 rowY = py + topMargin;
    // rowY advances in the loop header, so a missing entry leaves its row blank and the rest in
    // place.
    for (i32 row = 0; row < rowsThatFit && topRow + row < n; ++row, rowY += rowHeight) {
        i32 index = topRow + row;
        FsNode *node = entryAt(index);
        if (!node) continue;
        ++drawnRows;
        char text[kTextSize];
        entryText(node, text, sizeof text);
        bool selectable = !node->isFolder();
        String *descriptive = nullptr;
        bool described = (options & FILES_DESCRIPTIVE) && node->getUserData(&descriptive) && descriptive;
        u32 colour = described || !(options & FILES_DESCRIPTIVE) ? 0xffe8e8e8 : selectable ? 0xc0e8e8e8 : 0xffc0e8e8;
        if (!selectable && !described) colour = 0xffc0e8e8;
        i32 rx = px + leftMargin, rw = width - leftMargin - rightMargin;
        if (index == shownSelection()) {
            // The two fills leave out the four corner pixels and overlap in the middle.
            themeFill(rx + 1, rowY, rw - 2, rowHeight, 11, 128);
            themeFill(rx, rowY + 1, rw, rowHeight - 2, 11, 128);
            colour = brighten(colour);
        } else if (node == currentEntry) {
            themeFrame(rx, rowY, rw, rowHeight, 11, 128);
            colour = brighten(colour);
        }
        f->setColour(&colour, a);
        f->draw(rx + 2, rowY + 1, width - 22, text);
        u32 icon = node->kind & 15;
        if (icons && icon) {
            // Cells are 18 texels apart with a margin of 1: icon 6 is column 2, row 1, so its
            // texels run from (37, 19) to (53, 35).
            i32 texels[4] = {static_cast<i32>(icon & 3) * 18 + 1, static_cast<i32>((icon >> 2) & 3) * 18 + 1, 0, 0};
            texels[2] = texels[0] + 16;
            texels[3] = texels[1] + 16;
            paintQuad(icons, rx + rw - 18, rowY + (rowHeight - 16) / 2, 16, 16, texels, 0xfeffffff, a);
        }
    }
    return 1;
}
