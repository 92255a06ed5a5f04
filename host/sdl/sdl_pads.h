// Game controllers as the host's input devices. Each device slot lists the
// same inputs (six axes, the d-pad as a hat, eleven buttons), so a binding
// means the same on every controller. Slots are made at start-up, one per
// controller then connected and at least one; a controller plugged in later
// takes a free slot and its bindings. An unplugged controller's slot keeps
// its bindings and goes invalid, so the core releases what it held. Each
// slot also has a picture of a controller with a label region per input.
#pragma once
#include <SDL.h>

#include "core/types.h"
#include "input/input_device.h"  // the input kinds and the five device slots

namespace sdlhost {

constexpr int kPadAxes = 6;
constexpr int kPadHats = 1;
constexpr int kPadButtons = 11;
constexpr int kPadInputCount = kPadAxes + kPadHats + kPadButtons;

struct PadInputRow {
    u32 kind;    // InputKind
    u32 number;  // index among the inputs of its kind
    const char *name;
    int axis;    // SDL_GameControllerAxis for axes, else -1
    int button;  // SDL_GameControllerButton for buttons, else -1
};
extern const PadInputRow kPadInputRows[kPadInputCount];

// What SDL reports of one controller.
struct PadRaw {
    Sint16 axes[SDL_CONTROLLER_AXIS_MAX] = {};
    bool buttons[SDL_CONTROLLER_BUTTON_MAX] = {};
};

// The inputs' values in row order: axes -1000..1000 (triggers 0..1000; the
// d-pad also steers the left stick's axes), the hat in degrees clockwise from
// up (0 centred, up 360), buttons 1000 pressed and 0 released.
void padValues(const PadRaw &raw, i32 out[kPadInputCount]);

// Opens the controllers connected now and hands the slots to the host.
void padsStart();
void padsStop();
void padsAdded(int joystickIndex);    // SDL_CONTROLLERDEVICEADDED
void padsRemoved(SDL_JoystickID id);  // SDL_CONTROLLERDEVICEREMOVED
// Once a frame, before the core reads them: each record's value becomes the
// input's current value, and unplugged slots are reported invalid.
void padsFrame();

int padSlots();
int padsConnected();

}  // namespace sdlhost
