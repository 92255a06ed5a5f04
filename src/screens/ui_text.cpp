/*
 * Looks up interface texts by id in the current language and fills in their placeholders.
 * tableEntry picks the string, with English as the fallback, and the formatting uiText passes it
 * through a Writer into one static buffer. Each formatting call overwrites the result of the one
 * before, so callers copy what they want to keep. The language can be set at any point; a lookup
 * made before that selects English itself.
 */
#include "screens/ui_text.h"

#include "config/config_store.h"
#include "core/format.h"
#include "core/types.h"
#include "input/action_codes.h"
#include "screens/ui_text_internal.h"

// Ties the action codes to the text ids at the start of four runs. Moving one enum without the
// other stops the build instead of showing wrong names.
static_assert(static_cast<int>(ACTION_PAD_LONG_TEXT) == TXT_ACTION_EMPTY &&
                  static_cast<int>(ACTION_HOTKEY_LONG_TEXT) == TXT_ACTION_SLOW_MODE &&
                  static_cast<int>(ACTION_PAD_SHORT_TEXT) == TXT_LABEL_EMPTY &&
                  static_cast<int>(ACTION_HOTKEY_SHORT_TEXT) == TXT_LABEL_SLOW,
              "the action runs start where input looks for them");

namespace {

// The chosen table (none before the first call) and the language number.
const char *const *gTable;
// The number as given to setUiLanguage, even one that has no table of its own.
int gLanguage;

// The formatting buffer every caller shares.
constexpr u32 kBufferSize = 128;
// Holds 127 bytes of text and the terminator.
char gBuffer[kBufferSize];

// First bytes of double-byte Shift-JIS characters. The values between the two ranges are
// single-byte katakana and must not match.
bool isSjisLead(u8 c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Appends to gBuffer up to 127 bytes; a double-byte character whose second
// byte no longer fits is dropped whole.
struct Writer {
    // Bytes written so far; it never passes 127, which leaves room for the terminator.
    u32 length = 0;
    // Once set, all later bytes are refused, so nothing shorter can slip in after the cut.
    bool full = false;
    // True when the last byte opened a double-byte character. It carries over from one put to the
    // next, so characters are followed across the template and its arguments.
    bool afterLead = false;

    void put(u8 c) {
        if (full) return;
        bool trail = afterLead;
        // A second byte can itself have a value in the lead range, so it is never tested as a
        // lead.
        afterLead = !trail && isSjisLead(c);
        if (length == kBufferSize - 1) {
            full = true;
            // The lead byte already sits at index 126 and its second byte has no room, so the lead
            // is taken back and the text ends at 126 bytes.
            if (trail) --length;
            return;
        }
        gBuffer[length++] = static_cast<char>(c);
    }
    void put(const char *text) {
        while (*text) put(static_cast<u8>(*text++));
    }
};

// The cast turns negative ids into large ones, so one comparison sends them and every id from 393
// up to entry 0. The result is never null as long as the English table has no null entry.
const char *tableEntry(int id) {
    if (static_cast<unsigned>(id) >= UI_TEXT_COUNT - 1) id = 0;
    if (!gTable) setUiLanguage(0);
    const char *text = gTable[id];
    return text ? text : gUiTextsEn[id];
}

bool hasPercent(const char *text) {
    for (; *text; ++text)
        if (*text == '%') return true;
    return false;
}

// Writes nothing when the kind of arg does not fit the conversion. plus matters for numbers only:
// 3 gives "+3" with it and "3" without.
void putArgument(Writer &out, char conversion, bool plus, const UiArg &arg) {
    switch (conversion) {
    case 'i':
    case 'd':
        if (arg.kind == UiArg::Int) {
            char digits[16];
            coreFormat(digits, sizeof digits, plus ? "%+d" : "%d", arg.number);
            out.put(digits);
        }
        break;
    case 'c':
        // A zero char is skipped, since it would end the finished text early.
        if (arg.kind == UiArg::Char && arg.number) out.put(static_cast<u8>(arg.number));
        break;
    case 's':
        if (arg.kind == UiArg::Text && arg.text) out.put(arg.text);
        break;
    }
}

}  // namespace

const char *uiText(int id) {
    const char *text = tableEntry(id);
    return text[0] == '@' ? text + 1 : text;
}

// Returns either a pointer into a table or gBuffer, depending on the text. In English, id 163 with
// 3, "game" and 3 gives LOAD GAME STATE #3 - "game.bv3". A text argument must not be an earlier
// formatted result, because that lies in the buffer being written.
const char *uiText(int id, UiArg a, UiArg b, UiArg c) {
    const char *text = tableEntry(id);
    if (text[0] == '@') return text + 1;
    if (!hasPercent(text)) return text;

    // Placeholders take the arguments in order; past the third, none.
    const UiArg args[4] = {a, b, c, {}};
    // Index of the next argument. It stops at 3, the empty UiArg, so a fourth placeholder prints
    // nothing and the array is never overrun.
    int next = 0;
    Writer out;
    for (const char *p = text; *p; ++p) {
        if (*p != '%') {
            out.put(static_cast<u8>(*p));
            continue;
        }
        const char *start = p++;
        bool plus = *p == '+';
        if (plus) ++p;
        char conversion = *p;
        // "%%" gives one percent sign and uses up no argument. "%+%" does not count as this and is
        // copied as it stands.
        if (conversion == '%' && !plus) {
            out.put('%');
        } else if (conversion == 'i' || conversion == 'd' || conversion == 'c' || conversion == 's') {
            putArgument(out, conversion, plus, args[next]);
            // Moves on even if the argument had the wrong kind and printed nothing, so the later
            // placeholders keep their own arguments.
            if (next < 3) ++next;
        } else {
            // Not a placeholder: the text stands as written.
            for (; start < p; ++start) out.put(static_cast<u8>(*start));
            // A "%" or "%+" at the very end leaves p on the terminator. Leaving here keeps the
            // loop's ++p from stepping past it.
            if (!conversion) break;
            out.put(static_cast<u8>(conversion));
        }
    }
    gBuffer[out.length] = 0;
    return gBuffer;
}

// Affects later lookups only: pointers handed out before still show the old language, so screens
// must fetch their texts again. A value such as 7 selects the English table, yet uiLanguage
// returns 7.
void setUiLanguage(int language) {
    gTable = language == 2 ? gUiTextsJa : language == 1 ? gUiTextsFr : gUiTextsEn;
    gLanguage = language;
}

int uiLanguage() { return gLanguage; }

// Falls back to 0, English, while the configuration store is not live.
int setUiLanguageFromSetting() {
    setUiLanguage(gConfigStore.live() ? gConfigStore->language.value : 0);
    return 1;
}

// The next lookup finds no table and selects English again.
void uiTextReset() {
    gTable = nullptr;
    gLanguage = 0;
}
