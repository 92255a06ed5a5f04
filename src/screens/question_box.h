// The question box: the small modal dialog with up to four lines of
// question and two answer buttons; it reports the button chosen to the
// widget that asked with MSG_ANSWER.
#pragma once
#include "gui/widgets/screen.h"

class Button;
class Label;

class QuestionBox : public PlainDialog {
public:
    static constexpr int kLines = 4;
    static constexpr int kButtons = 2;

    explicit QuestionBox(Widget *owner);
    ~QuestionBox() override;

    int onMessage(u32 msg, intptr_t a, intptr_t b) override;
    int onCommand(i32 code, i32 value) override;
    int close(i32 mode) override;

    int build();
    int ask(Widget *asker, const i32 *rect, const char *question, const char *answers);
    void showAt(Widget *asker, const i32 *rect);
    void layout();

    Label *lineLabels[kLines] = {};
    Button *answerButtons[kButtons] = {};
    Widget *asker = nullptr;
    i32 lineCount = 0;
    i32 buttonCount = 0;
};

// Splits text at "|" into at most max parts in buffer (a copy cut whole
// Shift-JIS characters at the buffer's size); an empty part ends the list.
// Returns the number of parts, their starts in parts.
int splitParts(char *buffer, u32 size, const char *text, const char **parts, int max);
