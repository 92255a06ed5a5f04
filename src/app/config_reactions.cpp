// The reactions to changed settings: each key's change applied to the unit
// or screen it concerns.
#include "app/entry.h"
#include "cdrom/cdda_player.h"
#include "config/config_store.h"
#include "core/host.h"
#include "input/input.h"
#include "machine/machine.h"
#include "screens/gui_manager.h"
#include "sound/sound.h"

namespace {

// A disabled source gives 0 whatever its volume; an enabled one at 30 gives 90.
int volumeOf(const IntSetting &volume, const IntSetting &enable) { return enable.value ? volume.value * 3 : 0; }

// Many cases read the store instead of newValue, because one call to a unit needs several settings
// together. The store must therefore already hold the new value when this runs. Keys without a
// case are ignored and still return 1.
int applySetting(ConfigStore &s, i32 keyId, i32 newValue) {
    switch (keyId) {
    case KEY_VSYNC: hostSetVsync(newValue); break;
    case KEY_WIDE: machineUpdateWidth(&gMachine); break;
    case KEY_GAMMA:
    case KEY_CONTRAST:
    case KEY_SATURATION:
    case KEY_BRIGHTNESS:
        // The redraw happens only when setPictureAdjust returns nonzero.
        if (setPictureAdjust(&gMachine, s.gamma.value, s.saturation.value, s.contrast.value, s.brightness.value))
            machineRedraw(&gMachine);
        break;
    case KEY_NOISE_LEVEL:
    case KEY_NOISE_VOLUME:
    case KEY_NOISE_FILTER: {
        // The settings are steps, not the values the sound unit takes: level 3 gives 4 bits,
        // volume 9 gives 100 percent, and filter 3 gives 1 because the division drops the
        // remainder.
        const int bits = s.noise_level.value + 1, percent = s.noise_volume.value * 5 + 55,
                  lowpass = s.noise_filter.value / 2;
        psgSetNoiseSettings(&gSound, bits, percent, lowpass);
        break;
    }
    case KEY_INTERPOLATION_MODE:
    case KEY_LINEAR_LEVEL:
    case KEY_CUBIC_LEVEL: {
        const int mode = s.interpolation_mode.value;
        // Mode 1 has the fixed level 1. Modes 2 and 3 halve their own setting, so 5 gives 2, and
        // other modes give 0. A change to the cubic level in mode 2 thus sends the same values
        // again.
        const int level = mode == 1   ? 1
                          : mode == 2 ? s.linear_interpolation_level.value / 2
                          : mode == 3 ? s.cubic_interpolation_level.value / 2
                                      : 0;
        psgSetInterpolation(&gSound, mode, level);
        break;
    }
    case KEY_MASTER_VOLUME:
        // While the master switch is off, a new volume is only kept in the store; the enable case
        // below picks it up later.
        if (s.master_enable.value) hostSetVolume(newValue * 3);
        break;
    case KEY_MASTER_ENABLE: hostSetVolume(volumeOf(s.master_audio_volume, s.master_enable)); break;
    case KEY_PSG_VOLUME:
    case KEY_PSG_ENABLE:
        // A volume change on a disabled source is not sent. The enable key always goes through,
        // since switching off has to send 0 and switching on has to send the volume stored
        // meanwhile.
        if (keyId == KEY_PSG_ENABLE || s.psg_enable.value)
            soundSetVolume(&gSound, volumeOf(s.psg_audio_volume, s.psg_enable));
        break;
    case KEY_ADPCM_VOLUME:
    case KEY_ADPCM_ENABLE:
        if (keyId == KEY_ADPCM_ENABLE || s.adpcm_enable.value)
            machineSetAdpcmVolume(&gMachine, volumeOf(s.adpcm_audio_volume, s.adpcm_enable));
        break;
    case KEY_CD_VOLUME:
    case KEY_CD_ENABLE:
        if (keyId == KEY_CD_ENABLE || s.cd_enable.value)
            gCddaPlayer.setVolume(volumeOf(s.cd_audio_volume, s.cd_enable));
        break;
    case KEY_CHANNEL_MASK: psgSetChannelMask(&gSound, static_cast<u32>(newValue)); break;
    case KEY_LANGUAGE:
        // The language is switched before the controls are named again, the same order as at
        // start-up.
        setUiLanguage(newValue);
        nameControls();
        hostPostEvent(MSG_LANGUAGE_CHANGED, newValue, 0, 0);
        break;
    default: break;
    }
    return 1;
}

// The settings object's reactions: the changes of gConfigStore's settings.
struct SettingReactions final : SettingListener {
    // The store is looked up at each call, since this object exists before coreGlobalsConstruct
    // runs.
    int settingChanged(i32 keyId, i32 newValue) override { return applySetting(*gConfigStore, keyId, newValue); }
};

// Static storage keeps the pointer from settingReactions() valid from one run to the next.
SettingReactions gReactions;

}  // namespace

SettingListener *settingReactions() { return &gReactions; }
