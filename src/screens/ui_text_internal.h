// The text tables behind uiText: one array of UI_TEXT_COUNT pointers per
// language. A French or Japanese entry of kSameAsEnglish shares the
// English string of its id.
#pragma once
#include "screens/ui_text.h"

inline constexpr const char *kSameAsEnglish = nullptr;

extern const char *const gUiTextsEn[UI_TEXT_COUNT];
extern const char *const gUiTextsFr[UI_TEXT_COUNT];
extern const char *const gUiTextsJa[UI_TEXT_COUNT];

// Back to the state before the first call: no table chosen, language 0.
void uiTextReset();
