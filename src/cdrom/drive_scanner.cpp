/*
 * A worker thread polls the host for drive changes and sorts each newly seen disc into a kind by
 * its table of contents, the checksums of two data sectors and the game database. Control runs
 * from threadProc through scan and identify to identifyDisc, which works in the shared toc and
 * sector buffers. The results land in records, and driveIds and driveStatus copy them out under
 * the same mutex. When that mutex is taken, the readers report failure instead of waiting. init
 * has to create the mutex and the thread before scanning can happen, and shutdown takes both down.
 */
#include "cdrom/drive_scanner.h"

#include <cstring>

#include "cdrom/cd_drive.h"
#include "config/config_store.h"
#include "core/crc32.h"
#include "core/host.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/threads.h"
#include "machine/game_db.h"

constinit DriveScanner gDriveScanner;

namespace {

// Indexed by the DiscKind value, so the order must follow the enum. The bound of 8 in discKindText
// has to grow with the table.
const char *const kDiscKindText[] = {
    "NO CD", "error!", "PCE CD", "PCE/GE CD", "PCE/PC-FX CD", "bad PCE CD", "PC-FX CD", "audio CD", "data CD",
};

// Cuts text that is too long and still ends it with a zero: a 128-byte record text holds at most
// 127 characters. The text itself must not be null.
void copyText(char *out, u32 size, const char *text) {
    if (!out || size == 0) return;
    u32 n = 0;
    while (text[n] && n + 1 < size) {
        out[n] = text[n];
        ++n;
    }
    out[n] = 0;
}

u32 crcOf(const void *data, u32 length, u32 previous = 0) {
    return crc32(coreCrcTable(), static_cast<const u8 *>(data), previous, length, previous != 0);
}

// Covers kinds 2 to 6, so a bad PCE CD also counts as a game: it keeps its database record and
// gets the speed setting.
bool isGameKind(i32 kind) { return kind >= DISC_PCE && kind <= DISC_PCFX; }

}  // namespace

const char *discKindText(i32 kind) { return (kind >= 0 && kind <= 8) ? kDiscKindText[kind] : kDiscKindText[1]; }

void DriveScanner::resetRecords() {
    for (DriveRecord &r : records) {
        r.mediaStamp = 0;
        r.kind = r.publishedKind = DISC_ERROR;
        r.text[0] = 0;
        r.game = nullptr;
    }
    driveCount = 0;
    changeStamp.store(0, std::memory_order_release);
}

i32 DriveScanner::init() {
    // On the first call there is no mutex yet, and the records are reset without one. A later call
    // resets them only if it gets the mutex.
    bool held = mutex && mutex->lock(0);
    if (!mutex || held) resetRecords();
    if (held) mutex->unlock();
    logLine("\n[CD SCAN INIT]");
    if (!mutex) mutex = coreNew<HostMutex>();
    if (!mutex || !mutex->handle) {
        logLine("creating mutex... error!");
        coreDelete(mutex);
        mutex = nullptr;
        return 0;
    }
    // Cleared before the thread exists, because a leftover 1 from shutdown would end the loop on
    // its first pass.
    quit.store(0, std::memory_order_release);
    thread = hostThreadCreate(0, &DriveScanner::threadProc, this);
    if (!thread) {
        logLine("creating thread... error!");
        coreDelete(mutex);
        mutex = nullptr;
        return 0;
    }
    logLine("creating thread... OK");
    return 1;
}

// Sleeps before it looks at the quit flags, so a stop requested during the sleep ends the loop
// without another scan. The message value is ignored.
int DriveScanner::threadProc(void *context, int, volatile int *abort) {
    DriveScanner *self = static_cast<DriveScanner *>(context);
    for (;;) {
        hostSleep(100);
        // The host sets the abort word atomically from another thread.
        if (self->quit.load(std::memory_order_acquire) || (abort && __atomic_load_n(abort, __ATOMIC_ACQUIRE))) break;
        self->scan();
    }
    return 1;
}

// A worker still in its loop only needs quit cleared; an idle one is posted a message to run
// threadProc again. Returns 1 even when there is no thread.
i32 DriveScanner::start() {
    if (thread) {
        quit.store(0, std::memory_order_release);
        if (!hostThreadBusy(thread)) hostThreadPost(thread, 0x10, 0);
    }
    return 1;
}

i32 DriveScanner::stop() {
    if (thread) quit.store(1, std::memory_order_release);
    return 1;
}

// The thread is destroyed ahead of the mutex because scan locks that mutex.
void DriveScanner::shutdown() {
    quit.store(1, std::memory_order_release);
    if (thread) hostThreadDestroy(thread);
    thread = 0;
    coreDelete(mutex);
    mutex = nullptr;
}

i32 DriveScanner::speedSetting() const {
    return gCdSpeedSetting.load(std::memory_order_acquire);  // 0: no settings yet, no speed
}

// Does the drive work only when the host reports a change against the stored stamp. Once
// hostCdScanBegin has succeeded, hostCdScanEnd is reached whether or not the mutex was obtained.
void DriveScanner::scan() {
    int stamp = changeStamp.load(std::memory_order_acquire);
    if (!hostCdChanged(&stamp)) return;
    changeStamp.store(stamp, std::memory_order_release);
    if (!hostCdScanBegin()) return;
    bool held = mutex && mutex->lock(0);
    if (held) {
        // Identifying a disc costs several drive commands, so it is done only when the media stamp
        // differs from the recorded one. A drive visited in both loops below is therefore not
        // identified twice for the same stamp.
        auto refresh = [this](u32 id) {
            u32 s = static_cast<u32>(hostCdMediaStamp(static_cast<int>(id)));
            if (s != records[id].mediaStamp) {
                records[id].mediaStamp = s;
                identify(id);
            }
        };
        // This pass still uses the previous list, so a drive that is about to drop off it gets its
        // record updated too.
        for (u32 i = 0; i < driveCount && i < 16; ++i)
            if (listedIds[i] <= 15) refresh(listedIds[i]);
        int ids[16];
        int n = hostCdListDrives(ids, 16);
        // A negative count becomes an empty list. The loops also stop at 16, the size of
        // listedIds.
        driveCount = n < 0 ? 0 : static_cast<u32>(n);
        for (u32 i = 0; i < driveCount && i < 16; ++i) listedIds[i] = static_cast<u32>(ids[i]);
        i32 speed = speedSetting();
        for (u32 i = 0; i < driveCount && i < 16; ++i) {
            u32 id = listedIds[i];
            if (id > 15) continue;
            refresh(id);
            if (speed > 0 && isGameKind(records[id].kind)) hostCdSetSpeed(static_cast<int>(id), speed);
        }
        mutex->unlock();
    }
    hostCdScanEnd();
}

// Runs with the mutex held by scan. A drive that fails the ready test is recorded as empty, and no
// further command is sent to it.
void DriveScanner::identify(u32 id) {
    DriveRecord &r = records[id];
    ScsiRequest req;
    cdBuildTestUnitReady(&req, id);
    if (cdExecute(&req) != 0) {
        r.kind = r.publishedKind = DISC_NONE;
        copyText(r.text, sizeof r.text, "NO CD");
        r.game = nullptr;
        return;
    }
    const GameDbRecord *game = nullptr;
    i32 kind = identifyDisc(&game, id);
    r.kind = kind;
    copyText(r.text, sizeof r.text, discKindText(kind));
    r.game = isGameKind(kind) ? game : nullptr;
    r.publishedKind = kind;
}

// Decides in steps: no data track means audio, then the checksum of the data track's first sector
// picks PCE or PC-FX, then the volume label picks PCE/GE, and the rest is plain data. A failed
// read of the table or of the first two sectors gives DISC_ERROR.
i32 DriveScanner::identifyDisc(const GameDbRecord **record, u32 id) {
    *record = nullptr;
    u8 reply[kCdTocMaxReply];
    std::memset(reply, 0, sizeof reply);
    ScsiRequest req;
    cdBuildReadToc(&req, id, reply, sizeof reply);
    if (cdExecute(&req) != 0) return DISC_ERROR;
    toc.setDefault();
    if (toc.parse(reply, 0, 0) != 0) return DISC_ERROR;
    i32 t = toc.firstDataTrack();
    if (!t) return DISC_AUDIO;
    i32 start = toc.field(t, 4), end = toc.field(t, 5);
    if (start == -1 || end == -1) return DISC_ERROR;
    cdBuildRead10(&req, id, sector[0], start, 1);
    if (cdExecute(&req) != 0) return DISC_ERROR;
    cdBuildRead10(&req, id, sector[1], start + 1, 1);
    if (cdExecute(&req) != 0) return DISC_ERROR;
    // The database is asked with the second sector's checksum, while the boot checks below use the
    // first sector's.
    i32 match = gameDbFindByToc(gGameDb, record, reply, 0, crcOf(sector[1], 2048));
    // Kept in a variable because the track loop below reads other sectors into sector[0].
    u32 c = crcOf(sector[0], 2048);
    if (c == kCdCrcPceBoot) {
        if (match == GAME_DB_BY_SECTOR) return DISC_PCE_BAD;
        if (match == GAME_DB_BY_TOC) return DISC_PCE;
        // A PCE disc the database did not settle may also carry PC-FX data. The first sector of
        // further data tracks is compared with the PC-FX checksum, and a read failure here falls
        // back to DISC_PCE because the boot sector already matched.
        for (i32 k = t; k < toc.lastTrack; ++k) {
            if (!toc.isDataTrack(k)) continue;
            i32 s = toc.field(k, 4);
            if (s == -1 || toc.field(k, 5) == -1) return DISC_PCE;
            cdBuildRead10(&req, id, sector[0], s, 1);
            if (cdExecute(&req) != 0) return DISC_PCE;
            if (crcOf(sector[0], 2048) == kCdCrcPcfxBoot) return DISC_PCE_PCFX;
        }
        return DISC_PCE;
    }
    if (c == kCdCrcPcfxBoot) return DISC_PCFX;
    char label[64];
    label[0] = 0;
    if (hostCdVolumeLabel(static_cast<int>(id), label, 63) == 0) {
        label[63] = 0;
        if (std::strcmp(label, "GAMES_EXPRESS_CARD____") == 0) return DISC_PCE_GE;
    }
    *record = nullptr;
    return DISC_DATA;
}

// Returns the number of drives known, not the number of ids written: with 3 drives and a max of 2,
// two ids are stored and 3 is returned. A result of 0 can also mean that the mutex was taken.
u32 DriveScanner::driveIds(u32 *ids, u32 max) {
    if (!mutex || !mutex->lock(0)) return 0;
    for (u32 i = 0; i < driveCount && i < max && i < 16; ++i) ids[i] = listedIds[i];
    u32 n = driveCount;
    mutex->unlock();
    return n;
}

// Each output may be null, but not all three. On failure those given are set to error, empty text
// and null, so a caller never reads stale values. Id 0 is refused here, although recordUnlocked
// accepts it.
i32 DriveScanner::driveStatus(u32 id, i32 *kind, char *text, u32 size, const GameDbRecord **record) {
    auto fail = [&]() {
        if (kind) *kind = DISC_ERROR;
        if (text && size) text[0] = 0;
        if (record) *record = nullptr;
        return 0;
    };
    if (id < 1 || id > 15 || (!kind && !text && !record)) return fail();
    if (!mutex || !mutex->lock(0)) return fail();
    const DriveRecord &r = records[id];
    if (text) copyText(text, size, r.text);
    if (record) *record = r.game;
    if (kind) *kind = r.publishedKind;
    mutex->unlock();
    return 1;
}

// The caller keeps its own stamp, so several callers can each notice the same change. No mutex is
// needed for the single atomic value.
i32 DriveScanner::changed(i32 *stamp) const {
    i32 now = changeStamp.load(std::memory_order_acquire);
    if (!stamp || *stamp == now) return 0;
    *stamp = now;
    return 1;
}

void DriveScanner::applySpeed(i32 speed) {
    if (!mutex || !mutex->lock(0)) return;
    for (u32 i = 0; i < driveCount && i < 16; ++i) {
        u32 id = listedIds[i];
        if (id <= 15 && isGameKind(records[id].kind)) hostCdSetSpeed(static_cast<int>(id), speed);
    }
    mutex->unlock();
}

// Without a mutex this reports success, so callers can go on to recordUnlocked and setRecord;
// unlock accepts that case too.
i32 DriveScanner::lock() { return mutex ? (mutex->lock(0) ? 1 : 0) : 1; }

void DriveScanner::unlock() {
    if (mutex) mutex->unlock();
}

const DriveRecord *DriveScanner::recordUnlocked(u32 id) const { return id <= 15 ? &records[id] : nullptr; }

// Takes no lock itself, so the caller must hold it. Only what readers see is changed: kind stays
// as it was, and applySpeed goes on using the old one. The entry lasts until a scan finds a new
// media stamp for the drive.
void DriveScanner::setRecord(u32 id, i32 kind, const char *text, const GameDbRecord *game) {
    if (id > 15) return;
    records[id].publishedKind = kind;
    copyText(records[id].text, sizeof records[id].text, text ? text : "");
    records[id].game = game;
}
