// The video chips' links as they start out: straight to the machine's chips.
#include "video/chip_links.h"

#include "machine/bus.h"
#include "machine/io_unit.h"
#include "machine/v810.h"
#include "video/vce.h"

int chipBusSlot(BusHandlerBlock **block, u32 address, int kind) { return busHandlerSlot(&gCpu, block, address, kind); }

void chipIrqRaise(u32 line) { irqRaise(&gIo, line); }

void chipIrqClear(u32 line) { irqClear(&gIo, line); }

const u32 *chipPalette() { return gVce.palette; }
const u32 *chipPaletteWrites() { return &gVce.paletteWrites; }
