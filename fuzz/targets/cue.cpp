// Cue sheets: parsed and laid out against two small track files.
#include <cstdint>
#include <vector>

#include "cdrom/disc_images.h"
#include "fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool ready = [] {
        fuzz::startHost();
        std::vector<uint8_t> track(2352 * 20, 0x5A);
        // Twenty sectors of 2352 bytes, then seven of 2048 from the same buffer. The seed sheets
        // use these two names.
        fuzz::writeFile("a.bin", track.data(), track.size());
        fuzz::writeFile("b.bin", track.data(), 2048 * 7);
        return true;
    }();
    (void)ready;
    std::string error;
    // A sheet that was accepted leaves a drive behind, which must go before the next input.
    if (cdromAddImage(fuzz::writeFile("f.cue", data, size), &error) > 0) cdromRemoveAllDrives();
    return 0;
}
