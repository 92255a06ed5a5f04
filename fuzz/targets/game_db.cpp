// Game-database look-ups by TOC bytes and by identity.
#include <cstdint>
#include <cstring>

#include "cdrom/cd_toc.h"
#include "fuzz_host.h"
#include "machine/game_db.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool ready = (fuzz::startHost(), true);
    (void)ready;
    if (size < 8 || size > 8 + kCdTocMaxReply) return 0;
    u32 crc = data[0] | data[1] << 8 | data[2] << 16 | static_cast<u32>(data[3]) << 24;
    u32 toc = data[4] | data[5] << 8 | data[6] << 16 | static_cast<u32>(data[7]) << 24;
    const GameDbRecord *record = nullptr;
    gameDbFindById(gGameDb, &record, toc, crc);
    // A reply buffer as the drive scanner has; length 0 trusts the reply's own header.
    u8 bytes[kCdTocMaxReply] = {};
    i32 length = static_cast<i32>(size - 8);
    std::memcpy(bytes, data + 8, static_cast<size_t>(length));
    gameDbFindByToc(gGameDb, &record, bytes, data[0] & 1 ? 0 : length, crc);
    return 0;
}
