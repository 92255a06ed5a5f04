// The slot groups that separate host modules fill into the table.
// The table builder first sets every slot to a safe "none" answer, then
// lets each module fill the slots it implements.
#pragma once
#include "core/host_services.h"

void hostFillRender(HostServices &table);  // host/render: images, display modes, rendering, surfaces (43-50, 100-130, 134)
void hostFillCdrom(HostServices &table);  // host/cdrom: CD-ROM drives (68-79)
void hostFillFonts(HostServices &table);  // host/fonts: font rasteriser (95)
