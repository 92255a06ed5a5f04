/*
 * Shows a picture of the keyboard and lets the user bind keys to pad functions or hotkeys. Pointer
 * moves over the map set hoveredKey and report its key code to the page, which describes the
 * present binding and marks the pad button. A click opens the action pop-up on that key; the
 * chosen value is joined with the selected slot into an ActionCode and bound through
 * gInputManager. The page adds the slot buttons, the layout list, which switches the whole key
 * map, and a reset that asks first. The view is built before the page lays out its rows, since
 * layoutRows uses each widget.
 */
#include "screens/config/keyboard_page.h"
#include "screens/config/gamepad_page.h"

#include "config/config_store.h"
#include "core/format.h"
#include "gui/gui_host.h"
#include "render/draw_list.h"
#include "render/font.h"
#include "render/surface.h"
#include "gui/widgets/button.h"
#include "gui/widgets/desktop.h"
#include "gui/widgets/menu_list.h"
#include "gui/widgets/popup_menu.h"
#include "input/action_codes.h"
#include "input/input_controls.h"
#include "input/input_manager.h"
#include "input/presets.h"
#include "screens/config/config_commands.h"
#include "screens/config/config_page.h"
#include "screens/config/config_tab_bar.h"
#include "screens/config/pad_panel.h"
#include "screens/config/page_geometry.h"
#include "screens/gui_manager.h"
#include "screens/question_box.h"
#include "screens/screens_pictures.h"
#include "screens/ui_text.h"

namespace {
const u32 kSlotColour1[6] = {0xffef8080, 0xff80efef, 0xff80ef80, 0xffef80ef, 0xffefef80, 0xff7070ef};

i32 maxOf(i32 a, i32 b) { return a > b ? a : b; }

// Gives 0 both for an unbound key and while no input manager is live, so callers treat the two
// alike: no mark, no description.
u32 boundCode(u32 keyCode) {
    if (!gInputManager.live()) return 0;
    KeyBinding *binding = gInputManager->bindingAt(keyCode);
    return binding ? binding->targetCode() : 0;
}

}  // namespace

// ---- the map view

KeyboardMapView::KeyboardMapView(KeyboardConfigPage *owningPage) : ImageView(owningPage), page(owningPage) {}

KeyboardMapView::~KeyboardMapView() {
    popup.destroy();
    delete picture;
}

// The surface is 1024 x 256, but setImage shows just the 647 x 236 picture area that the keyRects
// coordinates refer to. A 0 result makes the page's build fail too.
int KeyboardMapView::build() {
    picture = new Surface();
    if (!picture || !picture->create(1024, 256, 10) ||
        !picture->loadImage(nullptr, kKeyboardPicturePng, kKeyboardPicturePngSize, 0xff00ff, 0, nullptr, nullptr))
        return 0;
    picture->setFilter(1);
    setImage(picture, 0, 0, kKeyboardPictureWidth, kKeyboardPictureHeight);
    setColour(0xfeffffff);
    setStyle(IMAGE_FIT);
    return popup.build(this, page, 0);
}

// The slot is stored already shifted into the upper half of an ActionCode: slot 5 becomes 0x50000.
// A slot outside 0 to 5 changes nothing. Slot 5 gets the hotkey menu, the others the pad
// functions, so the pop-up must have been built before this runs.
void KeyboardMapView::setSlot(i32 slot) {
    if (slot < 0 || slot > 5) return;
    slotBits = slot << 16;
    hoverColour = slotLabelColours[slot];
    popup.setSlot(slot);
    popup.popup->setRootPage(slot == 5 ? popup.hotkeyRoot : popup.padFunctionRoot);
}

// Computed from the fitted image each time, so a resize needs no notice. With the picture fitted
// to 600 pixels, sx is 600 * 256 / 647 = 237, and Esc at x 22 lands at (237 * 22 + 128) >> 8 = 20.
// Without a rectangle the scale is 256, which is 1.0 in 8.8 fixed point.
KeyboardScale KeyboardMapView::scale() {
    i32 *fitted = nullptr;
    getImageRect(&fitted);
    return fitted ? KeyboardScale::fit(fitted[0], fitted[1], fitted[2], fitted[3]) : KeyboardScale{0, 0, 256, 256};
}

// Paints back to front: edges, background, picture, key marks, then the hover frame. The marks are
// blended over the picture, so they have to come after ImageView::draw.
int KeyboardMapView::draw(i32 px, i32 py, i32 alpha) {
    gDrawList->blendForThemeMask(0x10a0, alpha);
    gDrawList->beginThemed(0, 7, alpha);
    gDrawList->hline(px, py + height - 1, width);
    gDrawList->vline(px + width - 1, py, height);
    gDrawList->end();
    gDrawList->beginThemed(0, 5, alpha);
    gDrawList->hline(px, py, width);
    gDrawList->vline(px, py, height);
    gDrawList->end();
    gDrawList->beginThemed(1, 12, alpha);
    gDrawList->fillRect(px + 1, py + 1, width - 2, height - 2);
    gDrawList->end();
    ImageView::draw(px, py, alpha);
    KeyboardScale s = scale();
    for (const KeyRect *key = keyRects; key->keyCode; ++key) {
        // The binding is looked up afresh on each draw, so a new binding, layout or preset shows
        // without the view being told.
        u32 colour = keyMarkColour(boundCode(static_cast<u32>(key->keyCode)));
        if (!colour) continue;
        i32 r[4];
        s.keyRect(*key, r);
        gDrawList->blendForColour(colour, alpha);
        gDrawList->setColour(colour, alpha);
        gDrawList->begin(1);
        gDrawList->fillRect(px + r[0], py + r[1], r[2], r[3]);
        gDrawList->end();
    }
    // While the action pop-up is open the pointer may be outside this view, yet the key being
    // edited must stay framed.
    if (hoveredKey && ((flags & WF_POINTER_OVER) || actionMenuOpen)) {
        i32 r[4];
        s.keyRect(*hoveredKey, r);
        i32 hx = px + r[0], hy = py + r[1], hw = r[2], hh = r[3];
        // glowLevel runs from 2048 to 4096, so shifted right by 4 it gives 128 to 256, and the
        // white fill swings between half and full alpha.
        const u32 black = 0xff000000, white = 0x80ffffff;
        gDrawList->setColour(hoverColour, alpha);
        gDrawList->begin(0);
        // The slot's colour lies 4 pixels outside the key, between black frames at 3 and 5 pixels,
        // which keeps it visible on a light or dark picture.
        gDrawList->frame(hx - 4, hy - 4, hw + 8, hh + 8);
        gDrawList->end();
        gDrawList->setColour(black, alpha);
        gDrawList->begin(0);
        gDrawList->frame(hx - 3, hy - 3, hw + 6, hh + 6);
        gDrawList->frame(hx - 5, hy - 5, hw + 10, hh + 10);
        gDrawList->end();
        // The hovered key pulses with the pad panel's glow.
        gDrawList->setColour(white, (alpha * (gPadHighlight.glowLevel >> 4)) >> 8);
        gDrawList->begin(1);
        gDrawList->fillRect(hx - 3, hy - 3, hw + 6, hh + 6);
        gDrawList->end();
    }
    return 1;
}

// hoveredKey is frozen while the pop-up is open because it then names the key being edited;
// following the pointer would bind the choice to another key. Key code 0 tells the page that no
// key is hovered.
int KeyboardMapView::onPointerMoveInside(i32 px, i32 py) {
    if (actionMenuOpen) return 1;
    hoveredKey = keyAt(scale(), px, py);
    sendMessage(page, MSG_COMMAND, CMD_KEY_HOVERED, hoveredKey ? hoveredKey->keyCode : 0);
    return 1;
}

int KeyboardMapView::onPointerLeave() {
    ImageView::onPointerLeave();
    if (!actionMenuOpen) {
        hoveredKey = nullptr;
        sendMessage(page, MSG_COMMAND, CMD_KEY_HOVERED, 0);
    }
    return 1;
}

// hoveredKey comes from the last pointer move, not from the click position. actionMenuOpen is set
// before the pop-up opens, so later pointer messages leave the key alone. The pop-up is anchored
// to the key's rectangle in desktop coordinates, hence the added desktop position.
int KeyboardMapView::onClick(i32, i32) {
    if (!hoveredKey) return 1;
    actionMenuOpen = 1;
    i32 dx, dy, r[4];
    getDesktopPosition(&dx, &dy);
    scale().keyRect(*hoveredKey, r);
    popup.popup->open(0, dx + r[0], dy + r[1], r[2], r[3], 0);
    return 1;
}

int KeyboardMapView::onCommand(i32 code, i32 value) {
    if (code == CMD_ITEM_CHOSEN) {
        if (hoveredKey && gInputManager.live()) {
            // Value 0x103 chosen for slot 2 gives the code 0x20103, which findControl turns into
            // the control to bind.
            NamedControl *control = findControl(slotActionCode(value, slotBits >> 16));
            gInputManager->bindKey(static_cast<u32>(hoveredKey->keyCode), 0, control);
        }
        return 1;
    }
    // Previews the item under the pointer in the description line and on the pad picture. Nothing
    // is bound until CMD_ITEM_CHOSEN.
    if (code == CMD_ITEM_HOVERED) {
        u32 bound = hoveredKey ? boundCode(static_cast<u32>(hoveredKey->keyCode)) : 0;
        u32 shown = hoveredActionCode(value, slotBits >> 16, bound);
        page->showActionDescription(shown);
        highlightPadButton(shown);
        return 1;
    }
    return 0;
}

int KeyboardMapView::onMessage(u32 msg, intptr_t a, intptr_t b) {
    // Ends the editing of a key. The choice has to arrive before this message, because clearing
    // hoveredKey makes CMD_ITEM_CHOSEN do nothing. The next click also needs a new pointer move to
    // find a key.
    if (msg == MSG_CLOSED) {
        actionMenuOpen = 0;
        hoveredKey = nullptr;
        highlightPadButton(0);
        page->showActionDescription(0);
        return 1;
    }
    return ImageView::onMessage(msg, a, b);
}

int KeyboardMapView::onLanguageChanged(i32) {
    Font *font = nullptr;
    if (page->getFont(&font, FONT_TEXT, FONT_SIZE_MEDIUM) && font) popup.onLanguageChanged(font);
    return 1;
}

// ---- the page

KeyboardConfigPage::KeyboardConfigPage(Widget *ownerWidget) : PadPage(ownerWidget) { homeX = 20, homeY = 156; }

// The children are unlinked first so that the child list holds no pointers to deleted widgets.
// layoutList is not in that list: it is attached to layoutButton as its menu, and the page deletes
// it itself.
KeyboardConfigPage::~KeyboardConfigPage() {
    unlinkChildren(&children, this);
    delete layoutList;
    delete layoutButton;
    for (Button *b : slotButtons) delete b;
    delete mapView;
    delete resetButton;
    delete descriptionCaption;
    delete descriptionLine;
}

// Text of whatever requested size comes out medium; other kinds pass through unchanged. Without a
// parent there is no font and the result is 0.
int KeyboardConfigPage::getFont(Font **out, i32 kind, i32 size) {
    if (!parent) return 0;
    return kind == FONT_TEXT ? parent->getFont(out, FONT_TEXT, FONT_SIZE_MEDIUM) : parent->getFont(out, kind, size);
}

int KeyboardConfigPage::build() {
    layoutList = new MenuList(this, 1);
    layoutButton = new Button(this, BUTTON_DROP_DOWN, BUTTON_TOGGLE, 9);
    mapView = new KeyboardMapView(this);
    if (!layoutList || !layoutButton || !mapView || !mapView->build()) return 0;
    bool ok = true;
    // The allocation stands left of ok, so a failure does not stop the remaining buttons from
    // being tried.
    for (int i = 0; i < 6; ++i) ok = (slotButtons[i] = new Button(this, BUTTON_SWATCH, BUTTON_RADIO, i)) && ok;
    ok = (resetButton = new Button(this, BUTTON_PUSH, BUTTON_TOGGLE, 0)) && ok;
    ok = (descriptionCaption = new Label(this)) && (descriptionLine = new Label(this)) && ok;
    Font *font = nullptr;
    if (!ok || !getFont(&font, FONT_TEXT, FONT_SIZE_MEDIUM) || !font) return 0;
    placeClosed(this, 20, 156, 600, 304);
    setTabPlacement(9);
    addTab(uiText(TXT_PANEL_KEYBOARD), 0);
    selectTab(0);
    for (int i = 0; i < 6; ++i) {
        slotButtons[i]->setColour(0, slotLabelColours[i]);
        slotButtons[i]->setColour(1, kSlotColour1[i]);
        char caption[8];
        coreFormat(caption, sizeof caption, "\x14\x02%c", '1' + i);
        // Slots 0 to 4 show the digits 1 to 5. Slot 5 is the options slot and takes a translated
        // text instead of its digit.
        slotButtons[i]->setCaption(i < 5 ? caption : uiText(TXT_KEYBOARD_OPTIONS));
    }
    // The checked button, selectedSlot and the map's slot must agree from the start; the
    // CMD_RADIO_SELECTED case keeps them in step later.
    slotButtons[0]->check();
    selectedSlot = 0;
    mapView->setSlot(0);
    resetButton->setCaption(uiText(TXT_KEYBOARD_RESET));
    layoutList->font = font;
    // The text ids from TXT_LAYOUT_CONFIG_1 must be consecutive, as n is both the offset to the
    // text and the configuration number.
    for (i32 n = 0; n < 6; ++n) layoutList->addItemById(TXT_LAYOUT_CONFIG_1 + n, n, 0);
    i32 w, h;
    layoutList->layout(&w, &h);
    layoutList->setSize(84, h);
    layoutButton->setCaption(uiText(TXT_LAYOUT_CONFIG_1));
    layoutButton->setPopupMenu(layoutList);
    setDropDownMark(layoutButton);
    captionFromItem(layoutButton, layoutList, gConfigStore->config.value);
    descriptionCaption->setText(uiText(TXT_KEYBOARD_DESCRIPTION));
    descriptionLine->setBoxColour(1);
    for (Button *b : slotButtons) addChild(b);
    addChild(layoutButton);
    addChild(mapView);
    addChild(descriptionCaption);
    addChild(descriptionLine);
    addChild(resetButton);
    layoutRows();
    return 1;
}

// Places the widgets from the client size and the measured texts, so it must run again after a
// change of size or language. The bottom row sits at ch - 28, the map ends 10 pixels above it at
// ch - 38, and the description line ends 10 pixels before the reset button.
void KeyboardConfigPage::layoutRows() {
    Font *font = nullptr;
    if (!getFont(&font, FONT_TEXT, FONT_SIZE_MEDIUM) || !font) return;
    auto m = [&](const char *t) { return font->measure(t); };
    auto place = [](Widget *wid, i32 px, i32 py, i32 pw, i32 ph) {
        wid->moveTo(px, py);
        wid->setSize(pw, ph);
    };
    i32 cw = clientWidth, ch = clientHeight;
    i32 caption = m(uiText(TXT_KEYBOARD_DESCRIPTION));
    place(descriptionCaption, 10, ch - 28, caption, 19);
    i32 r = m(uiText(TXT_KEYBOARD_RESET)) + 12;
    place(resetButton, cw - r - 10, ch - 28, r, 19);
    place(descriptionLine, caption + 15, ch - 28, cw - r - (caption + 15) - 20, 19);
    place(mapView, 10, 33, cw - 20, ch - 71);
    Desktop *desk = guiRoot();
    mapView->setFrameWidth(desk && desk->width < 800 ? 5 : 8);
    // The button fits the widest layout name, not just the one shown, so choosing another layout
    // does not resize it. A widest text of 95 pixels gives 116, and the minimum is 91.
    i32 b = 70;
    for (i32 id = TXT_LAYOUT_CONFIG_1; id <= TXT_LAYOUT_X_ARCADE_2P; ++id) b = maxOf(b, m(uiText(id)));
    b += 21;
    place(layoutButton, cw - b - 10, 9, b, 16);
    layoutList->font = font;
    i32 lw, lh;
    layoutList->layout(&lw, &lh);
    layoutList->setSize(maxOf(lw, b), lh);
    // The width of the last digit button serves the digit buttons placed here. A caption 8 pixels
    // wide gives s = 27 and a gap of 8, so the three positions are 10, 45 and 80.
    i32 s = m(slotButtons[4]->getCaption()) + 19, gap = s / 2 < 8 ? s / 2 : 8, x0 = 10;
    for (int i : {0, 1, 5}) {
        slotButtons[i]->moveTo(x0, 10);
        if (i < 5) slotButtons[i]->setSize(s, 13);
        x0 += s + gap;
    }
    slotButtons[5]->setSize(m(uiText(TXT_KEYBOARD_OPTIONS)) + 19, 13);
}

// The key map follows the value read back from the store after set, so the stored setting and the
// active map match.
void KeyboardConfigPage::selectLayout(i32 n) {
    captionFromItem(layoutButton, layoutList, n);
    gConfigStore->config.set(n);
    selectKeyMap(static_cast<u32>(gConfigStore->config.value));
}

void KeyboardConfigPage::showActionDescription(u32 code) { describeAction(descriptionLine, code, 1); }

int KeyboardConfigPage::onMessage(u32 msg, intptr_t a, intptr_t b) {
    // The reply to the question asked under CMD_CLICKED. Answer 1 loads the preset of the current
    // configuration; any other answer leaves the bindings as they are.
    if (msg == MSG_ANSWER) {
        if (a == 1) applyKeyboardPresetEntry(static_cast<u32>(gConfigStore->config.value));
        return 1;
    }
    if (msg == MSG_UNSENT_422) return 1;
    if (msg == MSG_ACTIVATE || msg == MSG_PAD_BUTTONS) return PadPage::onMessage(msg, a, b);
    return 0;
}

int KeyboardConfigPage::onCommand(i32 code, i32 value) {
    switch (code) {
    case CMD_CLICKED:
        if (gQuestionBox) {
            const i32 rect[4] = {x, y, width, height};
            gQuestionBox->ask(this, rect, uiText(TXT_ASK_RESET_KEYBOARD), uiText(TXT_ANSWER_YES_NO));
        }
        return 1;
    case CMD_ITEM_CHOSEN: selectLayout(value); return 1;
    case CMD_RADIO_SELECTED:
        if (value < 0 || value > 5) return 1;
        // The page unchecks the other five itself, which keeps one slot selected at a time.
        for (int i = 0; i < 6; ++i)
            if (i != value) slotButtons[i]->uncheck();
        selectedSlot = value;
        mapView->setSlot(value);
        return 1;
    // The two pages swap: this one expands while the gamepad page goes back to its tab strip.
    case CMD_TAB_SELECTED:
        open(PADPAGE_EXPANDED);
        if (gGamepadPage) gGamepadPage->close(PADPAGE_RETRACTED);
        return 1;
    case CMD_NAV_UP:  // the pad's step up: nothing is under the pointer any more
        value = 0;
        [[fallthrough]];
    case CMD_KEY_HOVERED: {
        u32 shown = value > 0 ? boundCode(static_cast<u32>(value)) : 0;
        showActionDescription(shown);
        highlightPadButton(shown);
        return 1;
    }
    default: return 0;
    }
}

// Sizes and positions for a new display come from layoutPadScreen, so there is nothing to do here.
int KeyboardConfigPage::onDisplayMode(i32, i32, i32) { return 1; }

// The texts are replaced first and layoutRows runs last, because it measures them. The digit
// captions need no translation.
int KeyboardConfigPage::onLanguageChanged(i32 lang) {
    mapView->onLanguageChanged(lang);
    for (i32 n = 0; n < 6; ++n) layoutList->setItemText(n, uiText(TXT_LAYOUT_CONFIG_1 + n));
    captionFromItem(layoutButton, layoutList, gConfigStore->config.value);
    setTabText(0, uiText(TXT_PANEL_KEYBOARD));
    slotButtons[5]->setCaption(uiText(TXT_KEYBOARD_OPTIONS));
    descriptionCaption->setText(uiText(TXT_KEYBOARD_DESCRIPTION));
    resetButton->setCaption(uiText(TXT_KEYBOARD_RESET));
    layoutRows();
    return 1;
}

namespace {
// Returns a y at least 20 pixels past the lower edge whose distance from home is a multiple of 20,
// the step given to animateMove. For height 480 and homeY 156: e = 500, 344 % 20 = 4, so 16 is
// added, giving 516, which is 360 from home.
i32 offBelow(i32 displayHeight, i32 homeY) {
    i32 e = displayHeight + 20;
    return e + (20 - ((e - homeY) % 20));
}
}  // namespace

i32 KeyboardConfigPage::offY() const { return offBelow(guiRoot() ? guiRoot()->height : 480, homeY); }

i32 KeyboardConfigPage::retractedY() const { return (guiRoot() ? guiRoot()->height : 480) - kTabStripHeight - 12; }

PadPage *KeyboardConfigPage::otherPage() const { return gGamepadPage; }

void KeyboardConfigPage::forgetHover() { mapView->hoveredKey = nullptr; }
