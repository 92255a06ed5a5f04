// The setting value classes: one clamped integer that tells its listeners
// and its owner when it changes, and a list of up to eight integers with
// per-index limits that tells nobody; and the one call by which a setting
// tells (the widgets that show a setting turn it into their own message).
// Files: settings.cpp.
#pragma once
#include "core/memory.h"
#include "core/types.h"

// Told a setting's key and new value on each change. A listener's answer is
// not used; the owner's is the result of the change.
class SettingListener {
public:
    virtual int settingChanged(i32 keyId, i32 value) = 0;

protected:
    ~SettingListener() = default;
};

class IntSetting : public HostObject {
public:
    static constexpr u32 kMaxListeners = 8;

    i32 keyId = 0;
    i32 value = 0;
    i32 minimum = 0;
    i32 maximum = 0;
    SettingListener *owner = nullptr;  // told after the listeners
    SettingListener *listeners[kMaxListeners] = {};
    u32 listenerCount = 0;

    IntSetting() = default;
    IntSetting(SettingListener *ownerListener, i32 key, i32 initial, i32 low, i32 high);
    virtual ~IntSetting() = default;
    // Gives a default-made setting its key, value and limits (nothing is sent).
    void define(i32 key, i32 initial, i32 low, i32 high, SettingListener *ownerListener);

    // Clamps and stores; tells nobody (the pcfx.ini reader).
    void setSilent(i32 v);
    // Clamps; on a change notifies the listeners, then the owner (its result).
    int set(i32 newValue);
    // New limits; a value moved by them notifies as set does.
    void setRange(i32 low, i32 high);
    // Sends the current value to the listeners and the owner without a test.
    int notify();
    // Tells the new listener the current value at once.
    int addListener(SettingListener *listener);
};

// Per-index limits, defaults and valid counts of a list setting.
struct ListSettingLimits {
    i32 minimum[8];
    i32 maximum[8];
    i32 defaults[8];
    i32 defaultCount;
    i32 minCount;
    i32 maxCount;
    u8 extend;  // a short list is padded with its last value
};

class IntListSetting : public HostObject {
public:
    static constexpr u32 kMaxValues = 8;

    SettingListener *owner = nullptr;           // never told
    const ListSettingLimits *limits = nullptr;  // NULL: no clamping, no validation
    i32 keyId = 0;
    i32 values[kMaxValues] = {};
    u32 count = 0;

    IntListSetting() = default;
    IntListSetting(SettingListener *ownerListener, i32 key, const ListSettingLimits *limitRecord);
    virtual ~IntListSetting() = default;

    // Short lists padded or replaced by the defaults, long ones replaced.
    int validate();
    // list: pointers ended by NULL; at most eight are taken, each clamped.
    void setList(const i32 *const *list);
    int append(i32 v);
    int setAt(u32 index, i32 v);
    void reset();
    void clear() { count = 0; }
    // The count; *out points to the values (they stay with the setting).
    u32 items(const i32 **out) const;
    i32 valueAt(u32 index) const { return index < count ? values[index] : 0; }
    int get(int *out, u32 index) const;
    // "a,b,c" in one buffer shared by every list setting, valid until the next call.
    const char *format() const;

private:
    i32 clampAt(u32 index, i32 v) const;
};
