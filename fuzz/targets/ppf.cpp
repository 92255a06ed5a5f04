// PPF patches read against a small data disc, then applied to its sectors.
#include <cstdint>
#include <vector>

#include "cdrom/cd_drive.h"
#include "cdrom/disc_images.h"
#include "cdrom/ppf.h"
#include "fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The disc of 32 sectors is mounted once and stays selected for later inputs. If that fails,
    // each input is skipped.
    static bool ready = [] {
        fuzz::startMachine();
        std::vector<uint8_t> image(2048 * 32, 0x33);
        std::string error;
        int id = cdromAddImage(fuzz::writeFile("p.iso", image.data(), image.size()), &error);
        return id > 0 && gCdDrive.select(static_cast<u32>(id)) == 0 && gCdDrive.loadDisc() == 0;
    }();
    if (!ready) return 0;
    fuzz::writeFile("f.ppf", data, size);
    if (gPpfPatches.load(fuzz::corePath("f.ppf").c_str())) {
        u8 sector[2048];
        // Going to sector 39 also asks for patches beyond the disc's last sector, 31.
        for (i32 s = 0; s < 40; ++s) gPpfPatches.apply(s, sector);
    }
    gPpfPatches.clear();
    return 0;
}
