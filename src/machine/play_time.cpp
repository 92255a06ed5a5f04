#include "machine/play_time.h"

#include <cstring>

#include "config/config_store.h"
#include "core/format.h"
#include "core/fs_node.h"
#include "core/log.h"
#include "core/host.h"
#include "machine/machine.h"

PlayTimeLog gPlayTimeLog;

namespace {

constexpr u32 kFileLimit = PLAY_TIME_MAX_RECORDS * PLAY_TIME_RECORD_SIZE;

u32 le32(const u8 *p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24; }

void putLe32(u8 *p, u32 v) {
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
    p[2] = static_cast<u8>(v >> 16);
    p[3] = static_cast<u8>(v >> 24);
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalNoCase(const char *a, const char *b, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

bool equalNoCase(const char *a, const char *b) {
    size_t n = std::strlen(a);
    return n == std::strlen(b) && equalNoCase(a, b, n);
}

bool joinPath(char *out, size_t size, const char *folder, const char *name) {
    size_t a = std::strlen(folder), b = std::strlen(name);
    if (a + b + 1 > size) return false;
    std::memcpy(out, folder, a);
    std::memcpy(out + a, name, b + 1);
    return true;
}

}  // namespace

i32 playTimeInit(PlayTimeLog *log) {
    if (!gConfigStore.live()) return 0;
    return playTimeInitIn(log, gConfigStore->configDir());
}

i32 playTimeInitIn(PlayTimeLog *log, const char *configFolder) {
    playTimeFree(log);
    log->path[0] = 0;
    if (!configFolder || !joinPath(log->path, sizeof log->path, configFolder, "time.dat")) return 0;
    log->records = static_cast<PlayTimeRecord *>(hostAlloc(PLAY_TIME_MAX_RECORDS * sizeof(PlayTimeRecord)));
    if (!log->records) return 0;
    FsNode file;
    if (!file.open(log->path, "rb")) return 1;  // no log yet
    u32 size = file.size();
    if (size > kFileLimit) size = kFileLimit;
    size -= size % PLAY_TIME_RECORD_SIZE;
    if (size == 0) return 1;
    u8 *bytes = static_cast<u8 *>(hostAlloc(size));
    if (!bytes) return 0;
    u32 got = file.read(bytes, size);
    file.close();
    if (got != size) {
        hostFree(bytes);
        return 0;
    }
    log->count = size / PLAY_TIME_RECORD_SIZE;
    for (u32 i = 0; i < log->count; ++i) {
        const u8 *p = bytes + i * PLAY_TIME_RECORD_SIZE;
        log->records[i] = {le32(p), le32(p + 4), le32(p + 8), le32(p + 12)};
    }
    hostFree(bytes);
    return 1;
}

void playTimeFree(PlayTimeLog *log) {
    hostFree(log->records);
    log->records = nullptr;
    for (void *&p : log->spare) {
        hostFree(p);
        p = nullptr;
    }
    log->count = 0;
}

u32 playTimeLookup(const PlayTimeLog *log, u32 gameId) {
    for (u32 i = log->count; i-- > 0;)
        if (log->records[i].gameId == gameId) return log->records[i].seconds;
    return 0;
}

i32 playTimeUpdate(PlayTimeLog *log, u32 gameId, u32 tocId, u32 seconds) {
    if (!log->records) return 0;
    PlayTimeRecord *found = nullptr;
    for (u32 i = log->count; i-- > 0 && !found;)
        if (log->records[i].gameId == gameId) found = &log->records[i];
    if (found) {
        found->seconds = seconds;
    } else {
        if (log->count >= PLAY_TIME_MAX_RECORDS) return 0;
        log->records[log->count++] = {tocId == 0 ? 1u : 2u, gameId, tocId, seconds};
    }
    return log->count ? playTimeSave(log) : 1;
}

i32 playTimeSave(PlayTimeLog *log) {
    if (!log->records || !log->path[0]) return 0;
    // The old time.dat stays until the new one is complete.
    char temp[sizeof log->path];
    size_t n = std::strlen(log->path);
    const size_t ext = 4;  // ".dat"
    if (n < ext || n + 1 > sizeof temp) return 0;
    std::memcpy(temp, log->path, n - ext);
    std::memcpy(temp + n - ext, ".TMP", ext + 1);
    u32 size = log->count * PLAY_TIME_RECORD_SIZE;
    u8 *bytes = static_cast<u8 *>(hostAlloc(size ? size : 1));
    if (!bytes) return 0;
    for (u32 i = 0; i < log->count; ++i) {
        u8 *p = bytes + i * PLAY_TIME_RECORD_SIZE;
        const PlayTimeRecord &r = log->records[i];
        putLe32(p, r.kind);
        putLe32(p + 4, r.gameId);
        putLe32(p + 8, r.tocId);
        putLe32(p + 12, r.seconds);
    }
    FsNode file;
    bool ok = file.open(temp, "wb");
    if (ok) {
        ok = file.write(bytes, size) == size;
        file.close();
        ok = ok && hostFileReplace(temp, log->path);
    }
    hostFree(bytes);
    if (!ok) {
        if (hostPathType(temp) == 1) hostFileDelete(temp);
        logLine("play time: could not write %s", log->path);
        return 0;
    }
    return 1;
}

i32 playTimeMark(Machine *machine) {
    u32 frames = machine->frameCounter - machine->playTimeMark;
    machine->playFrames += frames;
    machine->playTimeMark = machine->frameCounter;
    if (frames != 0 && machine->gameId != 0)
        playTimeUpdate(&gPlayTimeLog, machine->gameId, machine->tocId, machine->playFrames / 60);
    return 1;
}

i32 scanScreenshotFolder(const char *folder, const char *gameName, u32 gameId, i32 highest, i32 *count,
                         ScreenshotEntryProc proc, void *context) {
    char idTail[16];
    coreFormat(idTail, sizeof idTail, "_%08x", gameId);
    i32 found = 0;
    FindEntry entry;
    if (folder && hostFindFirst(3, &entry, folder, "*.*")) {
        do {
            if (!(entry.attributes & FIND_ATTR_FILE)) continue;
            entry.name[sizeof entry.name - 1] = 0;
            char name[sizeof entry.name];
            std::memcpy(name, entry.name, sizeof name);
            char *dot = std::strrchr(name, '.');
            if (!dot) continue;
            bool png = equalNoCase(dot + 1, "png");
            if (!png && !equalNoCase(dot + 1, "pcx")) continue;
            *dot = 0;
            char *dash = std::strrchr(name, '-');
            i32 number = 0;
            if (dash) {
                *dash = 0;
                for (const char *p = dash + 1; *p >= '0' && *p <= '9' && number < 100000000; ++p)
                    number = number * 10 + (*p - '0');
            }
            size_t length = std::strlen(name);
            bool mine = (gameName && equalNoCase(name, gameName)) ||
                        (gameId != 0 && length > 8 && equalNoCase(name + length - 9, idTail, 9));
            if (!mine) continue;
            ++found;
            if (number > highest) highest = number;
            if (proc) proc(context, entry.name, png ? 1 : 0, number);
        } while (hostFindNext(3, &entry));
        hostFindClose(3);
    }
    if (count) *count = found;
    return highest;
}

i32 countScreenshotsIn(const char *screenshots, const char *previews, const char *gameName, u32 gameId,
                       i32 *count) {
    i32 first = 0, second = 0;
    i32 highest = scanScreenshotFolder(screenshots, gameName, gameId, 0, &first);
    if (previews && (!screenshots || !equalNoCase(screenshots, previews)))
        highest = scanScreenshotFolder(previews, gameName, gameId, highest, &second);
    if (count) *count = first + second;
    return highest;
}

i32 countScreenshots(void *, const char *gameName, u32 gameId, u32, i32 *count, i32 *count2) {
    i32 n = 0;
    i32 highest = gConfigStore.live() ? countScreenshotsIn(gConfigStore->screenshotsDir(), gConfigStore->previewsDir(),
                                                           gameName, gameId, &n)
                                      : 0;
    if (count) *count = n;
    if (count2) *count2 = n;
    return highest;
}

i32 nextScreenshotNumber(Machine *machine, i32 *number, i32 limit) {
    i32 from = static_cast<i32>(machine->screenshotCounter);
    if (machine->screenshotRescan) machine->screenshotRescan = 0;
    else if (limit != 0 && from > limit) from = limit;
    machine->screenshotCounter = static_cast<u32>(from + 1);
    if (number) *number = from + 1;
    return from + 1;
}
