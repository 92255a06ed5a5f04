// The identification sector of a bootable test disc: the PC-FX text, and the
// last four bytes worked back through the CRC table so that the sector's
// CRC-32 is the one the boot code looks for.
#pragma once
#include <cstring>
#include <vector>

#include "core/crc32.h"
#include "machine/boot.h"

inline std::vector<u8> identificationSector() {
    std::vector<u8> s(2048, 0);
    std::memcpy(s.data(), "PC-FX:Hu_CD-ROM ", 16);
    const u32 *table = coreCrcTable();
    u32 reg = 0xFFFFFFFF;
    for (size_t i = 0; i < 2044; i++) reg = (reg >> 8) ^ table[(reg ^ s[i]) & 0xFF];
    u32 want = kBootIdentificationCrc ^ 0xFFFFFFFF;
    for (int k = 0; k < 4; k++) {
        u32 j = 0;
        while ((table[j] >> 24) != (want >> 24)) j++;
        want = ((want ^ table[j]) << 8) | j;
    }
    u32 bytes = want ^ reg;
    for (int k = 0; k < 4; k++) s[2044 + k] = static_cast<u8>(bytes >> (8 * k));
    return s;
}
