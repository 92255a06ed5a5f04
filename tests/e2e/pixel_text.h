// Reads a GUI text back from the presented screen's pixels: the expected
// text is drawn with the widget's own font through the real renderer into a
// scratch target, and its glyph pixels are looked for inside the widget's
// rectangle of the frame.
#pragma once
#include <gtest/gtest.h>

#include "core/types.h"
#include "headless/headless_machine.h"

class Font;
class Widget;
class MenuList;

struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Whether the frame shows text, drawn with font, somewhere inside area.
::testing::AssertionResult showsText(const HeadlessFrame &frame, Font *font, const char *text, ScreenRect area);

// The desktop rectangle of a widget, of a list's row, and the font each draws with.
ScreenRect widgetRect(Widget *widget);
ScreenRect itemRect(MenuList *list, int index);
Font *widgetFont(Widget *widget);
Font *listFont(MenuList *list);
