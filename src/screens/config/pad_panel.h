// The pad panel: the picture of the PC-FX pad in a captioned frame, in the
// top left corner while the gamepad and keyboard pages are open; it marks
// the pad button of the function under the pointer on either page.
//   PadPanel, layoutPadScreen      pad_panel.cpp
#pragma once
#include "render/rgba_canvas.h"
#include "gui/widgets/screen.h"
#include "screens/config/pad_layout.h"

class GroupPanel;
class ImageView;
class Surface;

class PadPanel : public Screen {
public:
    explicit PadPanel(Widget *owner);
    ~PadPanel() override;

    int build();
    // The frame and the picture inside the panel's present size.
    void layoutInside();
    int getFont(Font **out, i32 kind, i32 size) override;
    int onMessage(u32 msg, intptr_t a, intptr_t b) override;
    int onCommand(i32 code, i32 value) override;
    int onLanguageChanged(i32 language) override;
    int draw(i32 px, i32 py, i32 alpha) override;
    int open(i32 padMode) override;
    int close(i32 mode) override;
    int tick() override;
    int onMoveFinished() override;

    i32 padMode = 1;
    i32 homeX = 20, homeY = 24;
    Surface *picture = nullptr;
    ImageView *pictureView = nullptr;
    GroupPanel *frame = nullptr;
    i32 imageRect[4] = {};
    RgbaCanvas markerCanvas;
    Surface *markerSurface = nullptr;
    i32 markerSize = 0;

private:
    i32 startX() const;
};

// The pulse and the marked function, shared with the keyboard map's hover.
extern PadHighlight gPadHighlight;

// Places the pad panel and the two pad pages for a display of w x h.
void layoutPadScreen(i32 w, i32 h);
