/*
 * Turns a printf-style format and its arguments into text in the caller's buffer. coreVformat
 * walks the format once, collects the flags, width and precision of a conversion in a Field,
 * fetches the argument with the type its length modifier calls for, and passes it to putText or
 * putNumber. Both write through the same Sink, which drops characters that do not fit but still
 * counts them. Nothing is allocated or kept between calls.
 */
#include "core/format.h"

#include <cstring>

namespace {

// Writes into the bounded output while counting the full length.
struct Sink {
    char *out;
    u32 size;
    u32 length;

    void put(char c) {
        // The test on size comes first because size - 1 would wrap round for 0. The last byte
        // stays free for the NUL, so with size 8 only indexes 0 to 6 are written here.
        if (size && length < size - 1) out[length] = c;
        ++length;
    }
    void repeat(char c, int n) {
        for (int i = 0; i < n; ++i) put(c);
    }
};

struct Field {
    bool left = false;
    bool zero = false;
    bool plus = false;
    bool space = false;
    int width = 0;
    // Negative means no precision was given, which differs from a precision of 0.
    int precision = -1;
};

void putText(Sink &sink, const Field &field, const char *text) {
    if (!text) text = "<NULL>";
    int n = 0;
    while (text[n] && (field.precision < 0 || n < field.precision)) ++n;
    int pad = field.width > n ? field.width - n : 0;
    if (!field.left) sink.repeat(' ', pad);
    for (int i = 0; i < n; ++i) sink.put(text[i]);
    if (field.left) sink.repeat(' ', pad);
}

void putNumber(Sink &sink, const Field &field, u64 magnitude, bool negative, unsigned base, bool upper,
               const char *prefix) {
    // Room enough for any u64: 20 digits in base 10, 16 in base 16.
    char digits[24];
    int n = 0;
    const char *set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Zero needs its digit put in by hand, as the loop below yields none. With precision 0 it
    // prints no digit at all, as in printf.
    if (magnitude == 0 && field.precision != 0) digits[n++] = '0';
    while (magnitude) {
        digits[n++] = set[magnitude % base];
        magnitude /= base;
    }
    // Precision is a minimum digit count: 42 with precision 5 gets three zeros, giving 00042.
    int zeros = field.precision > n ? field.precision - n : 0;
    char sign = negative ? '-' : field.plus ? '+' : field.space ? ' ' : 0;
    int prefixLength = prefix ? static_cast<int>(std::strlen(prefix)) : 0;
    int body = n + zeros + (sign ? 1 : 0) + prefixLength;
    int pad = field.width > body ? field.width - body : 0;
    // A precision turns the zero flag off, as printf does.
    bool zeroPad = field.zero && !field.left && field.precision < 0;
    // Spaces go before the sign and prefix, zeros after them. For -42 under %06d the body is 3 and
    // pad is 3, giving -00042; under %6d it is three spaces and then -42.
    if (!field.left && !zeroPad) sink.repeat(' ', pad);
    if (sign) sink.put(sign);
    for (int i = 0; i < prefixLength; ++i) sink.put(prefix[i]);
    if (zeroPad) sink.repeat('0', pad);
    sink.repeat('0', zeros);
    while (n) sink.put(digits[--n]);
    if (field.left) sink.repeat(' ', pad);
}

}  // namespace

// With size 0 nothing is written to out, so a first call can measure the text before a buffer is
// made.
u32 coreVformat(char *out, u32 size, const char *format, va_list args) {
    Sink sink{out, size, 0};
    if (!format) format = "";
    for (const char *p = format; *p; ++p) {
        if (*p != '%') {
            sink.put(*p);
            continue;
        }
        ++p;
        Field field;
        for (;; ++p) {
            if (*p == '-') field.left = true;
            else if (*p == '0') field.zero = true;
            else if (*p == '+') field.plus = true;
            else if (*p == ' ') field.space = true;
            else if (*p == '#') {
            } else break;
        }
        if (*p == '*') {
            field.width = va_arg(args, int);
            // A negative width from an argument means left-aligned: -8 acts as the '-' flag with
            // width 8.
            if (field.width < 0) {
                field.left = true;
                field.width = -field.width;
            }
            ++p;
        } else {
            while (*p >= '0' && *p <= '9') field.width = field.width * 10 + (*p++ - '0');
        }
        if (*p == '.') {
            ++p;
            // A bare '.' counts as precision 0.
            field.precision = 0;
            if (*p == '*') {
                // A negative value here acts as if no precision had been given, since the users of
                // the field test for below 0.
                field.precision = va_arg(args, int);
                ++p;
            } else {
                while (*p >= '0' && *p <= '9') field.precision = field.precision * 10 + (*p++ - '0');
            }
        }
        int longs = 0;
        bool sizeT = false;
        for (;; ++p) {
            // 'h' is skipped without effect because a short argument arrives promoted to int.
            if (*p == 'l') ++longs;
            else if (*p == 'z') sizeT = true;
            else if (*p == 'h') {
            } else break;
        }
        char c = *p;
        // The format ended inside a conversion. Leaving here keeps the outer loop from stepping
        // past the NUL.
        if (c == 0) break;
        switch (c) {
        case '%': sink.put('%'); break;
        case 'c': {
            char text[2] = {static_cast<char>(va_arg(args, int)), 0};
            Field charSpec = field;
            // Overrides a given precision, so the character is printed even under %.0c.
            charSpec.precision = 1;
            if (text[0] == 0) {
                // A NUL character still counts as one output character.
                if (!field.left) sink.repeat(' ', field.width > 1 ? field.width - 1 : 0);
                sink.put(0);
                if (field.left) sink.repeat(' ', field.width > 1 ? field.width - 1 : 0);
            } else {
                putText(sink, charSpec, text);
            }
            break;
        }
        case 's': putText(sink, field, va_arg(args, const char *)); break;
        case 'd':
        case 'i': {
            i64 v;
            // The type read must match what the caller passed, or later arguments would be fetched
            // from the wrong place. z wins over l.
            if (sizeT) v = static_cast<i64>(va_arg(args, std::ptrdiff_t));
            else if (longs >= 2) v = va_arg(args, long long);
            else if (longs == 1) v = va_arg(args, long);
            else v = va_arg(args, int);
            // Negating as unsigned also works for the lowest i64, whose magnitude does not fit in
            // an i64.
            u64 magnitude = v < 0 ? 0 - static_cast<u64>(v) : static_cast<u64>(v);
            putNumber(sink, field, magnitude, v < 0, 10, false, nullptr);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            u64 v;
            if (sizeT) v = va_arg(args, std::size_t);
            else if (longs >= 2) v = va_arg(args, unsigned long long);
            else if (longs == 1) v = va_arg(args, unsigned long);
            else v = va_arg(args, unsigned int);
            Field unsignedSpec = field;
            // The sign flags apply to signed conversions only.
            unsignedSpec.plus = unsignedSpec.space = false;
            putNumber(sink, unsignedSpec, v, false, c == 'u' ? 10 : 16, c == 'X', nullptr);
            break;
        }
        case 'p': {
            Field pointerSpec = field;
            pointerSpec.plus = pointerSpec.space = false;
            putNumber(sink, pointerSpec, reinterpret_cast<uintptr_t>(va_arg(args, void *)), false, 16, false, "0x");
            break;
        }
        default:
            // An unknown conversion is printed as it stands.
            sink.put('%');
            sink.put(c);
            break;
        }
    }
    // Ends the text after its last character, or in the last byte when it was cut: length 3 in
    // size 8 puts the NUL at 3, length 10 puts it at 7.
    if (size) out[sink.length < size ? sink.length : size - 1] = 0;
    return sink.length;
}

u32 coreFormat(char *out, u32 size, const char *format, ...) {
    va_list args;
    va_start(args, format);
    u32 n = coreVformat(out, size, format, args);
    va_end(args);
    return n;
}
