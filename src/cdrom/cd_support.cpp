/*
 * Provides a small printf-style formatter, a log call built on it, and a CRC-32. cdFormat and
 * cdLog collect their arguments and pass them to formatList, which writes each character through
 * Out. Out counts characters that do not fit as well, so long text is cut while the returned
 * length is that of the full text. The CRC table is a compile-time constant, so it needs no setup
 * call.
 */
#include "cdrom/cd_support.h"

#include <cstdarg>
#include <cstring>

#include "core/host.h"

namespace {

struct Out {
    char *buffer;
    i32 size;
    i32 length;
    void put(char c) {
        // Leaves one byte for the terminator. With size 4, "12345" stores "123" but length reaches
        // 5.
        if (length + 1 < size) buffer[length] = c;
        ++length;
    }
};

// Digits come out lowest first and are emitted backwards. The sign follows padding spaces but
// precedes padding zeros: -5 in width 4 gives "  -5", "-005" with the 0 flag, and "-5  " with the
// - flag, which wins over 0.
void putNumber(Out &out, u64 value, bool negative, u32 base, bool upper, i32 width, bool zero, bool left) {
    char digits[24];
    i32 n = 0;
    const char *set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    do {
        digits[n++] = set[value % base];
        value /= base;
    } while (value);
    i32 length = n + (negative ? 1 : 0);
    if (!left && !zero)
        for (i32 i = length; i < width; ++i) out.put(' ');
    if (negative) out.put('-');
    if (!left && zero)
        for (i32 i = length; i < width; ++i) out.put('0');
    while (n) out.put(digits[--n]);
    if (left)
        for (i32 i = length; i < width; ++i) out.put(' ');
}

i32 formatList(char *buffer, i32 size, const char *format, va_list args) {
    Out out{buffer, size, 0};
    for (const char *p = format; *p; ++p) {
        if (*p != '%') {
            out.put(*p);
            continue;
        }
        ++p;
        bool zero = false, left = false;
        for (;; ++p) {
            if (*p == '0') zero = true;
            else if (*p == '-') left = true;
            else break;
        }
        i32 width = 0;
        while (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0');
        switch (*p) {
        case 'i':
        case 'd': {
            // Widened to 64 bits before the negation, so the smallest int has a positive
            // counterpart.
            i64 v = va_arg(args, int);
            putNumber(out, static_cast<u64>(v < 0 ? -v : v), v < 0, 10, false, width, zero, left);
            break;
        }
        case 'u': putNumber(out, va_arg(args, unsigned), false, 10, false, width, zero, left); break;
        case 'x': putNumber(out, va_arg(args, unsigned), false, 16, false, width, zero, left); break;
        case 'X': putNumber(out, va_arg(args, unsigned), false, 16, true, width, zero, left); break;
        case 'c': out.put(static_cast<char>(va_arg(args, int))); break;
        case 's': {
            const char *s = va_arg(args, const char *);
            if (!s) s = "(null)";
            i32 n = static_cast<i32>(std::strlen(s));
            if (!left)
                for (i32 i = n; i < width; ++i) out.put(' ');
            for (i32 i = 0; i < n; ++i) out.put(s[i]);
            if (left)
                for (i32 i = n; i < width; ++i) out.put(' ');
            break;
        }
        case '%': out.put('%'); break;
        // The format ended right after '%'. Stepping back lets the loop's ++p land on the
        // terminator instead of passing it.
        case 0: --p; break;
        default: out.put('%'); out.put(*p); break;
        }
    }
    if (size > 0) buffer[out.length < size ? out.length : size - 1] = 0;
    return out.length;
}

struct CrcTable {
    u32 entry[256];
    constexpr CrcTable() : entry{} {
        for (u32 i = 0; i < 256; ++i) {
            u32 c = i;
            // Bitwise CRC step with the reflected CRC-32 polynomial, low bit first, which is why
            // cdCrc32 shifts right.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entry[i] = c;
        }
    }
};
constexpr CrcTable kCrc;

}  // namespace

i32 cdFormat(char *buffer, i32 size, const char *format, ...) {
    va_list args;
    va_start(args, format);
    i32 n = formatList(buffer, size, format, args);
    va_end(args);
    return n;
}

void cdLog(const char *format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    formatList(line, sizeof line, format, args);
    va_end(args);
    hostLog(line);
}

// The complement on entry undoes the one on exit, so passing the last result as crc continues the
// sum over the next block.
u32 cdCrc32(const void *data, u32 length, u32 crc) {
    const u8 *p = static_cast<const u8 *>(data);
    crc = ~crc;
    for (u32 i = 0; i < length; ++i) crc = kCrc.entry[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}
