// The setting value classes.
#include "config/config_store.h"

#include "core/format.h"

namespace {

// The lower limit is tested first. With limits 0 to 100, 120 gives 100 and -5 gives 0.
i32 clampValue(i32 v, i32 low, i32 high) { return v < low ? low : v > high ? high : v; }

char gListText[256];

}  // namespace

IntSetting::IntSetting(SettingListener *ownerListener, i32 key, i32 initial, i32 low, i32 high)
    : keyId(key), value(initial), minimum(low), maximum(high), owner(ownerListener) {}

// The value is stored as given, without clamping, so initial has to lie within low and high
// already.
void IntSetting::define(i32 key, i32 initial, i32 low, i32 high, SettingListener *ownerListener) {
    keyId = key;
    value = initial;
    minimum = low;
    maximum = high;
    owner = ownerListener;
}

void IntSetting::setSilent(i32 v) { value = clampValue(v, minimum, maximum); }

// The comparison comes after clamping: at value 100 with maximum 100, set(150) returns 0 and tells
// nobody. The value is stored before notify, so a handler that reads the setting sees the new one.
int IntSetting::set(i32 newValue) {
    i32 v = clampValue(newValue, minimum, maximum);
    if (v == value) return 0;
    value = v;
    return notify();
}

// Both limits are in place before anyone is told. The owner's result is dropped here, unlike in
// set.
void IntSetting::setRange(i32 low, i32 high) {
    minimum = low;
    maximum = high;
    i32 v = clampValue(value, low, high);
    if (v == value) return;
    value = v;
    notify();
}

int IntSetting::notify() {
    // The count is read again before each listener: a handler may add one.
    for (u32 i = 0; i < listenerCount; ++i) listeners[i]->settingChanged(keyId, value);
    return owner ? owner->settingChanged(keyId, value) : 0;
}

// Fails on null or when all eight places are taken. Duplicates are not looked for: a listener
// added twice is told twice.
int IntSetting::addListener(SettingListener *listener) {
    if (!listener || listenerCount >= kMaxListeners) return 0;
    listeners[listenerCount++] = listener;
    listener->settingChanged(keyId, value);
    return 1;
}

IntListSetting::IntListSetting(SettingListener *ownerListener, i32 key, const ListSettingLimits *limitRecord)
    : owner(ownerListener), limits(limitRecord), keyId(key) {
    validate();
}

i32 IntListSetting::clampAt(u32 index, i32 v) const {
    return limits ? clampValue(v, limits->minimum[index], limits->maximum[index]) : v;
}

// With minCount 4 and extend set, {3, 7} becomes {3, 7, 7, 7}. An empty list has no last value to
// repeat, so it takes the defaults.
int IntListSetting::validate() {
    if (!limits) return 0;
    if (count < static_cast<u32>(limits->minCount)) {
        if (count >= 1 && limits->extend) {
            while (count < static_cast<u32>(limits->minCount)) {
                values[count] = values[count - 1];
                ++count;
            }
        } else {
            reset();
        }
    } else if (count > static_cast<u32>(limits->maxCount)) {
        reset();
    }
    return 1;
}

// A null list counts as empty, which validate may then pad out with the defaults.
void IntListSetting::setList(const i32 *const *list) {
    count = 0;
    for (; list && *list && count < kMaxValues; ++list) {
        values[count] = clampAt(count, **list);
        ++count;
    }
    validate();
}

// Tests only the array's size; maxCount is applied by validate.
int IntListSetting::append(i32 v) {
    if (count >= kMaxValues) return 0;
    values[count] = clampAt(count, v);
    ++count;
    return 1;
}

int IntListSetting::setAt(u32 index, i32 v) {
    if (index >= count) return 0;
    values[index] = clampAt(index, v);
    return 1;
}

void IntListSetting::reset() {
    if (!limits) {
        count = 0;
        return;
    }
    count = static_cast<u32>(limits->defaultCount);
    for (u32 i = 0; i < count; ++i) values[i] = limits->defaults[i];
}

u32 IntListSetting::items(const i32 **out) const {
    if (out) *out = values;
    return count;
}

int IntListSetting::get(int *out, u32 index) const {
    if (index >= count) return 0;
    if (out) *out = values[index];
    return 1;
}

// Eight values of at most 11 characters and seven commas make 95, so the buffer holds any list.
const char *IntListSetting::format() const {
    u32 used = 0;
    gListText[0] = 0;
    for (u32 i = 0; i < count && used < sizeof gListText; ++i)
        used += coreFormat(gListText + used, sizeof gListText - used, i ? ",%i" : "%i", values[i]);
    return gListText;
}
