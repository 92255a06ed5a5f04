/*
 * Creates the sound controls, binds them to fields of gConfigStore and sizes the page from the
 * measured widths of its captions. build() has to succeed before the other methods run, because
 * they use the widgets without null checks. Clicks arrive in onCommand(), which enables or
 * disables a volume slider with its switch and asks the reset question; the answer comes back
 * through ConfigPage::onMessage(), which calls resetToDefaults(). A change of language runs
 * setTexts() and then layout().
 */
#include "screens/config/audio_config_page.h"
#include "screens/gui_manager.h"
#include "screens/question_box.h"

#include "config/config_store.h"
#include "render/font.h"
#include "gui/widgets/button.h"
#include "gui/widgets/group_box.h"
#include "gui/widgets/image_view.h"
#include "gui/widgets/slider.h"
#include "screens/config/setting_resets.h"
#include "screens/config/tab_switch.h"
#include "screens/ui_text.h"

namespace {
// The switches report 11 to 14, and the value minus 11 is the row in kEnableText, kEnables,
// kVolumes, enableButtons and volumeSliders, so these must keep the same order. Interpolation and
// channel buttons both count from 1; they may overlap because onCommand() acts on the values 11 to
// 15.
constexpr i32 kValueEnableFirst = 11;  // 11 to 14: MASTER, PSG, ADPCM, CD
constexpr i32 kValueReset = 15;
// Indexed by the Panels enum, so the order must follow it.
const UiTextId kPanelText[AudioConfigPage::PANELS] = {TXT_AUDIO_INTERPOLATION, TXT_AUDIO_NOISE, TXT_AUDIO_VOLUME,
                                                      TXT_AUDIO_PSG, TXT_AUDIO_ADPCM};
const UiTextId kInterpolationText[4] = {TXT_AUDIO_INTERPOLATION_NONE, TXT_AUDIO_INTERPOLATION_OVERSAMPLING,
                                        TXT_AUDIO_INTERPOLATION_LINEAR, TXT_AUDIO_INTERPOLATION_CUBIC};
const UiTextId kNoiseText[3] = {TXT_AUDIO_NOISE_LEVEL, TXT_AUDIO_NOISE_VOLUME, TXT_AUDIO_NOISE_FILTER};
const UiTextId kEnableText[4] = {TXT_AUDIO_ENABLE_MASTER, TXT_AUDIO_ENABLE_PSG, TXT_AUDIO_ENABLE_ADPCM,
                                 TXT_AUDIO_ENABLE_CD};
const UiTextId kAdpcmText[2] = {TXT_AUDIO_ADPCM_INTERPOLATION, TXT_AUDIO_ADPCM_LOWPASS_FILTER};
const char *const kChannelText[6] = {"1", "2", "3", "4", "5", "6"};

i32 maxOf(i32 a, i32 b) { return a > b ? a : b; }

IntSetting ConfigStore::*const kEnables[4] = {&ConfigStore::master_enable, &ConfigStore::psg_enable,
                                              &ConfigStore::adpcm_enable, &ConfigStore::cd_enable};
IntSetting ConfigStore::*const kVolumes[4] = {&ConfigStore::master_audio_volume, &ConfigStore::psg_audio_volume,
                                              &ConfigStore::adpcm_audio_volume, &ConfigStore::cd_audio_volume};
IntSetting ConfigStore::*const kNoise[3] = {&ConfigStore::noise_level, &ConfigStore::noise_volume,
                                            &ConfigStore::noise_filter};
}  // namespace

// The last argument makes the page pause the host when it opens on its own. answersReset lets
// ConfigPage::onMessage() take the answer to the RESET question; without it the answer would go on
// to Screen.
AudioConfigPage::AudioConfigPage(Widget *ownerWidget) : ConfigPage(ownerWidget, TAB_AUDIO, 1) { answersReset = 1; }

// Works after a failed build() too: widgets that were not made are still null, and deleting null
// does nothing. The panels go last, after the controls they hold.
AudioConfigPage::~AudioConfigPage() {
    unlinkChildren(&children, this);
    for (Button *b : interpolationButtons) delete b;
    for (Button *b : channelButtons) delete b;
    for (Button *b : adpcmButtons) delete b;
    for (Button *b : enableButtons) delete b;
    for (Slider *s : volumeSliders) delete s;
    for (Slider *s : noiseSliders) delete s;
    for (Label *l : noiseLabels) delete l;
    delete linearLevel;
    delete cubicLevel;
    delete interpolationGroup;
    delete channelGroup;
    delete resetButton;
    for (GroupPanel *p : panels) delete p;
}

int AudioConfigPage::getFont(Font **out, i32, i32) {
    return parent ? parent->getFont(out, FONT_TEXT, FONT_SIZE_MEDIUM) : 0;
}

int AudioConfigPage::build() {
    bool ok = true;
    // The creation stands left of && ok, so it still runs after an earlier failure, and ok stays
    // false to the end.
    for (GroupPanel *&p : panels) ok = (p = new GroupPanel(this, 0)) && ok;
    ok = (interpolationGroup = new OptionGroup(this, 1)) && ok;
    for (int i = 0; i < 4; ++i)
        ok = (interpolationButtons[i] = new Button(this, BUTTON_SWATCH, BUTTON_RADIO, i + 1)) && ok;
    ok = (linearLevel = new Slider(this)) && (cubicLevel = new Slider(this)) && ok;
    for (int i = 0; i < 3; ++i) ok = (noiseLabels[i] = new Label(this)) && (noiseSliders[i] = new Slider(this)) && ok;
    ok = (channelGroup = new OptionGroup(this, 2)) && ok;
    for (int i = 0; i < 6; ++i) ok = (channelButtons[i] = new Button(this, BUTTON_FLAT, BUTTON_CHECK, i + 1)) && ok;
    for (int i = 0; i < 2; ++i) ok = (adpcmButtons[i] = new Button(this, BUTTON_CHECK_BOX, BUTTON_CHECK, 21 + i)) && ok;
    for (int i = 0; i < 4; ++i) {
        ok = (enableButtons[i] = new Button(this, BUTTON_CHECK_BOX, BUTTON_CHECK, kValueEnableFirst + i)) && ok;
        ok = (volumeSliders[i] = new Slider(this)) && ok;
    }
    ok = (resetButton = new Button(this, BUTTON_PUSH, BUTTON_CHECK, kValueReset)) && ok;
    if (!ok) return 0;
    applyConfigLook(this);
    disable();
    hide();
    setTexts();
    for (int i = 0; i < 6; ++i) channelButtons[i]->setCaption(kChannelText[i]);

    ConfigStore &cfg = *gConfigStore;
    adpcmButtons[0]->bindSetting(&cfg.adpcm_interpolation);
    adpcmButtons[1]->bindSetting(&cfg.adpcm_lowpass);
    for (int i = 0; i < 4; ++i) {
        enableButtons[i]->bindSetting(&(cfg.*kEnables[i]));
        enableButtons[i]->check();
    }
    for (int i = 0; i < 4; ++i) {
        volumeSliders[i]->bindSetting(&(cfg.*kVolumes[i]));
        volumeSliders[i]->setRange(0, 31);
    }
    linearLevel->bindSetting(&cfg.linear_interpolation_level);
    linearLevel->setRange(0, 9);
    cubicLevel->bindSetting(&cfg.cubic_interpolation_level);
    cubicLevel->setRange(0, 9);
    // noise_level has five values, 0 to 4, and the other two have ten. The slider widths in
    // layout() come to 4 pixels a value plus 6: 26 for 5 values, 46 for 10 and 134 for the 32
    // volume steps, so a new range needs a new width there.
    for (int i = 0; i < 3; ++i) {
        noiseSliders[i]->bindSetting(&(cfg.*kNoise[i]));
        noiseSliders[i]->setRange(0, i == 0 ? 4 : 9);
    }
    for (Button *b : interpolationButtons) interpolationGroup->addChild(b);
    interpolationGroup->bindSetting(&cfg.interpolation_mode);
    for (int i = 0; i < 6; ++i) channelGroup->addChildAt(channelButtons[i], 18 * i, 0, 13, 16);
    channelGroup->bindSetting(&cfg.psg_channels_mask);

    for (int i = 0; i < 3; ++i) {
        panels[NOISE]->addChild(noiseLabels[i]);
        panels[NOISE]->addChild(noiseSliders[i]);
    }
    panels[INTERPOLATION]->addChild(linearLevel);
    panels[INTERPOLATION]->addChild(cubicLevel);
    panels[INTERPOLATION]->addChild(interpolationGroup);
    panels[PSG]->addChild(channelGroup);
    for (Button *b : adpcmButtons) panels[ADPCM]->addChild(b);
    for (int i = 0; i < 4; ++i) {
        panels[VOLUME]->addChild(enableButtons[i]);
        panels[VOLUME]->addChild(volumeSliders[i]);
    }
    for (int p : {INTERPOLATION, NOISE, PSG, ADPCM, VOLUME}) addChild(panels[p]);
    addChild(resetButton);
    layout();
    return 1;
}

// The channel captions are plain digits, set once in build(). Call layout() afterwards, since the
// widths depend on these texts.
void AudioConfigPage::setTexts() {
    for (int i = 0; i < PANELS; ++i) panels[i]->setCaption(uiText(kPanelText[i]));
    for (int i = 0; i < 3; ++i) noiseLabels[i]->setText(uiText(kNoiseText[i]));
    for (int i = 0; i < 4; ++i) interpolationButtons[i]->setCaption(uiText(kInterpolationText[i]));
    for (int i = 0; i < 2; ++i) adpcmButtons[i]->setCaption(uiText(kAdpcmText[i]));
    for (int i = 0; i < 4; ++i) enableButtons[i]->setCaption(uiText(kEnableText[i]));
    resetButton->setCaption(uiText(TXT_AUDIO_RESET));
}

// Controls inside a panel or group get coordinates relative to it. Without a font nothing is
// moved, and build() still returns 1.
void AudioConfigPage::layout() {
    Font *font = nullptr;
    if (!getFont(&font, FONT_TEXT, FONT_SIZE_MEDIUM) || !font) return;
    auto m = [&](i32 id) { return font->measure(uiText(id)); };
    auto place = [](Widget *w, i32 px, i32 py, i32 pw, i32 ph) {
        w->moveTo(px, py);
        w->setSize(pw, ph);
    };
    i32 e = maxOf(maxOf(44, m(TXT_AUDIO_ENABLE_MASTER)),
                  maxOf(maxOf(m(TXT_AUDIO_ENABLE_PSG), m(TXT_AUDIO_ENABLE_ADPCM)), m(TXT_AUDIO_ENABLE_CD)));
    i32 p[4];
    for (int i = 0; i < 4; ++i) p[i] = maxOf(14, m(kInterpolationText[i]));
    i32 g = maxOf(maxOf(p[0], p[1]), maxOf(p[2], p[3]));
    i32 f = maxOf(p[2], p[3]);
    // Width of the left column: the wider of the oversampling row and the two rows that carry a
    // level slider. With p[1] = 80 and f = 40 it is the larger of 111 and 114.
    i32 hw = maxOf(p[1] + 31, f + 74);
    i32 n = maxOf(maxOf(36, m(TXT_AUDIO_NOISE_LEVEL)), maxOf(m(TXT_AUDIO_NOISE_VOLUME), m(TXT_AUDIO_NOISE_FILTER)));
    // The right column is at least 117 wide, room for the channel group, which ends at 7 + 108 =
    // 115. Noise captions widen it once n exceeds 62.
    i32 w = maxOf(n + 55, 117);
    i32 r = maxOf(20, m(TXT_AUDIO_RESET)) + 15;
    for (int i = 0; i < 4; ++i) {
        place(enableButtons[i], 7, 16 + 18 * i, e + 16, 13);
        place(volumeSliders[i], e + 26, 15 + 18 * i, 134, 16);
        place(interpolationButtons[i], 0, 17 * i, p[i] + 19, 13);
    }
    // The level sliders stand beside the third and fourth radio buttons, whose tops are at 16 + 34
    // = 50 and 16 + 51 = 67; being 3 taller, they start one pixel higher.
    place(linearLevel, f + 26, 49, 46, 16);
    place(cubicLevel, f + 26, 66, 46, 16);
    place(interpolationGroup, 7, 16, g + 19, 64);
    place(panels[INTERPOLATION], 7, 4, hw, 87);
    for (int i = 0; i < 3; ++i) {
        place(noiseLabels[i], 7, 15 + 17 * i, n, 16);
        place(noiseSliders[i], n + 7, 15 + 17 * i, i == 0 ? 26 : 46, 16);
    }
    place(channelGroup, 7, 15, 108, 16);
    place(adpcmButtons[0], 7, 16, maxOf(44, m(TXT_AUDIO_ADPCM_INTERPOLATION)) + 16, 13);
    place(adpcmButtons[1], 7, 33, maxOf(44, m(TXT_AUDIO_ADPCM_LOWPASS_FILTER)) + 16, 13);
    place(panels[NOISE], hw + 17, 4, w, 87);
    // Spans both columns and the 10 pixels between them, so its right edge is at hw + w + 17, the
    // same as the right column's. RESET is set back from that edge by its own width r.
    place(panels[VOLUME], 7, 150, hw + w + 10, 90);
    place(panels[ADPCM], 7, 94, hw, 53);
    place(panels[PSG], hw + 17, 94, w, 53);
    place(resetButton, hw + w - r + 17, 248, r, 19);
    setSize(hw + w + 30, 279);
}

// Runs on the answer YES. The sliders are enabled together with the switches, so that a volume
// switched off earlier does not keep a disabled slider.
void AudioConfigPage::resetToDefaults() {
    for (Button *b : enableButtons) b->check();
    for (Slider *s : volumeSliders) s->enable();
    resetAudioSettings(*gConfigStore);
}

int AudioConfigPage::onCommand(i32 code, i32 value) {
    static const i32 kOtherTabs[1] = {CMD_VIDEO_CONFIG_MENU};
    switch (code) {
    case CMD_RADIO_SELECTED: return 1;
    case CMD_CLICKED:
        // Value 12, for example, is row 1: the PSG switch and the PSG volume.
        if (value >= kValueEnableFirst && value < kValueEnableFirst + 4) {
            i32 row = value - kValueEnableFirst;
            if (enableButtons[row]->isChecked()) volumeSliders[row]->enable();
            else volumeSliders[row]->disable();
        } else if (value == kValueReset) {
            // Nothing is reset here; the question is given this page, and the answer comes in as
            // MSG_ANSWER.
            if (gQuestionBox) gQuestionBox->ask(this, nullptr, uiText(TXT_ASK_RESET_SOUND), uiText(TXT_ANSWER_YES_NO));
        }
        return 1;
    default: return commonCommand(code, kOtherTabs, 1);
    }
}

int AudioConfigPage::onLanguageChanged(i32) {
    setTexts();
    layout();
    return 1;
}
