// Pictures decoded from memory through the host's image slots.
#include <cstdint>
#include <vector>

#include "fuzz_host.h"
#include "render/image_png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool ready = (fuzz::startHost(), true);
    (void)ready;
    if (render::imageOpen(nullptr, data, static_cast<u32>(size))) {
        long pixels = static_cast<long>(render::imageWidth()) * render::imageHeight();
        // A small file can claim a huge picture. The limit keeps the buffer to 4 MB, and larger
        // pictures are opened but not read.
        if (pixels > 0 && pixels <= 1024 * 1024) {
            std::vector<u32> rgba(static_cast<size_t>(pixels));
            std::vector<u8 *> rows(static_cast<size_t>(render::imageHeight()));
            // The rows point into one block, so it has to stay alive and unresized until the read
            // is done.
            for (size_t y = 0; y < rows.size(); ++y)
                rows[y] = reinterpret_cast<u8 *>(rgba.data() + y * static_cast<size_t>(render::imageWidth()));
            render::imageRead(rows.data());
        }
        render::imageFinish();
    }
    render::imageClose();
    return 0;
}
