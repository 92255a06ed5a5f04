// The machine object: start-up and shut-down of every unit in a fixed order,
// the fresh machine built from nothing, resets with the BIOS work area, the
// halt after a fatal condition, and the queries of the emulator view.
#include "machine/machine.h"
#include "machine/game_quirks.h"

#include <cstring>

#include "config/config_store.h"
#include "core/profiler.h"
#include "render/draw_list.h"
#include "render/surface.h"
#include "king/king.h"
#include "machine/bios.h"
#include "machine/bus.h"
#include "machine/game_state.h"
#include "machine/io_unit.h"
#include "machine/play_time.h"
#include "machine/scheduler.h"
#include "machine/setting_links.h"
#include "machine/v810.h"
#include "sound/sound.h"
#include "video/picture_decoder.h"
#include "video/picture_layer.h"
#include "video/vce.h"
#include "video/vdc.h"

// Brings the emulated console up, resets it, halts it and shuts it down, calling the units in a
// set order. machineFresh is the full path: it shuts down an earlier run, rebuilds the unit
// records, then calls machineInit for resources and machineReset with kind 0 for the power-on
// state. Pictures are drawn into one frame surface, and each drawing call advances a counter that
// machineFrameInfo uses to tell the viewer whether anything is new.
void machineInstallKingLinks();

// The Machine as the program's start leaves it.
static constexpr Machine MachinePowerOff = {.screenshotRescan = 1};

Machine gMachine = MachinePowerOff;

// From machineInit until machineShutdown some unit may hold host resources.
static bool gMachineBuilt;

static void setGameName(Machine *machine, const char *name) {
    std::strncpy(machine->gameName, name, sizeof machine->gameName - 1);
    // strncpy writes no terminator when the name fills the space, so the last byte is set by hand;
    // longer names are cut.
    machine->gameName[sizeof machine->gameName - 1] = 0;
}

int machineInit(Machine *machine) {
    // Set before the first unit starts, so that an init failing halfway is still cleaned up by the
    // next machineFresh.
    gMachineBuilt = true;
    machineInstallSettingLinks();
    if (!cpuInit(&gCpu)) return 0;
    if (!ioInit(&gIo)) return 0;
    if (!adpcmUnitInit(&gAdpcmUnit)) return 0;
    if (!vceInit(&gVce)) return 0;
    if (!vdcPairInit(gVdcPair.get())) return 0;
    if (!mjpegInit(gMjpegUnit)) return 0;
    machineInstallKingLinks();
    if (!kingInit(gKing)) return 0;
    if (!stateSlotInit()) return 0;
    machine->frameSurface = new Surface;
    if (!machine->frameSurface || !machine->frameSurface->createTarget(1024, 256, SURFACE_RGBA)) return 0;
    setPictureAdjust(machine, gConfigStore->gamma.value, gConfigStore->saturation.value, gConfigStore->contrast.value,
                     gConfigStore->brightness.value);
    return buildBiosRom(&gBios);
}

void machineShutdown(Machine *machine) {
    gMachineBuilt = false;
    // Play time is booked first, while the game's id and frame counter are still in the record;
    // the id is cleared further down.
    playTimeMark(machine);
    playTimeSave(&gPlayTimeLog, true);
    stateSlotFree();
    biosShutdown(&gBios);
    kingShutdown(gKing);
    // The picture layer's surface belongs to this run's host table.
    pictureLayerShutdown(gMjpegUnit);
    vdcPairShutdown(gVdcPair.get());
    vceShutdown(&gVce);
    cpuShutdown(&gCpu);
    machine->gameName[0] = 0;
    machine->gameId = 0;
    machine->tocId = 0;
    machine->bootHeaderCrc = 0;
    gameQuirksFill(&gGameQuirks, 0, 0);
    if (machine->frameSurface) {
        machine->frameSurface->release();
        delete machine->frameSurface;
        // The null pointer lets a second shutdown skip the release, and makes drawFrame return
        // early.
        machine->frameSurface = nullptr;
    }
}

// A record as the program's start leaves it: zero but for its own initial values.
template <typename T>
static void powerOff(T &record) {
    ::new (static_cast<void *>(&record)) T{};
}

int machineFresh(Machine *machine) {
    // Must precede the powerOff calls: they construct new records over the old ones without
    // running destructors, so any resource still held there would be lost.
    if (gMachineBuilt) machineShutdown(machine);
    powerOff(gCpu);
    powerOff(gIo);
    powerOff(gAdpcmUnit);
    powerOff(gVce);
    gVdcPair.construct();
    powerOff(gMjpegUnit);
    powerOff(gMjpegDecoder);
    powerOff(gKing);
    powerOff(gBios);
    *machine = MachinePowerOff;
    return machineInit(machine) && machineReset(machine, 0) ? 1 : 0;
}

// Words the BIOS leaves in RAM for the games: font addresses, the last RAM
// address, and vectors that freeze the machine until a game installs its own.
static void writeBiosWorkArea() {
    romWrite32(0xFFF0001C, 0x00030002);
    static const u32 fontAddresses[] = {0xFFF95950, 0xFFFCD894, 0xFFFED0D4, 0xFFFEE0D4, 0xFFFEECD4, 0xFFFEF4D4};
    for (u32 i = 0; i < 6; ++i) ramWrite32(0x7F20 + 4 * i, fontAddresses[i]);
    ramWrite32(0x7F5C, 0x001FFFFF);
    // Fills the sixteen words from 0x7FC0 to 0x7FFC; the jump at 0x7FE4 replaces one of them and
    // so has to be written after the loop.
    for (u32 address = 0x7FC0; address <= 0x7FFC; address += 4) ramWrite32(address, 0x00006800);  // HALT
    ramWrite32(0x7FE4, 0x0000181F);                                                               // JMP [r31]
}

// Kind 0 is power-on: it also returns the machine to the system identity, formats the backup
// memory and restarts the counters. Other kinds keep all of that and only pass the kind on to the
// units. The first unit that fails ends the reset with 0, leaving the later ones untouched.
int machineReset(Machine *machine, int kind) {
    if (kind == 0) {
        // Comes before the id and counters change, so the elapsed frames are still measured
        // against the old game's values.
        playTimeMark(machine);
        machine->gameId = kMachineSystemGameId;
        machine->tocId = 0;
        machine->bootHeaderCrc = 0;
        gameQuirksFill(&gGameQuirks, 0, machine->gameId);
        // The name and id must be in place before the slot scan and the screenshot count, which
        // work for the current game.
        setGameName(machine, "fxsystem");
        scanStateSlots(machine);
        formatBackupImage(machine, gCpu.backupMemory);
        machine->screenshotCounter =
            static_cast<u32>(countScreenshots(machine, machine->gameName, machine->gameId, 0, nullptr, nullptr));
        machine->screenshotRescan = 1;
        // The log keeps seconds and the machine counts frames, 60 to the second; widening to 64
        // bits first keeps a large total from wrapping.
        machine->playFrames = u64{playTimeLookup(&gPlayTimeLog, kMachineSystemGameId)} * 60;
        machine->frameCounter = 0;
        machine->playTimeMark = 0;
    }
    if (!cpuReset(&gCpu, kind)) return 0;
    if (!ioReset(&gIo, kind)) return 0;
    psgReset(&gSound, kind);
    if (!adpcmUnitReset(&gAdpcmUnit, kind)) return 0;
    if (!vceReset(&gVce, kind)) return 0;  // the power-on reset queues the first scanline
    if (!vdcPairReset(gVdcPair.get(), kind)) return 0;
    if (!mjpegReset(gMjpegUnit, static_cast<u32>(kind))) return 0;
    if (!kingReset(gKing, static_cast<u32>(kind))) return 0;
    if (!biosReset(&gBios, kind)) return 0;
    // Left to power-on, so another kind of reset does not overwrite vectors a game has installed
    // here.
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
    // Interrupt level 15 with the interrupt-disable bit set. The condition flags are held outside
    // this word, so they are cleared separately below.
    cpu->sr[SR_PSW] = 0xF1000;
    cpu->cy = cpu->ov = cpu->s = cpu->z = 0;
    cpu->pc = kMachineIdleAddress;
    // Cuts the remaining cycles so the current run ends soon; a budget already at or below 1 is
    // kept.
    if (cpu->budget > 1) cpu->budget = 1;
    // The program counter now points at this address, so the processor meets the idle trap instead
    // of game code.
    busWrite16(kMachineIdleAddress, kBiosTrapIdle);
    kingCdAudioHalt(gKing);
    return kMachineIdleAddress;
}

void machineSetPads(Machine *, const u32 *padWords, int count) { padSetInput(&gIo, padWords, count); }

// Composes the emulated picture into the frame surface. Before the GUI's
// render list exists there is nothing to draw with.
static void drawFrame(Machine *machine, bool replay) {
    if (!gDrawList || !machine->frameSurface) return;
    gDrawList->setTarget(machine->frameSurface);
    gDrawList->clear(vceYuvToHost(&gVce, VCE_CLEAR_COLOUR, 1));  // black
    gDrawList->beginScene();
    if (replay) vceRedrawFrame(&gVce, 0, 0, 256, VCE_VISIBLE_LINES, 256);
    else vceRenderFrame(&gVce, 0, 0, 256, VCE_VISIBLE_LINES, 256);
    int width = 0, height = 0;
    // Asked for after drawing, so the surface's visible part matches the frame just composed.
    vceFrameSize(&gVce, &width, &height);
    machine->frameSurface->setRect(0, 0, width, height);
    gDrawList->endScene();
    gDrawList->setTarget(nullptr);
}

void machineShowFrame(Machine *machine) {
    Profiler::start(PROFILE_SHOW_FRAME);
    drawFrame(machine, false);
    Profiler::stop(PROFILE_SHOW_FRAME);
    // Counts even when drawFrame had nothing to draw with.
    ++machine->framesShown;
}

int machineRedraw(Machine *machine) {
    drawFrame(machine, true);
    ++machine->framesShown;
    return 1;
}

void machineUpdateWidth(Machine *machine) {
    vceUpdateWidth(&gVce);
    machineRedraw(machine);
}

// At the neutral 20, gamma gives 1.625 - 0.625 = 1.0, saturation 0.5, and contrast and brightness
// 1.0. Gamma runs the other way from the rest: 0 gives 1.625 and 40 gives 0.375.
int setPictureAdjust(Machine *, int gamma, int saturation, int contrast, int brightness) {
    // The settings run 0..40 with 20 neutral.
    return vceSetAdjustments(&gVce, 1.625f - static_cast<float>(gamma) * 0.03125f, static_cast<float>(saturation) / 40.0f,
                             static_cast<float>(contrast) / 20.0f, static_cast<float>(brightness) / 20.0f);
}

int machineFrameInfo(Machine *machine, Surface **surface, int *width, int *height, int *scale, int *verticalScale,
                     int *verticalOffset, u32 *frameNumber) {
    // A caller that already has this frame gets 0 and its outputs stay unwritten; one that passes
    // no frame number is always answered.
    if (frameNumber && *frameNumber == machine->framesShown) return 0;
    if (surface) *surface = machine->frameSurface;
    if (width) *width = static_cast<int>(gVce.outputWidth);
    if (height) *height = VCE_VISIBLE_LINES;
    if (scale) *scale = static_cast<int>(gVce.outputScale);
    if (verticalScale) *verticalScale = 1;
    if (verticalOffset) *verticalOffset = 0;
    if (frameNumber) *frameNumber = machine->framesShown;
    return 1;
}

int machineDotWidth() { return static_cast<int>(gVce.baseWidth); }

void machineScreenSize(Machine *, int *width, int *height) {
    if (width) *width = static_cast<int>(gVce.outputWidth);
    if (height) *height = VCE_VISIBLE_LINES;
}

const char *machineGameName(Machine *machine) { return machine->gameName; }

u32 machinePlaySeconds(Machine *machine) {
    // The unsigned difference stays right if the frame counter wraps. With the counter at 1800,
    // the mark at 600 and 3600 earlier frames, the result is 4800 / 60 = 80 seconds.
    u64 seconds = (static_cast<u64>(machine->frameCounter - machine->playTimeMark) + machine->playFrames) / 60;
    return seconds > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(seconds);
}

int machineCpuClock(Machine *, int *mhz) {
    // At the usual 21 MHz the answer is 0 and mhz is not written, so callers learn only of a
    // changed clock.
    if (gCpu.clock == 21) return 0;
    if (mhz) *mhz = gCpu.clock;
    return 1;
}

void machineSetAdpcmVolume(Machine *, int volume) { kingAdpcmSetVolume(gKing, volume); }
