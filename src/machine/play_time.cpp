/*
 * Keeps the seconds played per game in memory and in time.dat, and finds the numbers of a game's
 * screenshots. Played frames gather in a per-record unsaved count; a save turns whole seconds of
 * it into file time and leaves the rest for later. Each save reads the file again under a lock,
 * adds only this run's share, writes a temporary file and puts it in place of the old one. A log
 * must be initialised before time can be added, since a null records pointer makes the adding and
 * saving calls return 0. The screenshot half lists folders and matches file names by game name or
 * game id.
 */
#include "machine/play_time.h"

#include <cstring>

#include "config/config_store.h"
#include "core/format.h"
#include "core/fs_node.h"
#include "core/log.h"
#include "core/host.h"
#include "machine/machine.h"

// Zeroed at program start, so until playTimeInit has run the records pointer is null and lookups
// give 0.
PlayTimeLog gPlayTimeLog;

namespace {

constexpr u32 kFileLimit = kPlayTimeMaxRecords * kPlayTimeRecordSize;

// The bytes 01 00 00 30 give 0x30000001. The top byte is widened before its shift because 0x80 or
// more shifted by 24 would not fit a signed int.
u32 le32(const u8 *p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24; }

void putLe32(u8 *p, u32 v) {
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
    p[2] = static_cast<u8>(v >> 16);
    p[3] = static_cast<u8>(v >> 24);
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Both strings must hold at least n characters; a terminator does not stop the loop.
bool equalNoCase(const char *a, const char *b, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

bool equalNoCase(const char *a, const char *b) {
    size_t n = std::strlen(a);
    return n == std::strlen(b) && equalNoCase(a, b, n);
}

// Adds no separator, so the folder must end in one. When the result and its terminator do not fit,
// out is left as it was.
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

namespace {

constexpr u64 kFramesPerSecond = 60;
// time.dat is re-read whole at every save; beyond this it is refused, not cut.
constexpr u32 kMergeLimit = 64u << 20;

// Said once a run: play time from here on is not kept.
void warnLost(PlayTimeLog *log, const char *why) {
    if (log->warned) return;
    log->warned = 1;
    logLine("warning: play time is not recorded: %s (%s)", why, log->path);
}

// Swaps the last four characters: "time.dat" with ".LCK" keeps "time" and gives "time.LCK". The
// extension must be exactly four characters long, since ext + 1 bytes are copied to bring the
// terminator along.
bool siblingPath(char *out, size_t size, const char *path, const char *extension) {
    size_t n = std::strlen(path);
    const size_t ext = 4;  // ".dat"
    if (n < ext || n + 1 > size) return false;
    std::memcpy(out, path, n - ext);
    std::memcpy(out + n - ext, extension, ext + 1);
    return true;
}

// The bytes of time.dat as they are now, whole records only. Missing is empty.
// 1, or 0 when it exists but cannot be read whole.
int readRecordFile(const char *path, u8 **bytes, u32 *size, u32 limit) {
    *bytes = nullptr;
    *size = 0;
    if (hostPathType(path) == 0) return 1;
    FsNode file;
    if (!file.open(path, "rb")) return 0;
    u32 length = file.size();
    if (length > limit) {
        file.close();
        return 0;
    }
    // A torn record at the end is dropped: 40 bytes are read as 32, two records.
    length -= length % kPlayTimeRecordSize;
    if (length == 0) return 1;
    *bytes = static_cast<u8 *>(hostAlloc(length));
    if (!*bytes) return 0;
    u32 got = file.read(*bytes, length);
    file.close();
    // A short read counts as a failure, because a save built on half the records would write the
    // other half out of the file.
    if (got != length) {
        hostFree(*bytes);
        *bytes = nullptr;
        return 0;
    }
    *size = length;
    return 1;
}

// The merge of another run: the host's "wbl" open waits for it in real time
// and the lock goes with its holder (closed, or the run gone), so a lock is
// never broken while another run merges.
class RecordLock {
public:
    // If the path cannot be formed or the open fails, the handle stays 0 and held() tells the
    // caller to give up the save.
    explicit RecordLock(const char *path) {
        char lockPath[256];
        if (siblingPath(lockPath, sizeof lockPath, path, ".LCK")) handle_ = hostFileOpen(lockPath, "wbl");
    }
    ~RecordLock() {
        if (handle_) hostFileClose(handle_);
    }
    bool held() const { return handle_ != 0; }

private:
    u32 handle_ = 0;
};

// Summed in 64 bits and held at 0xFFFFFFFF, so a full counter stays full and does not wrap to a
// small time.
u32 addSeconds(u32 seconds, u64 more) {
    u64 sum = u64{seconds} + more;
    return sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(sum);
}

// Searches from the end, so the last of several records with the same id counts. playTimeSave
// searches the file bytes the same way and so picks the same one.
i32 findRecord(const PlayTimeLog *log, u32 gameId) {
    for (u32 i = log->count; i-- > 0;)
        if (log->records[i].gameId == gameId) return static_cast<i32>(i);
    return -1;
}

constexpr u32 kMaxRecords = kMergeLimit / kPlayTimeRecordSize;

// Doubles from 4096 records, so 5000 wanted gives 8192, up to 4194304. Both new arrays are
// allocated before the old ones are freed, so a failure leaves the log whole. Pointers into the
// arrays do not survive a call that grows them.
bool reserve(PlayTimeLog *log, u32 wanted) {
    if (wanted <= log->capacity) return true;
    u32 capacity = log->capacity ? log->capacity : kPlayTimeMaxRecords;
    while (capacity < wanted) capacity *= 2;
    if (capacity > kMaxRecords) capacity = kMaxRecords;
    if (wanted > capacity) return false;
    auto *records = static_cast<PlayTimeRecord *>(hostAlloc(capacity * sizeof(PlayTimeRecord)));
    auto *unsaved = static_cast<u64 *>(hostAlloc(capacity * sizeof(u64)));
    if (!records || !unsaved) {
        hostFree(records);
        hostFree(unsaved);
        return false;
    }
    if (log->count) {
        std::memcpy(records, log->records, log->count * sizeof(PlayTimeRecord));
        std::memcpy(unsaved, log->unsaved, log->count * sizeof(u64));
    }
    hostFree(log->records);
    hostFree(log->unsaved);
    log->records = records;
    log->unsaved = unsaved;
    log->capacity = capacity;
    return true;
}

// The record of the game, appended when new; -1 when there is no room.
i32 recordFor(PlayTimeLog *log, u32 gameId, u32 tocId) {
    i32 at = findRecord(log, gameId);
    if (at >= 0) return at;
    if (!reserve(log, log->count + 1)) {
        warnLost(log, "no room for another game");
        return -1;
    }
    // The kind follows from the TOC id alone: 0 gives kind 1, anything else kind 2.
    log->records[log->count] = {tocId == 0 ? 1u : 2u, gameId, tocId, 0};
    log->unsaved[log->count] = 0;
    return static_cast<i32>(log->count++);
}

}  // namespace

i32 playTimeInitIn(PlayTimeLog *log, const char *configFolder) {
    playTimeFree(log);
    log->path[0] = 0;
    log->blocked = 0;
    log->warned = 0;
    if (!configFolder || !joinPath(log->path, sizeof log->path, configFolder, "time.dat")) return 0;
    // Room is made before the file is read, so a log that ends up blocked still counts play time
    // in memory for this run.
    if (!reserve(log, kPlayTimeMaxRecords)) return 0;
    u8 *bytes = nullptr;
    u32 size = 0;
    if (!readRecordFile(log->path, &bytes, &size, kMergeLimit)) {
        // Never replace a log that is there: run on without it.
        log->blocked = 1;
        warnLost(log, "time.dat exists but cannot be read");
        return 1;
    }
    if (!reserve(log, size / kPlayTimeRecordSize)) {
        hostFree(bytes);
        return 0;
    }
    log->count = size / kPlayTimeRecordSize;
    for (u32 i = 0; i < log->count; ++i) {
        const u8 *p = bytes + i * kPlayTimeRecordSize;
        log->records[i] = {le32(p), le32(p + 4), le32(p + 8), le32(p + 12)};
        log->unsaved[i] = 0;
    }
    hostFree(bytes);
    return 1;
}

// Leaves path, blocked and warned alone; playTimeInitIn sets those again itself.
void playTimeFree(PlayTimeLog *log) {
    hostFree(log->records);
    log->records = nullptr;
    hostFree(log->unsaved);
    log->unsaved = nullptr;
    log->capacity = 0;
    for (void *&p : log->unusedBlocks) {
        hostFree(p);
        p = nullptr;
    }
    log->count = 0;
}

u32 playTimeLookup(const PlayTimeLog *log, u32 gameId) {
    i32 at = log->records ? findRecord(log, gameId) : -1;
    if (at < 0) return 0;
    // Only whole unsaved seconds show: 10 saved seconds and 150 unsaved frames give 12.
    return addSeconds(log->records[at].seconds, log->unsaved[at] / kFramesPerSecond);
}

i32 playTimeAddFrames(PlayTimeLog *log, u32 gameId, u32 tocId, u64 frames) {
    if (!log->records) return 0;
    i32 at = recordFor(log, gameId, tocId);
    if (at < 0) return 0;
    // Added before the save, so frames stay in the log when the save fails and go out with a later
    // one.
    log->unsaved[at] += frames;
    return playTimeSave(log);
}

i32 playTimeUpdate(PlayTimeLog *log, u32 gameId, u32 tocId, u32 seconds) {
    if (!log->records) return 0;
    i32 at = recordFor(log, gameId, tocId);
    if (at < 0) return 0;
    // Compared in frames so that an unsaved remainder counts. With 100 seconds and 30 frames known
    // (6030) and 102 seconds wanted (6120), 90 frames are added, making 120 unsaved, exactly two
    // seconds. A smaller value than the known one changes nothing.
    u64 known = u64{log->records[at].seconds} * kFramesPerSecond + log->unsaved[at];
    u64 wanted = u64{seconds} * kFramesPerSecond;
    if (wanted > known) log->unsaved[at] += wanted - known;
    return playTimeSave(log);
}

i32 playTimeSave(PlayTimeLog *log, bool roundUp) {
    if (!log->records || !log->path[0]) return 0;
    u64 pending = 0;
    // Each game is rounded by itself: two games with 40 frames each give 0 pending, or 2 with
    // roundUp.
    for (u32 i = 0; i < log->count; ++i)
        pending += (log->unsaved[i] + (roundUp ? kFramesPerSecond / 2 : 0)) / kFramesPerSecond;
    // With no whole second due the file is not touched, and that counts as success even for a
    // blocked log.
    if (pending == 0) return 1;
    if (log->blocked) {
        warnLost(log, "time.dat exists but cannot be read");
        return 0;
    }
    char temp[sizeof log->path + 8] = {};

    // Re-read under the lock and add this run's seconds to what is there now.
    RecordLock lock(log->path);
    // The lock is a local object, so it is held through the replace below and let go on every
    // return.
    u8 *old = nullptr;
    u32 oldSize = 0;
    if (!lock.held() || !readRecordFile(log->path, &old, &oldSize, kMergeLimit)) {
        hostFree(old);
        logLine("play time: could not write %s", log->path);
        warnLost(log, lock.held() ? "time.dat cannot be read" : "time.dat cannot be locked");
        return 0;
    }
    u32 oldCount = oldSize / kPlayTimeRecordSize;
    u32 appended = 0;
    // Counts each record that has a second due as if it were new to the file. That is the most the
    // merge can append, so the buffer cannot be overrun.
    for (u32 i = 0; i < log->count; ++i)
        if (log->unsaved[i] >= kFramesPerSecond || (roundUp && log->unsaved[i] >= kFramesPerSecond / 2)) ++appended;
    u64 room = u64{oldCount + appended} * kPlayTimeRecordSize;
    u8 *bytes = room > kMergeLimit ? nullptr : static_cast<u8 *>(hostAlloc(room ? static_cast<u32>(room) : 1));
    if (!bytes) {
        hostFree(old);
        warnLost(log, "time.dat is too large");
        return 0;
    }
    if (oldSize) std::memcpy(bytes, old, oldSize);
    hostFree(old);
    u32 count = oldCount;
    for (u32 i = 0; i < log->count; ++i) {
        u64 seconds = (log->unsaved[i] + (roundUp ? kFramesPerSecond / 2 : 0)) / kFramesPerSecond;
        if (seconds == 0) continue;
        PlayTimeRecord &r = log->records[i];
        u8 *p = nullptr;
        // The count includes records appended earlier in this pass, so an id is appended only
        // once.
        for (u32 k = count; k-- > 0 && !p;)
            if (le32(bytes + k * kPlayTimeRecordSize + 4) == r.gameId) p = bytes + k * kPlayTimeRecordSize;
        if (!p) {
            p = bytes + count++ * kPlayTimeRecordSize;
            putLe32(p, r.kind);
            putLe32(p + 4, r.gameId);
            putLe32(p + 8, r.tocId);
            putLe32(p + 12, 0);
        }
        // Adds to what the file says now. If 400 was loaded, another run has since made it 500 and
        // this run played 60, the result is 560.
        putLe32(p + 12, addSeconds(le32(p + 12), seconds));
    }
    u32 size = count * kPlayTimeRecordSize;
    FsNode file;
    // Written beside the old file and swapped in last, so a failed write leaves time.dat as it
    // was.
    file.handle = openTempFor(log->path, temp, sizeof temp);
    bool ok = file.isOpen();
    if (ok) {
        // The close stands first in the next condition, so it runs after a failed write too; the
        // replace runs only when both went well.
        ok = file.write(bytes, size) == size;
        // The close writes the last buffer: a full disc shows there.
        ok = file.close() && ok && hostFileReplace(temp, log->path);
    }
    if (ok) {
        // What the file says now, other runs' time included.
        for (u32 i = 0; i < log->count; ++i) {
            PlayTimeRecord &r = log->records[i];
            for (u32 k = count; k-- > 0;) {
                const u8 *p = bytes + k * kPlayTimeRecordSize;
                if (le32(p + 4) != r.gameId) continue;
                r.seconds = le32(p + 12);
                break;
            }
            // 150 frames save 2 seconds and keep 30. Rounding up can save more than was played: 45
            // frames become one second, and the comparison then gives 0 where the subtraction
            // would wrap.
            u64 seconds = (log->unsaved[i] + (roundUp ? kFramesPerSecond / 2 : 0)) / kFramesPerSecond;
            log->unsaved[i] =
                seconds * kFramesPerSecond >= log->unsaved[i] ? 0 : log->unsaved[i] - seconds * kFramesPerSecond;
        }
    }
    hostFree(bytes);
    // The unsaved counts were not touched on this path, so the next save tries the same time
    // again.
    if (!ok) {
        if (temp[0] && hostPathType(temp) == 1) hostFileDelete(temp);
        logLine("play time: could not write %s", log->path);
        warnLost(log, "time.dat cannot be written");
        return 0;
    }
    return 1;
}

i32 playTimeMark(Machine *machine) {
    // Unsigned subtraction stays right when the frame counter wraps. The mark is moved before the
    // log is written, so a failed save does not count the interval twice.
    u32 frames = machine->frameCounter - machine->playTimeMark;
    machine->playFrames += frames;
    machine->playTimeMark = machine->frameCounter;
    if (frames != 0 && machine->gameId != 0) playTimeAddFrames(&gPlayTimeLog, machine->gameId, machine->tocId, frames);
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
            // The name is cut up in a copy, because the callback gets the whole file name.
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
                // "game-0012.png" gives 12; a name without a dash still counts, as number 0. The
                // limit stops at nine significant digits, which fit an i32.
                for (const char *p = dash + 1; *p >= '0' && *p <= '9' && number < 100000000; ++p)
                    number = number * 10 + (*p - '0');
            }
            size_t length = std::strlen(name);
            // A picture belongs to the game by its name or by an id tail such as "_30000001", so
            // pictures saved under another name are still found. The length test keeps the
            // nine-character tail inside the string.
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

i32 countScreenshotsIn(const char *screenshots, const char *previews, const char *gameName, u32 gameId, i32 *count) {
    i32 first = 0, second = 0;
    i32 highest = scanScreenshotFolder(screenshots, gameName, gameId, 0, &first);
    // When both settings name the same folder it is scanned once, or each picture would count
    // twice.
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
    // A set rescan flag lets the counter pass once without the limit. With counter 12 and limit 9
    // the next number is 13 with the flag set and 10 without it; a limit of 0 means none.
    i32 from = static_cast<i32>(machine->screenshotCounter);
    if (machine->screenshotRescan) machine->screenshotRescan = 0;
    else if (limit != 0 && from > limit) from = limit;
    machine->screenshotCounter = static_cast<u32>(from + 1);
    if (number) *number = from + 1;
    return from + 1;
}
