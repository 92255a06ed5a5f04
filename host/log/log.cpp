// Log slots: one line per call, to a capture function, a log file or stderr.
#include <cstdio>
#include <mutex>

#include "host_groups.h"

using namespace linuxhost;

namespace {

std::mutex gLogLock;  // lines come from the main thread, workers and the audio thread
std::function<void(const char *)> gCapture;
std::FILE *gFile = nullptr;

void writeText(const char *text, bool lineEnd) {
    if (!text) return;
    std::lock_guard<std::mutex> lock(gLogLock);
    if (gCapture) {
        // Called with gLogLock held, so the capture function must not log through these slots
        // itself. It gets the text without a line end and cannot tell the two slots apart.
        gCapture(text);
        return;
    }
    // Without an open file the text goes to stderr, which also covers calls before logOpen and
    // after logClose.
    std::FILE *out = gFile ? gFile : stderr;
    std::fputs(text, out);
    if (lineEnd) std::fputc('\n', out);
    // Flushed at each call, so the last lines are not lost in the buffer if the process dies.
    std::fflush(out);
}

void logSlot(const char *line) { writeText(line, true); }
void logRawSlot(const char *text) { writeText(text, false); }

}  // namespace

void linuxhost::logOpen(const LinuxHostOptions &options) {
    std::lock_guard<std::mutex> lock(gLogLock);
    gCapture = options.logCapture;
    // A capture function wins over logPath, and the file is then not even opened.
    if (!gCapture && !options.logPath.empty()) {
        gFile = std::fopen(options.logPath.c_str(), "a");
        if (!gFile)
            std::fprintf(stderr, "pcfx host: cannot open the log file \"%s\", logging to stderr\n",
                         options.logPath.c_str());
    }
}

void linuxhost::logClose() {
    std::lock_guard<std::mutex> lock(gLogLock);
    // Closing writes out what is still buffered, so a late write error can show up only here.
    if (gFile && std::fclose(gFile) != 0) std::fputs("pcfx host: the log file could not be written whole\n", stderr);
    gFile = nullptr;
    gCapture = nullptr;
}

void linuxhost::logFill(HostServices &table) {
    table.hostLog = logSlot;
    table.hostLogRaw = logRawSlot;
}
