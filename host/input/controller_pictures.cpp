/*
 * Describes one of two built-in controller pictures to the core and hands out the PNG bytes behind
 * it. The two halves meet in the picture name: controllerPictureRecords writes it into the record,
 * and builtInPicture recognises it when that image is opened. The caller provides the storage for
 * all records, and the region chain points into the caller's array.
 */
#include "input/controller_pictures.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "input/controller_layout.h"

namespace linuxhost {

namespace {

// Names that no core path can be (those start with a drive letter).
constexpr const char *kFullName = "pcfx:controller.png";
constexpr const char *kFlatName = "pcfx:controller_flat.png";
// Shared by the picture record and its regions, which is how a region refers to its picture.
constexpr u32 kPictureId = 1;

}  // namespace

int controllerPictureRecords(ControllerPicture which, const HostDeviceInput *inputs, HostDevicePicture *picture,
                             HostDeviceRegion regions[kControllerRegionsMax]) {
    const bool full = which == ControllerPicture::Full;
    *picture = HostDevicePicture{};
    std::snprintf(picture->image, sizeof picture->image, "%s", full ? kFullName : kFlatName);
    picture->pictureId = kPictureId;
    const ControllerRegion *first = full ? std::begin(kControllerRegionsFull) : std::begin(kControllerRegionsFlat);
    const ControllerRegion *end = full ? std::end(kControllerRegionsFull) : std::end(kControllerRegionsFlat);
    int count = 0;
    for (const ControllerRegion *r = first; r != end && count < kControllerRegionsMax; ++r) {
        const HostDeviceInput *input = inputs;
        while (input && std::strcmp(input->name, r->input) != 0) input = input->next;
        // Skipping leaves count alone, so the kept records stay packed without holes.
        if (!input) continue;
        HostDeviceRegion &out = regions[count];
        out = HostDeviceRegion{};
        out.pictureId = kPictureId;
        out.inputId = input->id;
        out.left = r->left;
        out.top = r->top;
        out.right = r->right;
        out.bottom = r->bottom;
        out.alignment = r->alignment;
        std::memcpy(out.points, r->points, sizeof out.points);
        out.pointCount = r->pointCount;
        // Links by kept position, not table row: if rows 0 and 2 are kept, regions[0].next points
        // to regions[1]. The last record keeps the next value it was initialised with.
        if (count) regions[count - 1].next = &out;
        ++count;
    }
    return count;
}

bool builtInPicture(const char *path, const u8 **png, u32 *size) {
    if (!path) return false;
    if (std::strcmp(path, kFullName) == 0) {
        *png = kControllerPicturePng;
        *size = kControllerPicturePngSize;
        return true;
    }
    if (std::strcmp(path, kFlatName) == 0) {
        *png = kControllerFlatPicturePng;
        *size = kControllerFlatPicturePngSize;
        return true;
    }
    return false;
}

}  // namespace linuxhost
