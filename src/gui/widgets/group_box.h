// The grouping controls of the configuration pages: OptionGroup (buttons
// kept in step with one setting, radio or mask), GroupBox (a bevelled frame
// with a caption in its top line), GroupPanel (a group box with children)
// and ChoiceList (a group panel headed by a row of up to eight tabs).
//   OptionGroup                         option_group.cpp
//   GroupBox, GroupPanel, ChoiceList    group_box.cpp
#pragma once
#include "gui/widgets/control.h"

class IntSetting;

enum OptionGroupMode : i32 { OPTION_RADIO = 1, OPTION_MASK = 2 };
enum FrameStyle : i32 { FRAME_GROOVE = 0, FRAME_RAISED = 1, FRAME_SUNKEN = 2 };

constexpr int kCaptionText = 64;  // 63 characters and the terminator
constexpr int kChoiceEntries = 8;
constexpr int kChoiceText = 32;

class OptionGroup : public Control {
public:
    OptionGroup(Widget *owner, i32 mode);
    ~OptionGroup() override;

    int hitTest(Widget **out, i32 px, i32 py) override;
    int onCommand(i32 code, i32 value) override;
    int draw(i32 px, i32 py, i32 alpha) override;

    void bindSetting(IntSetting *bound);
    void addChild(Widget *child);
    void addChildAt(Widget *child, i32 cx, i32 cy, i32 w, i32 h);
    void addChildAt(Widget *child, i32 cx, i32 cy);

    List children;
    IntSetting *setting = nullptr;
    i32 mode;
};

class GroupBox : public Control {
public:
    GroupBox(Widget *owner, i32 frameStyle);
    ~GroupBox() override;

    int draw(i32 px, i32 py, i32 alpha) override;
    void setCaption(const char *text);

    // The frame and caption at (x, y) with the widget's size.
    void drawGroupFrame(i32 px, i32 py, i32 a);

    char caption[kCaptionText] = {};
    i32 captionLength = 0;
    i32 captionGap = 0;
    i32 lineHeight = 0;
    i32 frameStyle;
    i32 headerHeight = 0;
    i32 captionHalf = 0;
};

class GroupPanel : public GroupBox {
public:
    GroupPanel(Widget *owner, i32 frameStyle);
    ~GroupPanel() override;

    int hitTest(Widget **out, i32 px, i32 py) override;
    int draw(i32 px, i32 py, i32 alpha) override;

    void addChild(Widget *child);
    void addChildAt(Widget *child, i32 cx, i32 cy, i32 w, i32 h);
    void addChildAt(Widget *child, i32 cx, i32 cy);

    // The children at their places with alpha a.
    void drawChildren(i32 px, i32 py, i32 a);

    List children;
};

enum ChoiceEntryFlags : u32 { CHOICE_ENABLED = 0x1, CHOICE_CURRENT = 0x4 };
enum ChoiceLayout : u32 { CHOICE_ALIGN_RIGHT = 0x8 };

class ChoiceList : public GroupPanel {
public:
    struct Entry {
        char text[kChoiceText];
        i32 left, top, right, bottom;
        i32 width;
        i32 value;
        u32 flags;
    };

    ChoiceList(Widget *owner, i32 frameStyle);
    ~ChoiceList() override;

    int onPointerMoveInside(i32 px, i32 py) override;
    int onPointerLeave() override;
    int onClick(i32 px, i32 py) override;
    int draw(i32 px, i32 py, i32 alpha) override;

    void addEntry(const char *text, i32 value);
    void setEntryText(i32 index, const char *text);
    void setCurrent(i32 index);
    i32 getRowHeight() const { return headerHeight; }
    void enableEntry(i32 index);
    void disableEntry(i32 index);

    i32 pointerInside = 0;
    i32 pointerX = 0, pointerY = 0;
    Entry entries[kChoiceEntries] = {};
    i32 count = 0;
    i32 hovered = -1;
    u32 layout = CHOICE_ALIGN_RIGHT;

private:
    void computeRowHeight();
    void drawTabRow(i32 px, i32 py, i32 w, i32 rowH, i32 a);
};
