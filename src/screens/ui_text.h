// The interface texts: every visible word of the menus, by id 0 to 393, in
// English, French and Japanese (Shift-JIS).
//   the ids by name                              ui_text_ids.h
//   uiText, the formatter, the language choice   ui_text.cpp
//   the three tables                             ui_texts_en.cpp, ui_texts_fr.cpp, ui_texts_ja.cpp
//
// Conventions the screens rely on: "|" separates the lines of a question and
// the captions of an answer set; a text stored with a leading "@" is a
// template that its caller formats itself; TextCode control bytes (0x10,
// 0x12 with four colour bytes, 0x13, 0x1f) are part of the texts.
#pragma once
#include "screens/ui_text_ids.h"

enum : int { UI_TEXT_COUNT = 394 };
static_assert(TXT_POPUP_EMPTY_LAST + 1 == UI_TEXT_COUNT, "one id per text");

// One argument of a formatted text. Its kind must match the placeholder
// ("%i" and "%+i" an int, "%c" a char, "%s" a text); a placeholder whose
// argument is missing or of another kind prints nothing.
struct UiArg {
    enum Kind : unsigned char { None, Int, Char, Text };

    constexpr UiArg() {}
    constexpr UiArg(int value) : kind(Int), number(value) {}
    constexpr UiArg(char value) : kind(Char), number(static_cast<unsigned char>(value)) {}
    constexpr UiArg(const char *value) : kind(Text), text(value) {}

    Kind kind = None;
    int number = 0;
    const char *text = nullptr;
};

// The text of id in the current language, unformatted: a template without
// its "@", every other text as stored. Ids out of range give "".
const char *uiText(int id);

// The text of id formatted with a, b and c into one static buffer of 128
// bytes (cut at 127 characters, never inside a Shift-JIS character). The
// result is valid until the next call that formats; texts without "%" and
// templates come back unformatted, as from uiText (id).
const char *uiText(int id, UiArg a, UiArg b = {}, UiArg c = {});

// 2 selects Japanese, 1 French, any other value English; the value itself
// is kept as the language number.
void setUiLanguage(int language);
int uiLanguage();

// setUiLanguage with the current value of the language setting; returns 1.
int setUiLanguageFromSetting();
