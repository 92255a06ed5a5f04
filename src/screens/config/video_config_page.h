// The video page: display mode, vsync pair, filtering, overlays, zoom,
// ratio and the five picture sliders, with RESET after a question. Docked
// beside the tab bar, or centred over the running game by the video hotkey.
//   VideoConfigPage, screenModeText      video_config_page.cpp
#pragma once
#include "screens/config/config_page.h"

class Button;
class ImageView;
class Label;
class MenuList;
class Slider;

class VideoConfigPage : public ConfigPage {
public:
    explicit VideoConfigPage(Widget *owner);
    ~VideoConfigPage() override;

    int build();
    void layout();
    void refresh();
    void showItem(i32 value);
    void resetToDefaults() override;
    int getFont(Font **out, i32 kind, i32 size) override;
    int onCommand(i32 code, i32 value) override;
    int onHint(const char *text) override;
    int onDisplayMode(i32 width, i32 height, i32 code) override;
    int onLanguageChanged(i32 language) override;
    int onKeyDown(i32) override { return 1; }
    int onMoveFinished() override;

    enum Sliders { SCANLINES, GAMMA, CONTRAST, COLOUR, BRIGHTNESS, SLIDERS };
    Button *modeButton = nullptr, *zoomButton = nullptr, *ratioButton = nullptr;
    MenuList *modeList = nullptr, *zoomList = nullptr, *ratioList = nullptr;
    Label *vsyncLabel = nullptr, *descriptionLabel = nullptr;
    Button *vsyncButtons[2] = {};
    Button *filterButton = nullptr, *fpsButton = nullptr, *vuButton = nullptr;
    Button *highResButton = nullptr, *resetButton = nullptr;
    Slider *sliders[SLIDERS] = {};
    ImageView *icons[8] = {};

private:
    void captionZoomAndRatio();
};

// The mode button's caption for a display-mode code (the GUI manager calls
// it on every display-mode change).
void screenModeText(VideoConfigPage *page, i32 code);

// The display size the video page was last given (0 until then).
extern i32 gVideoScreenWidth, gVideoScreenHeight;
