// The interface texts: the three tables, the formatter and the language choice.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "config/config_store.h"
#include "render/bitmap_font.h"
#include "screens/ui_text.h"
#include "screens/ui_text_internal.h"
#include "support/test_host.h"

namespace {

const char *const *const kTables[3] = {gUiTextsEn, gUiTextsFr, gUiTextsJa};

const char *entry(int language, int id) {
    const char *text = kTables[language][id];
    return text ? text : gUiTextsEn[id];
}

bool isLead(u8 c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// What every language must carry as its English text does, in order:
// placeholders, "|", a leading "@" and the control bytes. Katakana groups
// (0x13 up to the 0x1f that closes it) are Japanese only and left out;
// trail bytes of double-byte characters are not marks.
std::string marks(const char *text, std::string *error) {
    std::string out;
    char groups[16];
    int open = 0;
    if (text[0] == '@') out += '@';
    for (const u8 *p = reinterpret_cast<const u8 *>(text); *p; ++p) {
        u8 c = *p;
        if (isLead(c) && p[1]) {
            ++p;
            continue;
        }
        if (c == '|') out += '|';
        if (c == '%') {
            out += '%';
            if (p[1] == '+') out += *++p;
            if (p[1]) out += static_cast<char>(*++p);
        }
        if (c == 0x10 || c == 0x12 || c == 0x13) {
            if (open == 16) *error = "too many groups";
            else groups[open++] = static_cast<char>(c);
            if (c != 0x13) out += "{" + std::to_string(c) + "}";
        }
        if (c == 0x1f) {
            if (open == 0) *error = "0x1f closes no group";
            else if (groups[--open] != 0x13) out += "{31}";
        }
    }
    for (int i = 0; i < open; ++i)
        if (groups[i] == 0x13) *error = "katakana group left open";
    return out;
}

class UiTextTest : public ::testing::Test {
protected:
    void SetUp() override { uiTextReset(); }
    void TearDown() override { uiTextReset(); }
};

TEST_F(UiTextTest, EveryIdHasATextInEveryLanguage) {
    for (int language = 0; language < 3; ++language) {
        // Both ends empty: a row lost or added in a table shows here.
        ASSERT_NE(kTables[language][0], nullptr);
        ASSERT_NE(kTables[language][UI_TEXT_COUNT - 1], nullptr);
        EXPECT_STREQ(kTables[language][0], "");
        EXPECT_STREQ(kTables[language][UI_TEXT_COUNT - 1], "");
        setUiLanguage(language);
        for (int id = 0; id < UI_TEXT_COUNT; ++id) {
            const char *text = uiText(id);
            ASSERT_NE(text, nullptr) << language << " " << id;
            bool empty = id == 0 || id == 184 || id == 195 || id == 285 || id == 375 || id == 393;
            EXPECT_EQ(*entry(language, id) == 0, empty) << language << " " << id;
        }
    }
    // English and French are plain 7-bit ASCII.
    for (int language = 0; language < 2; ++language)
        for (int id = 0; id < UI_TEXT_COUNT; ++id)
            for (const char *p = entry(language, id); *p; ++p)
                EXPECT_LT(static_cast<u8>(*p), 0x80) << language << " " << id;
}

TEST_F(UiTextTest, TranslationsKeepTheMarksOfTheEnglishText) {
    for (int id = 0; id < UI_TEXT_COUNT; ++id) {
        std::string error;
        std::string english = marks(gUiTextsEn[id], &error);
        EXPECT_EQ(error, "") << "en " << id;
        for (int language = 1; language < 3; ++language) {
            error.clear();
            EXPECT_EQ(marks(entry(language, id), &error), english) << language << " " << id;
            EXPECT_EQ(error, "") << language << " " << id;
        }
    }
    // The marks are real: a lost placeholder or a group left open shows.
    std::string error;
    EXPECT_NE(marks("VOLUME", &error), marks(gUiTextsEn[147], &error));
    marks("\x13\x83\x41", &error);
    EXPECT_NE(error, "");
}

bool blank(const u8 *glyph) {
    for (int i = 0; i < 32; ++i)
        if (glyph[i]) return false;
    return true;
}

// Why a Japanese text cannot be drawn by the embedded fonts, or "".
std::string undrawable(const char *text) {
    int kana = 0;
    for (const u8 *p = reinterpret_cast<const u8 *>(text); *p; ++p) {
        u8 c = *p;
        char where[32];
        int offset = static_cast<int>(p - reinterpret_cast<const u8 *>(text));
        std::snprintf(where, sizeof where, "byte %d (0x%02x)", offset, c);
        if (c == 0x13) ++kana;
        if (c == 0x1f && kana) --kana;
        if (c < 0x20) {
            if (c != 0x10 && c != 0x12 && c != 0x13 && c != 0x1f) return std::string("control ") + where;
            continue;
        }
        if (isLead(c)) {
            u8 trail = p[1];
            u32 code = static_cast<u32>(c) << 8 | trail;
            ++p;
            if (code == 0x8140) continue;  // the full-width blank
            u32 half = kana ? kanaHalfWidth(code) : 0;
            if (half) {
                for (; half; half >>= 8) {
                    const u8 *glyph = fontGlyph(half & 0xFF, 0, FONT_ANK12B);
                    if (!glyph || blank(glyph)) return std::string("half-width kana of ") + where;
                }
                continue;
            }
            if (sjisGlyphIndex(c, trail) < 0) return std::string("no kanji at ") + where;
            const u8 *glyph = fontGlyph(c, trail, FONT_KANJI12);
            if (!glyph || blank(glyph)) return std::string("blank kanji at ") + where;
            continue;
        }
        if (c >= 0x80 && (c < 0xA1 || c > 0xDF)) return std::string("stray byte ") + where;
        const u8 *glyph = fontGlyph(c, 0, c >= 0x80 ? FONT_ANK12B : FONT_ANK12);
        if (c != ' ' && (!glyph || blank(glyph))) return std::string("no glyph at ") + where;
    }
    return "";
}

TEST_F(UiTextTest, JapaneseTextsAreDrawableByTheEmbeddedFonts) {
    for (int id = 0; id < UI_TEXT_COUNT; ++id) EXPECT_EQ(undrawable(entry(2, id)), "") << id;
    // The check itself: the blank custom codes and a lone lead byte fail.
    EXPECT_NE(undrawable("\xEB\x9F"), "");
    EXPECT_NE(undrawable("\x82"), "");
    EXPECT_NE(undrawable("\x80"), "");
}

TEST_F(UiTextTest, OutOfRangeIdsGiveTheEmptyText) {
    for (int language : {0, 1, 2}) {
        setUiLanguage(language);
        for (int id : {393, 394, 1000, -1, INT_MIN, INT_MAX}) {
            EXPECT_STREQ(uiText(id), "") << id;
            EXPECT_STREQ(uiText(id, 1, 2, 3), "") << id;
        }
    }
}

TEST_F(UiTextTest, FormatsPlaceholdersOfTheRightKind) {
    setUiLanguage(0);
    const std::string name(3, 'X');
    struct Case {
        int id;
        UiArg a, b, c;
        const char *expected;
    } cases[] = {
        {147, 31, {}, {}, "SOUND VOLUME 31"},
        {152, -3, {}, {}, "GAMMA -3"},
        {152, 4, {}, {}, "GAMMA +4"},
        {152, 0, {}, {}, "GAMMA +0"},
        {163, 2, "GAME", 1, "LOAD GAME STATE #2 - \"GAME.bv1\""},
        {157, "shot-001.png", {}, {}, "SCREENSHOT SAVED - \"shot-001.png\""},
        // Wrong kinds and missing arguments print nothing, in their own place.
        {147, "31", {}, {}, "SOUND VOLUME "},
        {147, 'A', {}, {}, "SOUND VOLUME "},
        {147, {}, {}, {}, "SOUND VOLUME "},
        {163, "GAME", 2, 3, "LOAD GAME STATE # - \".bv3\""},
        {163, 2, {}, {}, "LOAD GAME STATE #2 - \".bv\""},
        {157, static_cast<const char *>(nullptr), {}, {}, "SCREENSHOT SAVED - \"\""},
    };
    for (const Case &c : cases) EXPECT_STREQ(uiText(c.id, c.a, c.b, c.c), c.expected) << c.id;

    // Unformatted: the text as stored.
    EXPECT_STREQ(uiText(147), "SOUND VOLUME %i");
    // A text without placeholders is the constant itself, arguments or not.
    EXPECT_EQ(uiText(1, 5), gUiTextsEn[1]);

    // The same placeholders in the other languages.
    setUiLanguage(1);
    EXPECT_STREQ(uiText(163, 3, "JEU", 2), "CHARGER PARTIE #3 - \"JEU.bv2\"");
    setUiLanguage(2);
    std::string japanese = uiText(134, 2);
    std::string stored = gUiTextsJa[134];
    EXPECT_EQ(japanese, stored.substr(0, stored.size() - 2) + "2");
}

TEST_F(UiTextTest, TemplatesComeBackWithoutTheirMarkAndUnformatted) {
    for (int language : {0, 1, 2}) {
        setUiLanguage(language);
        for (int id = 42; id <= 47; ++id) {
            const char *stored = entry(language, id);
            ASSERT_EQ(stored[0], '@');
            EXPECT_EQ(uiText(id), stored + 1);
            EXPECT_EQ(uiText(id, 1, 'x', "y"), stored + 1);
        }
    }
    setUiLanguage(0);
    EXPECT_STREQ(uiText(42), "  (\x12%c%c%c%cPlayer 1\x1f) %s");
}

// The ASCII digits of a text, the bytes of double-byte characters left out.
std::string digits(const char *text) {
    std::string out;
    for (const u8 *p = reinterpret_cast<const u8 *>(text); *p; ++p) {
        if (isLead(*p) && p[1]) ++p;
        else if (*p >= '0' && *p <= '9') out += static_cast<char>(*p);
    }
    return out;
}

// Each player's lines carry that player's number, in every language: the
// binding lines as the pad pages format them, the PLAYER and joypad texts.
TEST_F(UiTextTest, PlayerLinesNameTheirOwnNumberInEveryLanguage) {
    for (int language : {0, 1, 2}) {
        setUiLanguage(language);
        for (int n = 1; n <= 5; ++n) {
            SCOPED_TRACE(language * 10 + n);
            const std::string number = std::to_string(n);
            char line[160];
            std::snprintf(line, sizeof line, uiText(41 + n), 'a', 'b', 'c', 'd', "RUN");
            EXPECT_EQ(digits(line), number) << line;
            EXPECT_EQ(digits(uiText(27, n)), number);
            EXPECT_EQ(digits(uiText(134, n)), number);
        }
    }
}

TEST_F(UiTextTest, TheFirstCallSelectsEnglish) {
    EXPECT_STREQ(uiText(1), "BOOT CD");
    EXPECT_EQ(uiLanguage(), 0);
    EXPECT_STREQ(uiText(3), "PLAY");
    uiTextReset();
    EXPECT_STREQ(uiText(147, 9), "SOUND VOLUME 9");
}

TEST_F(UiTextTest, TheLanguageNumberChoosesATableAndIsKeptAsGiven) {
    struct Case {
        int language;
        const char *play;
    } cases[] = {{0, "PLAY"}, {1, "JOUER"}, {2, gUiTextsJa[3]}, {7, "PLAY"}, {-1, "PLAY"}, {3, "PLAY"}};
    for (const Case &c : cases) {
        setUiLanguage(c.language);
        EXPECT_EQ(uiLanguage(), c.language);
        EXPECT_STREQ(uiText(3), c.play) << c.language;
    }
    // A shared entry is the English string itself.
    setUiLanguage(1);
    EXPECT_EQ(uiText(1), gUiTextsEn[1]);
    setUiLanguage(2);
    EXPECT_EQ(uiText(124), gUiTextsEn[124]);
}

TEST_F(UiTextTest, TheLanguageSettingChoosesTheTable) {
    TestHost host;
    gConfigStore.construct();
    gConfigStore->language.value = 2;
    EXPECT_EQ(setUiLanguageFromSetting(), 1);
    EXPECT_EQ(uiLanguage(), 2);
    EXPECT_STREQ(uiText(40), "\x93\xfa\x96\x7b\x8c\xea");  // 日本語
    gConfigStore->language.value = 1;
    setUiLanguageFromSetting();
    EXPECT_STREQ(uiText(3), "JOUER");
    gConfigStore.destroy();
}

TEST_F(UiTextTest, FormattedTextsShareOneBuffer) {
    setUiLanguage(0);
    const char *first = uiText(147, 5);
    const char *second = uiText(152, 1);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "GAMMA +1");
}

TEST_F(UiTextTest, LongResultsAreCutAtWholeCharacters) {
    setUiLanguage(0);
    const std::string prefix = "SCREENSHOT SAVED - \"";  // 20 bytes before the argument
    struct Case {
        std::string argument;
        size_t length;  // of the result
    } cases[] = {
        {std::string(200, 'A'), 127},
        // A double-byte character on bytes 126 and 127: its second byte does not fit.
        {std::string(106, 'A') + "\x82\xa0", 126},
        // On bytes 125 and 126 it fits; the closing quote is cut.
        {std::string(105, 'A') + "\x82\xa0", 127},
        // Second bytes that look like first bytes: the pairs stay pairs.
        {std::string(103, 'A') + "\x81\x81\x81\x81\x81\x81", 127},
        {std::string(104, 'A') + "\x81\x81\x81\x81", 126},
    };
    for (const Case &c : cases) {
        std::string result = uiText(157, c.argument.c_str());
        EXPECT_EQ(result.size(), c.length) << c.argument.size();
        EXPECT_EQ(result, (prefix + c.argument).substr(0, c.length));
    }
}

}  // namespace
