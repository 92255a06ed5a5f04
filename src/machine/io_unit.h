// IO unit: interrupt controller, timer and the two pad ports (ports 0x000-0x0FF,
// 0xC00-0xCFF, 0xE00-0xFFF). One global record (gIo).
//   io_unit.cpp   init, reset, ports, interrupt lines, timer, pads
//   io_state.cpp  the "IO" state chunk
#pragma once
#include "core/types.h"

class ChunkFile;

// Interrupt lines; source = line xor 15, CPU level = the source's priority + 8.
enum IrqLine : u32 {
    IRQ_TIMER = 9,
    IRQ_PADS = 11,
    IRQ_VDC_A = 12,  // first video display controller
    IRQ_KING = 13,
    IRQ_VDC_B = 14,  // second video display controller
};

struct IoUnit {
    u32 mask;            // port 0xE40: bit n set = source n masked
    u32 pending;         // bit n set = source n requested
    u32 priorities[16];  // 0..7 for sources 0..7; the rest stay 0
    u16 priority0;       // port 0xE80 (sources 0-3)
    u16 priority1;       // port 0xEC0 (sources 4-7)
    u32 timerControl;    // port 0xF00: bit 0 interrupt enable, 1 run, 2 expired
    u32 timerPeriod;     // 21 MHz cycles: 15 x port 0xF80; 0 means 15
    u32 portC80;         // stored, used nowhere
    u32 padFlags;        // bits 0/1 ready, 4/5 delivered, 8/9 waiting (pad 0/1)
    u32 padStatus[2];    // ports 0x000, 0x080: bit 0 start, 1 mode, 2 enable, 3 complete
    u32 padData[2];      // console pad words
    u32 padRepeat[2];    // repeated deliveries; non-zero reads as no buttons
};

extern IoUnit gIo;

constexpr u32 kTimerEnable = 1;
constexpr u32 kTimerRun = 2;
constexpr u32 kTimerExpired = 4;

int ioInit(IoUnit *io);             // installs the handlers; 0 when a page cannot be had
int ioReset(IoUnit *io, int kind);  // kind 0 sets the reset values

u32 ioPortRead(u32 port);               // 16-bit reads of pages 0x0, 0xC, 0xE, 0xF
u32 ioPortRead32(u32 port);             // 32-bit reads of page 0x0
void ioPortWrite(u32 port, u32 value);  // 16-bit writes

// 1 when the processor was called, 0 for a line below 8 or a masked source.
int irqRaise(IoUnit *io, u32 line);
void irqClear(IoUnit *io, u32 line);
// Enters the first pending, unmasked source the processor accepts; 0 when nothing is pending.
int irqRecheck(IoUnit *io);

// Pad words (bit 0 I, 1 II, 2 SELECT, 3 RUN, 4-7 UP RIGHT DOWN LEFT, 8-11 III-VI)
// for up to two pads, converted to the console format.
void padSetInput(IoUnit *io, const u32 *padWords, int count);
void padLineStep(IoUnit *io, u32 line);
u32 padConvert(u32 padWord);

int timerExpire(int arg);  // handler of EVENT_TIMER

// The "IO" state chunk (version 0x101).
struct StateUnit;
extern const StateUnit kIoState;  // the "IO" chunk of gIo
int ioSaveState(IoUnit *io, ChunkFile *file);
int ioLoadState(IoUnit *io, ChunkFile *file, const char *tag, u32 version, u32 flags);
