// The hotkeys that belong to the GUI rather than to the running game.
#include "config/config_store.h"
#include "screens/config/keyboard_page.h"
#include "screens/boot_cd_screen.h"
#include "screens/config/video_config_page.h"
#include "core/host.h"
#include "gui/gui_host.h"
#include "screens/emulator_view.h"
#include "screens/gui_manager.h"
#include "screens/status_bar.h"

namespace {

// Passed to the status bar with every hotkey message, so they all stay up equally long.
constexpr int kMessageFrames = 120;

void message(const char *text) { statusMessage(text, kMessageFrames); }

// A yes/no setting flipped, with the text of its new state.
void toggle(IntSetting &setting, int onText, int offText) {
    // Flipping with 1 expects the setting to hold 0 or 1. The text is picked after set, so it
    // reports the stored state.
    setting.set(setting.value ^ 1);
    message(uiText(setting.value ? onText : offText));
}

// Switches between full screen and window. Going to full screen uses the requested code, or the
// last full-screen code when value is 0; going back ignores value.
void toggleFullscreen(int value) {
    ConfigStore &store = *gConfigStore;
    if (store.windowed.value == 1 && store.desktop.value == 0) {
        setDisplayMode(&gDisplayState, value ? value : gDisplayState.lastFullscreenCode, 0, 0);
        return;
    }
    int code = store.fullscreen_pair.valueAt(0) ? DISPLAY_WINDOW_DESKTOP : DISPLAY_WINDOW;
    // Recorded before the switch, so the display state already names this windowed code while
    // setDisplayMode runs. Without a current view the size is passed as 0 by 0.
    gDisplayState.lastWindowedCode = code;
    setDisplayMode(&gDisplayState, code, gCurrentView ? gCurrentView->displayWidth() : 0,
                   gCurrentView ? gCurrentView->displayHeight() : 0);
}

}  // namespace

// Reached through onCommand. Returns 1 for a code that belongs to the GUI, even if its value is
// rejected or nothing needs doing, and 0 for an unknown code or when the settings aren't live.
int GuiManager::runHotkey(int code, int value) {
    if (!gConfigStore.live()) return 0;
    ConfigStore &store = *gConfigStore;
    switch (code) {
    // These codes are claimed without any action here.
    case CMD_ITEM_CHOSEN:
    case CMD_HIGH_RES_TOGGLE:
    case 302:
    case CMD_GAMEPAD_CONFIG:
    case CMD_BOOT_SCREEN_NOP: return 1;
    case CMD_FULLSCREEN_ZOOM_TOGGLE:
        toggle(store.fullscreen, TXT_STATUS_FULLSCREEN_ZOOM_ON, TXT_STATUS_FULLSCREEN_ZOOM_OFF);
        // Keeps the video page in step: item 5 stands for the zoom, the other items are the aspect
        // ratio's own number.
        if (gVideoPage) gVideoPage->showItem(store.fullscreen.value ? 5 : store.screen_ratio.value);
        return 1;
    case CMD_GAMMA_UP:
    case CMD_GAMMA_DOWN:
        // The event's value is the step size. The message reads the setting back and shows it
        // relative to 20, so a stored 23 appears as 3.
        store.gamma.set(store.gamma.value + (code == CMD_GAMMA_UP ? value : -value));
        message(uiText(TXT_STATUS_GAMMA_N, store.gamma.value - 20));
        return 1;
    case CMD_MUTE_TOGGLE: toggle(store.master_enable, TXT_STATUS_SOUND_ON, TXT_STATUS_SOUND_OFF); return 1;
    case CMD_VOLUME_UP:
    case CMD_VOLUME_DOWN:
        store.master_audio_volume.set(store.master_audio_volume.value + (code == CMD_VOLUME_UP ? value : -value));
        message(uiText(TXT_STATUS_SOUND_VOLUME_N, store.master_audio_volume.value));
        return 1;
    case CMD_INTERPOLATION_TOGGLE:
        if (store.interpolation_mode.value) {
            // Remembers the mode being switched off, so the next press brings back that mode and
            // not a fixed one.
            store.lastInterpolationMode = store.interpolation_mode.value;
            store.interpolation_mode.set(0);
        } else {
            store.interpolation_mode.set(store.lastInterpolationMode);
        }
        // Relies on the mode texts following the "off" text in mode order.
        message(uiText(TXT_STATUS_SOUND_INTERPOLATION_OFF + store.interpolation_mode.value));
        return 1;
    case CMD_PSG_CHANNEL_TOGGLE:
        // A shift past the six voices comes only from a damaged event.
        if (value < 0 || value > 5) return 1;
        // Voices count from 0 in the mask but from 1 in the text: value 2 turns mask 0x3F into
        // 0x3B and reports channel 3 as off.
        store.psg_channels_mask.set(store.psg_channels_mask.value ^ (1 << value));
        message(uiText(store.psg_channels_mask.value & (1 << value) ? TXT_STATUS_PSG_CHANNEL_N_ON
                                                                    : TXT_STATUS_PSG_CHANNEL_N_OFF,
                       value + 1));
        return 1;
    case CMD_FPS_COUNTER_TOGGLE:
        toggle(store.fps_counter, TXT_STATUS_FPS_COUNTER_ON, TXT_STATUS_FPS_COUNTER_OFF);
        return 1;
    case CMD_VU_METER_TOGGLE:
        toggle(store.psg_vu_meter, TXT_STATUS_VOLUME_METER_ON, TXT_STATUS_VOLUME_METER_OFF);
        return 1;
    case CMD_KEYBOARD_CONFIG:
        // The value also selects the text by offset, so it must be in range before either use.
        if (value < 0 || value > 5) return 1;
        if (gKeyboardPage) gKeyboardPage->selectLayout(value);
        message(uiText(TXT_ACTION_KEYBOARD_CONFIG_1 + value));
        return 1;
    // Value 0 passes the test and lets toggleFullscreen pick the code. Full-screen codes are the
    // base plus a mode index: with 10 modes, base + 9 is accepted and base + 10 is swallowed.
    case CMD_TOGGLE_FULLSCREEN:
        // Only the display-mode codes the host offers are asked for.
        if (value && value != DISPLAY_WINDOW && value != DISPLAY_WINDOW_DESKTOP && value != DISPLAY_DESKTOP &&
            (value < DISPLAY_FULLSCREEN_BASE || value - DISPLAY_FULLSCREEN_BASE >= hostDisplayModeCount()))
            return 1;
        toggleFullscreen(value);
        return 1;
    case CMD_EJECT_CD: ejectSelectedCd(value); return 1;
    case CMD_SET_CD_SPEED: {
        setCdSpeed(value);
        return 1;
    }
    default: return 0;
    }
}
