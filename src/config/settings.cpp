// The setting value classes.
#include "config/config_store.h"
#include "gui/widget.h"

namespace {

i32 clampValue(i32 v, i32 low, i32 high) { return v < low ? low : v > high ? high : v; }

}  // namespace

void IntSetting::define(i32 key, i32 initial, i32 low, i32 high, ConfigStore *store) {
    keyId = key;
    minimum = low;
    maximum = high;
    value = clampValue(initial, low, high);
    owner = store;
}

int IntSetting::set(i32 newValue) {
    i32 v = clampValue(newValue, minimum, maximum);
    if (v == value) return 0;
    value = v;
    for (u32 i = 0; i < listenerCount; ++i) sendMessage(listeners[i], MSG_COMMAND, CMD_VALUE_CHANGED, v);
    // The owner's MSG_SETTING_CHANGED handler.
    return owner ? owner->onSettingChanged(keyId, v) : 0;
}

int IntSetting::addListener(Widget *listener) {
    if (!listener || listenerCount >= kMaxListeners) return 0;
    listeners[listenerCount++] = listener;
    sendMessage(listener, MSG_COMMAND, CMD_VALUE_CHANGED, value);
    return 1;
}

void IntListSetting::define(i32 key, u32 valueCount, const i32 *initial, const i32 *low, const i32 *high) {
    keyId = key;
    count = valueCount > kMaxValues ? kMaxValues : valueCount;
    for (u32 i = 0; i < count; ++i) {
        defaults[i] = values[i] = initial[i];
        minimum[i] = low[i];
        maximum[i] = high[i];
    }
}

int IntListSetting::get(int *out, u32 index) const {
    if (index >= count) return 0;
    if (out) *out = values[index];
    return 1;
}

void IntListSetting::resetToDefaults() {
    for (u32 i = 0; i < count; ++i) values[i] = defaults[i];
}
