// The machine object: start-up and shut-down of every unit in a fixed order,
// resets with the BIOS work area, the halt after a fatal condition, and the
// queries of the emulator view.
#include "machine/machine.h"

#include <cstring>

#include "machine/bus.h"
#include "machine/io_unit.h"
#include "machine/scheduler.h"
#include "machine/v810.h"

Machine gMachine = {.screenshotRescan = 1};

static void setGameName(Machine *machine, const char *name) {
    std::strncpy(machine->gameName, name, sizeof machine->gameName - 1);
    machine->gameName[sizeof machine->gameName - 1] = 0;
}

int machineInit(Machine *) {
    if (!cpuInit(&gCpu)) return 0;
    if (!ioInit(&gIo)) return 0;
    // not yet built: sound (if (!adpcmUnitInit(...)) return 0)
    // not yet built: vce (if (!vceInit(&gVce)) return 0)
    // not yet built: vdc (if (!vdcPairInit()) return 0)
    // not yet built: mjpeg (if (!mjpegInit()) return 0)
    // not yet built: king (if (!kingInit(&gKing)) return 0)
    // not yet built: game_state (the state-slot buffers)
    // not yet built: render (machine->frameSurface = new Surface, createTarget(1024, 256, format 10))
    // not yet built: config (setPictureAdjust(machine, gamma, saturation, contrast, brightness))
    // not yet built: bios (return buildBiosRom(...))
    return 1;
}

void machineShutdown(Machine *machine) {
    // not yet built: play_time (playTimeMark(machine))
    // not yet built: game_state (free the state-slot buffers)
    // not yet built: backup_files (close the BIOS's open files)
    // not yet built: king (kingShutdown(&gKing))
    cpuShutdown(&gCpu);
    machine->gameName[0] = 0;
    machine->gameId = 0;
    machine->tocId = 0;
    machine->bootHeaderCrc = 0;
    // not yet built: render (release and delete machine->frameSurface)
    machine->frameSurface = nullptr;
}

// Words the BIOS leaves in RAM for the games: font addresses, the last RAM
// address, and vectors that freeze the machine until a game installs its own.
static void writeBiosWorkArea() {
    romWrite32(0xFFF0001C, 0x00030002);
    static const u32 fontAddresses[] = {0xFFF95950, 0xFFFCD894, 0xFFFED0D4, 0xFFFEE0D4, 0xFFFEECD4, 0xFFFEF4D4};
    for (u32 i = 0; i < 6; ++i) ramWrite32(0x7F20 + 4 * i, fontAddresses[i]);
    ramWrite32(0x7F5C, 0x001FFFFF);
    for (u32 address = 0x7FC0; address <= 0x7FFC; address += 4) ramWrite32(address, 0x00006800); // HALT
    ramWrite32(0x7FE4, 0x0000181F); // JMP [r31]
}

int machineReset(Machine *machine, int kind) {
    if (kind == 0) {
        // not yet built: play_time (playTimeMark(machine))
        machine->gameId = MachineSystemGameId;
        machine->tocId = 0;
        machine->bootHeaderCrc = 0;
        setGameName(machine, "fxsystem");
        // not yet built: game_state (scanStateSlots(machine))
        // not yet built: backup_files (formatBackupImage(machine, gCpu.backupMemory))
        machine->screenshotCounter = 0; // not yet built: play_time (countScreenshots("fxsystem"))
        machine->screenshotRescan = 1;
        machine->playFrames = 0; // not yet built: play_time (log seconds of 0x30000001 * 60)
        machine->frameCounter = 0;
        machine->playTimeMark = 0;
    }
    if (!cpuReset(&gCpu, kind)) return 0;
    if (!ioReset(&gIo, kind)) return 0;
    // not yet built: sound (psgReset, adpcmUnitReset)
    // not yet built: vce (vceReset(&gVce, kind); its power-on reset queues the first scanline)
    if (kind == 0) scanlineCounterReset();
    // not yet built: vdc (vdcPairReset(kind))
    // not yet built: mjpeg (mjpegReset(kind))
    // not yet built: king (kingReset(&gKing, kind))
    // not yet built: bios (biosReset(kind))
    if (kind == 0) writeBiosWorkArea();
    return 1;
}

u32 machineHalt(Machine *) {
    V810Core *cpu = &gCpu;
    // Silence: main balance, the ADPCM and CD-audio volumes, both ADPCM channels.
    static const u32 soundPorts[] = {0x102, 0x122, 0x124, 0x126, 0x128, 0x12A, 0x12C};
    for (u32 port : soundPorts) busOut8(port, 0);
    busOut16(0x600, 0x50);
    busOut16(0x604, 0);
    cpu->interruptLevel = 15;
    cpu->sr[SrPsw] = 0xF1000;
    cpu->cy = cpu->ov = cpu->s = cpu->z = 0;
    cpu->pc = MachineIdleAddress;
    if (cpu->budget > 1) cpu->budget = 1;
    busWrite16(MachineIdleAddress, BiosTrapIdle);
    // not yet built: king (kingCdAudioHalt(&gKing) when CD audio plays or is paused)
    return MachineIdleAddress;
}

void machineSetPads(Machine *, const u32 *padWords, int count) { padSetInput(&gIo, padWords, count); }

void machineShowFrame(Machine *machine) {
    // not yet built: render, vce (profiler section 3; DrawList::setTarget(frame surface);
    // clear to vceYuvToHost(0x0088, ..., 1); begin scene; vceRenderFrame(&gVce, 0, 0, 256, 224, 256);
    // Surface::setRect(0, 0, width x scale, 224); end scene; DrawList::setTarget(screen))
    ++machine->framesShown;
}

int machineRedraw(Machine *machine) {
    // not yet built: render, vce (as machineShowFrame with vceRedrawFrame)
    ++machine->framesShown;
    return 1;
}

void machineUpdateWidth(Machine *machine) {
    // not yet built: vce (vceUpdateWidth(&gVce))
    machineRedraw(machine);
}

int setPictureAdjust(Machine *, int gamma, int saturation, int contrast, int brightness) {
    (void)gamma;
    (void)saturation;
    (void)contrast;
    (void)brightness;
    // not yet built: vce (compare with and store gamma' = 1.625 - gamma * 0.03125, saturation / 40,
    // contrast / 20, brightness / 20 in the encoder; its change counter and flags)
    return 0;
}

int machineFrameInfo(Machine *machine, Surface **surface, int *width, int *height, int *scale, int *one,
                     int *zero, u32 *frameNumber) {
    if (frameNumber && *frameNumber == machine->framesShown) return 0;
    if (surface) *surface = machine->frameSurface;
    if (width) *width = 256; // not yet built: vce (output width)
    if (height) *height = 224;
    if (scale) *scale = 1; // not yet built: vce (horizontal scale)
    if (one) *one = 1;
    if (zero) *zero = 0;
    if (frameNumber) *frameNumber = machine->framesShown;
    return 1;
}

int machineDotWidth() { return 256; } // not yet built: vce (current dot width)

void machineScreenSize(Machine *, int *width, int *height) {
    if (width) *width = 256; // not yet built: vce (output width)
    if (height) *height = 224;
}

const char *machineGameName(Machine *machine) { return machine->gameName; }

u32 machinePlaySeconds(Machine *machine) {
    return (machine->frameCounter - machine->playTimeMark + machine->playFrames) / 60;
}

int machineCpuClock(Machine *, int *mhz) {
    if (gCpu.clock == 21) return 0;
    if (mhz) *mhz = gCpu.clock;
    return 1;
}

void machineSetAdpcmVolume(Machine *, int volume) {
    (void)volume; // not yet built: king (kingAdpcmSetVolume(&gKing, volume))
}
