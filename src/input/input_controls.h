// The input control family. Sources (a key's binding, a game-controller
// input) pass their changes to one target as differences, so a target's
// value is the sum of its sources: a pressed key is worth 1000, a released
// one 0. Targets turn that value into a pad bit or a posted GUI command.
//   InputControl, KeyBinding, NamedControl and the targets   input_controls.cpp
#pragma once
#include "core/memory.h"

enum : u32 { CONTROL_INVERT = 0x1 };
enum : i32 { KEY_PRESS_VALUE = 1000 };

// Shared by every AxisControl; set by gamepadInit.
extern i32 gAxisLowThreshold;
extern i32 gAxisHighThreshold;

struct InputControl : public HostObject {
    u32 flags = 0;
    i32 value = 0;  // the running sum of the changes received
    i32 state = 0;  // the control's last decision
    InputControl *link = nullptr;

    InputControl() = default;
    InputControl(const InputControl &) = delete;
    InputControl &operator=(const InputControl &) = delete;
    virtual ~InputControl() = default;

    virtual void setLink(InputControl *target);
    virtual void reset();
    virtual void clearState();
    virtual void setValue(i32 v);
    virtual void applyDrop(i32 drop);
    virtual void apply(i32 oldValue);
    virtual i32 getValue() const;
    virtual i32 getState() const { return state; }
};

class NamedControl;

// One key of a key map; its map owns it and chains the free ones.
struct KeyBinding : public InputControl {
    KeyBinding *next = nullptr;

    void clearState() override { state &= ~3; }
    void apply(i32 oldValue) override;

    void press() { setValue(KEY_PRESS_VALUE); }
    void release() { setValue(0); }
    void unlink() { setLink(nullptr); }
    // The code of the linked control, 0 when unlinked.
    u32 targetCode() const;
};

// A target with a name and an ActionCode; every assignable function is one.
class NamedControl : public InputControl {
public:
    static constexpr int kNameSize = 32;
    char name_[kNameSize] = {};
    u32 code = 0;

    NamedControl(const char *name, u32 actionCode);
    void apply(i32 oldValue) override;
    virtual int isBlockedInMenu() const { return 0; }

    const char *name() const { return name_; }
    u32 actionCode() const { return code; }
};

void controlSetName(NamedControl *control, const char *text);

// One bit (mask) of a pad word.
class PadBitControl : public NamedControl {
public:
    u32 *word;
    u32 mask;
    PadBitControl(const char *name, u32 actionCode, u32 *padWord, u32 bitMask)
        : NamedControl(name, actionCode), word(padWord), mask(bitMask) {}
    void apply(i32 oldValue) override;
};

// An axis: below the low threshold sets the low mask, above the high one
// the high mask, both thresholds included in the dead zone.
class AxisControl : public PadBitControl {
public:
    u32 highMask;
    AxisControl(const char *name, u32 actionCode, u32 *padWord, u32 lowMask, u32 highMaskBits)
        : PadBitControl(name, actionCode, padWord, lowMask), highMask(highMaskBits) {}
    void apply(i32 oldValue) override;
};

// A hat: the value is its direction in degrees clockwise from up, 0 centred.
class HatControl : public PadBitControl {
public:
    u32 rightMask, downMask, leftMask;
    HatControl(const char *name, u32 actionCode, u32 *padWord, u32 up, u32 right, u32 down, u32 left)
        : PadBitControl(name, actionCode, padWord, up), rightMask(right), downMask(down), leftMask(left) {}
    void apply(i32 oldValue) override;
};

// Posts MSG_COMMAND (command, parameter) when its value leaves 0.
class CommandControl : public NamedControl {
public:
    u32 command;
    i32 parameter;
    CommandControl(const char *name, u32 actionCode, u32 cmd, i32 param)
        : NamedControl(name, actionCode), command(cmd), parameter(param) {}
    void apply(i32 oldValue) override;
    int isBlockedInMenu() const override;
};

// Posts the press parameter on every change to a non-zero value and the
// release parameter when the value returns to 0.
class HoldCommandControl : public NamedControl {
public:
    u32 command;
    i32 pressParameter, releaseParameter;
    HoldCommandControl(const char *name, u32 actionCode, u32 cmd, i32 press, i32 release)
        : NamedControl(name, actionCode), command(cmd), pressParameter(press), releaseParameter(release) {}
    void apply(i32 oldValue) override;
    int isBlockedInMenu() const override { return 1; }
};

// Flips its bit whenever the value leaves 0 or changes sign. Nothing binds
// one; kept so that the family is complete.
class ToggleBitControl : public NamedControl {
public:
    u32 *word;
    u32 mask;
    ToggleBitControl(const char *name, u32 actionCode, u32 *padWord, u32 bitMask)
        : NamedControl(name, actionCode), word(padWord), mask(bitMask) {}
    void apply(i32 oldValue) override;
};
