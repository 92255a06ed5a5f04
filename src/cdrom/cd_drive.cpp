/*
 * Sends SCSI commands to the host's CD drives and holds the state of the selected drive and its
 * disc. The cdBuild functions fill a ScsiRequest and cdExecute hands it to the host. init lists
 * the drives and ends in open, which resets the disc state and probes the drive; loadDisc has to
 * follow a successful open, and fills gCdToc. The table, gSectorCache and gPpfPatches describe one
 * disc, so open, unload and loadDisc reset them together. poll runs the same steps again when the
 * host reports a change.
 */
#include "cdrom/cd_drive.h"

#include <cstring>

#include "cdrom/cdda_player.h"

#include "cdrom/drive_scanner.h"
#include "cdrom/ppf.h"
#include "cdrom/sector_cache.h"
#include "core/host.h"
#include "core/log.h"

constinit CdDrive gCdDrive;
constinit CdToc gCdToc{};

namespace {

// Clears the whole request first, so a builder only sets the command bytes that are not zero.
void setCdb(ScsiRequest *r, u32 driveId, u32 flags, u32 cdbLength, u8 *data, u32 dataLength) {
    std::memset(r, 0, sizeof *r);
    r->driveId = driveId;
    r->flags = flags;
    r->cdbLength = cdbLength;
    r->data = data;
    r->dataLength = dataLength;
}

// Multi-byte fields of a SCSI command are big-endian: LBA 225225 (0x36FC9) becomes 00 03 6F C9.
void putBe32(u8 *p, i32 v) {
    u32 u = static_cast<u32>(v);
    p[0] = static_cast<u8>(u >> 24);
    p[1] = static_cast<u8>(u >> 16);
    p[2] = static_cast<u8>(u >> 8);
    p[3] = static_cast<u8>(u);
}

}  // namespace

// TEST UNIT READY is opcode 0x00 with no parameters, so the cleared block is already the complete
// command.
void cdBuildTestUnitReady(ScsiRequest *r, u32 driveId) { setCdb(r, driveId, SCSI_NO_DATA, 6, nullptr, 0); }

void cdBuildInquiry(ScsiRequest *r, u32 driveId, u8 *buffer, u32 length) {
    setCdb(r, driveId, SCSI_DATA_IN, 6, buffer, length);
    r->cdb[0] = 0x12;
    r->cdb[4] = static_cast<u8>(length);
}

void cdBuildReadToc(ScsiRequest *r, u32 driveId, u8 *buffer, u32 length) {
    setCdb(r, driveId, SCSI_DATA_IN, 10, buffer, length);
    r->cdb[0] = 0x43;
    r->cdb[1] = 0x02;  // MSF addresses
    // The allocation length is split over two bytes: 804 (0x324) goes out as 03 24.
    r->cdb[7] = static_cast<u8>(length >> 8);
    r->cdb[8] = static_cast<u8>(length);
}

void cdBuildRead10(ScsiRequest *r, u32 driveId, u8 *buffer, i32 lba, u32 count) {
    setCdb(r, driveId, count == 1 ? SCSI_DATA_IN : SCSI_DATA_IN_MULTI, 10, buffer, count * kCdSectorSize);
    r->cdb[0] = 0x28;
    putBe32(r->cdb + 2, lba);
    r->cdb[7] = static_cast<u8>(count >> 8);
    r->cdb[8] = static_cast<u8>(count);
}

void cdBuildReadCd(ScsiRequest *r, u32 driveId, u8 *buffer, i32 lba, u32 count) {
    setCdb(r, driveId, SCSI_DATA_IN_MULTI, 12, buffer, count * kCdRawSectorSize);
    r->cdb[0] = 0xBE;
    putBe32(r->cdb + 2, lba);
    // READ CD carries a 24-bit sector count; readCd refuses larger ones before they reach this
    // split.
    r->cdb[6] = static_cast<u8>(count >> 16);
    r->cdb[7] = static_cast<u8>(count >> 8);
    r->cdb[8] = static_cast<u8>(count);
    r->cdb[9] = 0x10;  // user data only: an audio sector's 2352 bytes
}

i32 cdExecute(ScsiRequest *request) { return hostCdExecute(request) == -1 ? -1 : 0; }

i32 CdDrive::init() {
    int ids[16];
    driveCount = hostCdListDrives(ids, 16);
    // The count is clamped to 0..16 because ids and driveIds both have 16 entries.
    if (driveCount < 0) driveCount = 0;
    if (driveCount > 16) driveCount = 16;
    for (i32 i = 0; i < driveCount; ++i) driveIds[i] = static_cast<u32>(ids[i]);
    if (hostCdDriveCount() != 0 && gCddaPlayer.createWorker() != 0) return -1;
    if (gDriveScanner.init() == 0) return -1;
    currentDriveId.store(driveCount > 0 ? driveIds[0] : 0, std::memory_order_release);
    // The result is dropped on purpose of the flow: a drive that does not answer leaves ready at
    // 0, but init still succeeds.
    open();
    return 0;
}

i32 CdDrive::select(u32 id) {
    currentDriveId.store(id, std::memory_order_release);
    return open();
}

// Both flags fall before the table, cache and patches are reset, so toc() returns null while they
// are rewritten. On any failure ready stays 0, and loadDisc then refuses to run.
i32 CdDrive::open() {
    ready.store(0, std::memory_order_release);
    discLoaded.store(0, std::memory_order_release);
    mediaStamp = 0;
    firstTrack = lastTrack = leadOutIndex = 0;
    gCdToc.setDefault();
    gSectorCache.reset();
    gPpfPatches.clear();
    gCddaPlayer.reset();
    // Having no drive counts as ready, with no inquiry data; a later loadDisc fails at readToc,
    // which refuses id 0.
    if (currentId() == 0) {
        inquiryLength = 0;
        ready.store(1, std::memory_order_release);
        return 0;
    }
    if (testUnitReady() != 0) return -1;
    if (inquire(inquiry, kCdInquiryLength) < 0) {
        inquiryLength = 0;
        return -1;
    }
    inquiryLength = kCdInquiryLength;
    ready.store(1, std::memory_order_release);
    return 0;
}

// Forgets the disc but leaves the selected drive and its ready flag alone, so loadDisc can run
// again without open.
void CdDrive::unload() {
    if (!isDiscLoaded()) return;
    discLoaded.store(0, std::memory_order_release);
    mediaStamp = 0;
    firstTrack = lastTrack = leadOutIndex = 0;
    gCdToc.setDefault();
    gSectorCache.reset();
    gPpfPatches.clear();
}

i32 CdDrive::loadDisc() {
    logLine("\n[BOOT CD]");
    if (!isReady()) {
        logLine("reading TOC...");
        logLine("  - error : drive not ready!");
        return -1;
    }
    discLoaded.store(0, std::memory_order_release);
    mediaStamp = 0;
    firstTrack = lastTrack = leadOutIndex = 0;
    gCdToc.setDefault();
    gSectorCache.reset();
    gPpfPatches.clear();
    logLine("reading TOC...");
    u8 reply[kCdTocMaxReply];
    // If the host reports success but writes nothing, the zeroed reply declares 2 bytes and parse
    // refuses it for lack of a lead-out.
    std::memset(reply, 0, sizeof reply);
    if (readToc(reply) != 0 || gCdToc.parse(reply, 0, 1) != 0) {
        logLine("  - error : could not retrieve TOC!");
        // A refused reply may have touched the table; the absent disc's table holds.
        gCdToc.setDefault();
        return -1;
    }
    firstTrack = gCdToc.firstTrack;
    lastTrack = gCdToc.lastTrack;
    leadOutIndex = gCdToc.leadOutIndex;
    // poll compares this stamp with the host's to notice a changed disc.
    mediaStamp = static_cast<u32>(hostCdMediaStamp(static_cast<int>(currentId())));
    // Set last, with release order: a thread that reads 1 through isDiscLoaded also sees the
    // finished table.
    discLoaded.store(1, std::memory_order_release);
    return 0;
}

// Reads one 2048-byte sector. A null buffer skips the size check, cache and patches and only runs
// the command. A cache hit returns before the drive id is looked at.
i32 CdDrive::readSector(u8 *buffer, i32 size, i32 lba, u32 flags) {
    if (buffer && size < kCdSectorSize) return -1;
    bool cached = buffer && (flags & CD_READ_CACHED) && gSectorCache.blockCount != 0;
    if (cached && gSectorCache.lookup(lba, buffer)) return 0;
    u32 id = currentId();
    if (id == 0) return -1;
    ScsiRequest r;
    cdBuildRead10(&r, id, buffer, lba, 1);
    if (cdExecute(&r) != 0) return -1;
    if (!buffer) return 0;
    // Patches go in before the store, so a later cache hit returns the patched bytes without
    // applying them again.
    if ((flags & CD_READ_PATCHED) && gPpfPatches.loaded) gPpfPatches.apply(lba, buffer);
    if (cached) gSectorCache.store(lba, buffer);
    return 0;
}

// The size argument is ignored: the caller's buffer must hold count * 2048 bytes. This path does
// not use the sector cache, whatever the flags say.
i32 CdDrive::readSectors(u8 *buffer, i32, i32 lba, u32 count, u32 flags) {
    u32 id = currentId();
    if (id == 0 || count > 0xFFFF) return -1;  // READ(10) carries 16 bits of count
    ScsiRequest r;
    cdBuildRead10(&r, id, buffer, lba, count);
    // The builder picks the single-sector flag for a count of 1; here even one sector goes out as
    // a multi-sector transfer.
    r.flags = SCSI_DATA_IN_MULTI;
    if (cdExecute(&r) != 0) return -1;
    if (buffer && (flags & CD_READ_PATCHED) && gPpfPatches.loaded)
        for (u32 i = 0; i < count; ++i) gPpfPatches.apply(lba + static_cast<i32>(i), buffer + i * kCdSectorSize);
    return 0;
}

i32 CdDrive::driveInfo(i32 index, CdDriveInfo *record) { return hostCdDriveInfo(index, record); }

// Closing the player also ends its worker thread, which reads through this object, before the
// cache is released.
void CdDrive::shutdown() {
    gDriveScanner.shutdown();
    gCddaPlayer.close();
    gSectorCache.release();
    gPpfPatches.clear();
}

// The selection is kept by id, not by list position. A selected drive that has left the list is
// replaced by id 0; one with a different media stamp is opened and loaded again. After a failed
// load mediaStamp is 0, so the next reported change tries again if the host's stamp is not 0.
void CdDrive::poll() {
    if (!hostCdChanged(&changeStamp)) return;
    int ids[16];
    driveCount = hostCdListDrives(ids, 16);
    if (driveCount < 0) driveCount = 0;
    if (driveCount > 16) driveCount = 16;
    bool listed = false;
    for (i32 i = 0; i < driveCount; ++i) {
        driveIds[i] = static_cast<u32>(ids[i]);
        if (driveIds[i] == currentId()) listed = true;
    }
    if (!listed) {
        currentDriveId.store(0, std::memory_order_release);
        open();
    } else if (static_cast<u32>(hostCdMediaStamp(static_cast<int>(currentId()))) != mediaStamp) {
        open();
        loadDisc();
    }
}

const CdToc *CdDrive::toc() const { return isDiscLoaded() ? &gCdToc : nullptr; }

// A null buffer asks for the length. A short buffer gets a truncated copy: with 36 bytes held and
// size 8, 8 are copied and 8 is returned.
i32 CdDrive::copyInquiry(u8 *buffer, i32 size) const {
    if (!isReady()) return -1;
    if (!buffer) return inquiryLength;
    i32 n = inquiryLength < size ? inquiryLength : size;
    if (n <= 0) return -1;
    std::memcpy(buffer, inquiry, static_cast<size_t>(n));
    return n;
}

// Unlike copyInquiry this refuses a short buffer. Size 0 turns the check off, so the buffer must
// then hold rawLength bytes.
i32 CdDrive::copyRawToc(u8 *buffer, i32 size) const {
    if (!isDiscLoaded()) return -1;
    if (!buffer) return gCdToc.rawLength;
    if (size != 0 && size < gCdToc.rawLength) return -1;
    std::memcpy(buffer, gCdToc.rawReply, static_cast<size_t>(gCdToc.rawLength));
    return gCdToc.rawLength;
}

i32 CdDrive::testUnitReadyOn(u32 id) {
    if (id == 0) return -1;
    ScsiRequest r;
    cdBuildTestUnitReady(&r, id);
    return cdExecute(&r);
}

i32 CdDrive::readTocOn(u32 id, u8 *buffer, u32 length) {
    if (id == 0) return -1;
    ScsiRequest r;
    cdBuildReadToc(&r, id, buffer, length);
    return cdExecute(&r);
}

i32 CdDrive::readSectorOn(u32 id, u8 *buffer, i32 lba) {
    if (id == 0) return -1;
    ScsiRequest r;
    cdBuildRead10(&r, id, buffer, lba, 1);
    return cdExecute(&r);
}

i32 CdDrive::testUnitReady() { return testUnitReadyOn(currentId()); }

i32 CdDrive::readToc(u8 *buffer) { return readTocOn(currentId(), buffer, kCdTocMaxReply); }

i32 CdDrive::readCd(u8 *buffer, i32 lba, u32 count) {
    u32 id = currentId();
    // The second limit keeps count * 2352 within the 32-bit data length; at 1826091 sectors it is
    // tighter than the command's 24 bits.
    if (id == 0 || count > 0xFFFFFF || count > 0xFFFFFFFFu / kCdRawSectorSize) return -1;
    ScsiRequest r;
    cdBuildReadCd(&r, id, buffer, lba, count);
    return cdExecute(&r);
}

i32 CdDrive::inquire(u8 *buffer, u32 length) {
    if (length == 0) length = kCdInquiryLength;
    // The command has one byte for the length, so 256 would be sent as 0.
    if (length > 255) return -1;
    u32 id = currentId();
    if (id == 0) return -1;
    ScsiRequest r;
    cdBuildInquiry(&r, id, buffer, length);
    if (cdExecute(&r) != 0) return -1;
    return static_cast<i32>(length);
}

// Overwrites the driveId in the caller's request; the other fields must already be filled in.
i32 CdDrive::executeOn(u32 id, ScsiRequest *request) {
    if (id == 0 || !request) return -1;
    request->driveId = id;
    return cdExecute(request);
}

i32 CdDrive::volumeLabel(u32 id, char *buffer, i32 size) {
    return hostCdVolumeLabel(static_cast<int>(id), buffer, size);
}
