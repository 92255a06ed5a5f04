// The core's growable text: heap buffer, capacity (multiple of 8, at most
// 32768) and length. A missing buffer reads as the empty text.
#pragma once
#include <cstdarg>

#include "core/memory.h"
#include "core/types.h"

class String : public HostObject {
public:
    static constexpr u32 kMaxCapacity = 32768;

    String() = default;
    explicit String(u32 capacity);
    explicit String(const char *text);
    String(const String &) = delete;
    virtual ~String();

    // Frees the buffer; buffer, capacity and length back to 0.
    void release();
    int reserve(u32 size, int keep);
    void clear();

    int assign(const char *text);
    int assign(const String &other);
    String &operator=(const String &other) {
        assign(other);
        return *this;
    }
    int append(const char *text);
    int append(const String &other);
    int appendChar(char c);
    int vformat(const char *format, va_list args);
    int format(const char *format, ...) __attribute__((format(printf, 2, 3)));

    const char *text() const { return buffer_ ? buffer_ : ""; }
    const char *buffer() const { return buffer_; }
    u32 capacity() const { return capacity_; }
    u32 length() const { return length_; }
    bool empty() const { return length_ == 0; }

    int firstChar() const;
    int compare(const char *text) const;
    int compare(const String &other) const;
    int compareNoCase(const char *text) const;
    int compareNoCase(const String &other) const;
    u32 count(char c) const;
    int lastIndexOf(char c) const;
    void toUpper();
    void toLower();
    u32 hash() const;
    int stripExtension();
    // Cuts the text to newLength characters (no-op when it is not shorter).
    void truncate(u32 newLength);
    static int compareSjis(const u8 *a, const u8 *b, int lengthA, int lengthB);

private:
    char *buffer_ = nullptr;
    u32 capacity_ = 0;
    u32 length_ = 0;
};
