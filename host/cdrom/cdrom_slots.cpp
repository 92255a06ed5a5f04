// Slots 68 to 79: the host's CD-ROM drives as the core sees them.
#include <algorithm>
#include <cstring>

#include "cdrom/cdrom_drives.h"
#include "cdrom/disc_image.h"
#include "cdrom/disc_images.h"
#include "cdrom/sg_drive.h"
#include "host_parts.h"

int cdromExecute(ScsiRequest *request) {
    if (!request) return -1;
    // The shared_ptr held here and the one from disc() keep drive and image alive until the
    // command ends, even if the drive gets another image meanwhile.
    std::shared_ptr<CdromDrive> drive = cdromDrive(static_cast<int>(request->driveId));
    if (!drive) return -1;
    if (drive->real) return drive->real->execute(*request);
    std::shared_ptr<DiscImage> image = drive->disc();
    if (image) return image->execute(*request);
    // An empty drive still tells what it is.
    return request->cdb[0] == 0x12 ? cdImageInquiry(*request) : -1;
}

std::string cdromVolumeLabel(int id) {
    std::shared_ptr<CdromDrive> drive = cdromDrive(id);
    if (!drive) return {};
    if (drive->real) {
        SgDrive *sg = drive->real.get();
        // A real drive is asked for its label on every call, while an image returns the one it
        // stored when it was opened.
        return cdReadVolumeLabel([sg](ScsiRequest &r) { return sg->execute(r); });
    }
    std::shared_ptr<DiscImage> image = drive->disc();
    return image ? image->label() : std::string();
}

namespace {

int cdChanged(int *stamp) {
    int now = cdromChangeStamp();
    // Reports a change once: the caller's stamp is brought up to date, so later calls return 0
    // until the shared stamp moves again.
    if (!stamp || *stamp == now) return 0;
    *stamp = now;
    return 1;
}

int cdScanBegin() { return 1; }

void cdScanEnd() {}

int cdDriveCount() { return cdromDriveCount(); }

int cdListDrives(int *ids, int capacity) {
    int n = cdromDriveCount();
    int written = 0;
    // Ids start at 1: three drives and a capacity of 2 give ids 1 and 2 and a return of 2. A null
    // ids gives 0.
    for (int i = 0; ids && i < n && i < capacity; ++i) ids[written++] = i + 1;
    return written;
}

int cdMediaStamp(int id) {
    std::shared_ptr<CdromDrive> drive = cdromDrive(id);
    return drive ? static_cast<int>(drive->stamp.load()) : 0;
}

// Drive 1 gets the letter D, drive 2 the letter E.
int cdDriveInfo(int number, CdDriveInfo *info) {
    if (!info || !cdromDrive(number)) return -1;
    // The core promises 40 bytes: only the letter word is written.
    info->letter = static_cast<u32>('D' + number - 1);
    return 0;
}

int cdVolumeLabel(int id, char *buffer, int size) {
    if (!buffer || size <= 0) return -1;
    std::string label = cdromVolumeLabel(id);
    if (label.empty()) return -1;
    // One byte is kept for the ending NUL: a size of 4 holds three characters of a longer label.
    size_t n = std::min(label.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, label.data(), n);
    buffer[n] = 0;
    return 0;
}

void cdSetSpeed(int id, int speed) {
    std::shared_ptr<CdromDrive> drive = cdromDrive(id);
    // Speed matters only to a real drive; an image drive ignores the call.
    if (drive && drive->real) drive->real->setSpeed(speed);
}

void cdEject(int number) { cdromEject(number); }

int cdExecute(ScsiRequest *request) { return cdromExecute(request); }

}  // namespace

void hostFillCdrom(HostServices &table) {
    table.hostCdChanged = cdChanged;
    table.hostCdScanBegin = cdScanBegin;
    table.hostCdScanEnd = cdScanEnd;
    table.hostCdDriveCount = cdDriveCount;
    table.hostCdListDrives = cdListDrives;
    table.hostCdMediaStamp = cdMediaStamp;
    table.hostCdDriveInfo = cdDriveInfo;
    table.hostCdVolumeLabel = cdVolumeLabel;
    table.hostCdSetSpeed = cdSetSpeed;
    table.hostCdEject = cdEject;
    table.hostCdExecute = cdExecute;
}
