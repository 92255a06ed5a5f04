// Shared pieces of the toolkit tests: a test host with the GUI host reset,
// a desktop root made through the root factory, and widgets that log.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/gui_host.h"
#include "render/draw_list.h"
#include "render/font.h"
#include "gui/widgets/desktop.h"
#include "support/test_host.h"

namespace guitest {

// The log every LogWidget writes to, "name what [a b]".
inline std::vector<std::string> &eventLog() {
    static std::vector<std::string> log;
    return log;
}

class LogWidget : public Widget {
public:
    LogWidget(Widget *owner, const char *name) : Widget(owner), name(name) {}
    const char *name;
    int commandAnswer = 0;

    void note(const std::string &what) { eventLog().push_back(std::string(name) + " " + what); }
    static std::string xy(i32 x, i32 y) { return std::to_string(x) + " " + std::to_string(y); }

    int onPointerMove(i32 x, i32 y) override {
        note("move " + xy(x, y));
        return Widget::onPointerMove(x, y);
    }
    int onPointerEnter() override {
        note("enter");
        return Widget::onPointerEnter();
    }
    int onPointerLeave() override {
        note("leave");
        return Widget::onPointerLeave();
    }
    int onButtonDown(i32 x, i32 y) override {
        note("down " + xy(x, y));
        return Widget::onButtonDown(x, y);
    }
    int onButtonUp(i32 x, i32 y) override {
        note("up " + xy(x, y));
        return Widget::onButtonUp(x, y);
    }
    int onClick(i32 x, i32 y) override {
        note("click " + xy(x, y));
        return 1;
    }
    int onCommand(i32 code, i32 value) override {
        note("command " + xy(code, value));
        return commandAnswer;
    }
    int onKeyDown(i32 key) override {
        note("key " + std::to_string(key));
        return 1;
    }
    int onTimer(u32, i32 index, intptr_t) override {
        note("timer " + std::to_string(index));
        return 1;
    }
    int onMessage(u32 msg, intptr_t a, intptr_t) override {
        note("message " + std::to_string(msg) + " " + std::to_string(a));
        return 0;
    }
};

// A fixed test font: every printable code advances `advance` pixels, its
// glyph is `glyphWidth` wide, the line is `line` high; no atlas.
class TestFont : public Font {
public:
    explicit TestFont(i32 advance = 10, i32 line = 12, i32 glyphWidth = 8) {
        descriptor.height = line;
        descriptor.lineHeight = line;
        descriptor.firstCode = 32;
        descriptor.endCode = 256;
        descriptor.fixedAdvance = advance;
        descriptor.cellWidth = advance + 4;
        descriptor.alwaysBlend = 1;
        for (int c = 32; c < 256; ++c) {
            descriptor.advances[c] = static_cast<u8>(advance);
            descriptor.glyphs[c] = {c, 0, c + glyphWidth, line, glyphWidth, line};
        }
    }
};

// A parent that answers every font request with one font and every
// command with 0, logging the commands.
class FontParent : public LogWidget {
public:
    explicit FontParent(Font *font) : LogWidget(nullptr, "parent"), font(font) {}
    Font *font;
    int getFont(Font **out, i32, i32) override {
        *out = font;
        return font != nullptr;
    }
};

// Render commands as the host receives them (install with
// host.inner.hostSubmitDrawList = recordCommands).
inline std::vector<DrawCommand> &recordedCommands() {
    static std::vector<DrawCommand> commands;
    return commands;
}
inline void recordCommands(const DrawCommand *first, const DrawCommand *end) {
    for (const DrawCommand *c = first; c <= end; ++c) recordedCommands().push_back(*c);
}
// The recorded commands of one code.
inline std::vector<DrawCommand> recorded(u32 code) {
    std::vector<DrawCommand> out;
    for (const DrawCommand &c : recordedCommands())
        if (c.code == code) out.push_back(c);
    return out;
}

// The desktop the factory makes: 640 x 480.
inline Desktop *makeDesktop() {
    Desktop *d = new Desktop(nullptr);
    d->setSize(640, 480);
    return d;
}

class GuiFixture : public ::testing::Test {
protected:
    TestHost host;

    void SetUp() override {
        guiResetState();
        eventLog().clear();
        gDrawList = new DrawList();
        gDrawList->open();
    }
    // Widgets the test made; deleted before the root and the host go.
    std::vector<Widget *> owned;
    template <typename T>
    T *keep(T *w) {
        owned.push_back(w);
        return w;
    }

    void TearDown() override {
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) delete *it;
        owned.clear();
        guiDestroyRoot();
        guiResetState();
        guiSetRootFactory(nullptr);
        delete gDrawList;
        gDrawList = nullptr;
    }
    Desktop *createRoot() {
        guiSetRootFactory(makeDesktop);
        EXPECT_EQ(guiCreateRoot(&gDisplayState), 1);
        return guiRoot();
    }
    std::vector<std::string> takeLog() {
        std::vector<std::string> out = eventLog();
        eventLog().clear();
        return out;
    }
};

}  // namespace guitest
