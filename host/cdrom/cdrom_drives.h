// The drive list shared by the API of disc_images.h and the host slots.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "core/host_types.h"

class DiscImage;
class SgDrive;

struct CdromDrive {
    mutable std::mutex lock;           // guards image and source
    std::shared_ptr<DiscImage> image;  // null: empty image drive
    std::unique_ptr<SgDrive> real;     // set for a real drive
    std::string source;
    std::atomic<unsigned> stamp{0};

    std::shared_ptr<DiscImage> disc() const;
};

std::shared_ptr<CdromDrive> cdromDrive(int id);  // nullptr for an unknown id
int cdromDriveCount();
int cdromChangeStamp();
int cdromExecute(ScsiRequest *request);
std::string cdromVolumeLabel(int id);
