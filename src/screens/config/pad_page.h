// What the gamepad and keyboard pages share as the two pages under the pad
// panel: expanded at home or retracted to their tab strip, a click on the
// retracted one swaps them, and a description line naming an action.
//   PadPage, describeAction, highlightPadButton      pad_page.cpp
#pragma once
#include "gui/widgets/screen.h"

class Label;

enum PadPageMode : i32 { PADPAGE_EXPANDED = 0, PADPAGE_RETRACTED = 1 };

// "(Player n) action" or "(Option) action" with the slot's colour into
// line; an ActionCode without an index empties it (it fades).
void describeAction(Label *line, u32 code, int longText);
// The pad panel marks the pad button of code (0 clears the mark).
void highlightPadButton(u32 code);

class PadPage : public Screen {
public:
    explicit PadPage(Widget *owner) : Screen(owner) {}

    int open(i32 mode) override;
    int close(i32 mode) override;
    int onMoveFinished() override;
    int onClick(i32 px, i32 py) override;

    i32 homeX = 0, homeY = 0;
    Label *descriptionLine = nullptr;

protected:
    virtual i32 offY() const = 0;        // beyond the display edge, whole 20-pixel steps from home
    virtual i32 retractedY() const = 0;  // only the tab strip shows
    virtual PadPage *otherPage() const = 0;
    virtual void forgetHover() {}

private:
    void slideTo(i32 mode);
};
