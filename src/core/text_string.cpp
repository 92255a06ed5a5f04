/*
 * Keeps one NUL-terminated heap text per object and edits, compares and hashes it. Growth goes
 * through reserve, which swaps in a new block, so a pointer taken from text() dies when reserve
 * succeeds. Between calls a non-null buffer_ has length_ below capacity_ and a NUL at
 * buffer_[length_]; a null buffer_ goes with length zero. A failed assign or vformat drops the old
 * text, while a failed append keeps it.
 */
#include "core/text_string.h"

#include <cstring>

#include "core/format.h"

String::String(u32 capacity) { reserve(capacity, 0); }

String::String(const char *text) { assign(text); }

String::~String() { release(); }

void String::release() {
    hostFree(buffer_);
    buffer_ = nullptr;
    capacity_ = 0;
    length_ = 0;
}

// A nonzero keep carries the old text over if it fits the new block and leaves it untouched when
// allocation fails. With zero the string ends up empty, even on failure.
int String::reserve(u32 size, int keep) {
    // Rounds to the next multiple of 8 above size, which leaves room for the NUL: 7 gives 8, 8
    // gives 16, 32767 gives 32768. The 64-bit sum keeps a size near the u32 limit from wrapping to
    // a tiny block.
    u64 wanted = (static_cast<u64>(size) + 8) & ~static_cast<u64>(7);
    char *block = wanted <= kMaxCapacity ? static_cast<char *>(hostAlloc(static_cast<u32>(wanted))) : nullptr;
    if (!block) {
        if (!keep) release();
        return 0;
    }
    bool copied = false;
    if (buffer_) {
        if (keep && length_ < wanted) {
            std::memcpy(block, buffer_, length_ + 1);
            copied = true;
        }
        hostFree(buffer_);
    }
    buffer_ = block;
    capacity_ = static_cast<u32>(wanted);
    if (!copied) {
        length_ = 0;
        buffer_[0] = 0;
    }
    return 1;
}

void String::clear() {
    length_ = 0;
    if (buffer_) buffer_[0] = 0;
}

int String::assign(const char *text) {
    if (!text || !*text) {
        clear();
        return 1;
    }
    std::size_t n = std::strlen(text);
    if (n >= kMaxCapacity) {
        release();
        return 0;
    }
    // The text may live in our own buffer; copy before any reallocation.
    if (text >= buffer_ && buffer_ && text < buffer_ + capacity_) {
        // Source and destination can overlap, hence memmove. Text already inside the buffer fits
        // without a reserve.
        std::memmove(buffer_, text, n + 1);
        length_ = static_cast<u32>(n);
        return 1;
    }
    // Equality is already too small, because n characters take n + 1 bytes.
    if (capacity_ <= n && !reserve(static_cast<u32>(n), 0)) return 0;
    std::memcpy(buffer_, text, n + 1);
    length_ = static_cast<u32>(n);
    return 1;
}

int String::assign(const String &other) {
    if (&other == this) return 1;
    return assign(other.buffer_);
}

int String::append(const char *text) {
    if (!text || !*text) return 1;
    std::size_t n = std::strlen(text);
    u64 total = static_cast<u64>(length_) + n;
    if (total >= kMaxCapacity) return 0;
    if (buffer_ && text >= buffer_ && text < buffer_ + capacity_) {
        // Appending part of ourselves: go through a copy.
        String copy(text);
        // A length mismatch means the copy could not be allocated; this string is still unchanged.
        // The copy has its own block, so the inner append takes the ordinary path.
        if (copy.length() != n) return 0;
        return append(copy.text());
    }
    if (capacity_ <= total && !reserve(static_cast<u32>(total), 1)) return 0;
    std::memcpy(buffer_ + length_, text, n + 1);
    length_ = static_cast<u32>(total);
    return 1;
}

int String::append(const String &other) {
    if (&other == this) {
        String copy(text());
        if (copy.length() != length_) return 0;
        return append(copy.text());
    }
    return append(other.buffer_);
}

// A zero c forms an empty text, so nothing is added and the result is 1.
int String::appendChar(char c) {
    char text[2] = {c, 0};
    return append(text);
}

int String::vformat(const char *format, va_list args) {
    if (!format) {
        clear();
        return 1;
    }
    va_list measure;
    // Measuring uses up its argument list, so it works on a copy and leaves args fresh for the
    // writing pass.
    va_copy(measure, args);
    u32 n = coreVformat(nullptr, 0, format, measure);
    va_end(measure);
    if (n >= kMaxCapacity) {
        release();
        return 0;
    }
    if (capacity_ <= n && !reserve(n, 0)) return 0;
    coreVformat(buffer_, capacity_, format, args);
    length_ = n;
    return 1;
}

int String::format(const char *format, ...) {
    va_list args;
    va_start(args, format);
    int result = vformat(format, args);
    va_end(args);
    return result;
}

// The byte is sign-extended: 0x81 comes back as -127.
int String::firstChar() const { return length_ ? static_cast<int>(static_cast<i8>(buffer_[0])) : 0; }

// Bytes compare as unsigned, so 0x81 sorts after ASCII. The result is the difference of the first
// unequal bytes, not just -1, 0 or 1.
int String::compare(const char *other) const {
    const unsigned char *a = reinterpret_cast<const unsigned char *>(text());
    const unsigned char *b = reinterpret_cast<const unsigned char *>(other ? other : "");
    for (;; ++a, ++b) {
        if (*a != *b || !*a) return static_cast<int>(*a) - static_cast<int>(*b);
    }
}

int String::compare(const String &other) const { return compare(other.text()); }

static int foldLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

int String::compareNoCase(const char *other) const {
    const unsigned char *a = reinterpret_cast<const unsigned char *>(text());
    const unsigned char *b = reinterpret_cast<const unsigned char *>(other ? other : "");
    for (;; ++a, ++b) {
        int ca = foldLetter(*a), cb = foldLetter(*b);
        if (ca != cb || !ca) return ca - cb;
    }
}

int String::compareNoCase(const String &other) const { return compareNoCase(other.text()); }

u32 String::count(char c) const {
    u32 n = 0;
    for (u32 i = 0; i < length_; ++i) n += buffer_[i] == c;
    return n;
}

int String::lastIndexOf(char c) const {
    for (u32 i = length_; i > 0; --i)
        if (buffer_[i - 1] == c) return static_cast<int>(i - 1);
    return -1;
}

void String::toUpper() {
    for (u32 i = 0; i < length_; ++i)
        if (buffer_[i] >= 'a' && buffer_[i] <= 'z') buffer_[i] = static_cast<char>(buffer_[i] - 32);
}

void String::toLower() {
    for (u32 i = 0; i < length_; ++i)
        if (buffer_[i] >= 'A' && buffer_[i] <= 'Z') buffer_[i] = static_cast<char>(buffer_[i] + 32);
}

// Must give the same value as hashString for the same text. "ab" starts at 2, then 2 * 13 + 97 =
// 123, then 123 * 13 + 98 = 1697; overflow wraps.
u32 String::hash() const {
    u32 h = length_;
    for (u32 i = 0; i < length_; ++i) h = h * 13 + static_cast<u32>(static_cast<i32>(static_cast<i8>(buffer_[i])));
    return h;
}

// Searches from the end and gives up at a backslash or colon, so a dot in a directory name is left
// alone. "a.b.c" becomes "a.b", and ".cfg" becomes empty.
int String::stripExtension() {
    for (u32 i = length_; i > 0; --i) {
        char c = buffer_[i - 1];
        if (c == '\\' || c == ':') return 0;
        if (c == '.') {
            truncate(i - 1);
            return 1;
        }
    }
    return 0;
}

void String::truncate(u32 newLength) {
    if (newLength >= length_) return;
    length_ = newLength;
    buffer_[newLength] = 0;
}

int String::compareSjis(const u8 *a, const u8 *b, int lengthA, int lengthB) {
    auto isLead = [](u8 c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); };
    while (lengthA > 0 && lengthB > 0) {
        int ca, cb;
        if (isLead(*a) && lengthA > 1) {
            // Two-byte values start at 256, above each single byte, so equal values also have
            // equal widths: 0x82 0xA0 gives 0x2A0. A lead byte with nothing after it counts as a
            // single byte.
            ca = a[0] * 256 - 0x8000 + a[1];
            a += 2;
            lengthA -= 2;
        } else {
            ca = foldLetter(*a++);
            --lengthA;
        }
        if (isLead(*b) && lengthB > 1) {
            cb = b[0] * 256 - 0x8000 + b[1];
            b += 2;
            lengthB -= 2;
        } else {
            cb = foldLetter(*b++);
            --lengthB;
        }
        if (ca != cb) return ca - cb;
    }
    // With one side used up, the shorter text sorts first.
    return lengthA - lengthB;
}
