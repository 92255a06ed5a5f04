// The audio page: interpolation and its two levels, the noise settings, the
// six sound-generator channels, the ADPCM options and the four volumes with
// their switches, each control bound to its setting; RESET after a question.
//   AudioConfigPage      audio_config_page.cpp
#pragma once
#include "screens/config/config_page.h"

class Button;
class GroupPanel;
class Label;
class OptionGroup;
class Slider;

class AudioConfigPage : public ConfigPage {
public:
    explicit AudioConfigPage(Widget *owner);
    ~AudioConfigPage() override;

    int build();
    void layout();
    void resetToDefaults() override;
    int getFont(Font **out, i32 kind, i32 size) override;
    int onCommand(i32 code, i32 value) override;
    int onHint(const char *) override { return 1; }
    int onLanguageChanged(i32 language) override;

    enum Panels { INTERPOLATION, NOISE, VOLUME, PSG, ADPCM, PANELS };
    GroupPanel *panels[PANELS] = {};
    OptionGroup *interpolationGroup = nullptr;
    Button *interpolationButtons[4] = {};
    Slider *linearLevel = nullptr, *cubicLevel = nullptr;
    Label *noiseLabels[3] = {};
    Slider *noiseSliders[3] = {};
    OptionGroup *channelGroup = nullptr;
    Button *channelButtons[6] = {};
    Button *adpcmButtons[2] = {};
    Button *enableButtons[4] = {};
    Slider *volumeSliders[4] = {};
    Button *resetButton = nullptr;

private:
    void setTexts();
};
