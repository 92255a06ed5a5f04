/*
 * Works on plain C strings in buffers the caller owns and allocates nothing. The functions share
 * no state. Bounded writers refuse text that does not fit instead of cutting it, and null pointers
 * are accepted throughout.
 */
#include "core/text_utils.h"

#include <cstring>

int wildcardMatch(const char *pattern, const char *text) {
    if (!pattern || !text) return 0;
    const char *p = pattern;
    const char *t = text;
    while (*t && *p != '*') {
        if (*p != *t && *p != '?') return 0;
        ++p;
        ++t;
    }
    const char *mark = nullptr;
    const char *retry = nullptr;
    while (*t) {
        if (*p == '*') {
            ++p;
            if (!*p) return 1;
            // Remembers the pattern after the latest star and the next text position to try. For
            // "*ab" on "aab", the b fails at index 1, so matching restarts there with "ab" and
            // succeeds. Earlier stars need no retry.
            mark = p;
            retry = t + 1;
        } else if (*p == *t || (*p == '?')) {
            ++p;
            ++t;
        } else if (mark) {
            p = mark;
            t = retry++;
        } else {
            return 0;
        }
    }
    while (*p == '*') ++p;
    return *p == 0;
}

char *trimLine(char *line) {
    if (!line) return nullptr;
    const char *from = line;
    while (*from == ' ' || *from == '\t') ++from;
    u32 n = 0;
    while (from[n] && from[n] != '\r' && from[n] != '\n') ++n;
    // The ranges overlap when blanks were skipped. Moving the text down keeps the returned pointer
    // equal to line.
    std::memmove(line, from, n);
    while (n && (line[n - 1] == ' ' || line[n - 1] == '\t')) --n;
    line[n] = 0;
    return line;
}

u32 hashString(const char *text) {
    if (!text) return 0;
    // Keep seed and step in line with String::hash, which gives equal values for equal text.
    u32 h = static_cast<u32>(std::strlen(text));
    for (const char *p = text; *p; ++p) h = h * 13 + static_cast<u32>(static_cast<i32>(static_cast<i8>(*p)));
    return h;
}

int copyText(char *out, u32 size, const char *text) {
    if (!out || !size) return 0;
    if (!text) {
        out[0] = 0;
        return 0;
    }
    std::size_t n = std::strlen(text);
    if (n >= size) {
        out[0] = 0;
        return 0;
    }
    std::memcpy(out, text, n + 1);
    return 1;
}

int appendText(char *out, u32 size, const char *text) {
    if (!out || !size) return 0;
    u32 have = 0;
    while (have < size && out[have]) ++have;
    // No NUL within size bytes means the end is unknown, so the buffer is refused untouched.
    if (have >= size) return 0;
    if (!text) return 1;
    std::size_t n = std::strlen(text);
    if (have + n >= size) return 0;
    std::memcpy(out + have, text, n + 1);
    return 1;
}

static int foldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

int compareNoCase(const char *a, const char *b) {
    if (!a) a = "";
    if (!b) b = "";
    for (;; ++a, ++b) {
        int ca = foldAscii(static_cast<unsigned char>(*a));
        int cb = foldAscii(static_cast<unsigned char>(*b));
        if (ca != cb || !ca) return ca - cb;
    }
}
