// The interface texts: every text the menus show, by id, in English, French
// and Japanese (Shift-JIS).
#pragma once

enum : int { UI_TEXT_COUNT = 394 };

// One argument of a formatted text: an integer, a character or a text.
struct UiArg {
    enum Kind { None, Int, Char, Text } kind = None;
    int number = 0;
    const char *text = nullptr;
    UiArg() = default;
    UiArg(int value) : kind(Int), number(value) {}
    UiArg(char value) : kind(Char), number(static_cast<unsigned char>(value)) {}
    UiArg(const char *value) : kind(Text), text(value) {}
};

// The text of an id in the current language; "" for an id out of range.
const char *uiText(int id);
// The text formatted with its arguments into a shared buffer.
const char *uiText(int id, UiArg a, UiArg b = {}, UiArg c = {});

// 2 Japanese, 1 French, anything else English.
void setUiLanguage(int language);
int uiLanguage();
// The language from the `language` setting; its value.
int setUiLanguageFromSetting();
