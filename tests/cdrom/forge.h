// Test sectors with a chosen CRC-32 (the boot sectors that identify discs).
#pragma once
#include <zlib.h>

#include <cstdint>
#include <vector>

// Sets the last 4 bytes of data so that its CRC-32 becomes target.
inline void forgeCrc(std::vector<uint8_t> &data, uint32_t target) {
    uint32_t table[256];
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    size_t n = data.size() - 4;
    // Work back from the final register: each table entry has a distinct top byte.
    uint8_t index[4];
    uint32_t r = ~target;
    for (int k = 3; k >= 0; --k) {
        uint32_t j = 0;
        while ((table[j] >> 24) != (r >> 24)) ++j;
        index[k] = static_cast<uint8_t>(j);
        r = (r ^ table[j]) << 8;
    }
    r = ~static_cast<uint32_t>(::crc32(0, data.data(), static_cast<uInt>(n)));
    for (int k = 0; k < 4; ++k) {
        data[n + k] = static_cast<uint8_t>(index[k] ^ (r & 0xFF));
        r = table[index[k]] ^ (r >> 8);
    }
}

inline std::vector<uint8_t> sectorWithCrc(uint32_t target, uint8_t fill = 0x5A) {
    std::vector<uint8_t> s(2048, fill);
    forgeCrc(s, target);
    return s;
}
