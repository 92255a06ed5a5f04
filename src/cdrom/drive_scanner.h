// Watches the host's CD-ROM drives on a worker thread and keeps, per drive,
// the kind of disc in it (gDriveScanner). One host mutex guards the records;
// readers never wait for it.
#pragma once
#include <atomic>

#include "cdrom/cd_toc.h"
#include "core/types.h"

struct GameDbRecord;
class HostMutex;

enum DiscKind : i32 {
    DISC_NONE = 0,      // "NO CD"
    DISC_ERROR = 1,     // "error!"
    DISC_PCE = 2,       // "PCE CD"
    DISC_PCE_GE = 3,    // "PCE/GE CD"
    DISC_PCE_PCFX = 4,  // "PCE/PC-FX CD"
    DISC_PCE_BAD = 5,   // "bad PCE CD"
    DISC_PCFX = 6,      // "PC-FX CD"
    DISC_AUDIO = 7,     // "audio CD"
    DISC_DATA = 8,      // "data CD"
};

// The status text of a kind ("error!" for values outside 0..8).
const char *discKindText(i32 kind);

constexpr u32 kCdCrcPceBoot = 0x2124FE50;   // first sector of a PCE CD's data track
constexpr u32 kCdCrcPcfxBoot = 0x1009E674;  // identification sector of a PC-FX disc

struct DriveRecord {
    u32 mediaStamp;
    i32 kind;  // what the speed rule reads
    char text[128];
    i32 publishedKind;  // what readers get
    const GameDbRecord *game;
};

struct DriveScanner {
    u32 driveCount{};
    u32 listedIds[16]{};  // as hostCdListDrives gave them
    std::atomic<i32> changeStamp{};
    u32 thread{};
    std::atomic<i32> quit{};
    HostMutex *mutex{};  // null = none
    u8 sector[2][2048]{};
    CdToc toc{};
    DriveRecord records[16]{};

    i32 init();
    static int threadProc(void *scanner, int message, volatile int *abort);
    i32 start();
    i32 stop();
    void scan();
    void identify(u32 id);
    i32 identifyDisc(const GameDbRecord **record, u32 id);
    u32 driveIds(u32 *ids, u32 max);
    i32 driveStatus(u32 id, i32 *kind, char *text, u32 size, const GameDbRecord **record);
    i32 changed(i32 *stamp) const;
    void applySpeed(i32 speed);
    void shutdown();

    u32 listedCount() const { return driveCount; }
    i32 lock();
    void unlock();
    void resetRecords();
    const DriveRecord *recordUnlocked(u32 id) const;
    void setRecord(u32 id, i32 kind, const char *text, const GameDbRecord *game);

private:
    i32 speedSetting() const;  // 0 before the settings object exists
};

extern DriveScanner gDriveScanner;
