/*
 * Offers the interface language and the background scrolling switch. A language choice is only
 * stored and shown on the button by onCommand; the remaining texts follow when onLanguageChanged
 * runs, which refills the list, sets the texts and then lays the page out again. build must
 * succeed first, because the later steps use the widgets unchecked.
 */
#include "screens/config/gui_options_page.h"

#include "config/config_store.h"
#include "render/font.h"
#include "gui/widgets/button.h"
#include "gui/widgets/group_box.h"
#include "gui/widgets/image_view.h"
#include "gui/widgets/menu_list.h"
#include "screens/config/tab_switch.h"
#include "screens/ui_text.h"

namespace {
i32 maxOf(i32 a, i32 b) { return a > b ? a : b; }
}

GuiOptionsPage::GuiOptionsPage(Widget *ownerWidget) : ConfigPage(ownerWidget, TAB_GUI, 1) {}

GuiOptionsPage::~GuiOptionsPage() {
    // Unlinked before the deletes, so that the child list is not left pointing at freed widgets.
    unlinkChildren(&children, this);
    delete languageList;
    delete languageButton;
    delete languageLabel;
    delete scrollingCheck;
    delete optionsFrame;
}

int GuiOptionsPage::getFont(Font **out, i32, i32) {
    return parent ? parent->getFont(out, FONT_TEXT, FONT_SIZE_MEDIUM) : 0;
}

void GuiOptionsPage::setTexts() {
    languageLabel->setText(uiText(TXT_LANGUAGE));
    // The current language's name, in the current language.
    languageButton->setCaption(uiText(TXT_LANGUAGE_ENGLISH + gConfigStore->language.value));
    scrollingCheck->setCaption(uiText(TXT_BACKGROUND_SCROLLING));
}

int GuiOptionsPage::build() {
    languageList = new MenuList(this, 1);
    languageButton = new Button(this, BUTTON_DROP_DOWN, BUTTON_CHECK, 1);
    languageLabel = new Label(this);
    optionsFrame = new GroupPanel(this, 0);
    scrollingCheck = new Button(this, BUTTON_CHECK_BOX, BUTTON_CHECK, 1);
    // Members that were created are kept, and the destructor frees them after a failed build.
    if (!languageList || !languageButton || !languageLabel || !optionsFrame || !scrollingCheck) return 0;
    placeClosed(this, 216, 159, 208, 184);
    homeX = 216, homeY = 159;
    Font *font = nullptr;
    if (!getFont(&font, FONT_TEXT, FONT_SIZE_MEDIUM) || !font) return 0;
    languageList->font = font;
    for (i32 lang = 0; lang < 3; ++lang) languageList->addItemById(TXT_LANGUAGE_ENGLISH + lang, lang, 0);
    i32 w, h;
    languageList->layout(&w, &h);
    // A provisional width; layout replaces it at the end of build.
    languageList->setSize(128, h);
    languageButton->setPopupMenu(languageList);
    setDropDownMark(languageButton);
    scrollingCheck->bindSetting(&gConfigStore->background_scrolling);
    setTexts();
    optionsFrame->addChildAt(scrollingCheck, 8, 8, 118, 13);
    addChild(languageButton);
    addChild(languageLabel);
    addChildAt(this, optionsFrame, 8, 32, 186, 138);
    layout();
    return 1;
}

void GuiOptionsPage::layout() {
    Font *font = nullptr;
    if (!getFont(&font, FONT_TEXT, FONT_SIZE_MEDIUM) || !font) return;
    i32 w = maxOf(58, font->measure(uiText(TXT_LANGUAGE)));
    languageLabel->moveTo(8, 8);
    languageLabel->setSize(w, 16);
    languageButton->moveTo(w + 12, 8);
    // Label and button share a fixed span: w + 12 + 182 - w is 194, the same right edge as the
    // options frame at 8 + 186.
    languageButton->setSize(182 - w, 16);
    i32 lw, lh;
    languageList->layout(&lw, &lh);
    // The list is never narrower than its button, but grows when a language name needs more room.
    languageList->setSize(maxOf(lw, 182 - w), lh);
    scrollingCheck->moveTo(8, 8);
    scrollingCheck->setSize(font->measure(uiText(TXT_BACKGROUND_SCROLLING)) + 16, 13);
}

int GuiOptionsPage::onCommand(i32 code, i32 value) {
    static const i32 kOtherTabs[4] = {CMD_AUDIO_CONFIG_MENU, CMD_VIDEO_CONFIG_MENU, 328, 329};
    switch (code) {
    case CMD_ITEM_CHOSEN:
        captionFromItem(languageButton, languageList, value);
        gConfigStore->language.set(value);
        return 1;
    case CMD_RADIO_SELECTED:
    // The check box was bound to its setting in build, so a click needs no further work here.
    case CMD_CLICKED: return 1;
    default: return commonCommand(code, kOtherTabs, 4);
    }
}

int GuiOptionsPage::onLanguageChanged(i32) {
    Font *font = nullptr;
    // Without a font nothing is changed, and 0 is returned.
    if (!getFont(&font, FONT_TEXT, FONT_SIZE_MEDIUM) || !font) return 0;
    languageList->font = font;
    // The position equals the language value because build added the items in that order, so only
    // the texts need replacing.
    for (i32 lang = 0; lang < 3; ++lang) languageList->setItemText(lang, uiText(TXT_LANGUAGE_ENGLISH + lang));
    setTexts();
    layout();
    return 1;
}
