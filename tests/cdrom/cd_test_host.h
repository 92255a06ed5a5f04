// A small real Linux host table for the CD layer's tests: memory, files,
// folder searches, log capture, mutexes, worker threads, sleep, and the
// CD-ROM slots of host/cdrom. Paths may use '\' and a "C:" drive.
#pragma once
#include <string>
#include <vector>

#include "core/host_services.h"

struct CdTestHost {
    HostServices table{};
    std::string baseDir;  // a fresh folder, ending in '/'

    CdTestHost();   // builds the table and installs it
    ~CdTestHost();  // removes every drive and the folder

    std::vector<std::string> log() const;
    void clearLog();
    bool logged(const std::string &line) const;
};

// While set, every file write stops half way, as on a full disc.
extern bool gCdTestFailWrites;
