// PcfxView: the machine, KING's CD audio and the sound behind the emulator
// view's machine operations.
#include "cdrom/cdda_player.h"
#include "core/format.h"
#include "render/surface.h"
#include "king/king.h"
#include "king/king_links.h"
#include "machine/boot.h"
#include "machine/game_state.h"
#include "machine/machine.h"
#include "machine/play_time.h"
#include "screens/emulator_view.h"
#include "screens/status_bar.h"
#include "screens/gui_manager.h"
#include "screens/ui_text.h"
#include "sound/sound.h"

namespace {

constexpr int kMessageFrames = 120;

// A load leaves a pending CD-audio restart; it starts the track where the
// state left it.
void restartCdAudio() {
    // The state goes back to playing before the play call, so a pending restart is carried out
    // once, whether loadState() or resumeMachine() gets here first.
    CdAudioState &cdda = gKing.cdda;
    if (cdda.state != CDDA_RESTART) return;
    cdda.state = CDDA_PLAYING;
    kingCddaPlay(cdda.startSector, cdda.positionSector, cdda.byteOffset, cdda.endSector, cdda.mode);
}

}  // namespace

int PcfxView::init() { return EmulatorView::init() ? 1 : 0; }

int PcfxView::frameInfo(Surface **surface, int *width, int *height, int *scaleX, int *scaleY, int *zero) {
    machineFrameInfo(&gMachine, surface, width, height, scaleX, scaleY, zero, nullptr);
    return 1;
}

int PcfxView::nextScreenshotNumber(int *number, int limit) { return ::nextScreenshotNumber(&gMachine, number, limit); }

// With no buffer the machine's own name string is returned; otherwise the name is cut to size and
// the buffer returned. A size of 0 or less leaves the buffer unwritten.
const char *PcfxView::gameName(char *buffer, int size) {
    const char *name = machineGameName(&gMachine);
    if (!buffer) return name;
    if (size > 0) coreFormat(buffer, static_cast<u32>(size), "%s", name);
    return buffer;
}

int PcfxView::stateSlotInfo(StateSlot **record, int slot) { return ::stateSlotInfo(&gMachine, record, slot); }
int PcfxView::playSeconds() { return static_cast<int>(machinePlaySeconds(&gMachine)); }
int PcfxView::cpuClock(int *mhz) { return machineCpuClock(&gMachine, mhz); }
int PcfxView::stateSlotMask() { return static_cast<int>(::stateSlotMask()); }

// Slots count from 0 and the messages from 1, so slot 0 is reported as 1. A failed load returns
// before the reset and leaves the CD audio alone.
int PcfxView::loadState(int slot) {
    // The machine checks the whole file before it applies any of it.
    if (!loadGameState(&gMachine, slot)) {
        statusMessage(uiText(TXT_STATUS_LOAD_STATE_ERROR, slot + 1), kMessageFrames);
        return 0;
    }
    machineReset(&gMachine, 1);
    // While paused or counting down to a pause, the restart stays pending and resumeMachine()
    // carries it out later.
    if (!paused && !pauseCountdown) restartCdAudio();
    statusMessage(uiText(TXT_STATUS_STATE_LOADED, slot + 1), kMessageFrames);
    return 1;
}

int PcfxView::saveState(int slot) {
    if (!saveGameState(&gMachine, slot)) {
        statusMessage(uiText(TXT_STATUS_SAVE_STATE_ERROR, slot + 1), kMessageFrames);
        return 0;
    }
    statusMessage(uiText(TXT_STATUS_STATE_SAVED, slot + 1), kMessageFrames);
    return 1;
}

int PcfxView::markPlayTime() {
    playTimeMark(&gMachine);
    return 1;
}

int PcfxView::bootCd() { return bootCdGame(&gMachine); }

int PcfxView::runFrame(int skip) {
    gMachine.skipFrames = static_cast<u32>(skip);
    return machineRun(&gMachine);
}

void PcfxView::setPads(const u32 *words, int count) {
    // A null or empty set is dropped without reaching the machine.
    if (words && count > 0) machineSetPads(&gMachine, words, count);
}

void PcfxView::showFrame() {
    // The geometry is read after the machine has shown its frame, and drawFrame() later draws the
    // surface recorded here. The right edge is scaled: a width of 256 at scale 4 gives 1024, while
    // shown.width stays 256.
    machineShowFrame(&gMachine);
    Surface *surface = nullptr;
    int width = 0, height = 0, scale = 0;
    machineFrameInfo(&gMachine, &surface, &width, &height, &scale, nullptr, nullptr, nullptr);
    shown.surface = surface;
    shown.left = 0;
    shown.top = 0;
    shown.right = width * scale;
    shown.bottom = height;
    shown.colour = 0xFFFFFFFFu;
    shown.width = width;
    shown.height = height;
    shown.scaleX = scale;
    shown.scaleY = 1;
}

void PcfxView::drawFrame(int x, int y, int width, int height, int alpha) {
    drawSurface(shown.surface, x, y, width, height, alpha);
}

// A negative voice is caught before the cast, which would turn -1 into 4294967295.
int PcfxView::voiceLevel(int voice) { return voice >= 0 ? soundVoiceLevel(&gSound, static_cast<u32>(voice)) : 0; }

void PcfxView::soundFrame(int arg) { ::soundFrame(&gSound, arg); }

void PcfxView::pauseMachine() {
    gCddaPlayer.pause();
    soundPauseAll(&gSound);
    kingAdpcmPause(gKing);
}

void PcfxView::resumeMachine() {
    // After a load made while paused, the track has to start from the loaded position, so a
    // pending restart takes the place of prefetch and resume.
    if (gKing.cdda.state == CDDA_RESTART) {
        restartCdAudio();
    } else {
        gCddaPlayer.prefetch();
        gCddaPlayer.resume();
    }
    kingAdpcmResume(gKing);
    soundResumeAll(&gSound);
}
