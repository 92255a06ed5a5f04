/*
 * Asks a question of up to four lines with up to two answers, and sends the number of the chosen
 * button to the widget that asked. ask() fills the labels and buttons, layout() sizes the box to
 * them and showAt() centres and opens it, in that order, since centring needs the final size. Pad
 * buttons become commands in onMessage(), while the directions move the pointer; OK and RUN then
 * click wherever it stands. Closing the box by BACK sends no answer.
 */
#include "screens/question_box.h"

#include "core/text_utils.h"
#include "gui/gui_host.h"
#include "render/font.h"
#include "gui/text_copy.h"
#include "gui/widgets/button.h"
#include "gui/widgets/image_view.h"
#include "screens/gui_manager.h"

namespace {

// The pad button of a navigation command, when exactly one of the four is down.
i32 padCode(u32 buttons) {
    // The mask drops the direction bits. OK and BACK held together make 0x03 and so give 0.
    switch (buttons & 0x0F) {
    case 0x01: return CMD_NAV_OK;
    case 0x02: return CMD_NAV_BACK;
    case 0x04: return CMD_NAV_SELECT;
    case 0x08: return CMD_NAV_RUN;
    default: return 0;
    }
}

}  // namespace

// The parts point into buffer and last as long as its contents. "Quit?|Sure?" gives two parts;
// "A||B" gives one, because the loop stops at the second bar. Text beyond max parts is dropped.
int splitParts(char *buffer, u32 size, const char *text, const char **parts, int max) {
    copyTextCut(buffer, size, text);
    int count = 0;
    char *at = buffer;
    while (count < max && *at && *at != '|') {
        parts[count++] = at;
        // "|" is ASCII, but a Shift-JIS trail byte never is taken for one.
        while (*at && *at != '|') at += isSjisLeadByte(static_cast<u8>(*at)) && at[1] ? 2 : 1;
        if (!*at) break;
        *at++ = 0;
    }
    return count;
}

QuestionBox::QuestionBox(Widget *ownerWidget) : PlainDialog(ownerWidget) {}

QuestionBox::~QuestionBox() {
    for (Label *&label : lineLabels) delete label;
    for (Button *&button : answerButtons) delete button;
}

int QuestionBox::build() {
    for (Label *&label : lineLabels)
        if (!(label = new Label(this))) return 0;
    // The buttons are numbered 1 and 2, the values onCommand() accepts and passes on as the
    // answer.
    for (int i = 0; i < kButtons; ++i)
        if (!(answerButtons[i] = new Button(this, BUTTON_PUSH, BUTTON_CHECK, i + 1))) return 0;
    answerButtons[0]->setCaption("YES");
    answerButtons[1]->setCaption("NO");
    moveTo(216, 159);
    setSize(208, 164);
    disable();
    hide();
    for (Label *label : lineLabels) {
        label->disable();
        label->hide();
        addChild(label);
    }
    for (Button *button : answerButtons) {
        button->disable();
        button->hide();
        addChild(button);
    }
    layout();
    return 1;
}

// Text starts 8 pixels in and the buttons are right-aligned. With a line height of 16, two lines
// up to 180 wide and two captions up to 24 wide, each button is 40 wide, the row 96 and the box
// 196; the buttons stand at x 100 and 148, y 62, and the box is 89 high. Without a font the old
// layout stays.
void QuestionBox::layout() {
    Font *font = nullptr;
    if (!owner || !owner->getFont(&font, FONT_TEXT, FONT_SIZE_MEDIUM) || !font) return;
    i32 h = font->lineHeight();
    i32 y = 8, widest = 0;
    for (int i = 0; i < lineCount; ++i) {
        Label *label = lineLabels[i];
        label->setFont(font);
        i32 w = label->textWidth();
        label->moveTo(8, y);
        label->setSize(w, h);
        if (w > widest) widest = w;
        y += h + 2;
    }
    i32 buttonWidth = 0;
    for (int i = 0; i < buttonCount; ++i) {
        i32 w = font->measure(answerButtons[i]->getCaption());
        if (w > buttonWidth) buttonWidth = w;
    }
    buttonWidth += 16;
    i32 row = (buttonWidth + 8) * buttonCount;
    i32 boxWidth = row + 8 > widest + 16 ? row + 8 : widest + 16;
    i32 buttonY = y + h + 2;
    for (int i = 0, x = boxWidth - row; i < buttonCount; ++i, x += buttonWidth + 8) {
        answerButtons[i]->moveTo(x, buttonY);
        answerButtons[i]->setSize(buttonWidth, 19);
    }
    setSize(boxWidth, buttonY + 27);
}

int QuestionBox::ask(Widget *who, const i32 *rect, const char *question, const char *answers) {
    lineCount = 0;
    buttonCount = 0;
    char buffer[256];
    const char *parts[kLines];
    // One buffer serves the question and then the answers, so the labels are given their texts
    // before the second split overwrites it.
    int lines = splitParts(buffer, sizeof buffer, question, parts, kLines);
    for (int i = 0; i < kLines; ++i) {
        Label *label = lineLabels[i];
        if (i < lines) {
            label->setText(parts[i]);
            label->enable();
            label->show();
            ++lineCount;
        } else {
            label->disable();
            label->hide();
        }
    }
    int captions = splitParts(buffer, sizeof buffer, answers, parts, kButtons);
    for (int i = 0; i < kButtons; ++i) {
        Button *button = answerButtons[i];
        if (i < captions) {
            button->setCaption(parts[i]);
            button->enable();
            button->show();
            ++buttonCount;
        } else {
            button->disable();
            button->hide();
        }
    }
    layout();
    showAt(who, rect);
    return 1;
}

void QuestionBox::showAt(Widget *who, const i32 *rect) {
    GuiManager *manager = guiManager();
    const i32 screen[4] = {0, 0, manager ? manager->guiWidth : 640, manager ? manager->guiHeight : 480};
    const i32 *r = rect ? rect : screen;
    moveTo(r[0] + (r[2] - width) / 2, r[1] + (r[3] - height) / 2);
    state = SCREEN_OPEN;
    asker = who;
    enable();
    show();
}

int QuestionBox::close(i32) {
    asker = nullptr;
    state = SCREEN_CLOSED;
    disable();
    hide();
    return 1;
}

int QuestionBox::onMessage(u32 msg, intptr_t a, intptr_t b) {
    if (msg != MSG_PAD_BUTTONS) return Screen::onMessage(msg, a, b);
    const u32 *words = reinterpret_cast<const u32 *>(a);
    u32 held = 0;
    for (intptr_t i = 0; words && i < b && i < 5; ++i) held |= words[i];
    i32 code = padCode(held);
    // While padWaitRelease is set, command buttons are ignored until the code drops to 0. After
    // that a held button sends its command once, since the code has to differ from the last one.
    if (padWaitRelease) {
        if (!code) padWaitRelease = 0;
    } else if (code && code != padLastCommand) {
        sendMessage(this, MSG_COMMAND, code, 0);
    }
    padLastCommand = code;
    // Opposite directions cancel out. The pointer moves with each message that has a direction
    // held, by 2 pixels when the GUI is 800 or wider.
    i32 dx = (held & 0x20 ? 1 : 0) - (held & 0x80 ? 1 : 0);
    i32 dy = (held & 0x40 ? 1 : 0) - (held & 0x10 ? 1 : 0);
    if (dx || dy) {
        GuiManager *manager = guiManager();
        i32 step = manager && manager->guiWidth > 799 ? 2 : 1;
        i32 px = 0, py = 0;
        guiGetPointer(&px, &py);
        guiSetPointer(px + dx * step, py + dy * step);
    }
    return 1;
}

int QuestionBox::onCommand(i32 code, i32 value) {
    switch (code) {
    case CMD_NAV_BACK:
    case CMD_MAIN_MENU: close(0); return 1;
    case CMD_NAV_OK:
    case CMD_NAV_RUN: {
        i32 px = 0, py = 0;
        guiGetPointer(&px, &py);
        postEvent(MSG_CLICK, px, py);
        return 1;
    }
    case CMD_CLICKED:
        if (value != 1 && value != 2) return 0;
        // The answer goes out before close(), which clears asker.
        if (asker) sendMessage(asker, MSG_ANSWER, value, 0);
        close(0);
        return 1;
    default: return 0;
    }
}
