/*
 * Sends checked commands to a drive through the SG_IO ioctl and follows its tray status. One mutex
 * serializes execute, polling, speed and eject on the shared descriptor.
 */
#include "cdrom/sg_drive.h"

#include <fcntl.h>
#include <linux/cdrom.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "cdrom/scsi_check.h"

SgDrive::~SgDrive() {
    if (fd_ >= 0) ::close(fd_);
}

SgDrive *SgDrive::open(const std::string &device, std::string *error) {
    // O_NONBLOCK lets the open succeed with an empty or open tray.
    int fd = ::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = device + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::ioctl(fd, CDROM_GET_CAPABILITY, 0) < 0) {
        ::close(fd);
        *error = device + ": not a CD-ROM drive";
        return nullptr;
    }
    SgDrive *drive = new SgDrive();
    drive->fd_ = fd;
    drive->device_ = device;
    // Taken as the baseline, so the first mediaChanged call reports only what happened after
    // opening.
    drive->lastStatus_ = ::ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
    return drive;
}

int SgDrive::execute(ScsiRequest &r) {
    CdCommandInfo info;
    if (!cdCheckRequest(r, &info)) return -1;
    // A read without a buffer still goes to the drive; its bytes land here.
    std::vector<u8> scratch;
    u8 *data = r.data;
    if (!data && info.transfer) {
        scratch.resize(info.transfer);
        data = scratch.data();
    }
    u8 cdb[16];
    // The header needs a writable pointer to the command, so the drive gets a local copy.
    std::memcpy(cdb, r.cdb, sizeof cdb);
    u8 sense[32];
    sg_io_hdr_t h;
    std::memset(&h, 0, sizeof h);
    h.interface_id = 'S';
    h.dxfer_direction = info.transfer ? SG_DXFER_FROM_DEV : SG_DXFER_NONE;
    h.cmd_len = static_cast<unsigned char>(r.cdbLength);
    h.cmdp = cdb;
    h.dxfer_len = info.transfer;
    h.dxferp = info.transfer ? data : nullptr;
    h.mx_sb_len = sizeof sense;
    h.sbp = sense;
    // In milliseconds, so 30 seconds, which leaves time for a disc to spin up.
    h.timeout = 30000;
    std::lock_guard<std::mutex> hold(lock_);
    if (::ioctl(fd_, SG_IO, &h) < 0) return -1;
    // A successful ioctl only means the command was delivered; the drive's, adapter's and driver's
    // own results are in these fields. The mask keeps the driver's error code and drops the
    // suggestion bits above it.
    if (h.status != 0 || h.host_status != 0 || (h.driver_status & 0x0F) != 0) return -1;
    return 0;
}

bool SgDrive::mediaChanged() {
    std::lock_guard<std::mutex> hold(lock_);
    int status = ::ioctl(fd_, CDROM_DRIVE_STATUS, CDSL_CURRENT);
    // Any difference in status counts, so opening the tray is one change and a disc becoming ready
    // later is another.
    bool changed = status != lastStatus_;
    lastStatus_ = status;
    return changed;
}

void SgDrive::setSpeed(int speed) {
    std::lock_guard<std::mutex> hold(lock_);
    ::ioctl(fd_, CDROM_SELECT_SPEED, speed);
}

void SgDrive::eject() {
    std::lock_guard<std::mutex> hold(lock_);
    ::ioctl(fd_, CDROMEJECT, 0);
}
