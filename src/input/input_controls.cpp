/*
 * Carries a change from a source to its target as a difference. setValue turns a new value into a
 * drop, applyDrop subtracts it, lets the overridden apply decide what the new sum means, and hands
 * the same change to the link. Several sources can share one target because each adds and removes
 * just its own part. The last control in the chain writes pad bits or posts a command.
 */
#include "input/input_controls.h"

#include "core/text_utils.h"
#include "input/action_codes.h"

i32 gAxisLowThreshold = -500;
i32 gAxisHighThreshold = 500;

namespace {

// Direction bits (1 up, 2 right, 4 down, 8 left) of the hat sectors 0..8.
constexpr u32 kHatDirections[9] = {1, 3, 2, 6, 4, 12, 8, 9, 1};

// Sums and differences of host values saturate instead of wrapping.
i32 saturate(i64 v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<i32>(v); }

void setOrClear(u32 *word, u32 mask, bool on) {
    if (on) *word |= mask;
    else *word &= ~mask;
}

}  // namespace

// The reset has to come first: it takes this control's share out of the old target, which would
// otherwise stay pressed once the pointer is gone.
void InputControl::setLink(InputControl *target) {
    reset();
    link = target;
}

void InputControl::reset() {
    i32 old = value;
    value = 0;
    clearState();
    // With two keys held on one target its sum is 2000; resetting one source leaves 1000, so the
    // target stays pressed.
    if (old && link) link->applyDrop(old);
}

void InputControl::clearState() { state = 0; }

void InputControl::setValue(i32 v) {
    if (value != v) applyDrop(saturate(static_cast<i64>(value) - v));
}

void InputControl::applyDrop(i32 drop) {
    i32 old = value;
    value = saturate((flags & CONTROL_INVERT) ? static_cast<i64>(old) + drop : static_cast<i64>(old) - drop);
    apply(old);
    // The link gets the change that really took place after inversion and saturation, so its sum
    // keeps matching this value.
    if (link && value != old) link->applyDrop(saturate(static_cast<i64>(old) - value));
}

void InputControl::apply(i32) { state = 0; }

i32 InputControl::getValue() const {
    return value < -KEY_PRESS_VALUE ? -KEY_PRESS_VALUE : value > KEY_PRESS_VALUE ? KEY_PRESS_VALUE : value;
}

void KeyBinding::apply(i32) {
    if (value) state |= 1;
    else state &= ~3;
}

u32 KeyBinding::targetCode() const {
    // Key maps link bindings only to named controls.
    return link ? static_cast<const NamedControl *>(link)->actionCode() : 0;
}

NamedControl::NamedControl(const char *name, u32 actionCode) : code(actionCode) { controlSetName(this, name); }

void NamedControl::apply(i32) { state = value ? 1 : 0; }

void controlSetName(NamedControl *control, const char *text) {
    if (!control) return;
    u32 n = 0;
    if (text)
        while (n < NamedControl::kNameSize - 1 && text[n]) {
            // Longer texts are cut at 31 characters, leaving room for the closing zero.
            control->name_[n] = text[n];
            ++n;
        }
    control->name_[n] = 0;
}

void PadBitControl::apply(i32) {
    state = value ? 1 : 0;
    // An inverted bit is set while the sum is 0 and clear otherwise.
    if (flags & CONTROL_INVERT) state ^= 1;
    if (word) setOrClear(word, mask, state == 1);
}

void AxisControl::apply(i32) {
    state = value < gAxisLowThreshold ? -1 : value > gAxisHighThreshold ? 1 : 0;
    if (!word) return;
    *word &= ~(mask | highMask);
    if (state < 0) *word |= mask;
    if (state > 0) *word |= highMask;
}

void HatControl::apply(i32) {
    state = value ? 1 : 0;
    if (!word) return;
    *word &= ~(mask | rightMask | downMask | leftMask);
    if (!value) return;
    // A host value outside one turn is wrapped into it; non-zero stays non-zero.
    i32 degrees = value;
    // These limits keep the table index in 0..8: (-65 + 21) / 45 truncates to 0 and (383 + 21) /
    // 45 is 8, while -66 would give -1 and 384 would give 9.
    if (degrees < -65 || degrees > 383) {
        degrees %= 360;
        if (degrees < 0) degrees += 360;
        // 0 means centred, so a full turn such as 720 becomes 360, which is sector 8, up.
        if (degrees == 0) degrees = 360;
    }
    // 45 degrees gives 66 / 45 = 1, bits 3, up and right together.
    u32 bits = kHatDirections[(degrees + 21) / 45];
    if (bits & 1) *word |= mask;
    else if (bits & 4) *word |= downMask;
    if (bits & 2) *word |= rightMask;
    else if (bits & 8) *word |= leftMask;
}

void CommandControl::apply(i32 oldValue) {
    state = value ? 1 : 0;
    // A second source raising the sum from 1000 to 2000 posts nothing more.
    if (oldValue == 0 && value != 0 && command) hostPostEvent(MSG_COMMAND, command, parameter, 0);
}

// The main menu command stays usable while a menu is open; pollKeyboard asks this before it drives
// a binding.
int CommandControl::isBlockedInMenu() const { return command == CMD_MAIN_MENU ? 0 : 1; }

void HoldCommandControl::apply(i32 oldValue) {
    state = value ? 1 : 0;
    if (value != oldValue && command) hostPostEvent(MSG_COMMAND, command, value ? pressParameter : releaseParameter, 0);
}

void ToggleBitControl::apply(i32 oldValue) {
    bool leaves = oldValue == 0 && value != 0;
    bool flips = (oldValue > 0 && value < 0) || (oldValue < 0 && value > 0);
    // Returning to 0 keeps the state, so press, release, press gives 1, 1, 0.
    if (leaves || flips) state ^= 1;
    if (word) setOrClear(word, mask, state == 1);
}
