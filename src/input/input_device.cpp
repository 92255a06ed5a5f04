/*
 * Builds a device for each host controller at start-up and, once a frame, turns its input values
 * into changes on the bound controls. Loading counts the inputs, allocates one share per input and
 * tries to attach pictures. The shares remember what each input has given to which control, so
 * feed can send differences and take a contribution back after a rebind or a disconnect. Share i
 * belongs to the i-th input, so the host list must keep its order between load and feed.
 */
#include "input/input_device.h"

#include "core/log.h"
#include "input/input_controls.h"

int InputDevice::load(int index) {
    release();
    HostDeviceInput *first = nullptr;
    if (!hostGetDeviceInputs(&first, index)) return 0;
    inputs = first;
    for (HostDeviceInput *in = inputs; in; in = in->next) {
        ++inputCount;
        // Inputs of another kind, such as INPUT_AXIS_2, count in inputCount alone.
        if (in->kind == INPUT_AXIS) ++axisCount;
        else if (in->kind == INPUT_HAT) ++hatCount;
        else if (in->kind == INPUT_BUTTON) ++buttonCount;
    }
    if (inputCount) {
        // Zeroed shares hold no control and no value, so the first feed hands over each bound
        // input's whole value.
        shares = static_cast<InputShare *>(coreCalloc(static_cast<u32>(inputCount), sizeof(InputShare)));
        if (!shares) return 0;
    }
    HostDevicePicture *firstPicture = nullptr;
    if (!hostGetDevicePicture(&firstPicture, index) || !firstPicture) {
        // A controller without a picture still loads successfully.
        hostIndex = index;
        return 1;
    }
    HostDeviceRegion *firstRegion = nullptr;
    hostGetDeviceRegions(&firstRegion, index);
    for (const HostDevicePicture *p = firstPicture; p; p = p->next) {
        DevicePicture *picture = new DevicePicture();
        if (!picture) return 0;
        if (!picture->load(p, firstRegion, inputs)) {
            // A picture is no reason to refuse the controller: it goes without one.
            delete picture;
            // The failed picture was not linked yet and is deleted on its own; this frees the ones
            // linked before it.
            releasePictures();
            logLine("input device %i: its picture cannot be loaded, shown as a list", index);
            break;
        }
        ++pictureCount;
        // Pictures are pushed at the front, so the list runs in reverse host order.
        picture->next = pictures;
        pictures = picture;
    }
    hostIndex = index;
    return 1;
}

void InputDevice::releasePictures() {
    while (pictures) {
        DevicePicture *next = pictures->next;
        delete pictures;
        pictures = next;
    }
    pictureCount = 0;
}

// Shares are freed without touching their controls, since inputStop destroys the controls before
// it releases the devices. The input list is merely forgotten, not freed.
void InputDevice::release() {
    releasePictures();
    hostFree(shares);
    shares = nullptr;
    inputs = nullptr;
    pictureCount = inputCount = buttonCount = axisCount = hatCount = 0;
}

// An index outside 0..inputCount-1 gives null and 0, which lets a caller walk the inputs until the
// first 0.
int InputDevice::controlAt(HostDeviceInput **out, i32 i) const {
    HostDeviceInput *in = i >= 0 && i < inputCount ? inputs : nullptr;
    for (i32 n = 0; in && n < i; ++n) in = in->next;
    if (out) *out = in;
    return in != nullptr;
}

int InputDevice::picture(DevicePicture **out) const {
    if (out) *out = pictures;
    return pictures != nullptr;
}

void InputDevice::feed(HostDeviceInput *list, bool present) {
    if (!shares) return;
    if (!present) {
        for (i32 i = 0; i < inputCount; ++i) {
            InputShare &share = shares[i];
            // Takes back exactly what this input gave, leaving other sources of the same control
            // in place.
            if (share.control && share.value) share.control->applyDrop(share.value);
            share.value = 0;
        }
        return;
    }
    // Far beyond any axis, button or hat: sums of many inputs stay exact.
    constexpr i32 kValueLimit = 1 << 24;
    HostDeviceInput *in = list;
    for (i32 i = 0; in && i < inputCount; ++i, in = in->next) {
        i32 value = in->value < -kValueLimit ? -kValueLimit : in->value > kValueLimit ? kValueLimit : in->value;
        InputShare &share = shares[i];
        // A button at 1000 moved from one control to another drops the old one by 1000; the new
        // share starts at 0, so the step below raises the new control by 1000 in the same frame.
        if (share.control != in->control) {
            if (share.control && share.value) share.control->applyDrop(share.value);
            share = {in->control, 0};
        }
        if (share.control && value != share.value) {
            // A drop is old minus new: going from 300 to 700 sends -400, which raises a control
            // that is not inverted by 400.
            share.control->applyDrop(share.value - value);
            share.value = value;
        }
    }
}

int InputDeviceList::device(InputDevice **out, u32 index) const {
    InputDevice *found = index < count_ ? devices[index] : nullptr;
    if (out) *out = found;
    return found != nullptr;
}

int loadInputDevices(InputDeviceList &devices) {
    // Every slot is emptied first, so a load that stops halfway leaves no stale pointer for the
    // release to follow.
    for (InputDevice *&slot : devices.devices) slot = nullptr;
    int hostCount = hostDeviceCount();
    devices.count_ = hostCount < 0                             ? 0
                     : hostCount > static_cast<int>(PAD_SLOTS) ? PAD_SLOTS
                                                               : static_cast<u32>(hostCount);
    for (u32 i = 0; i < devices.count_; ++i) {
        InputDevice *device = new InputDevice();
        if (!device) return 0;
        devices.devices[i] = device;
        if (!device->load(static_cast<int>(i))) return 0;
    }
    return 1;
}

void releaseInputDevices(InputDeviceList &devices) {
    for (InputDevice *&device : devices.devices) {
        if (!device) continue;
        device->release();
        delete device;
        device = nullptr;
    }
    devices.count_ = 0;
}

void feedInputDevices(const InputDeviceList &devices) {
    for (u32 i = 0; i < devices.count(); ++i) {
        InputDevice *device = nullptr;
        if (!devices.device(&device, i) || !device) continue;
        HostDeviceInput *list = nullptr;
        // The inputs are requested just for a valid device; if either call fails, feed gets false
        // and lets go of all shares.
        bool present = hostDeviceValid(static_cast<int>(i)) && devices.getInputs(&list, static_cast<int>(i));
        device->feed(list, present);
    }
}

int inputModuleInit() { return 1; }

void inputModuleExit() {}
