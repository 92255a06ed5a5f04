// The toolkit's remaining widgets: FileList (a scrolling list of one
// folder's entries fed by the directory lister), PushButton (a small arrow
// button) and CursorSprite (a picture drawn at the pointer).
//   FileList                   file_list.cpp
//   PushButton, CursorSprite   push_button.cpp
#pragma once
#include "core/text_string.h"
#include "gui/widgets/control.h"

class DirFilter;
class DirLister;
class FsNode;
class Surface;

enum FileListOptions : u32 {
    FILES_DESCRIPTIVE = 0x1,
    FILES_NO_EXTENSION = 0x2,
    FILES_UPPER = 0x4,
    FILES_LOWER = 0x8,
};

// Selection bit: remembered but not shown (the pointer left).
constexpr u32 kFileSelectionHidden = 0x80000000u;

class FileList : public Control {
public:
    explicit FileList(Widget *owner);
    ~FileList() override;

    void setSize(i32 w, i32 h) override;
    int onCommand(i32 code, i32 value) override;
    int onKeyDown(i32 keyCode) override;
    int onPointerMoveInside(i32 px, i32 py) override;
    int onPointerLeave() override;
    int onClick(i32 px, i32 py) override;
    int draw(i32 px, i32 py, i32 alpha) override;

    int start();
    u32 state() const;
    i32 entryCount() const;
    int currentPath(String *out) const;
    void setOptions(u32 bits);
    int setFilter(DirFilter *filter);
    void goUp();
    int relist(const char *path);
    int cancel();
    int resume();
    void select(i32 index);
    void setTopRow(i32 top, i32 newSelection);
    int setIcons(const char *path, const void *image, u32 imageLength = 0);
    int getSelection(i32 *top, i32 *outSelection) const;
    void rowRect(i32 row, i32 *rect);

    // The displayed text of an entry into buffer (size bytes).
    void entryText(FsNode *node, char *buffer, u32 size) const;

    DirLister *lister = nullptr;
    Surface *icons = nullptr;
    FsNode *currentEntry = nullptr;
    i32 topRow = 0;
    i32 drawnRows = 0;
    i32 rowsThatFit = 0;
    i32 selection = -1;
    u32 options = 0;
    i32 rowHeight = 0;
    i32 leftMargin = 0, topMargin = 0, rightMargin = 0, bottomMargin = 0;

private:
    FsNode *entryAt(i32 index) const;
    i32 shownSelection() const;
    void moveSelection(i32 index);
    void placePointer();
    void scrollTo(i32 top);
};

enum PushButtonStyle : i32 { PUSH_LEFT = 1, PUSH_RIGHT = 2, PUSH_UP = 3, PUSH_DOWN = 4 };

class PushButton : public Control {
public:
    explicit PushButton(Widget *owner);
    PushButton(Widget *owner, i32 style, i32 id);
    ~PushButton() override;

    int onCommand(i32 code, i32 value) override;
    int onClick(i32 px, i32 py) override;
    int draw(i32 px, i32 py, i32 alpha) override;
    void setStyle(i32 newStyle) { style = newStyle; }

    i32 id = 0;
    i32 style = PUSH_LEFT;
};

class CursorSprite : public Widget {
public:
    explicit CursorSprite(Widget *owner);
    ~CursorSprite() override;

    int draw(i32 px, i32 py, i32 alpha) override;

    Surface *picture = nullptr;
    u32 colour = 0xffffffff;
};
