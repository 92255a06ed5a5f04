// Device inputs for tests of the host's controller pictures: one button per
// region of the whole picture, named as the region names it, ids from 1,
// linked in place (the vector must not be resized afterwards).
#pragma once
#include <cstdio>
#include <iterator>
#include <vector>

#include "core/host_types.h"
#include "input/controller_layout.h"

inline void controllerInputs(std::vector<HostDeviceInput> &inputs) {
    inputs.assign(std::size(kControllerRegionsFull), HostDeviceInput{});
    for (size_t i = 0; i < inputs.size(); ++i) {
        std::snprintf(inputs[i].name, sizeof inputs[i].name, "%s", kControllerRegionsFull[i].input);
        inputs[i].kind = 3;  // a button
        inputs[i].index = static_cast<u32>(i);
        inputs[i].id = static_cast<u32>(i + 1);
        inputs[i].next = i + 1 < inputs.size() ? &inputs[i + 1] : nullptr;
    }
}
