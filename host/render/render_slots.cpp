#include "host_parts.h"

// Rendering, surfaces and images are filled here once the renderer exists.
void hostFillRender(HostServices &) {}
