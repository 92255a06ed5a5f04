/*
 * Shows eight state slots as a list with the hovered slot's picture beside it, and saves to or
 * loads from the slot chosen. StateScreen owns both the list and the StateSlotView, a separate
 * desktop window to which it passes the hover commands. The list box grows from a small square and
 * shrinks back to it, while the picture slides in and out at the left. The list is enabled when
 * the opening ends and disabled when a close starts. build() has to succeed before the screen is
 * opened.
 */
#include "screens/state_screen.h"
#include "screens/main_menu.h"
#include "screens/status_bar.h"
#include "screens/ui_text.h"

#include "gui/gui_host.h"
#include "render/draw_list.h"
#include "render/surface.h"
#include "gui/widgets/desktop.h"
#include "gui/widgets/menu_list.h"
#include "machine/game_state.h"
#include "screens/config/config_page.h"
#include "screens/config/page_geometry.h"
#include "screens/emulator_view.h"
#include "screens/gui_manager.h"
#include "screens/state_text.h"

StateSlotView *gStateSlotView;

namespace {
constexpr i32 kSlotCount = 8;

bool validSlot(i32 slot) { return slot >= 0 && slot < kSlotCount; }

EmulatorView *view() { return gCurrentView; }

// Null stands for an empty slot, a slot out of range and a missing view alike, so callers need to
// test just the pointer.
const StateSlot *slotRecord(i32 slot) {
    EmulatorView *v = view();
    StateSlot *record = nullptr;
    if (!v || !validSlot(slot) || !v->stateSlotInfo(&record, slot)) return nullptr;
    return record;
}

void hintToManager(const char *text) {
    if (GuiManager *root = guiManager()) sendMessage(root, MSG_HINT, reinterpret_cast<intptr_t>(text), 0);
}
}  // namespace

// ---- the thumbnail beside the list

StateSlotView::StateSlotView(Widget *ownerWidget) : Screen(ownerWidget) {}

StateSlotView::~StateSlotView() {
    delete thumbnail;
    // Another view may have taken the global over since, so it is cleared only while it still
    // points here.
    if (gStateSlotView == this) gStateSlotView = nullptr;
}

int StateSlotView::build() {
    thumbnail = new Surface();
    // These dimensions are the limits onCommand() checks a picture against before writing it.
    if (!thumbnail || !thumbnail->create(256, 128, 10)) return 0;
    thumbnail->setFilter(1);
    placeClosed(this, homeX, homeY, 160, 140);
    return 1;
}

i32 StateSlotView::offX() const { return offLeft(homeX, width, 12); }

int StateSlotView::onCommand(i32 code, i32 value) {
    if (code != CMD_ITEM_HOVERED) return 0;
    const StateSlot *record = value != -1 ? slotRecord(value) : nullptr;
    // Cleared first, so that value -1, an empty slot or a picture larger than 256 by 128 leaves
    // nothing to draw.
    thumbnailValid = 0;
    if (record && record->pixels && record->thumbWidth && record->thumbHeight && record->thumbWidth <= 256 &&
        record->thumbHeight <= 128) {
        thumbWidth = static_cast<i32>(record->thumbWidth);
        thumbHeight = static_cast<i32>(record->thumbHeight);
        thumbnail->writePixels(0, 0, thumbWidth, thumbHeight, record->pixels);
        thumbnailValid = 1;
    }
    return 1;
}

int StateSlotView::draw(i32 px, i32 py, i32 alpha) {
    Screen::draw(px, py, alpha);
    if (!thumbnailValid) return 1;
    i32 tx = px + clientOriginX + (clientWidth - thumbWidth) / 2;
    i32 ty = py + clientOriginY + (clientHeight - thumbHeight) / 2;
    const i32 texels[4] = {0, 0, thumbWidth, thumbHeight};
    thumbnail->beginDraw();
    thumbnail->setColour(0xffffffff, alpha);
    thumbnail->drawQuad(tx, ty, thumbWidth, thumbHeight, texels);
    thumbnail->endDraw();
    const u32 black = 0xff000000;
    gDrawList->blendForColour(black, alpha);
    gDrawList->setColour(black, alpha);
    gDrawList->begin(0);
    // Two black frames lie round the picture and the bevel stands outside them with a gap of one
    // pixel. For tx 10 and a width of 128 the frames start at 8 and 9, and the bevel's upright
    // lines are at 6 and 141.
    gDrawList->frame(tx - 2, ty - 2, thumbWidth + 4, thumbHeight + 4);
    gDrawList->frame(tx - 1, ty - 1, thumbWidth + 2, thumbHeight + 2);
    gDrawList->end();
    // A light upper-left and a dark lower-right bevel.
    gDrawList->beginThemed(0, 7, alpha);
    gDrawList->hline(tx - 3, ty - 4, thumbWidth + 6);
    gDrawList->vline(tx - 4, ty - 3, thumbHeight + 6);
    gDrawList->end();
    gDrawList->beginThemed(0, 5, alpha);
    gDrawList->hline(tx - 3, ty + thumbHeight + 3, thumbWidth + 6);
    gDrawList->vline(tx + thumbWidth + 3, ty - 3, thumbHeight + 6);
    gDrawList->end();
    return 1;
}

int StateSlotView::open(i32) {
    state = SCREEN_OPENING;
    moveTo(offX(), homeY);
    animateMove(homeX, homeY, 12);
    show();
    return 1;
}

int StateSlotView::close(i32) {
    state = SCREEN_CLOSING;
    animateMove(offX(), homeY, 12);
    return 1;
}

int StateSlotView::onMoveFinished() {
    if (state == SCREEN_OPENING) {
        state = SCREEN_OPEN;
        sendMessage(owner, MSG_OPENED, 0, 0);
    } else if (state == SCREEN_CLOSING) {
        state = SCREEN_CLOSED;
        hide();
        sendMessage(owner, MSG_CLOSED, 0, 0);
    }
    return 1;
}

int StateSlotView::onDisplayMode(i32 w, i32 h, i32) {
    if (move.framesLeft > 0) {
        move.framesLeft = 0;
        move.done = 1;
    }
    homeY = w < 640 || h < 480 ? 274 : 296;
    // A closing view goes to its hidden place at once; at 160 wide, x -256 keeps it off the left
    // edge.
    if (state == SCREEN_CLOSING || state == SCREEN_CLOSED) moveTo(-256, 296);
    else moveTo(homeX, homeY);
    setSize(160, 140);
    return 1;
}

// ---- the slot list

StateScreen::StateScreen(Widget *ownerWidget) : Screen(ownerWidget) {}

StateScreen::~StateScreen() {
    // The links are undone while the list still exists, so that none is left pointing at it once
    // it is deleted.
    unlinkChildren(&children, this);
    delete list;
    delete slotView;
}

int StateScreen::build() {
    list = new MenuList(this, 0);
    slotView = new StateSlotView(this);
    if (!list || !slotView) return 0;
    gStateSlotView = slotView;
    if (!slotView->build()) return 0;
    placeClosed(this, homeRect[0], homeRect[1], homeRect[2], homeRect[3]);
    char text[32];
    // Entries start disabled and with the text of a slot without a record; open() reads the real
    // records.
    for (i32 s = 0; s < kSlotCount; ++s) {
        stateEntryText(text, sizeof text, s, nullptr);
        list->addItem(text, s, 0);
        list->disableItem(s);
    }
    addChild(list);
    layoutList();
    if (Desktop *desk = guiRoot()) desk->addWindow(slotView, slotView->x, slotView->y, 30);
    return 1;
}

void StateScreen::layoutList() {
    Font *font = nullptr;
    if (getFont(&font, FONT_LIST, FONT_SIZE_DEFAULT) && font) list->font = font;
    // The entries are measured again in the list's font.
    char text[32];
    for (i32 s = 0; s < kSlotCount; ++s) {
        stateEntryText(text, sizeof text, s, nullptr);
        list->setItemText(s, text);
    }
    i32 w, h;
    list->layout(&w, &h);
    list->moveTo(8, 8);
    // The measured size plus 22 each way is what open() grows to and close() shrinks from. It is
    // measured with the texts of slots without a record, and refreshSlot() puts the real ones in.
    homeRect[2] = w + 22;
    homeRect[3] = h + 22;
    setSize(homeRect[2], homeRect[3]);
}

int StateScreen::getFont(Font **out, i32 kind, i32 size) {
    return parent ? parent->getFont(out, kind, size) : Screen::getFont(out, kind, size);
}

// Rereads one slot and brings its text, its enabled state and the main menu's LOAD STATE entry in
// line. With notify set the picture is reloaded too, which shows a state just saved.
void StateScreen::refreshSlot(i32 slot, i32 notify) {
    if (!validSlot(slot)) return;
    const StateSlot *record = slotRecord(slot);
    char text[32];
    stateEntryText(text, sizeof text, slot, record);
    list->setItemText(slot, text);
    if (record) list->enableItem(slot);
    else list->disableItem(slot);
    if (notify) slotView->onCommand(CMD_ITEM_HOVERED, slot);
    if (gMainMenu) gMainMenu->refreshLoadItem();
}

void StateScreen::animateRect(const i32 *to, i32 frames, i32 tag) {
    startMorph(this, morph, to, frames, tag, kSlotCount);
}

int StateScreen::open(i32 mode) {
    for (i32 s = 0; s < kSlotCount; ++s) {
        list->setItemAlpha(s, 0);
        refreshSlot(s, 0);
    }
    // An opening that reverses a close grows on from the present size. Otherwise it starts as a 16
    // pixel square in the middle: a homeRect of 60, 60, 200, 180 gives the corner 152, 142.
    bool reversing = state == SCREEN_CLOSING;
    state = SCREEN_OPENING;
    if (!reversing) {
        moveTo(homeRect[0] + (homeRect[2] - 16) / 2, homeRect[1] + (homeRect[3] - 16) / 2);
        setSize(16, 16);
    }
    animateRect(homeRect, 12, mode);
    slotView->open(0);
    slotViewClosed = 0;
    list->disable();
    enable();
    show();
    showStatus(this, uiText(TXT_SELECT_FILE));
    hintToManager(nullptr);
    saveMode = mode;
    return 1;
}

int StateScreen::close(i32 tag) {
    bool wasOpening = state == SCREEN_OPENING;
    state = SCREEN_CLOSING;
    const i32 square[4] = {homeRect[0] + (homeRect[2] - 16) / 2, homeRect[1] + (homeRect[3] - 16) / 2, 16, 16};
    // An open box is put at homeRect before it shrinks; one still opening shrinks from the size it
    // has reached.
    if (!wasOpening) {
        moveTo(homeRect[0], homeRect[1]);
        setSize(homeRect[2], homeRect[3]);
    }
    animateRect(square, 12, tag);
    // A close that reverses an opening takes the thumbnail out at once.
    if (wasOpening) {
        slotView->close(0);
        slotViewClosed = 1;
    }
    list->disable();
    return 1;
}

int StateScreen::tick() {
    // The morph steps first, so the test below sees this frame's fade; slotViewClosed keeps the
    // picture from being closed twice.
    stepMorph(this, morph, list);
    // The thumbnail leaves once the entries have faded out.
    if (morph.direction < 0 && !morph.itemFade && !slotViewClosed) {
        slotView->close(0);
        slotViewClosed = 1;
    }
    return Screen::tick();
}

int StateScreen::onMoveFinished() {
    if (state == SCREEN_OPENING) {
        state = SCREEN_OPEN;
        list->enable();
        sendMessage(owner, MSG_OPENED, 0, 0);
    } else if (state == SCREEN_CLOSING) {
        state = SCREEN_CLOSED;
        disable();
        hide();
        showStatus(this, nullptr);
        sendMessage(owner, MSG_CLOSED, 0, 0);
        // Tag 2 asks for the main menu to be left as well, by the same call as
        // MainMenu::backToGame(), once this box has gone.
        if (morph.tag == 2)
            if (GuiManager *root = guiManager()) root->showScreen(SCREEN_MAIN_MENU, 0);
    }
    return 1;
}

int StateScreen::onCommand(i32 code, i32 value) {
    switch (code) {
    case CMD_ITEM_CHOSEN: {
        EmulatorView *v = view();
        if (!v || !validSlot(value)) return 1;
        // Saving accepts an empty slot and then refreshes its entry and picture, while loading
        // needs an enabled one.
        if (saveMode) {
            v->saveState(value);
            refreshSlot(value, 1);
        } else if (list->isItemEnabled(value)) {
            v->loadState(value);
            v->pauseAfter(2);
            if (GuiManager *root = guiManager()) root->showScreen(SCREEN_LOAD_STATE, 2);
        }
        return 1;
    }
    case CMD_ITEM_HOVERED: {
        // Static, because the manager is handed the pointer and the text has to outlive this call.
        static char hint[128];
        const char *text = nullptr;
        EmulatorView *v = view();
        if (validSlot(value) && v && (saveMode || list->isItemEnabled(value))) {
            stateHintText(hint, sizeof hint, saveMode, value, v->gameName(nullptr, 0));
            text = hint;
        }
        hintToManager(text);
        // A value out of range becomes -1, which blanks the picture.
        slotView->onCommand(CMD_ITEM_HOVERED, validSlot(value) ? value : -1);
        return 1;
    }
    case CMD_NAV_BACK:
    case CMD_MAIN_MENU:
        // BACK during a close is consumed without starting another.
        if (state == SCREEN_OPENING || state == SCREEN_OPEN)
            if (GuiManager *root = guiManager()) root->showScreen(SCREEN_LOAD_STATE, 0);
        return 1;
    default: return forwardListNavigation(list, code, value, 0);
    }
}

int StateScreen::onDisplayMode(i32, i32, i32) { return 1; }

int StateScreen::onLanguageChanged(i32) {
    layoutList();
    return 1;
}
