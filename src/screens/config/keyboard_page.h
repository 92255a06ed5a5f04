// The keyboard page: the keyboard map view (bound keys marked in their
// slot's colour, the hovered key framed, a click opens the action pop-up),
// the slot buttons, the layout chooser, the description line and RESET.
//   KeyboardMapView, KeyboardConfigPage      keyboard_page.cpp
#pragma once
#include "gui/widgets/image_view.h"
#include "screens/config/pad_page.h"
#include "screens/config/action_popup.h"
#include "screens/config/keyboard_keys.h"

class Button;
class Label;
class MenuList;
class KeyboardConfigPage;

// Its pointer and menu handlers share hoveredKey and actionMenuOpen. The page must outlive the
// view, since hover changes and descriptions are passed to it.
class KeyboardMapView : public ImageView {
public:
    explicit KeyboardMapView(KeyboardConfigPage *page);
    ~KeyboardMapView() override;

    int build();
    void setSlot(i32 slot);
    int draw(i32 px, i32 py, i32 alpha) override;
    int onPointerMoveInside(i32 px, i32 py) override;
    int onPointerLeave() override;
    int onClick(i32 px, i32 py) override;
    int onCommand(i32 code, i32 value) override;
    int onMessage(u32 msg, intptr_t a, intptr_t b) override;
    int onLanguageChanged(i32 language) override;

    KeyboardConfigPage *page;
    Surface *picture = nullptr;
    // The slot in bits 16 and up, as in an ActionCode; shift right by 16 for the slot number.
    i32 slotBits = 0;
    u32 hoverColour = 0xff00ffff;
    ActionPopup popup;
    // Points into the static keyRects table and is not owned; null when no key is hovered.
    const KeyRect *hoveredKey = nullptr;
    // Nonzero from the click until MSG_CLOSED; hoveredKey must not follow the pointer meanwhile.
    i32 actionMenuOpen = 0;

private:
    KeyboardScale scale();
};

class KeyboardConfigPage : public PadPage {
public:
    explicit KeyboardConfigPage(Widget *owner);
    ~KeyboardConfigPage() override;

    int build();
    // Needs a successful build, as it uses the widgets without checking them.
    void layoutRows();
    void selectLayout(i32 n);
    void showActionDescription(u32 code);
    int getFont(Font **out, i32 kind, i32 size) override;
    int onMessage(u32 msg, intptr_t a, intptr_t b) override;
    int onCommand(i32 code, i32 value) override;
    int onDisplayMode(i32 width, i32 height, i32 code) override;
    int onLanguageChanged(i32 language) override;

    KeyboardMapView *mapView = nullptr;
    Button *slotButtons[6] = {};
    Button *resetButton = nullptr;
    Label *descriptionCaption = nullptr;
    Button *layoutButton = nullptr;
    // Owned by the page, though it is shown through layoutButton rather than as a child.
    MenuList *layoutList = nullptr;
    // Runs from 0 to 5, where 5 is the options slot for hotkeys.
    i32 selectedSlot = 0;

protected:
    i32 offY() const override;
    i32 retractedY() const override;
    PadPage *otherPage() const override;
    void forgetHover() override;
};
