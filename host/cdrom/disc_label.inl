// The volume label through READ TOC and READ(10): sector 16 of the first data track.
#pragma once
#include <cstring>

template <typename Execute>
std::string cdReadVolumeLabel(Execute execute) {
    u8 toc[804] = {};
    ScsiRequest r{};
    r.flags = SCSI_DATA_IN;
    r.cdbLength = 10;
    r.cdb[0] = 0x43;
    r.cdb[7] = sizeof toc >> 8;
    r.cdb[8] = sizeof toc & 0xFF;
    r.dataLength = sizeof toc;
    r.data = toc;
    if (execute(r) == -1) return {};
    unsigned length = (toc[0] << 8 | toc[1]) + 2u;
    if (length > sizeof toc) length = sizeof toc;
    long start = -1;
    for (unsigned at = 4; at + 8 <= length; at += 8) {
        const u8 *d = toc + at;
        if (d[2] == 0xAA) break;
        if (d[1] & 4) {
            start = static_cast<long>(static_cast<u32>(d[4]) << 24 | d[5] << 16 | d[6] << 8 | d[7]);
            break;
        }
    }
    if (start < 0) return {};
    u8 sector[2048];
    ScsiRequest q{};
    q.flags = SCSI_DATA_IN;
    q.cdbLength = 10;
    q.cdb[0] = 0x28;
    u32 lba = static_cast<u32>(start + 16);
    q.cdb[2] = lba >> 24;
    q.cdb[3] = lba >> 16;
    q.cdb[4] = lba >> 8;
    q.cdb[5] = lba;
    q.cdb[8] = 1;
    q.dataLength = sizeof sector;
    q.data = sector;
    if (execute(q) == -1) return {};
    if (sector[0] != 1 || std::memcmp(sector + 1, "CD001", 5) != 0) return {};
    std::string id(reinterpret_cast<const char *>(sector + 40), 32);
    while (!id.empty() && (id.back() == ' ' || id.back() == 0)) id.pop_back();
    return id;
}
