// The test host with the CD drive list emptied afterwards.
#pragma once
#include <string>

#include "cdrom/disc_images.h"
#include "support/test_host.h"

struct CdHost {
    TestHost host;
    std::string baseDir = host.baseDir();  // ends with '/'
    CdHost() = default;
    explicit CdHost(const TestHostOptions &options) : host(options) {}
    ~CdHost() { cdromRemoveAllDrives(); }
};
