#include "core/format.h"

#include <cstring>

namespace {

// Writes into the bounded output while counting the full length.
struct Sink {
    char *out;
    u32 size;
    u32 length;

    void put(char c) {
        if (size && length < size - 1) out[length] = c;
        ++length;
    }
    void repeat(char c, int n) {
        for (int i = 0; i < n; ++i) put(c);
    }
};

struct Spec {
    bool left = false;
    bool zero = false;
    bool plus = false;
    bool space = false;
    int width = 0;
    int precision = -1;
};

void putText(Sink &sink, const Spec &spec, const char *text) {
    if (!text) text = "<NULL>";
    int n = 0;
    while (text[n] && (spec.precision < 0 || n < spec.precision)) ++n;
    int pad = spec.width > n ? spec.width - n : 0;
    if (!spec.left) sink.repeat(' ', pad);
    for (int i = 0; i < n; ++i) sink.put(text[i]);
    if (spec.left) sink.repeat(' ', pad);
}

void putNumber(Sink &sink, const Spec &spec, u64 magnitude, bool negative, unsigned base,
               bool upper, const char *prefix) {
    char digits[24];
    int n = 0;
    const char *set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    if (magnitude == 0 && spec.precision != 0) digits[n++] = '0';
    while (magnitude) {
        digits[n++] = set[magnitude % base];
        magnitude /= base;
    }
    int zeros = spec.precision > n ? spec.precision - n : 0;
    char sign = negative ? '-' : spec.plus ? '+' : spec.space ? ' ' : 0;
    int prefixLength = prefix ? static_cast<int>(std::strlen(prefix)) : 0;
    int body = n + zeros + (sign ? 1 : 0) + prefixLength;
    int pad = spec.width > body ? spec.width - body : 0;
    // A precision turns the zero flag off, as printf does.
    bool zeroPad = spec.zero && !spec.left && spec.precision < 0;
    if (!spec.left && !zeroPad) sink.repeat(' ', pad);
    if (sign) sink.put(sign);
    for (int i = 0; i < prefixLength; ++i) sink.put(prefix[i]);
    if (zeroPad) sink.repeat('0', pad);
    sink.repeat('0', zeros);
    while (n) sink.put(digits[--n]);
    if (spec.left) sink.repeat(' ', pad);
}

}  // namespace

u32 coreVformat(char *out, u32 size, const char *format, va_list args) {
    Sink sink{out, size, 0};
    if (!format) format = "";
    for (const char *p = format; *p; ++p) {
        if (*p != '%') {
            sink.put(*p);
            continue;
        }
        ++p;
        Spec spec;
        for (;; ++p) {
            if (*p == '-') spec.left = true;
            else if (*p == '0') spec.zero = true;
            else if (*p == '+') spec.plus = true;
            else if (*p == ' ') spec.space = true;
            else if (*p == '#') {}
            else break;
        }
        if (*p == '*') {
            spec.width = va_arg(args, int);
            if (spec.width < 0) {
                spec.left = true;
                spec.width = -spec.width;
            }
            ++p;
        } else {
            while (*p >= '0' && *p <= '9') spec.width = spec.width * 10 + (*p++ - '0');
        }
        if (*p == '.') {
            ++p;
            spec.precision = 0;
            if (*p == '*') {
                spec.precision = va_arg(args, int);
                ++p;
            } else {
                while (*p >= '0' && *p <= '9') spec.precision = spec.precision * 10 + (*p++ - '0');
            }
        }
        int longs = 0;
        bool sizeT = false;
        for (;; ++p) {
            if (*p == 'l') ++longs;
            else if (*p == 'z') sizeT = true;
            else if (*p == 'h') {}
            else break;
        }
        char c = *p;
        if (c == 0) break;
        switch (c) {
        case '%':
            sink.put('%');
            break;
        case 'c': {
            char text[2] = {static_cast<char>(va_arg(args, int)), 0};
            Spec charSpec = spec;
            charSpec.precision = 1;
            if (text[0] == 0) {
                // A NUL character still counts as one output character.
                if (!spec.left) sink.repeat(' ', spec.width > 1 ? spec.width - 1 : 0);
                sink.put(0);
                if (spec.left) sink.repeat(' ', spec.width > 1 ? spec.width - 1 : 0);
            } else {
                putText(sink, charSpec, text);
            }
            break;
        }
        case 's':
            putText(sink, spec, va_arg(args, const char *));
            break;
        case 'd':
        case 'i': {
            i64 v;
            if (sizeT) v = static_cast<i64>(va_arg(args, std::ptrdiff_t));
            else if (longs >= 2) v = va_arg(args, long long);
            else if (longs == 1) v = va_arg(args, long);
            else v = va_arg(args, int);
            u64 magnitude = v < 0 ? 0 - static_cast<u64>(v) : static_cast<u64>(v);
            putNumber(sink, spec, magnitude, v < 0, 10, false, nullptr);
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
            Spec unsignedSpec = spec;
            unsignedSpec.plus = unsignedSpec.space = false;
            putNumber(sink, unsignedSpec, v, false, c == 'u' ? 10 : 16, c == 'X', nullptr);
            break;
        }
        case 'p': {
            Spec pointerSpec = spec;
            pointerSpec.plus = pointerSpec.space = false;
            putNumber(sink, pointerSpec, reinterpret_cast<uintptr_t>(va_arg(args, void *)), false, 16,
                      false, "0x");
            break;
        }
        default:
            // An unknown conversion is printed as it stands.
            sink.put('%');
            sink.put(c);
            break;
        }
    }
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
