// What the RESET buttons of the audio and video pages write, in order,
// through IntSetting::set, so the bound controls and reactions follow.
//   resetAudioSettings, resetVideoPictureSettings      setting_resets.cpp
#pragma once

class ConfigStore;

// The four enable switches on and the sound values; master volume stays.
void resetAudioSettings(ConfigStore &store);
// The picture and overlay settings; zoom stays, vsync goes off.
void resetVideoPictureSettings(ConfigStore &store);
