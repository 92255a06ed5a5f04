// The few English texts the emulator view shows; the full tables in three
// languages replace this file.
#include "screens/ui_text.h"

#include "config/config_store.h"
#include "core/format.h"

namespace {

int gLanguage;
char gFormatted[256];

struct Row {
    int id;
    const char *text;
};

// not yet built: interface texts (the 394 texts in English, French and Japanese)
const Row kRows[] = {
    {157, "SCREENSHOT SAVED - \x22%s\x22"},
    {159, "COULD NOT LOAD STATE FILE #%i - ERROR!"},
    {160, "COULD NOT SAVE STATE FILE #%i - ERROR!"},
    {161, "GAME STATE #%i LOADED"},
    {162, "GAME STATE #%i SAVED"},
    {169, "FRAMESKIP %i"},
    {170, "FRAMESKIP OFF"},
};

void appendArg(const char *format, const UiArg &arg, char *out, u32 size) {
    if (arg.kind == UiArg::Text) coreFormat(out, size, format, arg.text);
    else coreFormat(out, size, format, arg.number);
}

}  // namespace

const char *uiText(int id) {
    if (id < 0 || id >= UI_TEXT_COUNT) return "";
    for (const Row &row : kRows)
        if (row.id == id) return row.text;
    return "";
}

const char *uiText(int id, UiArg a, UiArg b, UiArg c) {
    (void)b, (void)c;
    const char *format = uiText(id);
    if (a.kind == UiArg::None) return format;
    appendArg(format, a, gFormatted, sizeof gFormatted);
    return gFormatted;
}

void setUiLanguage(int language) { gLanguage = language; }

int uiLanguage() { return gLanguage; }

int setUiLanguageFromSetting() {
    int language = gConfigStore.live() ? gConfigStore->language.value : 0;
    setUiLanguage(language);
    return language;
}
