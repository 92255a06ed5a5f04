/*
 * Draws one line of text, with an optional box behind it, and fades the text out after it has been
 * taken away. The fade has no timer: each draw call advances it by one step, so its speed follows
 * the rate of drawing.
 */
#include "render/font.h"
#include "gui/text_copy.h"
#include "gui/widgets/image_view.h"
#include "gui/widgets/paint.h"

Label::Label(Widget *ownerWidget) : Control(ownerWidget) {}

Label::~Label() = default;

Font *Label::labelFont() {
    if (font) return font;
    Font *f = nullptr;
    if (parent) parent->getFont(&f, FONT_TEXT, FONT_SIZE_DEFAULT);
    return f;
}

// Null reports the label empty at once but, with fadeOnClear set, keeps the characters so draw can
// fade them. New text cancels a running fade.
void Label::setText(const char *newText) {
    if (newText) {
        empty = 0;
        fading = 0;
        textOpacity = 256;
        copyTextCut(text, sizeof text, newText);
        return;
    }
    empty = 1;
    if (fadeOnClear) {
        // Repeated null calls do not restart the countdown.
        if (!fading) {
            fading = 1;
            fadeCounter = fadeDelay;
        }
    } else {
        text[0] = 0;
    }
}

void Label::clear() {
    empty = 1;
    text[0] = 0;
    fading = 0;
    textOpacity = 256;
}

i32 Label::textWidth() {
    Font *f = labelFont();
    return f ? f->measure(text) : 0;
}

int Label::draw(i32 px, i32 py, i32 alpha) {
    // With the default delay, 20 draws pass unchanged, 31 draws lower the opacity from 256 to 8,
    // and the next erases the text and restores full opacity for later use.
    if (fading) {
        if (fadeCounter) {
            --fadeCounter;
        } else if (textOpacity < 9) {
            fading = 0;
            textOpacity = 256;
            text[0] = 0;
        } else {
            textOpacity -= 8;
        }
    }
    i32 a = (alpha * opacity) >> 8;
    if (!a) return 1;
    const i32 W = width, H = height;
    if (boxColour) {
        themeHLine(px, py + H - 1, W, 7, a);
        themeVLine(px + W - 1, py, H, 7, a);
        themeHLine(px, py, W, 5, a);
        themeVLine(px, py, H, 5, a);
        themeFill(px + 1, py + 1, W - 2, H - 2, 12, a);
    }
    i32 a2 = (textOpacity * a) >> 8;
    if (!a2) return 1;
    Font *f = labelFont();
    if (!f) return 1;
    i32 tw = f->measure(text);
    i32 tx = px;
    // Text as wide as the label or wider stays at the left edge and is limited to the label's
    // width.
    if (tw && tw < W) {
        if (alignment == ALIGN_CENTRE) tx = px + (W - tw) / 2;
        else if (alignment == ALIGN_RIGHT) tx = px + W - tw;
    }
    i32 line = f->lineHeight();
    i32 ty = line < H ? py + ((H - line) >> 1) : py;
    // A text colour of zero stands for the theme's colour.
    u32 colour = textColour ? textColour : themeColour(0);
    f->setColour(&colour, a2);
    f->draw(tx, ty, tw < W ? tw : W, text);
    return 1;
}
