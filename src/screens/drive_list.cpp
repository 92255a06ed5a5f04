/*
 * Builds the boot-CD screen's drive entries and sets drive speeds, reading the scanner through a
 * DriveSource. A refresh copies the scanner's records under its lock, then builds the entries from
 * those copies once the lock is released. An entry's value later leads back to its drive, and
 * hints are answered from the same copies. Setting the speed takes the lock itself and reads the
 * source afresh.
 */
#include "screens/drive_list.h"

#include "cdrom/cd_drive.h"
#include "cdrom/drive_scanner.h"
#include "core/format.h"
#include "core/host.h"
#include "core/text_utils.h"
#include "machine/game_db.h"
#include "screens/ui_text.h"

namespace {
// Kinds whose label is the game's short name when the database knows it.
bool namedKind(i32 kind) {
    return kind == DISC_PCE || kind == DISC_PCE_GE || kind == DISC_PCE_PCFX || kind == DISC_PCFX;
}
}  // namespace

i32 ScannerDrives::stamp() { return gDriveScanner.changeStamp.load(std::memory_order_acquire); }
// A scanner without a mutex answers like a busy lock, so callers leave its records alone.
int ScannerDrives::tryLock() { return gDriveScanner.mutex ? gDriveScanner.lock() : 0; }
void ScannerDrives::unlock() { gDriveScanner.unlock(); }

u32 ScannerDrives::ids(u32 *out, u32 max) {
    u32 n = gDriveScanner.driveCount;
    for (u32 i = 0; i < n && i < max && i < 16; ++i) out[i] = gDriveScanner.listedIds[i];
    return n < max ? n : max;
}

void ScannerDrives::status(u32 id, i32 *kind, char *text, u32 size, const GameDbRecord **game) {
    // Called with the scanner's lock held, since recordUnlocked takes none. Ids outside 1 to 15
    // have no record and read as DISC_ERROR.
    const DriveRecord *r = id >= 1 && id <= 15 ? gDriveScanner.recordUnlocked(id) : nullptr;
    *kind = r ? r->publishedKind : DISC_ERROR;
    copyText(text, size, r ? r->text : discKindText(DISC_ERROR));
    *game = r ? r->game : nullptr;
}

void ScannerDrives::setSpeed(u32 id, i32 speed) { hostCdSetSpeed(static_cast<int>(id), speed); }

char ScannerDrives::letter(u32 id) {
    CdDriveInfo info{};
    // The host answers 0 for a drive it described.
    if (gCdDrive.driveInfo(static_cast<i32>(id), &info) != 0 || info.letter < 'A' || info.letter > 'Z') return 0;
    return static_cast<char>(info.letter);
}

int ScannerDrives::hostDriveCount() { return hostCdDriveCount(); }

i32 normaliseCdSpeed(i32 speed) {
    // Speeds round down to the step below: 10 gives 8 and 23 gives 16.
    if (speed < 8) return 1;
    if (speed < 12) return 8;
    if (speed < 16) return 12;
    if (speed < 24) return 16;
    return 99;
}

int DriveList::refresh(DriveSource &source) {
    // The stamp is read before the lock. A change that slips in between leaves a newer stamp
    // behind, so the next call reads again instead of missing it.
    i32 now = source.stamp();
    if (now == scannerStamp) return 0;
    if (!source.tryLock()) return 0;
    u32 got[kDriveIds];
    u32 n = source.ids(got, kDriveIds);
    idCount = 0;
    for (u32 i = 0; i < n; ++i) {
        u32 id = got[i];
        if (id >= kDriveIds) continue;  // a drive the records cannot hold
        ids[idCount++] = id;
        Drive &d = drives[id];
        source.status(id, &d.kind, d.text, sizeof d.text, &d.game);
        d.listed = d.kind >= DISC_PCE && d.kind <= DISC_DATA;
    }
    source.unlock();
    scannerStamp = now;
    rebuild(source);
    return 1;
}

void DriveList::rebuild(DriveSource &source) {
    entryCount = 0;
    bool used[kDriveIds] = {};
    for (u32 i = 0; i < idCount && entryCount < kDriveEntries; ++i) {
        u32 id = ids[i];
        // An id the scanner reports twice gets one entry; without this check it could use up two
        // of the four places.
        if (used[id] || !drives[id].listed) continue;
        used[id] = true;
        const Drive &d = drives[id];
        const char *label = d.game && namedKind(d.kind) ? d.game->shortName : d.text;
        char letter = source.letter(id);
        DriveEntry &e = entries[entryCount++];
        coreFormat(e.text, sizeof e.text, "\x15%c\x1f: %s", letter ? letter : '?', label ? label : "");
        // Drive 3 gets the value 13, which listedDrive and hint turn back into 3.
        e.value = static_cast<i32>(id) + kDriveValueBase;
    }
    emptyText = entryCount ? nullptr : source.hostDriveCount() == 0 ? "NO CD-ROM DRIVE" : "NO CD";
}

u32 DriveList::listedDrive(i32 value) const {
    i32 id = value - kDriveValueBase;
    // Drive id 0 is refused because 0 is the answer for no drive.
    if (id < 1 || id >= kDriveIds || !drives[id].listed) return 0;
    return static_cast<u32>(id);
}

int DriveList::hint(i32 value, char *out, u32 size) const {
    i32 id = value - kDriveValueBase;
    if (id < 0 || id >= kDriveIds) return 0;
    const Drive &d = drives[id];
    const char *text = uiText(TXT_BOOT_CD);
    if (d.game && namedKind(d.kind)) text = uiText(TXT_BOOT_CD_TITLE, d.game->displayTitle);
    else if (d.game && d.kind == DISC_PCE_BAD) text = uiText(TXT_BOOT_CD_BAD_TOC, d.game->displayTitle);
    copyText(out, size < 128 ? size : 128, text);
    return 1;
}

int DriveList::applySpeed(DriveSource &source, i32 speed) const {
    if (!source.tryLock()) return 0;
    u32 got[kDriveIds];
    u32 n = source.ids(got, kDriveIds);
    for (u32 i = 0; i < n; ++i) {
        i32 kind;
        char text[32];
        const GameDbRecord *game;
        source.status(got[i], &kind, text, sizeof text, &game);
        // This range ends at DISC_PCFX, while the one in refresh runs on to DISC_DATA, so a listed
        // data disc keeps its drive's speed.
        if (kind >= DISC_PCE && kind <= DISC_PCFX) source.setSpeed(got[i], speed);
    }
    source.unlock();
    return 1;
}
