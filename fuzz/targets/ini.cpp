// pcfx.ini: read with overrides, applied, merged back into the file.
#include <cstdint>

#include "config/config_store.h"
#include "fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool ready = (fuzz::startHost(), true);
    (void)ready;
    fuzz::writeFile("pcfx.ini", data, size);
    static const char *overrides[] = {"[video]zoom=2,3", "[Audio]VOLUME=7", "[nosuch]key=1", nullptr};
    // A newly constructed store keeps settings of an earlier input from showing through. The null
    // entry ends the override list.
    gConfigStore.destroy();
    gConfigStore.construct();
    gConfigStore->init(0, overrides);
    gConfigStore->close();
    return 0;
}
