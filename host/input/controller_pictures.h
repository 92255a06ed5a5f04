// The host's pictures of a game controller of the standard layout: PNG
// images built into the program, which the image slots open by their names,
// and the picture and region records that describe them to the core.
#pragma once
#include "core/host_types.h"

namespace linuxhost {

enum class ControllerPicture { Full, Flat };  // Flat: no sticks, no triggers

constexpr int kControllerRegionsMax = 18;

// One picture record and its regions for a device with these inputs; each
// region refers to the input of its name (a region whose input the device
// lacks is left out). The records are linked; the count of regions.
int controllerPictureRecords(ControllerPicture which, const HostDeviceInput *inputs, HostDevicePicture *picture,
                             HostDeviceRegion regions[kControllerRegionsMax]);

// The PNG file of a built-in picture named by path; false for other paths.
bool builtInPicture(const char *path, const u8 **png, u32 *size);

}  // namespace linuxhost

// Embedded at build time from host/input/controller_pictures.
extern const u8 kControllerPicturePng[];
extern const u32 kControllerPicturePngSize;
extern const u8 kControllerFlatPicturePng[];
extern const u32 kControllerFlatPicturePngSize;
