// Pad scripts of the headless runner.
#include <cstdint>
#include <string>

#include "pad_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    PadScript script;
    std::string error;
    if (script.parse(std::string(reinterpret_cast<const char *>(data), size), &error)) {
        u32 buttons[2] = {};
        // Frames 0 to 63 are applied in order to the same two words, which are not cleared in
        // between.
        for (long frame = 0; frame < 64; ++frame) script.apply(frame, buttons);
    }
    return 0;
}
