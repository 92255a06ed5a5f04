// Every slot of HostServices in table order, for code that treats all slots alike:
//   #define X(name) ...use name...
//   PCFX_HOST_SLOTS(X)
// PCFX_HOST_SLOT_INDEX(name) gives the slot number of a member.
#pragma once
#include <cstddef>
#include <type_traits>

#include "core/host_services.h"

// clang-format off
#define PCFX_HOST_SLOTS(X) \
    X(hostUnused000) \
    X(hostUnused001) \
    X(hostAlloc) \
    X(hostRealloc) \
    X(hostFree) \
    X(hostAllocLarge) \
    X(hostFreeLarge) \
    X(hostUnused007) \
    X(hostGetDriveMask) \
    X(hostGetDriveType) \
    X(hostGetDriveRoot) \
    X(hostGetDriveLabel) \
    X(hostPathType) \
    X(hostMakeDir) \
    X(hostFileOpen) \
    X(hostFileSize) \
    X(hostFileGets) \
    X(hostFilePuts) \
    X(hostFileReplace) \
    X(hostFileSeek) \
    X(hostFileRead) \
    X(hostFileWrite) \
    X(hostFileReadCompressed) \
    X(hostFileWriteCompressed) \
    X(hostFileDelete) \
    X(hostFileClose) \
    X(hostFindFirst) \
    X(hostFindNext) \
    X(hostFindClose) \
    X(hostUnused029) \
    X(hostUnused030) \
    X(hostUnused031) \
    X(hostUnused032) \
    X(hostUnused033) \
    X(hostUnused034) \
    X(hostUnused035) \
    X(hostUnused036) \
    X(hostUnused037) \
    X(hostUnused038) \
    X(hostUnused039) \
    X(hostUnused040) \
    X(hostUnused041) \
    X(hostUnused042) \
    X(hostSaveImagePng) \
    X(hostImageOpen) \
    X(hostImageWidth) \
    X(hostImageHeight) \
    X(hostImageRead) \
    X(hostImageReadRow) \
    X(hostImageFinish) \
    X(hostImageClose) \
    X(hostOpenPcmStream) \
    X(hostWritePcmStream) \
    X(hostClosePcmStream) \
    X(hostSoundAvailable) \
    X(hostSoundReady) \
    X(hostGetVolume) \
    X(hostSetVolume) \
    X(hostBuildGainTable) \
    X(hostCreateSoundBuffer) \
    X(hostUnused060) \
    X(hostUnused061) \
    X(hostUnused062) \
    X(hostSoundSilence) \
    X(hostSetSoundCallback) \
    X(hostSetSoundVolume) \
    X(hostStartSound) \
    X(hostStopSound) \
    X(hostCdChanged) \
    X(hostCdScanBegin) \
    X(hostCdScanEnd) \
    X(hostCdDriveCount) \
    X(hostCdListDrives) \
    X(hostCdMediaStamp) \
    X(hostCdDriveInfo) \
    X(hostCdVolumeLabel) \
    X(hostUnused076) \
    X(hostCdSetSpeed) \
    X(hostCdEject) \
    X(hostCdExecute) \
    X(hostLog) \
    X(hostLogRaw) \
    X(hostMutexCreate) \
    X(hostMutexDestroy) \
    X(hostMutexLock) \
    X(hostMutexUnlock) \
    X(hostThreadCreate) \
    X(hostThreadBusy) \
    X(hostThreadWait) \
    X(hostThreadAbort) \
    X(hostThreadPost) \
    X(hostThreadDestroy) \
    X(hostGetScancodeTable) \
    X(hostGetKeyState) \
    X(hostUnused094) \
    X(hostRasterizeFont) \
    X(hostUnused096) \
    X(hostUnused097) \
    X(hostUnused098) \
    X(hostUnused099) \
    X(hostDisplayModeCount) \
    X(hostGetDisplayMode) \
    X(hostGetDesktopSize) \
    X(hostUnused103) \
    X(hostGetDisplaySize) \
    X(hostUnused105) \
    X(hostUnused106) \
    X(hostUnused107) \
    X(hostUnused108) \
    X(hostPresent) \
    X(hostSetVsync) \
    X(hostSetRenderTarget) \
    X(hostClear) \
    X(hostBeginScene) \
    X(hostEndScene) \
    X(hostSubmitDrawList) \
    X(hostCreateSurface) \
    X(hostCreateRenderTarget) \
    X(hostReleaseSurface) \
    X(hostPreferredFormat) \
    X(hostSurfaceFormat) \
    X(hostLockSurface) \
    X(hostUnlockSurface) \
    X(hostUpdateSurfaceRect) \
    X(hostWriteSurfacePixels) \
    X(hostSurfaceBeginDraw) \
    X(hostSurfaceEndDraw) \
    X(hostSetSurfaceRect) \
    X(hostSetSurfaceFilter) \
    X(hostSetSurfaceHint) \
    X(hostUnused130) \
    X(hostGetTicks) \
    X(hostGetLocalTime) \
    X(hostSleep) \
    X(hostSetDisplayMode) \
    X(hostKeepRunning) \
    X(hostPostEvent) \
    X(hostPollEvent) \
    X(hostBaseDir) \
    X(hostSetMousePos) \
    X(hostEnterPause) \
    X(hostLeavePause) \
    X(hostDeviceCount) \
    X(hostGetDevicePicture) \
    X(hostGetDeviceRegions) \
    X(hostGetDeviceInputs) \
    X(hostDeviceValid) \
    X(hostUnused147) \
    X(hostTan) \
    X(hostPow) \
    X(hostSqrt) \
    X(hostFabs) \
    /* end */
// clang-format on

constexpr int kHostSlotCount = 152;
// This is a slot number only as long as every member of HostServices is one pointer wide with no
// gaps. With 8-byte pointers hostRealloc sits at byte 24, and 24 / 8 gives slot 3.
#define PCFX_HOST_SLOT_INDEX(name) static_cast<int>(offsetof(HostServices, name) / sizeof(void *))

// The list names every slot once, in table order.
namespace host_slots_check {
// Entry i holds the real table position of the i-th listed name. A listed name that is not a
// member of HostServices already fails to compile here.
constexpr int kOrder[] = {
#define PCFX_SLOT_ORDER(name) PCFX_HOST_SLOT_INDEX(name),
    PCFX_HOST_SLOTS(PCFX_SLOT_ORDER)
#undef PCFX_SLOT_ORDER
};
// Evaluated at compile time. If hostAlloc and hostRealloc were swapped in the list, kOrder[2]
// would be 3 and the answer false.
constexpr bool inOrder() {
    // The bound is the declared count, not the array length. With a shorter list the loop would
    // read past kOrder, which a constant expression may not do, so the build stops as well.
    for (int i = 0; i < kHostSlotCount; ++i)
        if (kOrder[i] != i) return false;
    // Catches a list that is too long: 153 names in the right order pass the loop but fail here.
    // The size of HostServices itself is not compared, so a slot added at the end needs the
    // struct, the list and kHostSlotCount changed together.
    return sizeof(kOrder) / sizeof(kOrder[0]) == kHostSlotCount;
}
// hostFillNone assigns by name and would work in any order; code that takes a position in the list
// as the slot number would not.
static_assert(inOrder());
}  // namespace host_slots_check

// A "none" answer for any slot type: does nothing and returns 0 / NULL.
template <typename Fn>
struct HostNoneSlot;
// Splits a function pointer type into its result and parameters, so the stub gets exactly the
// slot's signature. The general template has no body, so a table member of another kind stops the
// build.
template <typename R, typename... A>
struct HostNoneSlot<R (*)(A...)> {
    // The arguments are ignored, so output parameters stay as the caller left them. Callers must
    // go by the returned 0 or set their variables beforehand.
    static R call(A...) {
        // A slot without a result drops this branch and simply returns. For the others R{} is the
        // zero of the type: 0, a null pointer, or 0.0 for hostTan.
        if constexpr (!std::is_void_v<R>) return R{};
    }
};

// Sets every slot of the table to its "none" answer.
inline void hostFillNone(HostServices &table) {
// Slots with the same signature share one stub, so a stub's address does not tell which slot it
// was taken from.
#define PCFX_NONE_SLOT(name) table.name = &HostNoneSlot<decltype(HostServices::name)>::call;
    // Overwrites the whole table, so this has to run before the modules fill their slots; run
    // later, it would wipe out their functions.
    PCFX_HOST_SLOTS(PCFX_NONE_SLOT)
#undef PCFX_NONE_SLOT
}
