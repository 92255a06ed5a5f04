// The reactions to changed settings, and the windowed and fullscreen banks
// of the twelve live display settings.
#include "config/config_store.h"
#include "cdrom/cdda_player.h"
#include "screens/config/video_config_page.h"
#include "core/app.h"
#include "core/host.h"
#include "input/input.h"
#include "machine/machine.h"
#include "screens/gui_manager.h"
#include "sound/sound.h"

namespace {

struct Bank {
    IntListSetting ConfigStore::*pair;
    IntSetting ConfigStore::*live;
};

// In key order 39..50: index 0 of a pair is the windowed value, 1 the fullscreen one.
constexpr Bank kBanks[] = {
    {&ConfigStore::screen_ratio_pair, &ConfigStore::screen_ratio},
    {&ConfigStore::vsync_pair, &ConfigStore::vsync},
    {&ConfigStore::fullscreen_pair, &ConfigStore::fullscreen},
    {&ConfigStore::wide_pair, &ConfigStore::wide},
    {&ConfigStore::zoom_pair, &ConfigStore::zoom},
    {&ConfigStore::high_res_pair, &ConfigStore::high_res},
    {&ConfigStore::filter_pair, &ConfigStore::filter},
    {&ConfigStore::scanlines_pair, &ConfigStore::scanlines},
    {&ConfigStore::gamma_pair, &ConfigStore::gamma},
    {&ConfigStore::contrast_pair, &ConfigStore::contrast},
    {&ConfigStore::saturation_pair, &ConfigStore::saturation},
    {&ConfigStore::brightness_pair, &ConfigStore::brightness},
};

// The bank index of a display-mode code: 1 fullscreen, 0 windowed, -1 none.
int bankOf(int code) {
    if ((code & 0xF00) == DISPLAY_FULLSCREEN_BASE || code == DISPLAY_DESKTOP) return 1;
    if ((code & 0xFF0) == DISPLAY_WINDOW) return 0;
    return -1;
}

int volumeOf(const IntSetting &volume, const IntSetting &enable) { return enable.value ? volume.value * 3 : 0; }

}  // namespace

int ConfigStore::onSettingChanged(i32 keyId, i32 newValue) {
    if (keyId >= 0 && keyId <= kKeyCount) keyFlags_[keyId] |= FLAG_HAS_VALUE;
    switch (keyId) {
    case KEY_VSYNC: hostSetVsync(newValue); break;
    case KEY_WIDE: machineUpdateWidth(&gMachine); break;
    case 24:
    case 25:
    case 26:
    case KEY_BRIGHTNESS:
        if (setPictureAdjust(&gMachine, gamma.value, saturation.value, contrast.value, brightness.value))
            machineRedraw(&gMachine);
        break;
    case KEY_NOISE_LEVEL:
    case 52:
    case KEY_NOISE_FILTER: {
        const int bits = noise_level.value + 1, percent = noise_volume.value * 5 + 55, lowpass = noise_filter.value / 2;
        psgSetNoiseSettings(&gSound, bits, percent, lowpass);
        break;
    }
    case KEY_INTERPOLATION_MODE:
    case 55:
    case KEY_CUBIC_LEVEL: {
        const int mode = interpolation_mode.value;
        const int level = mode == 1   ? 1
                          : mode == 2 ? linear_interpolation_level.value / 2
                          : mode == 3 ? cubic_interpolation_level.value / 2
                                      : 0;
        psgSetInterpolation(&gSound, mode, level);
        break;
    }
    case KEY_MASTER_VOLUME:
        if (master_enable.value) hostSetVolume(newValue * 3);
        break;
    case KEY_MASTER_ENABLE: hostSetVolume(volumeOf(master_audio_volume, master_enable)); break;
    case KEY_PSG_VOLUME:
    case KEY_PSG_ENABLE:
        if (keyId == KEY_PSG_ENABLE || psg_enable.value)
            soundSetVolume(&gSound, volumeOf(psg_audio_volume, psg_enable));
        break;
    case KEY_ADPCM_VOLUME:
    case KEY_ADPCM_ENABLE:
        if (keyId == KEY_ADPCM_ENABLE || adpcm_enable.value)
            machineSetAdpcmVolume(&gMachine, volumeOf(adpcm_audio_volume, adpcm_enable));
        break;
    case KEY_CD_VOLUME:
    case KEY_CD_ENABLE:
        if (keyId == KEY_CD_ENABLE || cd_enable.value) gCddaPlayer.setVolume(volumeOf(cd_audio_volume, cd_enable));
        break;
    case KEY_CHANNEL_MASK: psgSetChannelMask(&gSound, static_cast<u32>(newValue)); break;
    case KEY_SPEED: publishSpeed(); break;
    case KEY_LANGUAGE:
        setUiLanguage(newValue);
        nameControls();
        hostPostEvent(MSG_LANGUAGE_CHANGED, newValue, 0, 0);
        break;
    default: break;
    }
    return 1;
}

void ConfigStore::saveBank(int index) {
    for (const Bank &bank : kBanks) (this->*bank.pair).setAt(static_cast<u32>(index), (this->*bank.live).value);
    for (i32 id = KEY_PAIR_FIRST; id <= KEY_PAIR_LAST; ++id) keyFlags_[id] |= FLAG_HAS_VALUE;
}

void ConfigStore::loadBank(int index) {
    for (const Bank &bank : kBanks) {
        int v = 0;
        // Each set notifies: a changed live value reaches its listeners and its reaction.
        if ((this->*bank.pair).get(&v, static_cast<u32>(index))) (this->*bank.live).set(v);
    }
}

int ConfigStore::onDisplayMode(i32 width, i32 height, i32 code) {
    (void)width, (void)height;
    if (code == lastDisplayModeCode) return 1;
    // A switch that the host refused comes back as a message with the kept
    // code: its bank, saved here on the way out, is loaded again whole.
    const int from = bankOf(lastDisplayModeCode), to = bankOf(code);
    if (from >= 0) saveBank(from);
    if (to >= 0) {
        loadBank(to);
        if (theVideoPage) theVideoPage->refresh();
    }
    lastDisplayModeCode = code;
    return 1;
}
