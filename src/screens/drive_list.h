// The drive list of the boot-CD screen without its window: copies of the
// scanner's drive records, the up to four entries they give, their hints,
// and the CD speed that waits for the scanner's lock.
//   DriveList, ScannerDrives, normaliseCdSpeed      drive_list.cpp
#pragma once
#include "core/types.h"

struct GameDbRecord;

constexpr int kDriveIds = 32;
constexpr int kDriveEntries = 4;
constexpr i32 kDriveValueBase = 10;  // an entry's value is its drive id + 10

// What the list reads of the drive scanner. ids and status are called only
// between a successful tryLock and unlock.
class DriveSource {
public:
    virtual i32 stamp() = 0;
    virtual int tryLock() = 0;
    virtual void unlock() = 0;
    virtual u32 ids(u32 *out, u32 max) = 0;
    virtual void status(u32 id, i32 *kind, char *text, u32 size, const GameDbRecord **game) = 0;
    virtual void setSpeed(u32 id, i32 speed) = 0;
    virtual char letter(u32 id) = 0;  // 0 when the host names none
    virtual int hostDriveCount() = 0;

protected:
    ~DriveSource() = default;
};

// The drive scanner and the host's drives.
class ScannerDrives : public DriveSource {
public:
    i32 stamp() override;
    int tryLock() override;
    void unlock() override;
    u32 ids(u32 *out, u32 max) override;
    void status(u32 id, i32 *kind, char *text, u32 size, const GameDbRecord **game) override;
    void setSpeed(u32 id, i32 speed) override;
    char letter(u32 id) override;
    int hostDriveCount() override;
};

// Below 8 gives 1, then 8, 12, 16, and 24 and above 99.
i32 normaliseCdSpeed(i32 speed);

struct DriveEntry {
    char text[64];
    i32 value;
};

class DriveList {
public:
    struct Drive {
        i32 kind = 0;
        char text[32] = "???";
        const GameDbRecord *game = nullptr;
        i32 listed = 0;
    };

    // Re-reads the scanner when its stamp moved and rebuilds the entries;
    // returns 1 when it did. A busy lock keeps the old stamp, so the next
    // call tries again.
    int refresh(DriveSource &source);
    void rebuild(DriveSource &source);
    // The drive id of an entry value, 0 when the value names no listed drive.
    u32 listedDrive(i32 value) const;
    // The hint of an entry value into out (at most 127 characters); 0 when
    // the value names no drive.
    int hint(i32 value, char *out, u32 size) const;
    // Writes the speed to the drives that hold a game disc; returns 0 when
    // the lock was busy (call again later).
    int applySpeed(DriveSource &source, i32 speed) const;

    Drive drives[kDriveIds];
    u32 ids[kDriveIds] = {};
    u32 idCount = 0;
    i32 scannerStamp = 0;
    DriveEntry entries[kDriveEntries] = {};
    i32 entryCount = 0;               // listed entries
    const char *emptyText = nullptr;  // "NO CD" or "NO CD-ROM DRIVE" when none is listed
};
