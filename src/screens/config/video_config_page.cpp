/*
 * Builds and runs the video page: drop-downs for display mode, zoom and ratio, switches, vsync
 * buttons and picture sliders. build() creates the widgets, binds the switches and sliders to
 * their settings and ends with layout(), which derives the widths from the texts in the present
 * language. Clicks and menu choices reach onCommand(), which writes the config store or changes
 * the display mode, while refresh() carries stored values back to the vsync buttons and captions.
 * build() must have succeeded before the other page methods run, because most use the widget
 * pointers unchecked.
 */
#include "screens/config/video_config_page.h"
#include "screens/question_box.h"

#include "config/config_store.h"
#include "core/host.h"
#include "gui/gui_host.h"
#include "render/font.h"
#include "gui/widgets/button.h"
#include "gui/widgets/desktop.h"
#include "gui/widgets/image_view.h"
#include "gui/widgets/menu_list.h"
#include "gui/widgets/slider.h"
#include "machine/machine.h"
#include "screens/config/setting_resets.h"
#include "screens/config/tab_switch.h"
#include "screens/config/video_modes.h"
#include "screens/emulator_view.h"
#include "screens/gui_manager.h"
#include "screens/ui_text.h"

// Both start at 0, and onDisplayMode() stores the size it receives here.
i32 gVideoScreenWidth, gVideoScreenHeight;

namespace {
// These values come back in onCommand() when a button is clicked. The two vsync values must stay
// consecutive, because the button index is found by subtracting the first.
constexpr i32 kValueReset = 9, VALUE_VSYNC_1 = 16, VALUE_VSYNC_2 = 17;

// Icon rectangles in the GUI manager's icon picture and the rows' hints.
struct IconRow {
    i32 sx, sy, y;
    UiTextId hint;
};
// sx and sy locate an 18 x 18 icon in the shared picture; y is its row on the page.
const IconRow kIcons[8] = {
    {99, 75, 6, TXT_VIDEO_SCREEN_MODE}, {99, 3, 25, TXT_VIDEO_FILTER},       {99, 27, 44, TXT_VIDEO_ZOOM},
    {99, 51, 63, TXT_VIDEO_SCANLINES},  {35, 3, 81, TXT_VIDEO_GAMMA},        {3, 3, 99, TXT_VIDEO_CONTRAST},
    {67, 51, 117, TXT_VIDEO_COLOUR},    {67, 27, 135, TXT_VIDEO_BRIGHTNESS},
};
const i32 kSliderY[5] = {65, 83, 101, 119, 137};
const UiTextId kSliderHint[5] = {TXT_VIDEO_SCANLINES, TXT_VIDEO_GAMMA, TXT_VIDEO_CONTRAST, TXT_VIDEO_COLOUR,
                                 TXT_VIDEO_BRIGHTNESS};
// In the order of the four texts that start at TXT_RATIO_OFF. The last value breaks the sequence,
// so it can't be computed from the index.
const i32 kRatioValues[4] = {0x300, 0x301, 0x302, 0x305};

i32 maxOf(i32 a, i32 b) { return a > b ? a : b; }

// Shares its index with kSliderY and kSliderHint, so a slider added or moved must change in all
// three tables.
IntSetting ConfigStore::*const kSliderSettings[5] = {&ConfigStore::scanlines, &ConfigStore::gamma, &ConfigStore::contrast,
                                                     &ConfigStore::saturation, &ConfigStore::brightness};

int hostMode(int index, const DisplayMode **mode) { return hostGetDisplayMode(index, mode); }

void place(Widget *w, i32 px, i32 py, i32 pw, i32 ph) {
    w->moveTo(px, py);
    w->setSize(pw, ph);
}

// Keeps a popup at least as wide as the button it belongs to, and wider when its longest item
// needs it. The font must be set before layout() measures the items.
void widen(MenuList *list, Font *font, i32 atLeast) {
    list->font = font;
    i32 w, h;
    list->layout(&w, &h);
    list->setSize(maxOf(w, atLeast), h);
}
}  // namespace

// Does nothing without a page or a mode button, and leaves the old caption in place when no text
// can be made for the code.
void screenModeText(VideoConfigPage *page, i32 code) {
    if (!page || !page->modeButton) return;
    char text[32];
    if (screenModeCaption(text, sizeof text, code, gConfigStore->custom_resolution.value, hostMode))
        page->modeButton->setCaption(text);
}

VideoConfigPage::VideoConfigPage(Widget *ownerWidget) : ConfigPage(ownerWidget, TAB_VIDEO, 0) { answersReset = 1; }

VideoConfigPage::~VideoConfigPage() {
    // Unlinking comes first so that the child list never holds a deleted widget. The deletes go by
    // member rather than by child list, because build() doesn't add the popup menus or
    // highResButton as children.
    unlinkChildren(&children, this);
    Widget *all[] = {modeButton,   zoomButton, ratioButton,      modeList,        zoomList,
                     ratioList,    vsyncLabel, descriptionLabel, vsyncButtons[0], vsyncButtons[1],
                     filterButton, fpsButton,  vuButton,         highResButton,   resetButton};
    for (Widget *w : all) delete w;
    for (Slider *s : sliders) delete s;
    for (ImageView *v : icons) delete v;
}

// Ignores the requested kind and size: widgets that ask this page get the medium text font of its
// parent, or 0 when there is no parent.
int VideoConfigPage::getFont(Font **out, i32, i32) {
    return parent ? parent->getFont(out, FONT_TEXT, FONT_SIZE_MEDIUM) : 0;
}

int VideoConfigPage::build() {
    bool ok = true;
    // The allocation stands before && ok so that it runs whatever ok already holds; ok only
    // gathers the results.
    for (ImageView *&v : icons) ok = (v = new ImageView(this)) && ok;
    ok = (modeList = new MenuList(this, 1)) && (modeButton = new Button(this, BUTTON_DROP_DOWN, BUTTON_CHECK, 18)) && ok;
    ok = (vsyncLabel = new Label(this)) && ok;
    ok = (vsyncButtons[0] = new Button(this, BUTTON_FLAT, BUTTON_CHECK, VALUE_VSYNC_1)) && ok;
    ok = (vsyncButtons[1] = new Button(this, BUTTON_FLAT, BUTTON_CHECK, VALUE_VSYNC_2)) && ok;
    ok = (filterButton = new Button(this, BUTTON_FLAT, BUTTON_CHECK, 6)) &&
         (highResButton = new Button(this, BUTTON_FLAT, BUTTON_CHECK, 8)) && ok;
    ok = (fpsButton = new Button(this, BUTTON_FLAT, BUTTON_CHECK, 19)) &&
         (vuButton = new Button(this, BUTTON_FLAT, BUTTON_CHECK, 20)) && ok;
    ok = (zoomList = new MenuList(this, 1)) && (zoomButton = new Button(this, BUTTON_DROP_DOWN, BUTTON_CHECK, 21)) && ok;
    ok = (ratioList = new MenuList(this, 1)) && (ratioButton = new Button(this, BUTTON_DROP_DOWN, BUTTON_CHECK, 22)) &&
         ok;
    for (Slider *&s : sliders) ok = (s = new Slider(this)) && ok;
    ok = (descriptionLabel = new Label(this)) &&
         (resetButton = new Button(this, BUTTON_PUSH, BUTTON_CHECK, kValueReset)) && ok;
    if (!ok) return 0;
    Font *font = nullptr;
    Surface *iconPicture = nullptr;
    i32 iconRect[6];
    Desktop *desk = guiRoot();
    // A failure here leaves the widgets in their members, where the destructor deletes them.
    if (!getFont(&font, FONT_TEXT, FONT_SIZE_MEDIUM) || !font || !desk || !desk->getIcon(&iconPicture, iconRect, 0) ||
        !iconPicture)
        return 0;
    for (int i = 0; i < 8; ++i) {
        icons[i]->setImage(iconPicture, kIcons[i].sx, kIcons[i].sy, 18, 18);
        icons[i]->setHint(uiText(kIcons[i].hint));
    }
    ConfigStore &cfg = *gConfigStore;
    // The display modes: CUSTOM only when the per-width modes were found.
    modeList->font = font;
    ModeItem items[kMenuItems];
    int offerCustom = cfg.resolvedMode[RES_256] && cfg.resolvedMode[RES_336] && cfg.resolvedMode[RES_GUI];
    int hostModes = hostDisplayModeCount();
    int n = videoModeItems(items, kMenuItems, offerCustom, hostModes, hostMode);
    for (int i = 0; i < n; ++i) modeList->addItem(items[i].text, items[i].value, 0);
    if (hostModes > 0) modeList->setVisibleRows(12);
    // This caption remains if screenModeText() below finds no text for the present display code.
    modeButton->setCaption(uiText(TXT_MODE_WINDOWED));
    modeButton->setHint(uiText(TXT_VIDEO_SCREEN_MODE));
    modeButton->setPopupMenu(modeList);
    setDropDownMark(modeButton);
    screenModeText(this, gDisplayState.code);

    vsyncLabel->setText(uiText(TXT_VIDEO_VSYNC));
    vsyncButtons[0]->setCaption("1");
    vsyncButtons[0]->setHint(uiText(TXT_VIDEO_VSYNC_MODE_1));
    vsyncButtons[1]->setCaption("2");
    vsyncButtons[1]->setHint(uiText(TXT_VIDEO_VSYNC_MODE_2));
    // Two buttons share one setting with the values 0, 1 and 2, so they are not bound like the
    // switches below. Their state is set by hand here, in refresh() and in the reset.
    if (cfg.vsync.value == 1) vsyncButtons[0]->check();
    if (cfg.vsync.value == 2) vsyncButtons[1]->check();

    struct Bound {
        Button *button;
        UiTextId caption, hint;
        IntSetting *setting;
    } bound[] = {
        {filterButton, TXT_VIDEO_LINEAR, TXT_VIDEO_BILINEAR_FILTERING, &cfg.filter},
        {highResButton, TXT_VIDEO_HI_RES, TXT_VIDEO_HI_RES_FILTERING, &cfg.high_res},
        {fpsButton, TXT_VIDEO_FPS, TXT_VIDEO_FPS_COUNTER, &cfg.fps_counter},
        {vuButton, TXT_VIDEO_VU_M, TXT_VIDEO_VOLUME_METER, &cfg.psg_vu_meter},
    };
    for (const Bound &b : bound) {
        b.button->setCaption(uiText(b.caption));
        b.button->setHint(uiText(b.hint));
        b.button->bindSetting(b.setting);
    }
    zoomList->font = font;
    // The item value carries the zoom setting as an offset from kZoomItemBase; onCommand()
    // subtracts the base again. The six text ids must be consecutive.
    for (i32 z = 0; z < 6; ++z) zoomList->addItemById(TXT_ZOOM_X1 + z, kZoomItemBase + z, 0);
    zoomButton->setCaption(uiText(TXT_ZOOM_X1));
    zoomButton->setHint(uiText(TXT_VIDEO_ZOOM));
    zoomButton->setPopupMenu(zoomList);
    setDropDownMark(zoomButton);
    ratioList->font = font;
    for (int r = 0; r < 4; ++r) ratioList->addItemById(TXT_RATIO_OFF + r, kRatioValues[r], 0);
    ratioButton->setCaption(uiText(TXT_RATIO_OFF));
    ratioButton->setHint(uiText(TXT_VIDEO_SCREEN_RATIO));
    ratioButton->setPopupMenu(ratioList);
    setDropDownMark(ratioButton);
    // Replaces the starting captions with those of the stored settings, which needs both lists
    // filled.
    captionZoomAndRatio();
    for (int i = 0; i < SLIDERS; ++i) {
        sliders[i]->bindSetting(&(cfg.*kSliderSettings[i]));
        sliders[i]->setHint(uiText(kSliderHint[i]));
    }
    descriptionLabel->setAlignment(ALIGN_CENTRE);
    descriptionLabel->opacity = 128;
    resetButton->setCaption(uiText(TXT_VIDEO_RESET));

    // The width is provisional: layout() replaces it once the texts have been measured.
    placeClosed(this, 216, 159, 208, 184);
    homeX = 216, homeY = 159;
    addChild(ratioButton);
    addChild(modeButton);
    addChild(vsyncLabel);
    addChild(vsyncButtons[0]);
    addChild(vsyncButtons[1]);
    for (int i = 0; i < 8; ++i) addChildAt(this, icons[i], 7, kIcons[i].y, 18, 18);
    addChild(filterButton);
    addChild(fpsButton);
    addChild(vuButton);
    addChild(zoomButton);
    for (int i = 0; i < SLIDERS; ++i) addChildAt(this, sliders[i], 27, kSliderY[i], 170, 16);
    addChild(descriptionLabel);
    addChild(resetButton);
    // HI-RES is built and bound but stays off the page: its hotkey and
    // the reset reach the setting.
    layout();
    return 1;
}

void VideoConfigPage::captionZoomAndRatio() {
    ConfigStore &cfg = *gConfigStore;
    captionFromItem(zoomButton, zoomList, kZoomItemBase + cfg.zoom.value);
    // Fullscreen takes precedence over the stored ratio, which keeps its value underneath and
    // shows again when fullscreen is cleared.
    captionFromItem(ratioButton, ratioList,
                    cfg.fullscreen.value == 1 ? kRatioItemFullscreen : kRatioItemBase + cfg.screen_ratio.value);
}

void VideoConfigPage::layout() {
    Font *font = nullptr;
    if (!getFont(&font, FONT_TEXT, FONT_SIZE_MEDIUM) || !font) return;
    auto m = [&](i32 id) { return font->measure(uiText(id)); };
    // The mode button must hold its longest caption, so a sample host mode text is measured along
    // with the translated names.
    i32 modeW = maxOf(maxOf(70, maxOf(m(TXT_MODE_WINDOWED), m(TXT_MODE_DESKTOP))),
                      maxOf(maxOf(m(TXT_MODE_CUSTOM), m(TXT_MODE_FULLSCREEN)), font->measure("1600x1200x32 ")));
    i32 mw = maxOf(36, maxOf(m(TXT_VIDEO_LINEAR), m(TXT_VIDEO_HI_RES))) + 4;
    // The first column fits either two half buttons with a gap of 4 or the mode button. With mw 60
    // and modeW 100, rowW is 124: the filter button takes 60 from x 31, the gap 4, and the second
    // half 60 from x 95, ending at 155 like the buttons above and below.
    i32 rowW = maxOf(2 * mw + 4, modeW + 14);
    i32 half = (rowW - 4) / 2, rest = rowW - half;
    place(filterButton, 31, 27, rest - 4, 16);
    place(highResButton, rest + 31, 27, half, 16);
    place(modeButton, 31, 8, rowW, 16);
    widen(modeList, font, rowW);
    place(zoomButton, 31, 46, rowW, 16);
    widen(zoomList, font, rowW);
    i32 labelW = maxOf(40, maxOf(m(TXT_VIDEO_VSYNC), m(TXT_VIDEO_FPS)));
    i32 vuW = maxOf(maxOf(29, m(TXT_VIDEO_VU_M)), 2 * font->measure("2") + 8) + 4;
    i32 ratioW = maxOf(59, maxOf(m(TXT_RATIO_OFF), m(TXT_RATIO_FULLSCREEN))) + 14;
    // An even width splits into two equal halves without losing a pixel.
    if (ratioW & 1) ++ratioW;
    // The ratio button lies under the label and VU columns, so narrow columns are widened towards
    // it. With labelW 40, vuW 33 and ratioW 90, both fit in a half and become 45.
    if (labelW + vuW < ratioW) {
        i32 h = ratioW / 2;
        if (h < labelW) vuW += labelW - h;
        else if (h < vuW) labelW += vuW - h;
        else labelW = vuW = h;
    }
    i32 c2 = rowW + 35, c3 = rowW + labelW + 35;
    place(vsyncLabel, c2, 8, labelW, 16);
    // The pair shares the VU column with a gap of 4, and the second button takes the odd pixel: a
    // vuW of 45 gives 20 + 4 + 21.
    place(vsyncButtons[0], c3, 8, (vuW - 4) / 2, 16);
    place(vsyncButtons[1], rowW + labelW + (vuW - 4) / 2 + 39, 8, (vuW - 3) / 2, 16);
    place(fpsButton, c2, 27, labelW - 4, 16);
    place(vuButton, c3, 27, vuW, 16);
    place(ratioButton, c2, 46, ratioW, 16);
    widen(ratioList, font, ratioW);
    // The last column ends at the three widths plus 35, which leaves 16 pixels to the right edge.
    setSize(rowW + labelW + vuW + 51, 184);
    i32 resetW = maxOf(20, m(TXT_VIDEO_RESET)) + 15;
    // The reset button ends flush with the VU button, and the description fills the space from x 4
    // up to 4 pixels before it. A longer reset caption therefore shortens the description.
    i32 r = rowW + labelW + vuW - resetW;
    place(descriptionLabel, 4, gConfigStore->language.value == 2 ? 155 : 156, r + 27, 10);
    place(resetButton, r + 35, 154, resetW, 19);
}

// Call this after the store has changed by another route than this page's own controls. A vsync
// value outside 0 to 2 leaves both buttons as they are.
void VideoConfigPage::refresh() {
    i32 v = gConfigStore->vsync.value;
    if (v == 0) {
        vsyncButtons[0]->uncheck();
        vsyncButtons[1]->uncheck();
    } else if (v == 1) {
        vsyncButtons[0]->check();
        vsyncButtons[1]->uncheck();
    } else if (v == 2) {
        vsyncButtons[0]->uncheck();
        vsyncButtons[1]->check();
    }
    captionZoomAndRatio();
}

// Changes only the ratio caption and writes no setting; value is the offset from kRatioItemBase.
void VideoConfigPage::showItem(i32 value) { captionFromItem(ratioButton, ratioList, kRatioItemBase + value); }

void VideoConfigPage::resetToDefaults() {
    i32 code = gDisplayState.code;
    // The 0xf00 bits tell the kind of mode. A fullscreen display stays fullscreen and goes to 640
    // x 480 x 32, or to the bare kModeFullscreen code when the host has no such mode.
    if ((code & 0xf00) == kModeFullscreen) {
        int found = 0;
        const DisplayMode *mode = nullptr;
        if (!findDisplayMode(&found, &mode, 640, 480, 32)) found = kModeFullscreen;
        setDisplayMode(&gDisplayState, found, 0, 0);
        screenModeText(this, found);
    } else {
        screenModeText(this, kModeWindowed);
        EmulatorView *v = gCurrentView;
        // Without a running view there is no picture size to follow, so 0 x 0 is passed.
        setDisplayMode(&gDisplayState, kModeWindowed, v ? v->displayWidth() : 0, v ? v->displayHeight() : 0);
    }
    // The machine is redrawn only when the adjustment reports nonzero. The values match the 20s
    // that the reset table writes to the store.
    if (setPictureAdjust(&gMachine, 20, 20, 20, 20)) machineRedraw(&gMachine);
    // No binding follows the vsync setting to these buttons, so they are cleared here before the
    // table sets it to 0.
    if (vsyncButtons[0]->isChecked()) vsyncButtons[0]->uncheck();
    if (vsyncButtons[1]->isChecked()) vsyncButtons[1]->uncheck();
    resetVideoPictureSettings(*gConfigStore);
}

int VideoConfigPage::onCommand(i32 code, i32 value) {
    static const i32 kOtherTabs[1] = {CMD_AUDIO_CONFIG_MENU};
    ConfigStore &cfg = *gConfigStore;
    // All three menus report through this one command, and the value alone tells which was used.
    // Zoom items run from kZoomItemBase up to, but not including, kRatioItemBase, and ratio items
    // start there, so a new item must stay within its menu's range.
    if (code == CMD_ITEM_CHOSEN) {
        if (value == kModeCustom) {
            int w = 0, h = 0;
            machineScreenSize(&gMachine, &w, &h);
            // The width picks the smallest class that holds it: 320 gives RES_320 and 341 gives
            // RES_352. Above 352, or with no mode resolved for the class, the choice changes
            // nothing but still counts as handled.
            int key = w <= 256 ? RES_256 : w <= 320 ? RES_320 : w <= 336 ? RES_336 : w <= 352 ? RES_352 : -1;
            if (key >= 0 && cfg.resolvedMode[key]) {
                cfg.custom_resolution.set(1);
                setDisplayMode(&gDisplayState, cfg.resolvedMode[key], 0, 0);
            }
        } else if (value >= kZoomItemBase && value < kRatioItemBase) {
            captionFromItem(zoomButton, zoomList, value);
            cfg.zoom.set(value - kZoomItemBase);
        } else if (value >= kRatioItemBase) {
            captionFromItem(ratioButton, ratioList, value);
            // The fullscreen item leaves screen_ratio untouched; an ordinary ratio is stored
            // before fullscreen is cleared.
            if (value == kRatioItemFullscreen) {
                cfg.fullscreen.set(1);
            } else {
                cfg.screen_ratio.set(value - kRatioItemBase);
                cfg.fullscreen.set(0);
            }
        } else if (value == kModeWindowed || value == kModeDesktop || (value & 0xf00) == kModeFullscreen) {
            // Picking a definite mode ends the custom choice, so the flag is cleared before the
            // display changes.
            cfg.custom_resolution.set(0);
            EmulatorView *v = gCurrentView;
            setDisplayMode(&gDisplayState, value, v ? v->displayWidth() : 0, v ? v->displayHeight() : 0);
        }
        return 1;
    }
    if (code == CMD_CLICKED) {
        if (value == VALUE_VSYNC_1 || value == VALUE_VSYNC_2) {
            // Value 17 gives index 1, which is vsync mode 2, and 1 - button then names the other
            // button. vsyncClick() decides both the new setting and whether that other button must
            // be released, so the two are not left checked together when it asks for this.
            int button = value - VALUE_VSYNC_1;
            int uncheckOther = 0;
            i32 v = vsyncClick(button + 1, vsyncButtons[button]->isChecked(), &uncheckOther);
            if (uncheckOther) vsyncButtons[1 - button]->uncheck();
            cfg.vsync.set(v);
            return 1;
        }
        // A click only puts the question; the values are not touched here. Without a question box
        // the click is swallowed.
        if (value == kValueReset) {
            if (gQuestionBox) gQuestionBox->ask(this, nullptr, uiText(TXT_ASK_RESET_VIDEO), uiText(TXT_ANSWER_YES_NO));
            return 1;
        }
        return 0;
    }
    // The other tab commands (328 to 330) are not this page's.
    return commonCommand(code, kOtherTabs, 1);
}

int VideoConfigPage::onHint(const char *text) {
    descriptionLabel->setText(text);
    return 1;
}

int VideoConfigPage::onDisplayMode(i32 w, i32 h, i32 code) {
    // The size is stored before the base class runs, so code reached from there already finds the
    // new one.
    gVideoScreenWidth = w;
    gVideoScreenHeight = h;
    return ConfigPage::onDisplayMode(w, h, code);
}

int VideoConfigPage::onMoveFinished() {
    // When a page opened over the game has slid out, it is marked closed and hidden before the
    // game resumes and the temporary display mode is left. This case returns without the base
    // class, which handles the other finished moves.
    if (state == SCREEN_CLOSING && pageMode == PAGE_OVER_GAME) {
        state = SCREEN_CLOSED;
        hide();
        if (gCurrentView) gCurrentView->setPaused(0);
        leaveTemporaryMode(&gDisplayState);
        return 1;
    }
    return ConfigPage::onMoveFinished();
}

int VideoConfigPage::onLanguageChanged(i32) {
    for (int i = 0; i < 8; ++i) icons[i]->setHint(uiText(kIcons[i].hint));
    modeList->setItemText(0, uiText(TXT_MODE_WINDOWED));
    modeList->setItemText(1, uiText(TXT_MODE_DESKTOP));
    // The third item is CUSTOM only when build() could offer it; otherwise a host mode may stand
    // there, and its text must not be overwritten.
    if (modeList->count > 2 && modeList->getItemValue(2) == kModeCustom)
        modeList->setItemText(2, uiText(TXT_MODE_CUSTOM));
    modeButton->setHint(uiText(TXT_VIDEO_SCREEN_MODE));
    screenModeText(this, gDisplayState.code);
    vsyncLabel->setText(uiText(TXT_VIDEO_VSYNC));
    vsyncButtons[0]->setHint(uiText(TXT_VIDEO_VSYNC_MODE_1));
    vsyncButtons[1]->setHint(uiText(TXT_VIDEO_VSYNC_MODE_2));
    const UiTextId texts[4][2] = {{TXT_VIDEO_LINEAR, TXT_VIDEO_BILINEAR_FILTERING},
                                  {TXT_VIDEO_HI_RES, TXT_VIDEO_HI_RES_FILTERING},
                                  {TXT_VIDEO_FPS, TXT_VIDEO_FPS_COUNTER},
                                  {TXT_VIDEO_VU_M, TXT_VIDEO_VOLUME_METER}};
    Button *buttons[4] = {filterButton, highResButton, fpsButton, vuButton};
    for (int i = 0; i < 4; ++i) {
        buttons[i]->setCaption(uiText(texts[i][0]));
        buttons[i]->setHint(uiText(texts[i][1]));
    }
    for (i32 z = 0; z < 6; ++z) zoomList->setItemText(z, uiText(TXT_ZOOM_X1 + z));
    zoomButton->setHint(uiText(TXT_VIDEO_ZOOM));
    for (int r = 0; r < 4; ++r) ratioList->setItemText(r, uiText(TXT_RATIO_OFF + r));
    ratioButton->setHint(uiText(TXT_VIDEO_SCREEN_RATIO));
    // Runs after the item texts are replaced, because the button captions are taken from the list
    // items.
    captionZoomAndRatio();
    for (int i = 0; i < SLIDERS; ++i) sliders[i]->setHint(uiText(kSliderHint[i]));
    resetButton->setCaption(uiText(TXT_VIDEO_RESET));
    // Comes last because the column widths depend on the new texts, including those on the hidden
    // HI-RES button.
    layout();
    return 1;
}
