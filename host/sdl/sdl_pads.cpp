/*
 * Presents SDL controllers to the core as a fixed set of device slots whose input records live in
 * gSlots. padsStart builds the slots, opens what is connected and picks the pictures; the slot
 * count then stays the same until padsStop. Each frame padsFrame writes fresh values straight into
 * the records, and publish hands over pointers to them at start-up and when a slot's validity
 * changes. Removal takes two steps: padsRemoved closes the pad, and the next padsFrame marks the
 * slot invalid, after which another controller can take it.
 */
#include "sdl/sdl_pads.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "input/controller_pictures.h"
#include "linux_host.h"

namespace sdlhost {

// Buttons in this order put SELECT (BACK) and RUN (START) where the core's
// default binding looks for them: the fourth and third button from the end.
const PadInputRow kPadInputRows[kPadInputCount] = {
    {INPUT_AXIS, 0, "LEFT X", SDL_CONTROLLER_AXIS_LEFTX, -1},
    {INPUT_AXIS, 1, "LEFT Y", SDL_CONTROLLER_AXIS_LEFTY, -1},
    {INPUT_AXIS, 2, "RIGHT X", SDL_CONTROLLER_AXIS_RIGHTX, -1},
    {INPUT_AXIS, 3, "RIGHT Y", SDL_CONTROLLER_AXIS_RIGHTY, -1},
    {INPUT_AXIS, 4, "LEFT TRIGGER", SDL_CONTROLLER_AXIS_TRIGGERLEFT, -1},
    {INPUT_AXIS, 5, "RIGHT TRIGGER", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -1},
    {INPUT_HAT, 0, "D-PAD", -1, -1},
    {INPUT_BUTTON, 0, "A", -1, SDL_CONTROLLER_BUTTON_A},
    {INPUT_BUTTON, 1, "B", -1, SDL_CONTROLLER_BUTTON_B},
    {INPUT_BUTTON, 2, "X", -1, SDL_CONTROLLER_BUTTON_X},
    {INPUT_BUTTON, 3, "Y", -1, SDL_CONTROLLER_BUTTON_Y},
    {INPUT_BUTTON, 4, "LEFT SHOULDER", -1, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {INPUT_BUTTON, 5, "RIGHT SHOULDER", -1, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {INPUT_BUTTON, 6, "LEFT STICK", -1, SDL_CONTROLLER_BUTTON_LEFTSTICK},
    {INPUT_BUTTON, 7, "BACK", -1, SDL_CONTROLLER_BUTTON_BACK},
    {INPUT_BUTTON, 8, "START", -1, SDL_CONTROLLER_BUTTON_START},
    {INPUT_BUTTON, 9, "RIGHT STICK", -1, SDL_CONTROLLER_BUTTON_RIGHTSTICK},
    {INPUT_BUTTON, 10, "GUIDE", -1, SDL_CONTROLLER_BUTTON_GUIDE},
};

namespace {

constexpr i32 kFull = 1000;

// Full right is exactly 1000; at the other end -32768 gives -1000 because the division truncates,
// and 16384 gives 500.
i32 scaleAxis(Sint16 raw) { return std::clamp(static_cast<i32>(raw) * kFull / 32767, -kFull, kFull); }

// Degrees clockwise from up for the eight directions; 0 when centred.
i32 hatDegrees(bool up, bool right, bool down, bool left) {
    // Opposite directions cancel: up, down and right together give dy 0 and dx 1, so 90 degrees.
    int dy = (down ? 1 : 0) - (up ? 1 : 0);
    int dx = (right ? 1 : 0) - (left ? 1 : 0);
    static const i32 kDegrees[3][3] = {
        {315, 360, 45},   // dy -1: up-left, up, up-right
        {270, 0, 90},     // dy 0
        {225, 180, 135},  // dy 1
    };
    return kDegrees[dy + 1][dx + 1];
}

// One device as the host sees it. Between an unplugging and the next padsFrame, pad is null while
// valid is still true; a slot is free only when both are unset.
struct Slot {
    SDL_GameController *pad = nullptr;
    SDL_JoystickID id = -1;
    std::array<HostDeviceInput, kPadInputCount> inputs{};
    bool valid = false;
    HostDevicePicture picture{};
    std::array<HostDeviceRegion, linuxhost::kControllerRegionsMax> regions{};
};

std::array<Slot, PAD_SLOTS> gSlots;  // the core keeps five devices
int gSlotCount = 0;

// Passes all the slots, invalid ones included, so a device keeps its position in the list when
// another controller goes away.
void publish() {
    LinuxHostDevice devices[PAD_SLOTS];
    for (int i = 0; i < gSlotCount; ++i) {
        devices[i].inputs = &gSlots[i].inputs[0];
        devices[i].pictures = &gSlots[i].picture;
        devices[i].regions = &gSlots[i].regions[0];
        devices[i].valid = gSlots[i].valid;
    }
    linuxHostSetDevices(devices, gSlotCount);
}

bool isOpen(SDL_JoystickID id) {
    for (int i = 0; i < gSlotCount; ++i)
        if (gSlots[i].pad && gSlots[i].id == id) return true;
    return false;
}

// A failed open leaves the slot untouched, and so still free.
bool openInto(Slot &slot, int joystickIndex) {
    SDL_GameController *pad = SDL_GameControllerOpen(joystickIndex);
    if (!pad) {
        SDL_Log("game controller %d cannot be opened: %s", joystickIndex, SDL_GetError());
        return false;
    }
    slot.pad = pad;
    // The instance id is kept because removal events carry it; a joystick index can shift as
    // devices come and go.
    slot.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    slot.valid = true;
    return true;
}

PadRaw readPad(SDL_GameController *pad) {
    PadRaw raw;
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
        raw.axes[a] = SDL_GameControllerGetAxis(pad, static_cast<SDL_GameControllerAxis>(a));
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        raw.buttons[b] = SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b)) != 0;
    return raw;
}

}  // namespace

void padValues(const PadRaw &raw, i32 out[kPadInputCount]) {
    const bool *b = raw.buttons;
    bool up = b[SDL_CONTROLLER_BUTTON_DPAD_UP], down = b[SDL_CONTROLLER_BUTTON_DPAD_DOWN];
    bool left = b[SDL_CONTROLLER_BUTTON_DPAD_LEFT], right = b[SDL_CONTROLLER_BUTTON_DPAD_RIGHT];
    for (int i = 0; i < kPadInputCount; ++i) {
        const PadInputRow &row = kPadInputRows[i];
        if (row.kind == INPUT_AXIS) {
            i32 v = scaleAxis(raw.axes[row.axis]);
            // The d-pad replaces the stick's value only when one direction of the pair is held:
            // left alone gives -1000 wherever the stick is, left with right leaves the stick's own
            // value.
            if (row.axis == SDL_CONTROLLER_AXIS_LEFTX && left != right) v = left ? -kFull : kFull;
            if (row.axis == SDL_CONTROLLER_AXIS_LEFTY && up != down) v = up ? -kFull : kFull;
            out[i] = v;
        } else if (row.kind == INPUT_HAT) {
            out[i] = hatDegrees(up, right, down, left);
        } else {
            out[i] = b[row.button] ? kFull : 0;
        }
    }
}

void padsStart() {
    padsStop();
    int joysticks = SDL_NumJoysticks();
    int connected = 0;
    for (int j = 0; j < joysticks; ++j)
        if (SDL_IsGameController(j)) ++connected;
    // With no controller there is still one slot, invalid until something is plugged in.
    // Controllers beyond PAD_SLOTS get no slot, and padsAdded logs them.
    gSlotCount = std::clamp(connected, 1, static_cast<int>(PAD_SLOTS));
    for (int i = 0; i < gSlotCount; ++i) {
        Slot &slot = gSlots[i];
        slot = Slot{};
        for (int k = 0; k < kPadInputCount; ++k) {
            HostDeviceInput &in = slot.inputs[k];
            std::snprintf(in.name, sizeof in.name, "%s", kPadInputRows[k].name);
            // The id runs through all kinds from 1, while the index restarts for each kind: the
            // hat has id 7 and index 0, button A id 8 and index 0.
            in.id = static_cast<u32>(k + 1);
            in.index = kPadInputRows[k].number;
            in.kind = kPadInputRows[k].kind;
            // The links point into this slot's own array, so a Slot copied elsewhere would still
            // chain through the original.
            in.next = k + 1 < kPadInputCount ? &slot.inputs[k + 1] : nullptr;
        }
    }
    for (int j = 0; j < joysticks; ++j)
        if (SDL_IsGameController(j)) padsAdded(j);
    // The core loads the pictures once: each slot shows the controller it
    // starts with, the whole layout when that has sticks or when there is none.
    for (int i = 0; i < gSlotCount; ++i) {
        Slot &slot = gSlots[i];
        bool sticks = !slot.pad || SDL_GameControllerHasAxis(slot.pad, SDL_CONTROLLER_AXIS_LEFTX) ||
                      SDL_GameControllerHasAxis(slot.pad, SDL_CONTROLLER_AXIS_RIGHTX);
        linuxhost::controllerPictureRecords(sticks ? linuxhost::ControllerPicture::Full
                                                   : linuxhost::ControllerPicture::Flat,
                                            &slot.inputs[0], &slot.picture, &slot.regions[0]);
    }
    // padsAdded has already published for each pad it opened, but before the pictures existed, and
    // not at all when no controller is connected.
    publish();
}

// padsStart runs this too, so a restart begins with empty slots. It closes SDL handles and
// therefore has to come before SDL_Quit.
void padsStop() {
    for (int i = 0; i < gSlotCount; ++i)
        if (gSlots[i].pad) SDL_GameControllerClose(gSlots[i].pad);
    gSlots = {};
    gSlotCount = 0;
    linuxHostSetDevices(nullptr, 0);
}

void padsAdded(int joystickIndex) {
    if (!SDL_IsGameController(joystickIndex)) return;
    // SDL also announces the controllers that were there at start-up.
    if (isOpen(SDL_JoystickGetDeviceInstanceID(joystickIndex))) return;
    for (int i = 0; i < gSlotCount; ++i) {
        Slot &slot = gSlots[i];
        // A slot whose pad went away waits for the frame that tells the core.
        if (slot.pad || slot.valid) continue;
        // The search ends here even when the open fails, since another slot would only try the
        // same device again.
        if (openInto(slot, joystickIndex)) publish();
        return;
    }
    SDL_Log("game controller %d: every device slot is taken", joystickIndex);
}

// An id that no slot holds is ignored, as for a controller that found every slot taken.
void padsRemoved(SDL_JoystickID id) {
    for (int i = 0; i < gSlotCount; ++i) {
        Slot &slot = gSlots[i];
        if (!slot.pad || slot.id != id) continue;
        SDL_GameControllerClose(slot.pad);
        slot.pad = nullptr;
        slot.id = -1;
        // The next frame reports the slot invalid; the core then releases what it held.
    }
}

void padsFrame() {
    bool changed = false;
    for (int i = 0; i < gSlotCount; ++i) {
        Slot &slot = gSlots[i];
        // The zeros stand for a slot without a pad, so its inputs read centred and released in the
        // same frame that reports it invalid.
        i32 now[kPadInputCount] = {};
        if (slot.pad) padValues(readPad(slot.pad), now);
        for (int k = 0; k < kPadInputCount; ++k) slot.inputs[k].value = now[k];
        bool valid = slot.pad != nullptr;
        if (valid != slot.valid) {
            slot.valid = valid;
            changed = true;
        }
    }
    if (changed) publish();
}

int padSlots() { return gSlotCount; }

// Counts open pads, not valid slots, so an unplugged controller drops out at once, ahead of
// padsFrame.
int padsConnected() {
    int n = 0;
    for (int i = 0; i < gSlotCount; ++i) n += gSlots[i].pad ? 1 : 0;
    return n;
}

}  // namespace sdlhost
