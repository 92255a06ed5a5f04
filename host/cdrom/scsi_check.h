// The five read commands that a CD-ROM drive of the host may execute, and the
// checks every request passes before it reaches a disc image or a real drive.
#pragma once
#include "core/host_types.h"

enum class CdCommand { TestUnitReady, Inquiry, ReadToc, Read10, ReadCd };

struct CdCommandInfo {
    CdCommand command;
    u32 lba;         // READ(10), READ CD
    u32 count;       // sectors
    u32 transfer;    // bytes the command moves into the buffer
    u32 allocation;  // INQUIRY, READ TOC
    bool msf;        // READ TOC address form
    u32 startTrack;  // READ TOC
};

constexpr u32 kCdMaxTransfer = 4u << 20;

// Decodes the request; false for anything but the five commands with data-in
// (none for TEST UNIT READY), their CDB length and a buffer large enough.
bool cdCheckRequest(const ScsiRequest &request, CdCommandInfo *info);
