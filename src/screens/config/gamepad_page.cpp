/*
 * Shows which action each controller input triggers and lets the user change it. Pointer movement
 * sets hoveredInput and hoverRect in the list and tells the page, which describes the action and
 * highlights the pad button. A click opens a pop-up suited to the input's kind, and the chosen
 * action is written to that same hoveredInput; popupOpen freezes the hover meanwhile, so the
 * choice reaches the input that was clicked. Selecting a device tab rebuilds the rows and checks
 * the port button matching that device's route.
 */
#include "screens/config/gamepad_page.h"

#include "config/config_store.h"
#include "core/format.h"
#include "core/text_utils.h"
#include "gui/gui_host.h"
#include "render/draw_list.h"
#include "render/font.h"
#include "gui/widgets/button.h"
#include "gui/widgets/desktop.h"
#include "gui/widgets/group_box.h"
#include "gui/widgets/image_view.h"
#include "gui/widgets/menu_list.h"
#include "gui/widgets/popup_menu.h"
#include "gui/widgets/slider.h"
#include "input/action_codes.h"
#include "input/input_controls.h"
#include "input/input_device.h"
#include "input/input_manager.h"
#include "input/pad_words.h"
#include "input/presets.h"
#include "screens/config/config_commands.h"
#include "screens/config/config_page.h"
#include "screens/config/keyboard_page.h"
#include "screens/config/pad_panel.h"
#include "screens/config/page_geometry.h"
#include "screens/gui_manager.h"
#include "screens/question_box.h"
#include "screens/ui_text.h"

namespace {
const u32 kPortColour1[5] = {0xffef8080, 0xff80efef, 0xff80ef80, 0xffef80ef, 0xffefef80};

i32 minOf(i32 a, i32 b) { return a < b ? a : b; }
i32 maxOf(i32 a, i32 b) { return a > b ? a : b; }


// Gives null for a negative index, an input manager that is not live or a failed lookup, so
// callers need to test only the pointer.
InputDevice *deviceAt(i32 index) {
    InputDevice *d = nullptr;
    if (index < 0 || !gInputManager.live() || !gInputManager->devices.device(&d, static_cast<u32>(index)))
        return nullptr;
    return d;
}

// An index outside 0 to 4 falls back to route 0.
u32 routeOf(i32 index) { return index >= 0 && index < 5 ? padRoute(static_cast<u32>(index)) : 0; }

void frameRect(i32 x, i32 y, i32 w, i32 h) {
    gDrawList->begin(0);
    gDrawList->frame(x, y, w, h);
    gDrawList->end();
}
}  // namespace

// ---- the assignment list

ButtonAssignList::ButtonAssignList(Widget *ownerWidget) : Container(ownerWidget) {}

ButtonAssignList::~ButtonAssignList() {
    unlinkChildren(&children, this);
    delete scrollBar;
    popup.destroy();
}

int ButtonAssignList::buildActionMenus() {
    scrollBar = new ScrollBar(this);
    if (!scrollBar || !popup.build(this, parent ? parent : owner, 1)) return 0;
    scrollBar->hide();
    addChild(scrollBar);
    return 1;
}

// Ports 0 to 4 use their own colour and anything else uses entry 5, the colour draw also gives to
// hotkeys. The device receives both colours for its marks.
void ButtonAssignList::portColours(u32 port) {
    portColour = slotLabelColours[port < 5 ? port : 5];
    popup.setSlot(static_cast<i32>(port < 5 ? port : 5));
    if (device) device->setMarks(portColour, slotLabelColours[5]);
}

// Reloads the list for one device and scrolls it to the top. New rows have empty rectangles, so
// they cannot be hit until draw has placed them.
void ButtonAssignList::rebuildRows(i32 index) {
    hasPicture = 0;
    rowCount = 0;
    deviceIndex = index;
    device = deviceAt(index);
    nameWidth = firstRow = pageRows = 0;
    if (scrollBar) scrollBar->hide();
    DevicePicture *picture = nullptr;
    // A device with a picture gets no rows. rowCount then stays 0, which setSize and draw take to
    // mean that there is no scroll bar.
    if (device && device->picture(&picture) && picture) {
        hasPicture = 1;
    } else if (device) {
        Font *font = nullptr;
        getFont(&font, FONT_LIST, FONT_SIZE_DEFAULT);
        // One pass per kind groups the rows by kind, and each pass runs from the last control to
        // the first. A new pass starts only below 60 rows, while the inner limit keeps writes
        // inside the array.
        for (u32 kind = 1; kind <= 4 && rowCount < 60; ++kind) {
            for (i32 i = device->controlCount() - 1; i >= 0 && rowCount < kRows; --i) {
                HostDeviceInput *input = nullptr;
                if (!device->controlAt(&input, i) || !input || input->kind != kind) continue;
                rows[rowCount++] = {kind, input, 0, 0, 0, 0};
                if (font) {
                    char name[64];
                    copyText(name, sizeof name, input->name);
                    nameWidth = maxOf(nameWidth, font->measure(name));
                }
            }
        }
        i32 line = font ? font->lineHeight() : 12;
        // Each row takes the line height plus 2 pixels, and 10 pixels are kept as margin. A height
        // of 200 with a line of 12 gives 190 / 14, so 13 whole rows.
        pageRows = (clientHeight - 10) / (line + 2);
        // Before the first sizing there is nothing to place; setSize does it later. After that, a
        // device change may bring rows without any resize, so the bar is placed here too.
        if (width && height && scrollBar) {
            scrollBar->moveTo(clientWidth - 15, 0);
            scrollBar->setSize(15, clientHeight);
        }
        if (scrollBar) {
            scrollBar->setRange(0, pageRows, 0, rowCount);
            scrollBar->show();
        }
    }
    // Done even without a device, so the list and the pop-up follow the new index's route.
    portColours(routeOf(index));
}

// Stores the new route for the current device and recolours the list at once. An out-of-range port
// or device leaves both unchanged.
void ButtonAssignList::setPort(i32 port) {
    if (port < 0 || port > 4 || deviceIndex < 0 || deviceIndex > 4) return;
    setPadRoute(static_cast<u32>(deviceIndex), static_cast<u32>(port));
    portColours(static_cast<u32>(port));
}

void ButtonAssignList::setSize(i32 w, i32 h) {
    Container::setSize(w, h);
    // Without rows there is no bar to fit. Otherwise the page size is recomputed, while firstRow
    // is kept so that resizing does not reset the scroll position.
    if (!rowCount || !scrollBar) return;
    Font *font = nullptr;
    i32 line = getFont(&font, FONT_LIST, FONT_SIZE_DEFAULT) && font ? font->lineHeight() : 12;
    pageRows = (clientHeight - 10) / (line + 2);
    scrollBar->moveTo(clientWidth - 15, 0);
    scrollBar->setSize(15, clientHeight);
    scrollBar->setRange(firstRow, pageRows, 0, rowCount);
}

void ButtonAssignList::hovered(HostDeviceInput *input) {
    // Must be set before the message goes out, because the page shows an action only when the
    // input it receives equals hoveredInput. Null is sent as well, so that the page can drop the
    // old description.
    hoveredInput = input;
    if (parent) sendMessage(parent, MSG_COMMAND, CMD_INPUT_HOVERED, reinterpret_cast<intptr_t>(input));
}

int ButtonAssignList::onMessage(u32 msg, intptr_t a, intptr_t b) {
    if (msg == MSG_SCROLL) {
        // Clamped at 0 because firstRow is used as an index into rows.
        firstRow = static_cast<i32>(a) < 0 ? 0 : static_cast<i32>(a);
        return 1;
    }
    if (msg == MSG_CLOSED) {
        // Ends the frozen hover. The next pointer move finds the input afresh, and until then no
        // description or highlight is requested.
        popupOpen = 0;
        hoveredInput = nullptr;
        highlightPadButton(0);
        if (gGamepadPage) gGamepadPage->showActionDescription(0);
        return 1;
    }
    return Container::onMessage(msg, a, b);
}

int ButtonAssignList::onCommand(i32 code, i32 value) {
    if (code == CMD_ITEM_CHOSEN) {
        // The choice has to arrive before MSG_CLOSED clears hoveredInput; after that it is
        // ignored.
        if (hoveredInput)
            hoveredInput->control = findControl(static_cast<u32>(deviceIndex) << 16 | static_cast<u32>(value));
        return 1;
    }
    if (code == CMD_ITEM_HOVERED) {
        u32 shown = 0;
        // For -1 the input's present action is shown instead of an item. Other values below 0x990
        // are shown as they are, and higher ones leave shown at 0.
        if (value == -1) shown = hoveredInput && hoveredInput->control ? hoveredInput->control->code & 0xffff : 0;
        else if (value < 0x990) shown = static_cast<u32>(value);
        // The route goes into the upper half, so route 2 with code 0x105 becomes 0x20105. Zero is
        // left alone, as it must keep meaning that nothing is shown.
        if (shown) shown |= routeOf(deviceIndex) << 16;
        if (gGamepadPage) gGamepadPage->showActionDescription(shown);
        highlightPadButton(shown);
        return 1;
    }
    return 0;
}

int ButtonAssignList::onLanguageChanged(i32) {
    Font *font = nullptr;
    if (getFont(&font, FONT_TEXT, FONT_SIZE_MEDIUM) && font) popup.onLanguageChanged(font);
    // Names are collected and measured again, which also returns the list to its first row.
    rebuildRows(deviceIndex);
    return 1;
}

int ButtonAssignList::onPointerMoveInside(i32 px, i32 py) {
    if (popupOpen) return 1;
    HostDeviceInput *hit = nullptr;
    if (device && hasPicture) {
        Rect r{};
        // The device tests its own picture and supplies the rectangle of the input found. hit is
        // cleared on failure, so a value left behind by the call is not used.
        if (device->hitTest(&hit, &r, px, py, width, height) && hit) {
            hoverRect[0] = r.left, hoverRect[1] = r.top, hoverRect[2] = r.right, hoverRect[3] = r.bottom;
        } else {
            hit = nullptr;
        }
    } else if (device) {
        // Only rows on the current page are tested, since the others keep the rectangles from when
        // they were last drawn.
        i32 last = minOf(rowCount, firstRow + pageRows);
        for (i32 i = firstRow; i < last && !hit; ++i) {
            const InputRow &row = rows[i];
            if (row.input && px >= row.left && px < row.right && py >= row.top && py < row.bottom) {
                hit = row.input;
                hoverRect[0] = row.left, hoverRect[1] = row.top, hoverRect[2] = row.right, hoverRect[3] = row.bottom;
            }
        }
    }
    hovered(hit);
    return 1;
}

int ButtonAssignList::onPointerLeave() {
    Widget::onPointerLeave();
    // With the pop-up open the pointer has to leave the list to reach it, so the hovered input is
    // kept.
    if (!popupOpen) hovered(nullptr);
    return 1;
}

int ButtonAssignList::onClick(i32, i32) {
    if (!hoveredInput) return 1;
    // Kind 3 starts at the pad functions, kinds 1 and 4 at the axis page and kind 2 at the hat
    // page. Any other kind opens nothing.
    MenuList *root = hoveredInput->kind == 3                              ? popup.padFunctionRoot
                     : hoveredInput->kind == 1 || hoveredInput->kind == 4 ? popup.axisPage
                     : hoveredInput->kind == 2                            ? popup.hatPage
                                                                          : nullptr;
    if (!root) return 1;
    popupOpen = 1;
    i32 dx, dy;
    // hoverRect is relative to the list, while the pop-up opens in desktop coordinates. It is
    // inset 3 pixels at each side, hence the width less 6.
    getDesktopPosition(&dx, &dy);
    popup.popup->setRootPage(root);
    popup.popup->open(0, dx + hoverRect[0] + 3, dy + hoverRect[1], hoverRect[2] - hoverRect[0] - 6,
                      hoverRect[3] - hoverRect[1], 0);
    return 1;
}

// Painting also records each visible action box in its row, and onPointerMoveInside depends on
// those rectangles. A change to the box layout here therefore moves the clickable area as well.
int ButtonAssignList::draw(i32 px, i32 py, i32 alpha) {
    Container::draw(px, py, alpha);
    // With rows shown, the last 15 pixels belong to the scroll bar, so the frame stops short of
    // them and its right edge is left out.
    i32 w = rowCount ? clientWidth - 15 : clientWidth, h = clientHeight;
    gDrawList->blendForThemeMask(0x10a0, alpha);
    gDrawList->beginThemed(0, 7, alpha);
    gDrawList->hline(px, py + h - 1, w);
    if (!rowCount) gDrawList->vline(px + w - 1, py, h);
    gDrawList->end();
    gDrawList->beginThemed(0, 5, alpha);
    gDrawList->hline(px, py, w);
    gDrawList->vline(px, py, h);
    gDrawList->end();
    gDrawList->beginThemed(1, 12, alpha);
    gDrawList->fillRect(px + 1, py + 1, rowCount ? w - 1 : w - 2, h - 2);
    gDrawList->end();
    if (!device) {
        Font *font = nullptr;
        if (getFont(&font, FONT_HEADING, FONT_SIZE_DEFAULT) && font) {
            const char *text = "NO GAMEPAD DEVICE";
            font->useThemeColour0(alpha / 2);
            font->drawText(px + (clientWidth - font->measure(text)) / 2, py + (h - font->lineHeight()) / 2, text);
        }
    } else if (hasPicture) {
        drawDevicePicture(device, 0, px, py, clientWidth, h, alpha);
    } else {
        Font *rowFont = nullptr, *actionFont = nullptr;
        if (!getFont(&rowFont, FONT_LIST, FONT_SIZE_DEFAULT) || !rowFont ||
            !getFont(&actionFont, FONT_TEXT, FONT_SIZE_MEDIUM) || !actionFont)
            return 1;
        i32 line = rowFont->lineHeight(), step = line + 2, third = clientWidth / 3;
        // Names get at most a third of the width: with 330 pixels and a longest name of 140, the
        // column is 110.
        i32 nameCol = minOf(nameWidth, third), ry = py + 5, rx = px + 5;
        i32 last = minOf(rowCount, firstRow + pageRows);
        for (i32 i = firstRow; i < last; ++i) {
            InputRow &row = rows[i];
            if (!row.input) continue;
            gDrawList->beginThemed(0, 7, alpha);
            gDrawList->frame(rx + 2, ry + 2, 12, 12);
            gDrawList->end();
            // The inner square is filled while the input's state is non-zero, so operating a
            // control reveals its row.
            if (row.input->state) {
                gDrawList->beginThemed(1, 7, alpha);
                gDrawList->fillRect(rx + 4, ry + 4, 8, 8);
                gDrawList->end();
            }
            char name[64];
            copyText(name, sizeof name, row.input->name);
            rowFont->useThemeColour0(alpha);
            rowFont->draw(rx + step, ry, nameCol, name);
            rowFont->drawText(rx + step + nameCol + 4, ry, ":");
            char action[64];
            copyText(action, sizeof action, row.input->control ? row.input->control->name() : "  ...  ");
            i32 bx = rx + step + nameCol + 14, by = ry + 1;
            // The text has 2 pixels of room at each side, and the box stops growing at a third of
            // the width.
            i32 bw = minOf(third, actionFont->measure(action) + 4);
            // The list's origin is subtracted because pointer positions arrive relative to it.
            // With px 100, bx 220 and bw 60, the box spans 120 to 180.
            row.left = bx - px, row.top = by - py, row.right = bx - px + bw, row.bottom = by - py + line - 2;
            gDrawList->setColour(0xc0000000u, alpha);
            gDrawList->begin(1);
            gDrawList->fillRect(bx, by, bw, line - 2);
            gDrawList->end();
            gDrawList->beginThemed(0, 7, alpha);
            gDrawList->hline(bx - 1, ry + line - 1, bw + 2);
            gDrawList->vline(bx + bw, ry, line);
            gDrawList->end();
            gDrawList->beginThemed(0, 5, alpha);
            gDrawList->hline(bx - 1, ry, bw + 2);
            gDrawList->vline(bx - 1, ry, line);
            gDrawList->end();
            // Only the second byte is compared, so 0x10305 counts as a hotkey whatever its upper
            // half holds. Hotkeys take the shared colour instead of the port's.
            bool hotkey = row.input->control && (row.input->control->code & 0xff00) == 0x300;
            u32 colour = hotkey ? slotLabelColours[5] : portColour;
            actionFont->setColour(&colour, alpha);
            actionFont->drawText(bx + 2, by, action);
            ry += step;
        }
    }
    // Drawn last, so that the marking lies over the picture or rows. The port-coloured frame sits
    // between two black ones, and the fill's opacity follows the shared glow level.
    if (hoveredInput) {
        i32 hx = px + hoverRect[0], hy = py + hoverRect[1];
        i32 hw = hoverRect[2] - hoverRect[0], hh = hoverRect[3] - hoverRect[1];
        gDrawList->setColour(portColour, alpha);
        frameRect(hx - 1, hy - 1, hw + 2, hh + 2);
        gDrawList->setColour(0xff000000u, alpha);
        frameRect(hx, hy, hw, hh);
        frameRect(hx - 2, hy - 2, hw + 4, hh + 4);
        gDrawList->setColour(0x80ffffffu, gPadHighlight.glowLevel >> 4);
        gDrawList->begin(1);
        gDrawList->fillRect(hx, hy, hw, hh);
        gDrawList->end();
    }
    return 1;
}

// ---- the page

GamepadConfigPage::GamepadConfigPage(Widget *ownerWidget) : PadPage(ownerWidget) { homeX = 240, homeY = 24; }

GamepadConfigPage::~GamepadConfigPage() {
    unlinkChildren(&children, this);
    delete deviceTabs;
    for (Button *b : portButtons) delete b;
    delete resetButton;
    delete descriptionCaption;
    delete descriptionLine;
    delete assignList;
}

int GamepadConfigPage::getFont(Font **out, i32 kind, i32 size) {
    if (!parent) return 0;
    // Only text requests are forced to the medium size. Other kinds pass through unchanged,
    // because the list needs its own list and heading fonts.
    return kind == FONT_TEXT ? parent->getFont(out, FONT_TEXT, FONT_SIZE_MEDIUM) : parent->getFont(out, kind, size);
}

int GamepadConfigPage::build() {
    deviceTabs = new ChoiceList(this, 1);
    assignList = new ButtonAssignList(this);
    if (!deviceTabs || !assignList) return 0;
    // buildActionMenus hands the parent to the pop-up, so it is set here already, well before
    // addChild is reached.
    assignList->parent = this;
    if (!assignList->buildActionMenus()) return 0;
    bool ok = true;
    // The allocation stands to the left of ok, so each button is still created after an earlier
    // failure, and the result is judged once below.
    for (int i = 0; i < 5; ++i) ok = (portButtons[i] = new Button(this, BUTTON_SWATCH, BUTTON_RADIO, i)) && ok;
    ok = (resetButton = new Button(this, BUTTON_PUSH, BUTTON_CHECK, 0)) && ok;
    ok = (descriptionCaption = new Label(this)) && (descriptionLine = new Label(this)) && ok;
    if (!ok) return 0;
    placeClosed(this, 240, 24, 380, 384);
    setTabPlacement(10);
    addTab(uiText(TXT_PANEL_GAMEPAD), 0);
    selectTab(0);
    for (int i = 0; i < 5; ++i) {
        portButtons[i]->setColour(0, slotLabelColours[i]);
        portButtons[i]->setColour(1, kPortColour1[i]);
        char caption[8];
        coreFormat(caption, sizeof caption, "\x14\x02%c", '1' + i);
        portButtons[i]->setCaption(caption);
    }
    resetButton->setCaption(uiText(TXT_GAMEPAD_RESET));
    descriptionCaption->setText(uiText(TXT_GAMEPAD_DESCRIPTION));
    descriptionLine->setBoxColour(1);
    deviceTabs->addEntry(nullptr, 0);
    u32 devices = gInputManager.live() ? gInputManager->devices.count() : 0;
    // Capped at five because routeOf, setPort and selectDevice accept only the indexes 0 to 4.
    for (u32 i = 0; i < devices && i < 5; ++i)
        deviceTabs->addEntry(uiText(TXT_PANEL_GAMEPAD_N, static_cast<int>(i + 1)), static_cast<i32>(i));
    deviceTabs->setCurrent(0);
    // The list has not been placed yet; layoutRows below sizes it, and setSize then fits the
    // scroll bar to these rows.
    assignList->rebuildRows(0);
    checkRoute(0);
    currentDevice = 0;
    for (Button *b : portButtons) addChild(b);
    addChild(assignList);
    addChild(deviceTabs);
    addChild(descriptionCaption);
    addChild(descriptionLine);
    addChild(resetButton);
    layoutRows();
    return 1;
}

// The device tabs' frame encloses the assignment list and the port buttons
// and lies above them: every child but the tabs takes its own rectangle
// first, and the tabs answer only in their row of tabs.
int GamepadConfigPage::hitTest(Widget **out, i32 px, i32 py) {
    if (noChildHits || px < clientLeft || px >= clientRight || py < clientTop || py >= clientBottom)
        return Container::hitTest(out, px, py);
    i32 cx = px - clientOriginX, cy = py - clientOriginY;
    // The height is passed separately so that the tabs can be tested by their strip alone, while
    // the other children use their full height.
    auto inside = [&](const Widget *w, i32 h) {
        return w->isLive() && cx >= w->x && cx < w->x + w->width && cy >= w->y && cy < w->y + h;
    };
    // Walked from the end of the child list, so where two children overlap the later one is asked
    // first. A child that declines lets the search go on.
    for (ListNode *n = children.lastNode; n; n = n->prev) {
        Widget *child = asWidget(n);
        if (child != deviceTabs && inside(child, child->height) && child->hitTest(out, cx - child->x, cy - child->y))
            return 1;
    }
    if (deviceTabs && inside(deviceTabs, deviceTabs->captionHalf + 1 + deviceTabs->getRowHeight()) &&
        deviceTabs->hitTest(out, cx - deviceTabs->x, cy - deviceTabs->y))
        return 1;
    // A modal page claims points that no child took, so they do not go on to the base class test.
    if (modal) {
        *out = this;
        return 1;
    }
    return Widget::hitTest(out, px, py);
}

// Unchecks the other buttons itself, so a route of 0 to 4 leaves exactly one checked.
void GamepadConfigPage::checkRoute(i32 index) {
    u32 route = routeOf(index);
    for (u32 i = 0; i < 5; ++i) {
        if (i == route) portButtons[i]->check();
        else portButtons[i]->uncheck();
    }
}

void GamepadConfigPage::layoutRows() {
    Font *font = nullptr;
    if (!getFont(&font, FONT_TEXT, FONT_SIZE_MEDIUM) || !font) return;
    auto place = [](Widget *wid, i32 px, i32 py, i32 pw, i32 ph) {
        wid->moveTo(px, py);
        wid->setSize(pw, ph);
    };
    i32 cw = clientWidth, ch = clientHeight;
    i32 captionW = font->measure(uiText(TXT_GAMEPAD_DESCRIPTION)), r = font->measure(uiText(TXT_GAMEPAD_RESET)) + 12;
    place(descriptionCaption, 10, ch - 28, captionW, 19);
    place(resetButton, cw - r - 10, ch - 28, r, 19);
    // Fills the space between the caption and RESET. With cw 360, a caption of 60 and a button of
    // 50 it is 215 wide, from 75 to 290, which leaves 10 pixels before RESET at 300.
    place(descriptionLine, captionW + 15, ch - 28, cw - r - captionW - 35, 19);
    place(deviceTabs, 10, 2, cw - 20, ch - 39);
    i32 t = deviceTabs->getRowHeight();
    // Starts below the row of tabs, whose height is known only after the tabs have been placed.
    place(assignList, 20, t + 12, cw - 40, ch - t - 77);
    i32 bw = font->measure(portButtons[4]->getCaption()) + 19;
    // The gap is half a button unless five buttons would then overrun the row. With cw 360 and bw
    // 40 the choice is between 20 and 30, so 20.
    i32 s = minOf(bw / 2, (cw - 40 - 5 * bw) / 4);
    place(portButtons[0], 20, ch - 58, bw, 13);
    place(portButtons[1], 20 + bw + s, ch - 58, bw, 13);
}

// The list's deviceIndex and currentDevice must name the same device: setPort uses the first,
// while reset and the hover description use the second.
void GamepadConfigPage::selectDevice(i32 index) {
    if (index < 0 || index > 4) return;
    deviceTabs->setCurrent(index);
    assignList->rebuildRows(index);
    checkRoute(index);
    currentDevice = index;
}

void GamepadConfigPage::showActionDescription(u32 code) { describeAction(descriptionLine, code, 0); }

int GamepadConfigPage::onMessage(u32 msg, intptr_t a, intptr_t b) {
    if (msg == MSG_ANSWER) {
        // Only answer 1 to the reset question acts, and it applies to the device that is current
        // when the answer arrives.
        if (a == 1) bindGamepadDeviceEntry(gConfigStore->gamepad_config.value, static_cast<u32>(currentDevice));
        return 1;
    }
    if (msg == MSG_UNSENT_422 || msg == MSG_PAD_BUTTONS) return 1;
    return PadPage::onMessage(msg, a, b);
}

int GamepadConfigPage::onCommand(i32 code, i32 value) {
    switch (code) {
    case CMD_TAB_SELECTED:
        open(PADPAGE_EXPANDED);
        // The two pad pages give way to each other: opening this one retracts the keyboard page if
        // it exists.
        if (gKeyboardPage) gKeyboardPage->close(PADPAGE_RETRACTED);
        return 1;
    case CMD_RADIO_SELECTED:
        if (value < 0 || value > 4) return 1;
        // Only the siblings are unchecked; the button that sent the command is left as it is.
        for (int i = 0; i < 5; ++i)
            if (i != value) portButtons[i]->uncheck();
        assignList->setPort(value);
        return 1;
    case CMD_CLICKED:
        // Clicking RESET changes nothing yet. The work waits for MSG_ANSWER in onMessage.
        if (gQuestionBox) {
            const i32 rect[4] = {x, y, width, height};
            gQuestionBox->ask(this, rect, uiText(TXT_ASK_RESET_GAMEPAD), uiText(TXT_ANSWER_YES_NO));
        }
        return 1;
    case CMD_CHOICE_SELECTED: selectDevice(value); return 1;
    case CMD_INPUT_HOVERED: {
        // Only the list sends this, with one of the current device's inputs.
        HostDeviceInput *input = reinterpret_cast<HostDeviceInput *>(static_cast<intptr_t>(value));
        u32 shown = 0;
        // The input must still be the hovered one and have an action. Otherwise shown stays 0, and
        // the description and highlight both receive that.
        if (input && input == assignList->hoveredInput && input->control)
            shown = (input->control->code & 0xffff) | routeOf(currentDevice) << 16;
        showActionDescription(shown);
        highlightPadButton(shown);
        return 1;
    }
    default: return 0;
    }
}

int GamepadConfigPage::onLanguageChanged(i32 lang) {
    assignList->onLanguageChanged(lang);
    u32 devices = gInputManager.live() ? gInputManager->devices.count() : 0;
    for (u32 i = 0; i < devices && i < 5; ++i)
        deviceTabs->setEntryText(static_cast<i32>(i), uiText(TXT_PANEL_GAMEPAD_N, static_cast<int>(i + 1)));
    setTabText(0, uiText(TXT_PANEL_GAMEPAD));
    descriptionCaption->setText(uiText(TXT_GAMEPAD_DESCRIPTION));
    resetButton->setCaption(uiText(TXT_GAMEPAD_RESET));
    // Comes after the new texts are set, because the columns are measured from them.
    layoutRows();
    return 1;
}

i32 GamepadConfigPage::offY() const { return offTop(homeY, height, 20); }

// Leaves the bottom edge at kTabStripHeight + 12, whatever the height, so that much of the page
// stays below the top.
i32 GamepadConfigPage::retractedY() const { return kTabStripHeight - height + 12; }

PadPage *GamepadConfigPage::otherPage() const { return gKeyboardPage; }

// hoverRect may keep its old value, since draw and onClick read it only while hoveredInput is set.
void GamepadConfigPage::forgetHover() { assignList->hoveredInput = nullptr; }
