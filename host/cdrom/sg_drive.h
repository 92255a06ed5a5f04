// A real CD-ROM drive of the host, reached through Linux SG_IO.
#pragma once
#include <mutex>
#include <string>

#include "core/host_types.h"

class SgDrive {
public:
    ~SgDrive();
    // nullptr and a message when the device does not open as a CD-ROM drive.
    static SgDrive *open(const std::string &device, std::string *error);

    // Only the five read commands, with data-in and checked lengths; 0 or -1.
    int execute(ScsiRequest &request);
    // Polls the tray; true when the disc changed since the last call.
    bool mediaChanged();
    void setSpeed(int speed);
    void eject();
    const std::string &device() const { return device_; }

private:
    SgDrive() = default;
    int fd_ = -1;
    int lastStatus_ = -1;
    std::string device_;
    std::mutex lock_;  // one command at a time per drive
};
