/*
 * Builds and runs the sliding main menu around one MenuList, and turns its choices into screen
 * changes, a machine reset or a return to the game. build() has to succeed before the menu is
 * opened, since the list is created there and used without a check. open() and close() set the
 * state and start a slide, and onMoveFinished() settles the state when it ends. The mode given to
 * close() decides whether the end of that slide resumes the machine.
 */
#include "screens/main_menu.h"
#include "screens/boot_cd_screen.h"

#include "core/app.h"
#include "gui/gui_host.h"
#include "gui/widgets/menu_list.h"
#include "input/input_manager.h"
#include "screens/emulator_view.h"
#include "screens/gui_manager.h"

namespace {

constexpr i32 kSlideFrames = 10;

struct Entry {
    UiTextId caption;
    int value;
    UiTextId hint;
};
// In list order: caption and hint text ids, and the item value.
const Entry kEntries[] = {
    {TXT_MENU_BOOT_CD, MAIN_ITEM_BOOT_CD, TXT_HINT_BOOT_A_CD_GAME},
    {TXT_MENU_RESET, MAIN_ITEM_RESET, TXT_HINT_RESET_GAME},
    {TXT_MENU_PLAY, MAIN_ITEM_PLAY, TXT_HINT_RESUME_GAME},
    {TXT_MENU_LOAD_STATE, MAIN_ITEM_LOAD_STATE, TXT_HINT_LOAD_GAME_STATE},
    {TXT_MENU_SAVE_STATE, MAIN_ITEM_SAVE_STATE, TXT_HINT_SAVE_GAME_STATE},
    {TXT_MENU_RECORD, MAIN_ITEM_NONE, TXT_HINT_RECORD},
    {TXT_MENU_CONFIG, MAIN_ITEM_CONFIG, TXT_HINT_CONFIGURATION},
    {TXT_MENU_HELP, MAIN_ITEM_NONE, TXT_HINT_MANUAL},
    {TXT_MENU_ABOUT, MAIN_ITEM_ABOUT, TXT_HINT_ABOUT_BRELLONVAST_FX},
    {TXT_MENU_QUIT, MAIN_ITEM_QUIT, TXT_HINT_QUIT_FX},
};
// A position in kEntries, not an item value: LOAD STATE stands at index 3 while its value is 6.
// Reordering the table means changing this index and those below.
constexpr int kLoadStateIndex = 3;
constexpr int kDisabledEntries[] = {5, 7};  // RECORD and HELP

}  // namespace

// Cleared directly and not through disable(), so the input manager gets no menuHidden() without a
// menuShown() before it.
MainMenu::MainMenu(Widget *ownerWidget) : Screen(ownerWidget) { flags &= ~WF_ENABLED; }

MainMenu::~MainMenu() { delete list; }

int MainMenu::build() {
    if (!(list = new MenuList(this, 0))) return 0;
    Font *font = nullptr;
    if (!owner || !owner->getFont(&font, FONT_HEADING, FONT_SIZE_DEFAULT) || !font) return 0;
    setBorderSides(SIDE_TOP | SIDE_BOTTOM | SIDE_LEFT | SIDE_RIGHT);
    setBorderWidth(3);
    shadowSides = SIDE_TOP | SIDE_BOTTOM | SIDE_LEFT | SIDE_RIGHT;
    innerShadowWidth = 2;
    dropShadowWidth = 12;
    moveTo(60, 60);
    setSize(140, 204);
    homeX = 60;
    homeY = 60;
    flags &= ~WF_ENABLED;
    hide();
    list->font = font;
    for (const Entry &e : kEntries) list->addItem(uiText(e.caption), e.value, 0);
    // Hints go by position, so the 10 has to match the number of rows in kEntries, as in
    // setTexts().
    for (int i = 0; i < 10; ++i) list->setItemHint(i, uiText(kEntries[i].hint));
    for (int i : kDisabledEntries) list->disableItem(i);
    addChildAt(this, list, 8, 8, 120, 208);
    relayout();
    return 1;
}

void MainMenu::relayout() {
    i32 w = 0, h = 0;
    list->layout(&w, &h);
    list->moveTo(7, 8);
    // The list gets at least 120 pixels. A measured width of 150 gives a list of 150 and a menu of
    // 170, and offscreenX() works from that width.
    i32 listWidth = w > 120 ? w : 120;
    list->setSize(listWidth, 208);
    setSize(listWidth + 20, 204);
}

void MainMenu::setTexts() {
    for (int i = 0; i < 10; ++i) {
        list->setItemText(i, uiText(kEntries[i].caption));
        list->setItemHint(i, uiText(kEntries[i].hint));
    }
}

int MainMenu::onLanguageChanged(i32) {
    Font *font = nullptr;
    if (!owner || !owner->getFont(&font, FONT_HEADING, FONT_SIZE_DEFAULT) || !font) return 1;
    list->font = font;
    // Texts go in before relayout(), because another language can change the width it measures.
    setTexts();
    relayout();
    return 1;
}

// Only a change of the flag counts one menu more or less for the input.
void MainMenu::enable() {
    if (flags & WF_ENABLED) return;
    flags |= WF_ENABLED;
    if (gInputManager.live()) gInputManager->menuShown();
}

void MainMenu::disable() {
    if (!(flags & WF_ENABLED)) return;
    flags &= ~WF_ENABLED;
    if (gInputManager.live()) gInputManager->menuHidden();
}

void MainMenu::refreshLoadItem() {
    if (gCurrentView && gCurrentView->stateSlotMask()) list->enableItem(kLoadStateIndex);
    else list->disableItem(kLoadStateIndex);
}

void MainMenu::holdHover() { list->hoverFrozen = 1; }

void MainMenu::releaseHover() {
    list->hoverFrozen = 0;
    list->hoveredItem = list->pointerItem;
}

// Picks a place off the left edge whose distance to homeX divides evenly by the 10 slide frames.
// With homeX 60 and width 145, x0 is -155 and the distance 215 leaves a rest of 5; the result -160
// makes it 220, or 22 pixels a frame. A rest of 0 adds a further 10.
i32 MainMenu::offscreenX() const {
    i32 x0 = -10 - width;
    i32 rest = (homeX - x0) % kSlideFrames;
    return x0 - (kSlideFrames - rest);
}

int MainMenu::open(i32 mode) {
    refreshLoadItem();
    state = SCREEN_OPENING;
    moveTo(offscreenX(), homeY);
    animateMove(homeX, homeY, kSlideFrames);
    releaseHover();
    enable();
    show();
    openMode = mode;
    return 1;
}

int MainMenu::close(i32 mode) {
    // The menu stays enabled and visible while it slides out; onMoveFinished() disables and hides
    // it, and reads the mode kept here.
    state = SCREEN_CLOSING;
    animateMove(offscreenX(), homeY, kSlideFrames);
    fadeTo(256, 1, 40);
    holdHover();
    openMode = mode;
    return 1;
}

int MainMenu::onMoveFinished() {
    if (state == SCREEN_OPENING) {
        state = SCREEN_OPEN;
    } else if (state == SCREEN_CLOSING) {
        state = SCREEN_CLOSED;
        disable();
        hide();
        if (openMode == 0) {
            if (gCurrentView) gCurrentView->setPaused(0);
            leaveTemporaryMode(&gDisplayState);
        }
    }
    return 1;
}

void MainMenu::backToGame() {
    // A closing or closed menu ignores the request, so a second BACK during the slide does not
    // start the closing again.
    if (state != SCREEN_OPENING && state != SCREEN_OPEN) return;
    if (GuiManager *manager = guiManager()) manager->showScreen(SCREEN_MAIN_MENU, 0);
}

void MainMenu::choose(i32 value) {
    GuiManager *manager = guiManager();
    if (!manager) return;
    switch (value) {
    case MAIN_ITEM_BOOT_CD: manager->showScreen(SCREEN_BOOT_CD, 1); break;
    case MAIN_ITEM_RESET:
        if (gCurrentView) gCurrentView->bootCd();
        backToGame();
        break;
    case MAIN_ITEM_PLAY: backToGame(); break;
    case MAIN_ITEM_LOAD_STATE:
        if (list->isItemEnabled(kLoadStateIndex)) manager->showScreen(SCREEN_LOAD_STATE, 1);
        break;
    case MAIN_ITEM_SAVE_STATE: manager->showScreen(SCREEN_SAVE_STATE, 1); break;
    case MAIN_ITEM_CONFIG: manager->showScreen(SCREEN_CONFIG, 1); break;
    case MAIN_ITEM_ABOUT: manager->showScreen(SCREEN_ABOUT, 1); break;
    case MAIN_ITEM_QUIT: requestQuit(); break;
    default: break;
    }
}

int MainMenu::onCommand(i32 code, i32 value) {
    switch (code) {
    case CMD_ITEM_CHOSEN: choose(value); return 1;
    case CMD_NAV_BACK:
    case CMD_MAIN_MENU: backToGame(); return 1;
    case CMD_NAV_UP:
    case CMD_WHEEL_UP:
        // The list's answer 2 to a step up is followed by an END key, and to a step down by HOME,
        // so the selection goes round to the other end.
        if (sendMessage(list, MSG_COMMAND, code, 0) == 2) sendMessage(list, MSG_KEY_DOWN, KEY_END, 0);
        return 1;
    case CMD_NAV_DOWN:
    case CMD_WHEEL_DOWN:
        if (sendMessage(list, MSG_COMMAND, code, 0) == 2) sendMessage(list, MSG_KEY_DOWN, KEY_HOME, 0);
        return 1;
    case CMD_NAV_OK:
    case CMD_NAV_RUN: sendMessage(list, MSG_COMMAND, code, 0); return 1;
    case CMD_NAV_RIGHT:
    case CMD_NAV_LEFT:
    case CMD_NAV_SELECT: return 1;
    case CMD_RESET_GAME: choose(MAIN_ITEM_RESET); return 1;
    case CMD_BOOT_CD:
        if (bootSelectedCd(0)) backToGame();
        return 1;
    default: return 0;
    }
}

int MainMenu::onKeyDown(i32 key) {
    switch (key) {
    case KEY_RETURN:
    case KEY_HOME:
    case KEY_END: sendMessage(list, MSG_KEY_DOWN, key, 0); break;
    // Arrow keys go through onCommand() to share its handling of the list's ends. Keys without a
    // case count as handled too.
    case KEY_UP: onCommand(CMD_NAV_UP, 0); break;
    case KEY_DOWN: onCommand(CMD_NAV_DOWN, 0); break;
    default: break;
    }
    return 1;
}
