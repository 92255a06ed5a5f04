// The table of host functions: the core's only door to the platform.
// 152 slots in fixed order; each member is named after its slot's wrapper.
#pragma once
#include "core/host_types.h"

using HostUnusedFn = int (*)();

// The host fills this table by position, so order and count are the contract between both sides.
// Inserting, removing or moving a member shifts later slots and makes calls land in the wrong
// function. On a 64-bit host slot n lies at byte 8 * n.
struct HostServices {
    // Memory 0..7
    HostUnusedFn hostUnused000;
    // The number in a placeholder's name is its slot. Giving the slot a real function means
    // replacing the placeholder in place, which leaves all later offsets as they are.
    HostUnusedFn hostUnused001;
    void *(*hostAlloc)(u32 size);
    // The result may be a different address from block, so callers must go on with the returned
    // pointer.
    void *(*hostRealloc)(void *block, u32 newSize);
    void (*hostFree)(void *block);
    void *(*hostAllocLarge)(u32 size);
    void (*hostFreeLarge)(void *block);
    HostUnusedFn hostUnused007;

    // Drives and folders 8..13
    u32 (*hostGetDriveMask)();
    // Takes a drive index, the bit position in the drive mask, not a letter.
    int (*hostGetDriveType)(int drive);
    int (*hostGetDriveRoot)(int drive, char *buffer, int size);
    int (*hostGetDriveLabel)(int drive, char *buffer, int size);
    int (*hostPathType)(const char *path);  // 0 none, 1 file, other folder
    int (*hostMakeDir)(const char *path);

    // Files 14..25
    u32 (*hostFileOpen)(const char *path, const char *mode);
    // The size is 32-bit, so it can express at most 4294967295 bytes.
    u32 (*hostFileSize)(u32 file);
    char *(*hostFileGets)(u32 file, char *buffer, int size);
    // No length is passed, so text must end in a NUL; binary data belongs in hostFileWrite.
    int (*hostFilePuts)(u32 file, const char *text);
    // Atomic replace: flush tempPath, rename it over finalPath, flush the folder.
    int (*hostFileReplace)(const char *tempPath, const char *finalPath);
    int (*hostFileSeek)(u32 file, i32 offset, int origin);
    u32 (*hostFileRead)(u32 file, void *buffer, u32 size);
    u32 (*hostFileWrite)(u32 file, const void *data, u32 size);
    // option: the core passes 0; its use is the host's.
    u32 (*hostFileReadCompressed)(u32 file, void *buffer, u32 size, u32 option);
    // data is only read; the size after compression comes back through storedSize, apart from the
    // return value.
    u32 (*hostFileWriteCompressed)(u32 file, const void *data, u32 size, u32 *storedSize);
    void (*hostFileDelete)(const char *path);
    // 1 when every byte written reached the file (flush, sync and close all
    // succeeded), else 0; a file opened for reading closes with 1.
    int (*hostFileClose)(u32 file);

    // Folder searches 26..42
    int (*hostFindFirst)(int search, FindEntry *entry, const char *folder, const char *pattern);
    // Fills the caller's entry; the name may lack its NUL when it does not fit the 152-byte field,
    // which listChildren checks before using it.
    int (*hostFindNext)(int search, FindEntry *entry);
    void (*hostFindClose)(int search);
    // Fourteen placeholders, 29 to 42, fill the gap up to the image slots; dropping one would move
    // every slot from 43 on.
    HostUnusedFn hostUnused029;
    HostUnusedFn hostUnused030;
    HostUnusedFn hostUnused031;
    HostUnusedFn hostUnused032;
    HostUnusedFn hostUnused033;
    HostUnusedFn hostUnused034;
    HostUnusedFn hostUnused035;
    HostUnusedFn hostUnused036;
    HostUnusedFn hostUnused037;
    HostUnusedFn hostUnused038;
    HostUnusedFn hostUnused039;
    HostUnusedFn hostUnused040;
    HostUnusedFn hostUnused041;
    HostUnusedFn hostUnused042;

    // Images 43..50
    // A screenshot; the core passes verticalScale 1 and bits 32.
    int (*hostSaveImagePng)(const char *path, const void *pixels, int pitch, int width, int height, int horizontalScale,
                            int verticalScale, int bits, int pixelFormat);
    // Either a path, or a whole PNG file in memory with its length.
    int (*hostImageOpen)(const char *path, const void *memory, u32 memoryLength);
    int (*hostImageWidth)();
    // Has the same type as hostImageWidth, so exchanging the two would compile and pass the
    // assertions below. Only the position tells them apart.
    int (*hostImageHeight)();
    // The whole image as 32-bit pixels, one row per pointer of the table
    // (as many as the image has rows, each at least width * 4 bytes).
    int (*hostImageRead)(u8 *const *rows);
    // Takes no row index, so the host must keep track of which row comes next.
    int (*hostImageReadRow)(void *row);
    void (*hostImageFinish)();
    void (*hostImageClose)();

    // PCM stream 51..53
    int (*hostOpenPcmStream)(const char *name, const SoundFormat *format);
    // The slot takes no stream handle, so there is one stream at a time between open and close.
    void (*hostWritePcmStream)(const void *samples, u32 bytes);
    void (*hostClosePcmStream)();

    // Sound output 54..67
    int (*hostSoundAvailable)();
    int (*hostSoundReady)();
    int (*hostGetVolume)();
    void (*hostSetVolume)(int volume);
    void (*hostBuildGainTable)(u32 *table, int count, float step);
    // option: the core passes 0; its use is the host's.
    u32 (*hostCreateSoundBuffer)(const SoundFormat *format, int option);
    // Slots 60 to 62 keep the sound functions after them at 63 to 67.
    HostUnusedFn hostUnused060;
    HostUnusedFn hostUnused061;
    HostUnusedFn hostUnused062;
    void (*hostSoundSilence)(u32 buffer, SoundRegions *regions);
    void (*hostSetSoundCallback)(u32 buffer, SoundFillProc fill, void *context);
    // buffer is the word returned by hostCreateSoundBuffer, as in the other calls that take one.
    void (*hostSetSoundVolume)(u32 buffer, int volume, int flag);
    int (*hostStartSound)(u32 buffer);
    void (*hostStopSound)(u32 buffer);

    // CD-ROM drives 68..79
    int (*hostCdChanged)(int *stamp);
    int (*hostCdScanBegin)();
    void (*hostCdScanEnd)();
    int (*hostCdDriveCount)();
    // The host writes into ids, so capacity must not exceed the number of elements the caller's
    // array has.
    int (*hostCdListDrives)(int *ids, int capacity);
    int (*hostCdMediaStamp)(int driveId);
    int (*hostCdDriveInfo)(int number, CdDriveInfo *info);
    int (*hostCdVolumeLabel)(int driveId, char *buffer, int size);
    // Holds slot 76 so that hostCdExecute stays at 79, which an assertion below checks.
    HostUnusedFn hostUnused076;
    void (*hostCdSetSpeed)(int driveId, int speed);
    void (*hostCdEject)(int number);
    int (*hostCdExecute)(ScsiRequest *request);

    // Log 80..81
    void (*hostLog)(const char *line);
    void (*hostLogRaw)(const char *text);

    // Mutexes 82..85
    u32 (*hostMutexCreate)();
    // Mutexes are known to the core only as u32 words, never as pointers to host objects.
    void (*hostMutexDestroy)(u32 mutex);
    int (*hostMutexLock)(u32 mutex, int timeout);
    void (*hostMutexUnlock)(u32 mutex);

    // Worker threads 86..91
    u32 (*hostThreadCreate)(int flag, WorkerProc proc, void *context);
    int (*hostThreadBusy)(u32 thread);
    int (*hostThreadWait)(u32 thread);
    // Through the wrapper wait is exactly 0 or 1, so the host side may compare it with 1.
    void (*hostThreadAbort)(u32 thread, int wait);
    int (*hostThreadPost)(u32 thread, int message, int flag);
    void (*hostThreadDestroy)(u32 thread);

    // Keyboard 92..94
    const u8 *(*hostGetScancodeTable)();
    // Both keyboard tables are returned as const pointers to host memory: the core reads them and
    // neither writes nor frees them.
    const u8 *(*hostGetKeyState)();
    HostUnusedFn hostUnused094;

    // Fonts 95..99
    int (*hostRasterizeFont)(const char *faceName, FontDescriptor *descriptor);
    // Slots 96 to 99 pad the font group up to the display group at 100.
    HostUnusedFn hostUnused096;
    HostUnusedFn hostUnused097;
    HostUnusedFn hostUnused098;
    HostUnusedFn hostUnused099;

    // Display 100..108
    int (*hostDisplayModeCount)();
    // Writes the address of a host record through mode, hence the double pointer.
    int (*hostGetDisplayMode)(int index, const DisplayMode **mode);
    void (*hostGetDesktopSize)(int *width, int *height, int *depth);
    HostUnusedFn hostUnused103;
    void (*hostGetDisplaySize)(int *width, int *height);
    HostUnusedFn hostUnused105;
    HostUnusedFn hostUnused106;
    HostUnusedFn hostUnused107;
    HostUnusedFn hostUnused108;

    // Rendering 109..115
    void (*hostPresent)();
    void (*hostSetVsync)(int mode);
    void (*hostSetRenderTarget)(u32 surface);
    // Takes the colour by address, not by value.
    void (*hostClear)(const u32 *argb);
    int (*hostBeginScene)();
    int (*hostEndScene)();
    // Both pointers must belong to the same array of 36-byte commands, since the host walks from
    // one to the other.
    void (*hostSubmitDrawList)(const DrawCommand *first, const DrawCommand *end);

    // Surfaces 116..130
    int (*hostCreateSurface)(u32 *handle, int width, int height, int format);
    int (*hostCreateRenderTarget)(u32 *handle, int width, int height, int format);
    void (*hostReleaseSurface)(u32 surface);
    int (*hostPreferredFormat)(int format);
    int (*hostSurfaceFormat)(u32 surface);
    // The two output pointers come before the surface, unlike the other surface calls that work on
    // a rectangle.
    int (*hostLockSurface)(void **pixels, int *pitch, u32 surface, int x, int y, int w, int h);
    void (*hostUnlockSurface)(u32 surface, int flag);
    void (*hostUpdateSurfaceRect)(u32 surface, int x, int y, int w, int h);
    void (*hostWriteSurfacePixels)(u32 surface, int x, int y, int w, int h, const void *pixels);
    void (*hostSurfaceBeginDraw)(u32 surface);
    void (*hostSurfaceEndDraw)(u32 surface);
    void (*hostSetSurfaceRect)(u32 surface, int x, int y, int width, int height);
    void (*hostSetSurfaceFilter)(u32 surface, int on);
    void (*hostSetSurfaceHint)(u32 surface, int hint);
    // Keeps the time group starting at slot 131.
    HostUnusedFn hostUnused130;

    // Time 131..133
    void (*hostGetTicks)(u64 *ticks);
    void (*hostGetLocalTime)(char *buffer16);
    void (*hostSleep)(int milliseconds);

    // Display mode, run control and events 134..141
    int (*hostSetDisplayMode)(int width, int height, int bitsPerPixel, int refresh, int modeCode, int fullscreen,
                              int previousBitsPerPixel);
    int (*hostKeepRunning)();
    void (*hostPostEvent)(u32 code, intptr_t a, intptr_t b, intptr_t c);
    // Fills a record owned by the caller, so one HostEvent can be reused for each poll.
    int (*hostPollEvent)(HostEvent *event);
    const char *(*hostBaseDir)();
    void (*hostSetMousePos)(int x, int y);
    void (*hostEnterPause)();
    void (*hostLeavePause)();

    // Input devices 142..147
    int (*hostDeviceCount)();
    int (*hostGetDevicePicture)(HostDevicePicture **list, int device);
    void (*hostGetDeviceRegions)(HostDeviceRegion **list, int device);
    int (*hostGetDeviceInputs)(HostDeviceInput **list, int device);
    int (*hostDeviceValid)(int device);
    // Closes the device group, so that the maths functions start at slot 148.
    HostUnusedFn hostUnused147;

    // Maths 148..151
    double (*hostTan)(double x);
    double (*hostPow)(double x, double y);
    double (*hostSqrt)(double x);
    double (*hostFabs)(double x);
};

// Catches an added or lost slot: 152 pointers are 1216 bytes on a 64-bit host. It cannot notice
// two slots that changed places, so the offsets below pin fixed points along the table.
static_assert(sizeof(HostServices) == 152 * sizeof(void *));
// Slot 18 is byte 144 with 8-byte pointers; this covers the memory, drive and first file slots.
static_assert(offsetof(HostServices, hostFileReplace) == 18 * sizeof(void *));
// With the check before it, this brackets the rest of the files and the search placeholders: a
// slot added there would move this one from 43 to 44.
static_assert(offsetof(HostServices, hostSaveImagePng) == 43 * sizeof(void *));
// Pins the last slot of the CD-ROM group.
static_assert(offsetof(HostServices, hostCdExecute) == 79 * sizeof(void *));
static_assert(offsetof(HostServices, hostRasterizeFont) == 95 * sizeof(void *));
// Guards the run of display placeholders, where a miscount is easy to overlook.
static_assert(offsetof(HostServices, hostPresent) == 109 * sizeof(void *));
static_assert(offsetof(HostServices, hostGetTicks) == 131 * sizeof(void *));
// Three slots after hostGetTicks, so the time group must have exactly three members.
static_assert(offsetof(HostServices, hostSetDisplayMode) == 134 * sizeof(void *));
static_assert(offsetof(HostServices, hostDeviceCount) == 142 * sizeof(void *));
// The last slot: byte 1208 plus one 8-byte pointer gives the 1216 of the size check. A slot added
// in one group and removed in another would pass that check but fail at a fixed point between
// them.
static_assert(offsetof(HostServices, hostFabs) == 151 * sizeof(void *));
