// The machine's chips as the video chips' links start out: the processor's
// bus, the interrupt controller and the colour encoder's palette. KING's and
// the VDCs' link tables point here until a test puts its own in.
//   chip_links.cpp  chipBusSlot, chipIrqRaise, chipIrqClear, chipPalette
#pragma once
#include "core/types.h"

struct BusHandlerBlock;

// The handler block of an I/O page or memory region of the processor's bus
// (kind as busHandlerSlot takes it); 0 when there is none.
int chipBusSlot(BusHandlerBlock **block, u32 address, int kind);
void chipIrqRaise(u32 line);
void chipIrqClear(u32 line);
const u32 *chipPalette();        // the colour encoder's 512 palette words
const u32 *chipPaletteWrites();  // their write count
