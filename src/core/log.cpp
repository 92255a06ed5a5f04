/*
 * Filters lines by level, formats them and hands them to the host. Formatting normally uses the
 * channel's reused buffer, claimed through an atomic flag; a caller that finds it taken formats
 * into 512 bytes of stack rather than wait.
 */
#include "core/log.h"

#include "core/app.h"
#include "core/format.h"

int LogChannel::init() {
    disabled = 0;
    level = 2;
    line.reserve(248, 0);
    return 1;
}

void LogChannel::destroy() { line.release(); }

void LogChannel::vprintf(int lineLevel, const char *format, va_list args) {
    if (disabled || lineLevel > level) return;
    int idle = 0;
    // Acquire pairs with the release store below, so the next holder sees the buffer as the last
    // one left it.
    if (lineBusy.compare_exchange_strong(idle, 1, std::memory_order_acquire)) {
        line.vformat(format, args);
        // A line that could not be formatted has no buffer: the host writes nothing.
        hostLog(line.buffer());
        lineBusy.store(0, std::memory_order_release);
        return;
    }
    char local[512];
    coreVformat(local, sizeof local, format, args);
    hostLog(local);
}

void LogChannel::printf(int lineLevel, const char *format, ...) {
    va_list args;
    va_start(args, format);
    vprintf(lineLevel, format, args);
    va_end(args);
}

void LogChannel::print(int lineLevel, const char *text) {
    if (disabled || lineLevel > level) return;
    hostLog(text);
}

void LogChannel::printLine(const char *text) { hostLog(text); }

void LogChannel::printStamped(const char *text) {
    char stamp[16] = {};
    hostGetLocalTime(stamp);
    // Ends the stamp whatever the host wrote, before %s reads it.
    stamp[15] = 0;
    char out[80];
    coreFormat(out, sizeof out, "%s %s", stamp, text);
    hostLog(out);
}

void LogChannel::printRaw(const char *format, ...) {
    char local[512];
    va_list args;
    va_start(args, format);
    coreVformat(local, sizeof local, format, args);
    va_end(args);
    hostLogRaw(local);
}

void logLine(const char *format, ...) {
    va_list args;
    va_start(args, format);
    // Only the channel filters by level; the fallback writes every line, and with no host either
    // the line is dropped.
    if (gCoreApp.live()) {
        gCoreApp->log.vprintf(1, format, args);
    } else if (gHost) {
        char out[512];
        u32 n = coreVformat(out, sizeof out, format, args);
        // Cut lines are still written: a log line is no path.
        (void)n;
        hostLog(out);
    }
    va_end(args);
}
