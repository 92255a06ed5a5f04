// The core's door to the host's CD-ROM drives (gCdDrive). Every command
// goes through hostCdExecute as a ScsiRequest; results are 0 / -1.
#pragma once
#include <atomic>

#include "cdrom/cd_toc.h"
#include "core/host_types.h"

enum : u32 {
    CD_READ_CACHED = 1,   // go through the sector cache
    CD_READ_PATCHED = 2,  // apply the PPF patches
};

constexpr i32 kCdSectorSize = 2048;
constexpr i32 kCdRawSectorSize = 2352;
constexpr i32 kCdInquiryLength = 36;

// Command builders shared by the drive object and the drive scanner.
void cdBuildTestUnitReady(ScsiRequest *request, u32 driveId);
void cdBuildInquiry(ScsiRequest *request, u32 driveId, u8 *buffer, u32 length);
void cdBuildReadToc(ScsiRequest *request, u32 driveId, u8 *buffer, u32 length);
void cdBuildRead10(ScsiRequest *request, u32 driveId, u8 *buffer, i32 lba, u32 count);
void cdBuildReadCd(ScsiRequest *request, u32 driveId, u8 *buffer, i32 lba, u32 count);
// hostCdExecute with -1 as the only failure; 0 / -1.
i32 cdExecute(ScsiRequest *request);

struct CdDrive {
    std::atomic<i32> discLoaded{};
    u32 mediaStamp{};
    i32 firstTrack{}, lastTrack{}, leadOutIndex{};
    u32 driveIds[16]{};
    i32 driveCount{};
    i32 changeStamp{};
    std::atomic<u32> currentDriveId{};  // 0 = no drive; read by the CD read and CD-audio threads
    std::atomic<i32> ready{};
    i32 inquiryLength{};
    u8 inquiry[kCdInquiryLength]{};

    i32 init();
    i32 select(u32 id);
    i32 open();
    i32 loadDisc();
    i32 readSector(u8 *buffer, i32 size, i32 lba, u32 flags);
    i32 readSectors(u8 *buffer, i32 size, i32 lba, u32 count, u32 flags);
    i32 driveInfo(i32 index, CdDriveInfo *record);
    void shutdown();

    void poll();
    void unload();
    i32 isDiscLoaded() const { return discLoaded.load(std::memory_order_acquire); }
    i32 isReady() const { return ready.load(std::memory_order_acquire); }
    i32 count() const { return driveCount; }
    u32 currentId() const { return currentDriveId.load(std::memory_order_acquire); }
    // The current disc's table; nullptr unless a disc is loaded.
    const CdToc *toc() const;
    i32 copyInquiry(u8 *buffer, i32 size) const;
    i32 copyRawToc(u8 *buffer, i32 size) const;

    // Requests on an explicit drive id.
    i32 testUnitReadyOn(u32 id);
    i32 readTocOn(u32 id, u8 *buffer, u32 length);
    i32 readSectorOn(u32 id, u8 *buffer, i32 lba);
    // Requests on the current drive id.
    i32 testUnitReady();
    i32 readToc(u8 *buffer);
    i32 readCd(u8 *buffer, i32 lba, u32 count);  // raw 2352-byte sectors (CD audio)
    i32 inquire(u8 *buffer, u32 length);         // length 0 = 36; above 255 refused; returns the length
    i32 executeOn(u32 id, ScsiRequest *request);
    i32 volumeLabel(u32 id, char *buffer, i32 size);
};

extern CdDrive gCdDrive;
extern CdToc gCdToc;  // the current disc's table (the built-in table when none is loaded)
