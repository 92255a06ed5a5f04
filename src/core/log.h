// The one log channel of the core; every line goes to the host's log slot.
#pragma once
#include <atomic>
#include <cstdarg>

#include "core/text_string.h"

class LogChannel {
public:
    u32 disabled = 0;  // 0 lets lines through; the core never sets it
    i32 level = 2;     // the highest line level written
    String line;       // reused line buffer
    // Held while a thread formats into the line buffer; another thread that
    // logs meanwhile formats on its own stack, so the buffer is never grown
    // under a writer.
    std::atomic<int> lineBusy{0};

    int init();      // enabled, level 2, 248 bytes reserved
    void destroy();  // frees the line buffer

    void printf(int lineLevel, const char *format, ...) __attribute__((format(printf, 3, 4)));
    void vprintf(int lineLevel, const char *format, va_list args);
    void print(int lineLevel, const char *text);

    // Unconditional forms that nothing in the core calls.
    void printLine(const char *text);
    void printStamped(const char *text);
    void printRaw(const char *format, ...) __attribute__((format(printf, 2, 3)));
};

// printf at level 1 on the application's channel; straight to hostLog when
// no application object exists (tests, tools).
void logLine(const char *format, ...) __attribute__((format(printf, 1, 2)));
