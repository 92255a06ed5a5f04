// A changed setting marked and handed on, and the windowed and fullscreen
// banks of the twelve live display settings.
#include "config/config_store.h"
#include "core/host_types.h"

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

}  // namespace

int ConfigStore::settingChanged(i32 keyId, i32 newValue) {
    if (keyId >= 0 && keyId <= kKeyCount) keyFlags_[keyId] |= FLAG_HAS_VALUE;
    // The drive scanner's mirror is the settings' own; the rest is the units'.
    if (keyId == KEY_SPEED) publishSpeed();
    else if (reactions) reactions->settingChanged(keyId, newValue);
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

int ConfigStore::onDisplayMode(i32 code) {
    if (code == lastDisplayModeCode) return 0;
    // A switch that the host refused comes back as a message with the kept
    // code: its bank, saved here on the way out, is loaded again whole.
    const int from = bankOf(lastDisplayModeCode), to = bankOf(code);
    if (from >= 0) saveBank(from);
    if (to >= 0) loadBank(to);
    lastDisplayModeCode = code;
    return to >= 0;
}
