// The widget base: every element of the GUI, a node of its container's
// z-ordered list, with its virtual operations and the message dispatch. A
// widget that listens to a setting hears each change as its own command.
//   Widget, sendMessage, postEvent      widget.cpp
#pragma once
#include <cstdint>

#include "config/setting_values.h"
#include "core/list.h"
#include "core/types.h"
#include "gui/gui_message.h"

class Font;

class Widget : public ListNode, public SettingListener {
public:
    explicit Widget(Widget *owner);
    ~Widget() override;

    // A listened setting's change, sent to the widget as MSG_COMMAND
    // CMD_VALUE_CHANGED with the new value.
    int settingChanged(i32 keyId, i32 value) override;

    virtual void enable();
    virtual void disable();
    virtual void show();
    virtual void hide();
    virtual int getFont(Font **out, i32 kind, i32 size);
    virtual int getColour(u32 *out, i32 themeIndex);
    virtual int hitTest(Widget **out, i32 x, i32 y);
    virtual void getClientOrigin(i32 *x, i32 *y);
    virtual void setSize(i32 width, i32 height);
    virtual int onMessage(u32 msg, intptr_t a, intptr_t b);
    virtual int onSettingChanged(i32 keyId, i32 value);
    virtual int onCommand(i32 code, i32 value);
    virtual int onTimer(u32 msg, i32 timerIndex, intptr_t b);
    virtual int onHint(const char *text);
    virtual int onDisplayMode(i32 width, i32 height, i32 modeCode);
    virtual int onLanguageChanged(i32 language);
    virtual int onKeyDown(i32 key);
    virtual int onKeyUp(i32 key);
    virtual int onPointerMove(i32 x, i32 y);
    virtual int onPointerMoveInside(i32 x, i32 y);
    virtual int onPointerEnter();
    virtual int onPointerLeave();
    virtual int onButtonDown(i32 x, i32 y);
    virtual int onButtonUp(i32 x, i32 y);
    virtual int onClick(i32 x, i32 y);
    virtual int onDraw(i32 x, i32 y, i32 alpha);
    virtual int draw(i32 x, i32 y, i32 alpha);
    virtual void onParentResize(i32 a, i32 b, i32 c, i32 d);
    // A modal window takes every hit that reaches it (containers only).
    virtual int isModal() const { return 0; }
    // The per-frame step of a top-level window (Screen); 0 stops the frame.
    virtual int tick() { return 1; }
    // Drops any pointer of this widget that reaches a dying widget.
    virtual void forgetReferences(Widget *dying) { (void)dying; }

    void moveTo(i32 nx, i32 ny) { x = nx, y = ny; }
    void moveBy(i32 dx, i32 dy) { x += dx, y += dy; }
    void getPosition(i32 *outX, i32 *outY) const;
    void getSize(i32 *outW, i32 *outH) const;
    void setHint(const char *text) { hint = text; }
    void getDesktopPosition(i32 *outX, i32 *outY);

    i32 kind() const { return key; }
    i32 z() const { return sortKey; }
    void setZ(i32 order) { sortKey = order; }
    bool isVisible() const { return flags & WF_VISIBLE; }
    bool isEnabled() const { return flags & WF_ENABLED; }
    bool isLive() const { return (flags & (WF_VISIBLE | WF_ENABLED)) == (WF_VISIBLE | WF_ENABLED); }
    bool contains(i32 px, i32 py) const { return px >= 0 && py >= 0 && px < width && py < height; }

    Widget *owner;
    Widget *parent;
    i32 x = 0, y = 0;
    i32 width = 0, height = 0;
    i32 opacity = 256;
    u32 flags = WF_VISIBLE | WF_ENABLED;
    const char *hint = nullptr;
};

// The fonts the GUI root answers getFont with: a kind and, for the
// interface text, a size (the default and medium sizes give one font).
enum FontKind : i32 {
    FONT_TEXT = 0,        // captions, labels, list items; the bitmap font in Japanese
    FONT_HEADING = 1,     // the main menu, the tab bar and panel tabs
    FONT_LIST = 2,        // file lists, the status bar, binding rows
    FONT_TEXT_LATIN = 4,  // as FONT_TEXT, but never the bitmap font
};
enum FontSize : i32 { FONT_SIZE_DEFAULT = 0, FONT_SIZE_SMALL = 7, FONT_SIZE_MEDIUM = 8, FONT_SIZE_LARGE = 9 };

// The only way a message reaches a widget: one virtual operation per
// message; MSG_COMMAND and MSG_HINT climb the parent chain while the
// answer is 0. A null widget answers 0.
int sendMessage(Widget *w, u32 msg, intptr_t a, intptr_t b);

// Queues a host event for the next pump.
void postEvent(u32 code, intptr_t a, intptr_t b);

// Next widget of a child list, as a Widget (lists hold only widgets).
inline Widget *asWidget(ListNode *node) { return static_cast<Widget *>(node); }
