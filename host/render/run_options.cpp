// The run options of the fast paths, read from the environment whenever a
// host table is built: PCFX_REFERENCE_PATHS=1 runs the reference interpreter
// and the plain composition (whole clears, every frame drawn, the colour
// correction as a frame pass); the pictures and the machine
// are the same either way. The render worker reads PCFX_RENDER_THREAD itself.
#include <cstdlib>
#include <cstring>

#include "core/speed_paths.h"
#include "render/soft_render.h"

namespace render {

void applyRunOptions() {
    const char *reference = std::getenv("PCFX_REFERENCE_PATHS");
    bool plain = reference && std::strcmp(reference, "1") == 0;
    gSpeedPaths = plain ? plainSpeedPaths() : SpeedPaths{};
    setClearDrawnOnly(!plain);
}

}  // namespace render
