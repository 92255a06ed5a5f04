/*
 * Builds the pop-up from which a function is picked for a key or a controller input, and keeps its
 * pages in step with slot colour and language. build() creates the root pages for one device kind,
 * fills them and the shared sub-pages from the constant tables, and registers them all with one
 * PopupMenu. Pages that do not belong to the device stay null, and the other methods skip them.
 * After a failed build(), destroy() releases what was already created.
 */
#include "screens/config/action_popup.h"

#include "gui/widgets/desktop.h"
#include "gui/gui_host.h"
#include "gui/widgets/menu_list.h"
#include "gui/widgets/popup_menu.h"
#include "screens/ui_text.h"

namespace {
void fillRows(MenuList *page, const ActionFunctionRow *rows, i32 forGamepad) {
    for (const ActionFunctionRow *row = rows; row->textId || row->text; ++row) {
        i32 value = forGamepad ? row->gamepadValue : row->keyboardValue;
        if (row->textId) page->addItemById(row->textId, value, row->type);
        else page->addItem(row->text, value, row->type);
    }
}

void fillTable(MenuList *page, const ActionMenuEntry *table) {
    for (const ActionMenuEntry *row = table; row->text; ++row) page->addItem(row->text, row->value, row->type);
}

// Rows are matched by position, so the index also counts separators: TXT_POPUP_BUTTON_I is item 5,
// after four directions and a "--". Items must therefore still be in the order in which fillRows()
// added them.
void relabel(MenuList *page, const ActionFunctionRow *rows) {
    i32 i = 0;
    for (const ActionFunctionRow *row = rows; row->textId || row->text; ++row, ++i)
        if (row->textId) page->setItemText(i, uiText(row->textId));
}

void layoutPage(MenuList *page) {
    i32 w, h;
    page->layout(&w, &h);
    page->setSize(w, h);
}
}  // namespace

int ActionPopup::build(Widget *owner, Widget *fontSource, i32 forGamepad) {
    gamepad = forGamepad;
    popup = new PopupMenu(owner);
    if (!popup) return 0;
    padFunctionRoot = new MenuList(owner, 1);
    if (gamepad) {
        axisPage = new MenuList(owner, 1);
        hatPage = new MenuList(owner, 1);
    } else {
        hotkeyRoot = new MenuList(owner, 1);
    }
    bool ok = padFunctionRoot && (gamepad ? axisPage && hatPage : hotkeyRoot != nullptr);
    // The allocation stands before && so that it runs even after an earlier failure and every
    // pointer is assigned.
    for (MenuList *&page : subPages) ok = (page = new MenuList(owner, 1)) && ok;
    Font *font = nullptr;
    if (!ok || !fontSource || !fontSource->getFont(&font, FONT_TEXT, FONT_SIZE_MEDIUM) || !font) return 0;

    MenuList *built[3] = {padFunctionRoot, axisPage, hatPage};
    const ActionFunctionRow *rows[3] = {padFunctionRows, axisFunctionRows, hatFunctionRows};
    for (int i = 0; i < 3; ++i) {
        if (!built[i]) continue;
        built[i]->font = font;
        fillRows(built[i], rows[i], gamepad);
        layoutPage(built[i]);
    }
    if (hotkeyRoot) {
        hotkeyRoot->font = font;
        fillTable(hotkeyRoot, hotkeyRootTable);
        layoutPage(hotkeyRoot);
        hotkeyRoot->frameColour = slotLabelColours[5];
    }
    for (int i = 0; i < kActionSubmenus; ++i) {
        MenuList *page = subPages[i];
        page->font = font;
        fillTable(page, actionPage(SUB_OPTIONS + i));
        layoutPage(page);
        page->frameColour = slotLabelColours[5];
    }

    // Root pages are registered with -1, while sub-pages get the id that linking rows carry as
    // their value. Each addPage() result is combined with registered on the right, so one failure
    // does not skip the pages after it.
    int registered = popup->addPage(padFunctionRoot, -1);
    if (hotkeyRoot) registered = popup->addPage(hotkeyRoot, -1) && registered;
    if (axisPage) registered = popup->addPage(axisPage, -1) && popup->addPage(hatPage, -1) && registered;
    for (int i = 0; i < kActionSubmenus; ++i) registered = popup->addPage(subPages[i], SUB_OPTIONS + i) && registered;
    if (!registered) return 0;
    popup->setRootPage(padFunctionRoot);
    popup->disable();
    popup->hide();
    if (Desktop *desk = guiRoot()) desk->addWindow(popup, 0, 0, kPopupZ);
    setSlot(0);
    return 1;
}

void ActionPopup::destroy() {
    // The popup goes before the pages registered with it. The final assignment puts the members
    // back to their defaults, so no freed pointer is kept.
    delete popup;
    delete padFunctionRoot;
    delete hotkeyRoot;
    delete axisPage;
    delete hatPage;
    for (MenuList *page : subPages) delete page;
    *this = ActionPopup();
}

void ActionPopup::setSlot(i32 slot) {
    // A slot outside 0 to 5 falls back to the hotkey colour at index 5.
    u32 colour = slotLabelColours[slot >= 0 && slot <= 5 ? slot : 5];
    // Only pages with pad functions follow the slot; the remaining sub-pages keep the hotkey
    // colour from build().
    MenuList *follow[5] = {padFunctionRoot, subPages[SUB_AUTO_FIRE_1 - SUB_OPTIONS],
                           subPages[SUB_AUTO_FIRE_2 - SUB_OPTIONS], axisPage, hatPage};
    for (MenuList *page : follow)
        if (page) page->frameColour = colour;
}

void ActionPopup::onLanguageChanged(Font *font) {
    MenuList *all[4] = {padFunctionRoot, hotkeyRoot, axisPage, hatPage};
    // Without a new font the pages keep their present one, and the texts are still replaced.
    for (MenuList *page : all)
        if (page && font) page->font = font;
    for (MenuList *page : subPages)
        if (page && font) page->font = font;
    if (padFunctionRoot) relabel(padFunctionRoot, padFunctionRows);
    if (axisPage) relabel(axisPage, axisFunctionRows);
    if (hatPage) relabel(hatPage, hatFunctionRows);
    // Sizes are measured last, since both the font and the new texts can change them.
    MenuList *built[3] = {padFunctionRoot, axisPage, hatPage};
    for (MenuList *page : built)
        if (page) layoutPage(page);
}
