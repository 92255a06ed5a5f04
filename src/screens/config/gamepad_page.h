// The gamepad page and its button-assignment list: every input of the
// current controller with its action (or the controller's picture with
// labels), a pop-up of actions suited to the input's kind, the device tabs,
// the port buttons, the description line and RESET.
//   ButtonAssignList, GamepadConfigPage      gamepad_page.cpp
#pragma once
#include "gui/widgets/screen.h"
#include "screens/config/action_popup.h"
#include "screens/config/pad_page.h"

class Button;
class ChoiceList;
class InputDevice;
class Label;
class ScrollBar;
struct HostDeviceInput;

// Shows one device at a time, either as rows or as a picture. It borrows the device and its inputs
// and frees neither; only the scroll bar and the pop-up are its own to release.
class ButtonAssignList : public Container {
public:
    // The rectangle bounds the action box, not the whole row, and is relative to the list. It
    // stays empty until the row is first drawn.
    struct InputRow {
        u32 kind;
        HostDeviceInput *input;
        i32 left, top, right, bottom;
    };
    static constexpr int kRows = 64;

    explicit ButtonAssignList(Widget *owner);
    ~ButtonAssignList() override;

    int buildActionMenus();
    void rebuildRows(i32 deviceIndex);
    void setPort(i32 port);
    void setSize(i32 w, i32 h) override;
    int onMessage(u32 msg, intptr_t a, intptr_t b) override;
    int onCommand(i32 code, i32 value) override;
    int onLanguageChanged(i32 language) override;
    int onPointerMoveInside(i32 px, i32 py) override;
    int onPointerLeave() override;
    int onClick(i32 px, i32 py) override;
    int draw(i32 px, i32 py, i32 alpha) override;

    InputDevice *device = nullptr;
    i32 hasPicture = 0;
    // Doubles as the target of the pop-up's choice, so it must not change while popupOpen is set.
    HostDeviceInput *hoveredInput = nullptr;
    InputRow rows[kRows] = {};
    // firstRow and pageRows select the visible part of rows. rowCount is 0 both without a device
    // and with a picture.
    i32 nameWidth = 0, firstRow = 0, pageRows = 0, rowCount = 0;
    i32 deviceIndex = 0;
    i32 popupOpen = 0;
    u32 portColour = 0xff00ffff;
    // Left, top, right and bottom, relative to the list; meaningful only while hoveredInput is
    // set.
    i32 hoverRect[4] = {};
    ScrollBar *scrollBar = nullptr;
    ActionPopup popup;

private:
    void portColours(u32 port);
    void hovered(HostDeviceInput *input);
};

// Owns the widgets declared here and deletes them itself. build must have succeeded before the
// other handlers run, since they use most of these pointers unchecked.
class GamepadConfigPage : public PadPage {
public:
    explicit GamepadConfigPage(Widget *owner);
    ~GamepadConfigPage() override;

    int build();
    void layoutRows();
    void selectDevice(i32 index);
    void showActionDescription(u32 code);
    int getFont(Font **out, i32 kind, i32 size) override;
    int hitTest(Widget **out, i32 px, i32 py) override;
    int onMessage(u32 msg, intptr_t a, intptr_t b) override;
    int onCommand(i32 code, i32 value) override;
    int onLanguageChanged(i32 language) override;

    ChoiceList *deviceTabs = nullptr;
    ButtonAssignList *assignList = nullptr;
    Button *portButtons[5] = {};
    Button *resetButton = nullptr;
    Label *descriptionCaption = nullptr;
    // Kept equal to assignList->deviceIndex by build and selectDevice.
    i32 currentDevice = 0;

protected:
    i32 offY() const override;
    i32 retractedY() const override;
    PadPage *otherPage() const override;
    void forgetHover() override;

private:
    void checkRoute(i32 index);
};
