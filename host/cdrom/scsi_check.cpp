/*
 * Turns a raw command block into a CdCommandInfo, or refuses it. Each case checks length,
 * direction and option bits before decoding the big-endian fields, and the size checks at the end
 * bound the transfer for all of them.
 */
#include "cdrom/scsi_check.h"

bool cdCheckRequest(const ScsiRequest &r, CdCommandInfo *info) {
    CdCommandInfo i{};
    const u8 *c = r.cdb;
    bool dataIn = r.flags == SCSI_DATA_IN || r.flags == SCSI_DATA_IN_MULTI;
    switch (c[0]) {
    case 0x00:
        if (r.cdbLength != 6 || r.flags != SCSI_NO_DATA || r.dataLength != 0) return false;
        i.command = CdCommand::TestUnitReady;
        break;
    case 0x12:
        if (r.cdbLength != 6 || !dataIn || (c[1] & 1) || c[2] != 0) return false;  // standard data only
        i.command = CdCommand::Inquiry;
        i.allocation = i.transfer = c[4];
        if (i.allocation == 0 || !r.data) return false;
        break;
    case 0x43:
        if (r.cdbLength != 10 || !dataIn || (c[2] & 0x0F) != 0) return false;  // the track list form
        i.command = CdCommand::ReadToc;
        i.msf = (c[1] & 0x02) != 0;
        i.startTrack = c[6];
        // High byte first: 0x03 and 0x24 give 804 bytes.
        i.allocation = i.transfer = static_cast<u32>(c[7]) << 8 | c[8];
        if (i.allocation == 0 || !r.data) return false;
        break;
    case 0x28:
        if (r.cdbLength != 10 || !dataIn) return false;
        i.command = CdCommand::Read10;
        i.lba = static_cast<u32>(c[2]) << 24 | c[3] << 16 | c[4] << 8 | c[5];
        i.count = static_cast<u32>(c[7]) << 8 | c[8];
        // Cannot wrap: the count has 16 bits, and 65535 * 2048 is about 134 million. The shared
        // limit below then allows at most 2048 sectors.
        i.transfer = i.count * 2048;
        break;
    case 0xBE: {
        if (r.cdbLength != 12 || !dataIn) return false;
        u32 type = (c[1] >> 2) & 7;
        if ((type != 0 && type != 1) || c[9] != 0x10 || c[10] != 0) return false;  // CD-DA user data only
        i.command = CdCommand::ReadCd;
        i.lba = static_cast<u32>(c[2]) << 24 | c[3] << 16 | c[4] << 8 | c[5];
        i.count = static_cast<u32>(c[6]) << 16 | c[7] << 8 | c[8];
        // Tested before multiplying, because a 24-bit count times 2352 can exceed 32 bits and wrap
        // to a small size. The limit comes to 1783 sectors.
        if (i.count > kCdMaxTransfer / 2352) return false;
        i.transfer = i.count * 2352;
        break;
    }
    default: return false;
    }
    // A null buffer passes for the two sector reads, but dataLength must still cover the transfer.
    // The caller's info is written only on success.
    if (i.transfer > kCdMaxTransfer || i.transfer > r.dataLength) return false;
    *info = i;
    return true;
}
