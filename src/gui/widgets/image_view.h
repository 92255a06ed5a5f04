// The passive leaf controls: ImageView (a surface rectangle stretched or
// fitted with its aspect, optionally framed) and Label (one line of text,
// aligned, optionally boxed, fading out after a delay when cleared).
//   ImageView    image_view.cpp
//   Label        label.cpp
#pragma once
#include "gui/widgets/control.h"

class Font;
class Surface;

enum ImageViewStyle : u32 { IMAGE_FIT = 0x1, IMAGE_FRAMED = 0x2 };

class ImageView : public Control {
public:
    explicit ImageView(Widget *owner);
    ~ImageView() override;

    void setSize(i32 w, i32 h) override;
    int draw(i32 px, i32 py, i32 alpha) override;

    void setImage(Surface *image, i32 sx, i32 sy, i32 w, i32 h);
    void setStyle(u32 bits);
    void setFrameWidth(i32 pixels);
    void setColour(u32 argb) { colour = argb; }
    void setColourFrom(const u32 *argb) {
        if (argb) colour = *argb;
    }
    void getImageRect(i32 **out) {
        if (out) *out = fitted;
    }

    // The fitted rectangle for the present size, relative to the view.
    void fit(i32 *rect) const;

    u32 style = 0;
    i32 frameWidth = 0;
    Surface *picture = nullptr;
    i32 sourceLeft = 0, sourceTop = 0, sourceRight = 0, sourceBottom = 0;
    u32 colour = 0xffffffff;
    i32 sourceWidth = 0, sourceHeight = 0;
    i32 fitted[4] = {};
};

enum LabelAlignment : i32 { ALIGN_LEFT = 1, ALIGN_CENTRE = 2, ALIGN_RIGHT = 3 };

constexpr int kLabelText = 64;

class Label : public Control {
public:
    explicit Label(Widget *owner);
    ~Label() override;

    int draw(i32 px, i32 py, i32 alpha) override;

    void setText(const char *newText);
    void clear();
    i32 isEmpty() const { return empty; }
    i32 textWidth();
    void setAlignment(i32 mode) { alignment = mode; }
    void setFont(Font *own) { font = own; }
    void setTextColour(u32 argb) { textColour = argb; }
    void setBoxColour(u32 argb) { boxColour = argb; }

    Font *labelFont();

    i32 fadeOnClear = 1;
    i32 fading = 0;
    i32 fadeDelay = 20;
    i32 fadeCounter = 0;
    u32 textColour = 0;
    Font *font = nullptr;
    u32 boxColour = 0;
    i32 textOpacity = 256;
    i32 alignment = 0;
    char text[kLabelText] = {};
    i32 empty = 1;
};
