// The settings the chips read, from the settings store: a plain setting by
// key, an item of a list setting by key, and the video chips' settings. The
// machine installs them into the link tables of KING, the VDCs, the colour
// encoder and the picture layer before any of them starts; each reader
// answers "cannot be read" (or the defaults) while no store exists.
//   setting_links.cpp
#pragma once
#include "core/types.h"
#include "video/video_settings.h"

// 1 with the value, 0 for a key not in the reader's table or no store.
int settingFromStore(const char *key, i32 *value);
int settingItemFromStore(const char *key, u32 index, i32 *value);
void videoSettingsFromStore(VideoSettings *out);

void machineInstallSettingLinks();
