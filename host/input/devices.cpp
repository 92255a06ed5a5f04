// Game-controller slots: none unless a front end or a test hands in devices.
#include <mutex>
#include <vector>

#include "host_groups.h"

using namespace linuxhost;

namespace {

constexpr int kMaxDevices = 16;

// Guards the list only, not the records its entries point to. The slots work on a copy taken under
// the lock, so a list replaced meanwhile cannot pull an entry away from them.
std::mutex gDevicesLock;
std::vector<LinuxHostDevice> gDevices;

bool deviceAt(int device, LinuxHostDevice *out) {
    std::lock_guard<std::mutex> lock(gDevicesLock);
    if (device < 0 || device >= static_cast<int>(gDevices.size())) return false;
    *out = gDevices[device];
    return true;
}

int deviceCount() {
    std::lock_guard<std::mutex> lock(gDevicesLock);
    return static_cast<int>(gDevices.size());
}

int devicePicture(HostDevicePicture **list, int device) {
    LinuxHostDevice d;
    bool found = deviceAt(device, &d);
    if (list) *list = found ? d.pictures : nullptr;
    // Says only whether there is a record to look at; it is not a count of pictures.
    return found && d.pictures ? 1 : 0;
}

void deviceRegions(HostDeviceRegion **list, int device) {
    LinuxHostDevice d;
    bool found = deviceAt(device, &d);
    if (list) *list = found ? d.regions : nullptr;
}

int deviceInputs(HostDeviceInput **list, int device) {
    LinuxHostDevice d;
    bool found = deviceAt(device, &d);
    if (list) *list = found ? d.inputs : nullptr;
    return found && d.inputs ? 1 : 0;
}

int deviceValid(int device) {
    LinuxHostDevice d;
    // LinuxHostDevice starts with valid = true, so the result of deviceAt must be part of the
    // answer, or an unknown number would count as valid.
    return deviceAt(device, &d) && d.valid ? 1 : 0;
}

}  // namespace

void linuxHostSetDevices(LinuxHostDevice *devices, int count) {
    std::lock_guard<std::mutex> lock(gDevicesLock);
    // Cleared before the null check, so passing null removes all devices.
    gDevices.clear();
    if (!devices) return;
    // Entries past the limit are dropped: a count of 20 keeps devices 0 to 15. A negative count
    // leaves the list empty.
    for (int i = 0; i < count && i < kMaxDevices; ++i) gDevices.push_back(devices[i]);
}

void linuxhost::inputReset() {
    keyboardReset();
    std::lock_guard<std::mutex> lock(gDevicesLock);
    gDevices.clear();
}

void linuxhost::inputFill(HostServices &table) {
    keyboardFill(table);
    table.hostDeviceCount = deviceCount;
    table.hostGetDevicePicture = devicePicture;
    table.hostGetDeviceRegions = deviceRegions;
    table.hostGetDeviceInputs = deviceInputs;
    table.hostDeviceValid = deviceValid;
}
