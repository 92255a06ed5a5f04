// Disc images whose sectors come from the input: volume label, TOC, disc kind,
// and the boot header with the program it loads.
#include <cstdint>
#include <cstring>
#include <vector>

#include "cdrom/cd_drive.h"
#include "cdrom/disc_images.h"
#include "fuzz_host.h"
#include "machine/boot.h"
#include "machine/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::startMachine();
    if (size > 64 * 2048) return 0;
    // Whole sectors, at least the 18 that reach the volume descriptor.
    size_t sectors = (size + 2047) / 2048;
    if (sectors < 18) sectors = 18;
    std::vector<uint8_t> image(sectors * 2048, 0);
    if (size) std::memcpy(image.data(), data, size);
    std::string error;
    int id = cdromAddImage(fuzz::writeFile("f.iso", image.data(), image.size()), &error);
    // The boot area is looked for first: without one the boot would only
    // reset the machine, the dearest part of it, and fail.
    u8 boot[2 * 2048];
    BootHeader header;
    if (id > 0 && gCdDrive.select(static_cast<u32>(id)) == 0 && findBootSector(boot, &header)) bootCdGame(&gMachine);
    gCdDrive.select(0);
    cdromRemoveAllDrives();
    return 0;
}
