// Formatter, String, CRC-32 and text helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/crc32.h"
#include "core/text_string.h"
#include "core/text_utils.h"
#include "support/fake_host.h"

namespace {

// Runs the formatter, the String class, the CRC and the text helpers on fixed inputs and compares
// return codes as well as resulting text. SetUp installs a fake host before any string exists, so
// tests can count allocations through it or make them all fail. Strings local to a test body are
// destroyed before TearDown runs, which is why it can demand that no block is still live.
class TextTest : public ::testing::Test {
protected:
    FakeHost host;
    void SetUp() override { host.install(); }
    void TearDown() override { EXPECT_EQ(host.liveBlocks, 0) << "blocks leaked"; }
};

// Goes through the va_list entry point and checks that the reported length is the length written.
// The formatter reports the full length even when it cuts, so output of 128 characters or more
// would fail here instead of passing shortened.
std::string formatted(const char *format, ...) {
    char out[128];
    va_list args;
    va_start(args, format);
    u32 n = coreVformat(out, sizeof out, format, args);
    va_end(args);
    EXPECT_EQ(n, std::strlen(out));
    return out;
}

TEST_F(TextTest, FormatterMatchesPrintfOnTheCoreFormats) {
    char reference[128];
    struct Case {
        const char *format;
        int value;
    } cases[] = {
        {"%i", -42}, {"%5i|", 42}, {"%-5i|", 42}, {"%05i", -42}, {"%3i.%03i", 7}, {"%08X", 0xBEEF},
        {"%x", 255}, {"%u", -5},   {"%.3i", 5},   {"%c", 'Q'},   {"%+d", 3},      {"%%%i%%", 9},
    };
    for (const Case &c : cases) {
        // The value is passed twice because "%3i.%03i" consumes two arguments: 7 gives "  7.007".
        // Formats with fewer conversions ignore the surplus, as C allows.
        std::snprintf(reference, sizeof reference, c.format, c.value, c.value);
        EXPECT_EQ(formatted(c.format, c.value, c.value), reference) << c.format;
    }
    std::snprintf(reference, sizeof reference, "[%8s|%-6s|%.2s]", "ab", "cd", "efgh");
    EXPECT_EQ(formatted("[%8s|%-6s|%.2s]", "ab", "cd", "efgh"), reference);
    // 18446744073709551615 is 2^64 - 1, so an argument read as 32 bits would show. The star takes
    // 6 as the width and then prints 12 padded to six characters.
    std::snprintf(reference, sizeof reference, "%lld %llu %*i", -1234567890123ll, 18446744073709551615ull, 6, 12);
    EXPECT_EQ(formatted("%lld %llu %*i", -1234567890123ll, 18446744073709551615ull, 6, 12), reference);
    // Compared with fixed text, not with snprintf, because a null %s argument is undefined in
    // standard printf.
    EXPECT_EQ(formatted("%s and %s", static_cast<const char *>(nullptr), "x"), "<NULL> and x");
}

TEST_F(TextTest, FormatterNeverWritesPastItsBound) {
    char out[8];
    // The filler makes a stray write visible: with a bound of 5, out[5] is the first byte the
    // formatter must not touch.
    std::memset(out, 'Z', sizeof out);
    u32 n = coreFormat(out, 5, "%s-%i", "abcdef", 12345);
    EXPECT_EQ(n, 12u);          // the full length is still reported
    EXPECT_STREQ(out, "abcd");  // four characters and the NUL
    EXPECT_EQ(out[5], 'Z');
    // A null buffer with bound 0 only measures: "100" is three characters.
    EXPECT_EQ(coreFormat(nullptr, 0, "%i", 100), 3u);
}

// The capacity must also hold the NUL and is then rounded up: size 7 needs 8 bytes and gets 8,
// size 8 needs 9 and gets 16. 32767 is the longest text, filling 32768 bytes; one more is refused
// and leaves no buffer.
TEST_F(TextTest, ReserveRoundsCapacityAndRefusesTooLarge) {
    struct Case {
        u32 size;
        int ok;
        u32 capacity;
    } cases[] = {{248, 1, 256}, {0, 1, 8}, {7, 1, 8}, {8, 1, 16}, {32767, 1, 32768}, {32768, 0, 0}};
    for (const Case &c : cases) {
        String s;
        EXPECT_EQ(s.reserve(c.size, 0), c.ok) << c.size;
        EXPECT_EQ(s.capacity(), c.capacity) << c.size;
        EXPECT_EQ(s.capacity() == 0, s.buffer() == nullptr);
    }
}

TEST_F(TextTest, ReserveWithKeepPreservesTextAndFailureKeepsOld) {
    String s("hello");
    ASSERT_EQ(s.reserve(100, 1), 1);
    EXPECT_STREQ(s.text(), "hello");
    // Set only after the first reserve succeeded, so there is an old block whose fate the two
    // failing calls can show.
    host.failAllAllocs = true;
    EXPECT_EQ(s.reserve(500, 1), 0);
    EXPECT_STREQ(s.text(), "hello");  // keep: old text untouched
    EXPECT_EQ(s.reserve(500, 0), 0);
    EXPECT_EQ(s.buffer(), nullptr);  // no keep: emptied
    EXPECT_STREQ(s.text(), "");
}

TEST_F(TextTest, AssignAppendAndFormatGrowOnlyWhenNeeded) {
    String s;
    EXPECT_EQ(s.append("abc"), 1);  // appending to no buffer works like assign
    EXPECT_STREQ(s.text(), "abc");
    EXPECT_EQ(s.capacity(), 8u);
    EXPECT_EQ(s.append("defgh"), 1);
    EXPECT_STREQ(s.text(), "abcdefgh");
    EXPECT_EQ(s.capacity(), 16u);
    // "short" and "k=1" both fit the 16 bytes already held, so the allocation count must not move.
    long before = host.allocCount;
    EXPECT_EQ(s.assign("short"), 1);
    EXPECT_EQ(s.format("%s=%i", "k", 1), 1);
    EXPECT_EQ(host.allocCount, before);  // capacity only grows
    EXPECT_STREQ(s.text(), "k=1");
    EXPECT_EQ(s.appendChar('x'), 1);
    // Appending a zero character succeeds but adds nothing.
    EXPECT_EQ(s.appendChar(0), 1);
    EXPECT_STREQ(s.text(), "k=1x");
    // Source and destination are the same buffer, and eight characters plus the NUL still fit in
    // 16 bytes. The first copied character overwrites the NUL that ended the source, so a copy
    // that looked for that NUL as it went would run on.
    EXPECT_EQ(s.append(s), 1);  // appending itself
    EXPECT_STREQ(s.text(), "k=1xk=1x");
    EXPECT_EQ(s.format(nullptr), 1);
    EXPECT_STREQ(s.text(), "");
}

TEST_F(TextTest, OverLongTextsFailClearly) {
    std::string big(40000, 'a');
    String s("keep");
    EXPECT_EQ(s.append(big.c_str()), 0);
    EXPECT_STREQ(s.text(), "keep");  // append leaves the old text
    EXPECT_EQ(s.assign(big.c_str()), 0);
    EXPECT_STREQ(s.text(), "");  // assign empties
    EXPECT_EQ(s.format("%s", big.c_str()), 0);
    EXPECT_EQ(s.buffer(), nullptr);
    // 32767 characters are the limit, so the one-character append after it must fail and leave the
    // length alone.
    std::string most(32767, 'b');
    EXPECT_EQ(s.assign(most.c_str()), 1);
    EXPECT_EQ(s.length(), 32767u);
    EXPECT_EQ(s.appendChar('c'), 0);
    EXPECT_EQ(s.length(), 32767u);
}

TEST_F(TextTest, FailingAllocatorLeavesStringsEmptyOrUnchanged) {
    host.failAllAllocs = true;
    // A constructor has no result to report the failure with; the string is just empty, and text()
    // still gives "" and not null.
    String fromText("abc");
    EXPECT_STREQ(fromText.text(), "");
    String s;
    EXPECT_EQ(s.assign("x"), 0);
    EXPECT_EQ(s.format("%i", 5), 0);
    EXPECT_EQ(s.append("y"), 0);
    EXPECT_EQ(s.length(), 0u);
}

TEST_F(TextTest, ComparisonsAndQueries) {
    String none, a("A"), ab("AB");
    EXPECT_EQ(none.compare(""), 0);
    EXPECT_LT(none.compare("a"), 0);
    // A null argument counts as empty text, so it equals a string that has no buffer.
    EXPECT_EQ(none.compare(nullptr), 0);
    // 0xE0 is 224 as an unsigned byte and sorts after 'a' (97); as a signed one it would be -32
    // and sort before.
    EXPECT_GT(String("\xE0").compare("a"), 0);  // unsigned bytes
    EXPECT_EQ(String("HeLLo").compareNoCase("hello"), 0);
    EXPECT_LT(String("abc").compareNoCase(String("ABD")), 0);
    EXPECT_EQ(none.hash(), 0u);
    EXPECT_EQ(a.hash(), 78u);
    EXPECT_EQ(ab.hash(), 1249u);
    EXPECT_EQ(hashString("A"), 78u);
    EXPECT_EQ(hashString(nullptr), 0u);
    // The free function and the method must widen bytes from 0x80 up alike, or one text would have
    // two hashes.
    EXPECT_EQ(hashString("\xFF"), String("\xFF").hash());  // signed bytes in both
    EXPECT_EQ(String("a.b.c").count('.'), 2u);
    EXPECT_EQ(String("a.b.c").lastIndexOf('.'), 3);
    EXPECT_EQ(none.lastIndexOf('.'), -1);
    EXPECT_EQ(none.firstChar(), 0);
    // firstChar returns a signed character: 0x90 is 144, and 144 - 256 = -112, which is -0x70.
    EXPECT_EQ(String("\x90x").firstChar(), -0x70);
    String mixed("MiXed 9");
    mixed.toUpper();
    EXPECT_STREQ(mixed.text(), "MIXED 9");
    mixed.toLower();
    EXPECT_STREQ(mixed.text(), "mixed 9");
}

TEST_F(TextTest, StripExtension) {
    struct Case {
        const char *in;
        int result;
        const char *out;
    } cases[] = {
        {"C:\\games\\disc.cue", 1, "C:\\games\\disc"},
        {"C:\\dir.v2\\disc", 0, "C:\\dir.v2\\disc"},
        {"a.tar.gz", 1, "a.tar"},
        {"noext", 0, "noext"},
        {"D:x.y", 1, "D:x"},
        {"D:.\\x", 0, "D:.\\x"},
    };
    // Only the last dot counts, and only if no backslash follows it. In "C:\\dir.v2\\disc" it
    // belongs to the directory, so the result is 0 and the text stays.
    for (const Case &c : cases) {
        String s(c.in);
        EXPECT_EQ(s.stripExtension(), c.result) << c.in;
        EXPECT_STREQ(s.text(), c.out);
    }
}

TEST_F(TextTest, CompareShiftJis) {
    const u8 a[] = {0x82, 0xA0, 'A'};
    const u8 b[] = {0x82, 0xA0, 'a'};
    const u8 c[] = {0x82, 0xA2};
    // The arguments are both texts, then both lengths. 'A' and 'a' compare equal here, so
    // single-byte letters ignore case, while 0x82A0 sorts before 0x82A2 by its second byte.
    EXPECT_EQ(String::compareSjis(a, b, 3, 3), 0);
    EXPECT_LT(String::compareSjis(a, c, 3, 2), 0);
    EXPECT_EQ(String::compareSjis(a, a, 3, 2), 1);  // same codes, more left on a
    const u8 lone[] = {0x82};                       // a lead byte cut by the length
    // The array holds a single byte, so fetching the second half of the character would read past
    // its end.
    EXPECT_EQ(String::compareSjis(lone, lone, 1, 1), 0);
}

TEST_F(TextTest, Crc32KnownValuesAndChaining) {
    u32 table[256];
    ASSERT_EQ(crc32Table(table), 1);
    EXPECT_EQ(table[1], 0x77073096u);
    const u8 *digits = reinterpret_cast<const u8 *>("123456789");
    EXPECT_EQ(crc32(table, digits, 0, 9, 0), 0xCBF43926u);
    // The third argument is the CRC so far and the last one says whether to continue from it. Four
    // digits and then five must give the value of all nine at once.
    u32 first = crc32(table, digits, 0, 4, 0);
    EXPECT_EQ(crc32(table, digits + 4, first, 5, 1), 0xCBF43926u);
    EXPECT_EQ(crc32(table, digits, 0, 0, 0), 0u);
    // Continuing over no bytes returns the earlier CRC unchanged, whereas a fresh run over none
    // gives 0.
    EXPECT_EQ(crc32(table, digits, 0x12345678u, 0, 1), 0x12345678u);
    const u8 *fox = reinterpret_cast<const u8 *>("The quick brown fox jumps over the lazy dog");
    EXPECT_EQ(crc32(coreCrcTable(), fox, 0, 43, 0), 0x414FA339u);
}

TEST_F(TextTest, WildcardMatch) {
    struct Case {
        const char *pattern, *text;
        int match;
    } cases[] = {
        {"*", "", 1},        {"", "", 1},          {"?", "", 0},
        {"a*b", "axxb", 1},  {"a*b", "axxbc", 0},  {"*.bin", "Track.bin", 1},
        {"A", "a", 0},       {"*b*c", "abxbc", 1}, {"a?c", "abc", 1},
        {"a?c", "ac", 0},    {"**x", "yx", 1},     {"*a*a*", "banana", 1},
        {"*ab", "aab", 1},   {"abc", "abcd", 0},   {"", "a", 0},
        {"*.*", "noext", 0},
    };
    // The whole text must match, with case. "*ab" on "aab" needs backtracking: the star first
    // takes nothing, 'b' fails against the second 'a', and the star then takes one character.
    // "*.*" wants a real dot, so "noext" fails.
    for (const Case &c : cases)
        EXPECT_EQ(wildcardMatch(c.pattern, c.text) != 0, c.match != 0) << c.pattern << " " << c.text;
}

TEST_F(TextTest, TrimLine) {
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"  key = 1 \t\r\n", "key = 1"}, {" \t \r\n", ""}, {"\tvalue  ", "value"}, {"a\rb", "a"}, {"", ""},
    };
    for (const Case &c : cases) {
        char line[64];
        // Trimming edits in place, so the literal is copied to a writable array first.
        std::strcpy(line, c.in);
        // The returned pointer is the one passed in, so leading blanks go by moving the text
        // forward. The line ends at the first CR or LF: "a\rb" becomes "a".
        EXPECT_EQ(trimLine(line), line);
        EXPECT_STREQ(line, c.out) << c.in;
    }
    EXPECT_EQ(trimLine(nullptr), nullptr);
}

TEST_F(TextTest, BoundedCopiesFailInsteadOfCutting) {
    char out[8];
    std::memset(out, 'Z', sizeof out);
    EXPECT_EQ(copyText(out, 8, "1234567"), 1);
    EXPECT_STREQ(out, "1234567");
    // The bound includes the NUL, so eight characters do not fit in 8. A failed copy empties the
    // target, while a failed append below keeps what was there.
    EXPECT_EQ(copyText(out, 8, "12345678"), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(copyText(out, 4, "abc"), 1);
    EXPECT_EQ(appendText(out, 8, "defg"), 1);
    EXPECT_STREQ(out, "abcdefg");
    EXPECT_EQ(appendText(out, 8, "h"), 0);
    EXPECT_STREQ(out, "abcdefg");
    EXPECT_EQ(compareNoCase("ABC", "abc"), 0);
    // Null sorts before any letter.
    EXPECT_LT(compareNoCase(nullptr, "a"), 0);
}

}  // namespace
