/*
 * Computes the table-driven CRC-32 and supplies its table: the application's once that is filled,
 * else a constant one built by the same bit loop.
 */
#include "core/crc32.h"

#include <array>

#include "core/app.h"

int crc32Table(u32 table[256]) {
    for (u32 n = 0; n < 256; ++n) {
        u32 c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[n] = c;
    }
    return 1;
}

// Inverting previous undoes the final inversion, so resuming over a second piece equals one run
// over both.
u32 crc32(const u32 table[256], const u8 *data, u32 previous, u32 length, int resume) {
    u32 reg = resume ? ~previous : 0xFFFFFFFFu;
    for (u32 i = 0; i < length; ++i) reg = (reg >> 8) ^ table[(reg ^ data[i]) & 0xFF];
    return ~reg;
}

namespace {

constexpr std::array<u32, 256> buildTable() {
    std::array<u32, 256> table{};
    for (u32 n = 0; n < 256; ++n) {
        u32 c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[n] = c;
    }
    return table;
}

// Built by the compiler: no start-up step, and safe to read from any thread.
constexpr std::array<u32, 256> kFixedTable = buildTable();

}  // namespace

const u32 *coreCrcTable() {
    // Entry 0 is zero even in a filled table, so entry 1 shows whether it was filled.
    if (gCoreApp.live() && gCoreApp->crcTable[1]) return gCoreApp->crcTable;
    return kFixedTable.data();
}
