#include "host_parts.h"

// CD-ROM slots are filled here once the disc-image drives exist.
void hostFillCdrom(HostServices &) {}
