/*
 * Builds three labelled drop-downs whose choices go straight into the config store. The lists
 * share one command handler, so an item's value also tells its row: clocks lie below 0x100, port 1
 * starts at 0x100 and port 2 at 0x200. build must succeed before layout, onCommand or
 * onLanguageChanged runs, as they use the child widgets without null checks.
 */
#include "screens/config/fx_options_page.h"

#include "config/config_store.h"
#include "core/format.h"
#include "render/font.h"
#include "gui/widgets/button.h"
#include "gui/widgets/image_view.h"
#include "gui/widgets/menu_list.h"
#include "machine/v810.h"
#include "screens/config/tab_switch.h"
#include "screens/ui_text.h"

namespace {
constexpr i32 kPort1Base = 0x100, PORT2_BASE = 0x200;
const UiTextId kLabelTextIds[3] = {TXT_FX_CPU_CLOCK, TXT_FX_INPUT_PORT_1, TXT_FX_INPUT_PORT_2};
const UiTextId kPortText[3] = {TXT_PORT_DISABLE, TXT_PORT_AUTO, TXT_PORT_6_BUTTON_PAD};

i32 maxOf(i32 a, i32 b) { return a > b ? a : b; }
}  // namespace

FxOptionsPage::FxOptionsPage(Widget *ownerWidget) : ConfigPage(ownerWidget, TAB_PCFX, 1) {}

FxOptionsPage::~FxOptionsPage() {
    unlinkChildren(&children, this);
    for (int i = 0; i < 3; ++i) {
        delete lists[i];
        delete buttons[i];
        delete labels[i];
    }
}

// The requested kind and size are ignored, so a child asking through this page gets the medium
// text font.
int FxOptionsPage::getFont(Font **out, i32, i32) {
    return parent ? parent->getFont(out, FONT_TEXT, FONT_SIZE_MEDIUM) : 0;
}

int FxOptionsPage::build() {
    for (int i = 0; i < 3; ++i) {
        lists[i] = new MenuList(this, 1);
        buttons[i] = new Button(this, BUTTON_DROP_DOWN, BUTTON_TOGGLE, 1);
        labels[i] = new Label(this);
        // The arrays start out null and keep whatever was created, so the destructor can free a
        // half-built page.
        if (!lists[i] || !buttons[i] || !labels[i]) return 0;
    }
    placeClosed(this, 216, 159, 208, 184);
    homeX = 216, homeY = 159;
    Font *font = nullptr;
    if (!getFont(&font, FONT_TEXT, FONT_SIZE_MEDIUM) || !font) return 0;
    ConfigStore &cfg = *gConfigStore;
    // Four standard speeds, plus one slot for a current value that is none of them.
    i32 clocks[5];
    int n = cpuClockChoices(cfg.cpu_clock.value, clocks);
    for (int i = 0; i < n; ++i) {
        char text[8];
        coreFormat(text, sizeof text, "%2i MHz", clocks[i]);
        lists[0]->addItem(text, clocks[i], 0);
    }
    for (int p = 1; p < 3; ++p)
        for (int k = 0; k < 3; ++k) lists[p]->addItemById(kPortText[k], (p == 1 ? kPort1Base : PORT2_BASE) + k, 0);
    // Encoded like the item values, because the caption is looked up by value: port 2 set to 1
    // becomes 0x201.
    const i32 current[3] = {cfg.cpu_clock.value, kPort1Base + cfg.input_port_1.value,
                            PORT2_BASE + cfg.input_port_2.value};
    for (int i = 0; i < 3; ++i) {
        labels[i]->setText(uiText(kLabelTextIds[i]));
        lists[i]->font = font;
        buttons[i]->setPopupMenu(lists[i]);
        setDropDownMark(buttons[i]);
        captionFromItem(buttons[i], lists[i], current[i]);
        addChild(buttons[i]);
        addChild(labels[i]);
    }
    layout();
    return 1;
}

void FxOptionsPage::layout() {
    Font *font = nullptr;
    if (!getFont(&font, FONT_TEXT, FONT_SIZE_MEDIUM) || !font) return;
    i32 labelWidth = 64;
    for (i32 id : kLabelTextIds) labelWidth = maxOf(labelWidth, font->measure(uiText(id)));
    // Measured from a two-digit sample, so the button keeps its width whichever clock is chosen.
    i32 clockWidth = maxOf(40, font->measure("99 MHz")) + 18;
    i32 portWidth = maxOf(64, font->measure(uiText(TXT_PORT_6_BUTTON_PAD))) + 18;
    for (int i = 0; i < 3; ++i) {
        i32 rowY = 8 + 20 * i;
        i32 w = i == 0 ? clockWidth : portWidth;
        labels[i]->moveTo(8, rowY);
        labels[i]->setSize(labelWidth, 16);
        buttons[i]->moveTo(labelWidth + 12, rowY);
        buttons[i]->setSize(w, 16);
        lists[i]->font = font;
        i32 lw, lh;
        lists[i]->layout(&lw, &lh);
        lists[i]->setSize(maxOf(lw, w), lh);
    }
    // The wider rows end at labelWidth + 12 + portWidth, and 14 more pixels form the right margin.
    // Widths of 64 and 82 need 172, so the minimum of 208 holds.
    setSize(maxOf(208, labelWidth + 26 + portWidth), 184);
}

int FxOptionsPage::onCommand(i32 code, i32 value) {
    static const i32 kOtherTabs[3] = {CMD_AUDIO_CONFIG_MENU, CMD_VIDEO_CONFIG_MENU, 328};
    ConfigStore &cfg = *gConfigStore;
    switch (code) {
    case CMD_ITEM_CHOSEN:
        // Ranges are tested upwards: 0x201 fails both tests, reaches the last branch and stores 1
        // for port 2.
        if (value < kPort1Base) {
            captionFromItem(buttons[0], lists[0], value);
            cfg.cpu_clock.set(value);
            cpuSetClock(&gCpu, cfg.cpu_clock.value);
        } else if (value < PORT2_BASE) {
            captionFromItem(buttons[1], lists[1], value);
            cfg.input_port_1.set(value - kPort1Base);
        } else {
            captionFromItem(buttons[2], lists[2], value);
            cfg.input_port_2.set(value - PORT2_BASE);
        }
        return 1;
    case CMD_RADIO_SELECTED:
    case CMD_CLICKED: return 1;
    default: return commonCommand(code, kOtherTabs, 3);
    }
}

int FxOptionsPage::onLanguageChanged(i32) {
    ConfigStore &cfg = *gConfigStore;
    for (int i = 0; i < 3; ++i) labels[i]->setText(uiText(kLabelTextIds[i]));
    // Texts are replaced by position, which relies on build having added them in kPortText order.
    // The clock items hold no translated text.
    for (int p = 1; p < 3; ++p)
        for (int k = 0; k < 3; ++k) lists[p]->setItemText(k, uiText(kPortText[k]));
    captionFromItem(buttons[1], lists[1], kPort1Base + cfg.input_port_1.value);
    captionFromItem(buttons[2], lists[2], PORT2_BASE + cfg.input_port_2.value);
    // Translated labels differ in width, so the columns are measured again.
    layout();
    return 1;
}
