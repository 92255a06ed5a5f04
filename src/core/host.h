// One thin wrapper per host slot; every host call of the core goes through these.
// Unused slots have no wrapper.
#pragma once
#include "core/host_services.h"

// The table handed to coreEntry (or installed by a test); never NULL while the core runs.
extern const HostServices *gHost;

// Installs the table for code that runs outside coreEntry (tests, tools).
void hostInstall(const HostServices *host);

// clang-format off
inline void * hostAlloc(u32 size) { return gHost->hostAlloc(size); }
// Unlike hostFree, this hands a NULL block on to the host, so its meaning is up to the slot.
inline void * hostRealloc(void *block, u32 newSize) { return gHost->hostRealloc(block, newSize); }
// NULL is dropped here and never reaches the slot. The table is not read in that case, so freeing
// NULL works even before a table is installed.
inline void hostFree(void *block) { if (block) gHost->hostFree(block); }
inline void * hostAllocLarge(u32 size) { return gHost->hostAllocLarge(size); }
// Has the same NULL check as hostFree but its own slot: blocks from hostAllocLarge belong here,
// not in hostFree.
inline void hostFreeLarge(void *block) { if (block) gHost->hostFreeLarge(block); }
inline u32 hostGetDriveMask() { return gHost->hostGetDriveMask(); }
// FsDrive::fill takes 0 as no drive and gives types 2 and 4 their own node kinds; other values
// become a plain drive.
inline int hostGetDriveType(int drive) { return gHost->hostGetDriveType(drive); }
// A non-zero result alone does not promise a closing NUL within size; FsDrive::fill looks for one
// before using the text.
inline int hostGetDriveRoot(int drive, char *buffer, int size) { return gHost->hostGetDriveRoot(drive, buffer, size); }
// A zero result is no error for FsDrive::fill: the drive is kept and shown without a label.
inline int hostGetDriveLabel(int drive, char *buffer, int size) { return gHost->hostGetDriveLabel(drive, buffer, size); }
// Compare with 1 to test for a file, since a plain non-zero test lets folders through as well.
inline int hostPathType(const char *path) { return gHost->hostPathType(path); }
inline int hostMakeDir(const char *path) { return gHost->hostMakeDir(path); }
// The returned word is what the other file wrappers take as their file argument.
inline u32 hostFileOpen(const char *path, const char *mode) { return gHost->hostFileOpen(path, mode); }
inline u32 hostFileSize(u32 file) { return gHost->hostFileSize(file); }
inline char * hostFileGets(u32 file, char *buffer, int size) { return gHost->hostFileGets(file, buffer, size); }
inline int hostFilePuts(u32 file, const char *text) { return gHost->hostFilePuts(file, text); }
// Close the temporary file and check that hostFileClose gave 1 before calling this, or an
// incomplete file may take the place of a good one.
inline int hostFileReplace(const char *tempPath, const char *finalPath) { return gHost->hostFileReplace(tempPath, finalPath); }
// The offset is signed 32-bit, so one call can move at most 2147483647 bytes forward.
inline int hostFileSeek(u32 file, i32 offset, int origin) { return gHost->hostFileSeek(file, offset, origin); }
inline u32 hostFileRead(u32 file, void *buffer, u32 size) { return gHost->hostFileRead(file, buffer, size); }
inline u32 hostFileWrite(u32 file, const void *data, u32 size) { return gHost->hostFileWrite(file, data, size); }
inline u32 hostFileReadCompressed(u32 file, void *buffer, u32 size, u32 option) { return gHost->hostFileReadCompressed(file, buffer, size, option); }
// There are two separate results: the return value and the word written through storedSize.
inline u32 hostFileWriteCompressed(u32 file, const void *data, u32 size, u32 *storedSize) { return gHost->hostFileWriteCompressed(file, data, size, storedSize); }
inline void hostFileDelete(const char *path) { gHost->hostFileDelete(path); }
inline int hostFileClose(u32 file) { return gHost->hostFileClose(file); }
// The search number ties the three find calls together; FsDirectory::listChildren uses 1 for all
// of them. A zero result means there is no entry to read.
inline int hostFindFirst(int search, FindEntry *entry, const char *folder, const char *pattern) { return gHost->hostFindFirst(search, entry, folder, pattern); }
// The caller may pass the same entry again, as listChildren does, so take what is needed from it
// before this call overwrites it.
inline int hostFindNext(int search, FindEntry *entry) { return gHost->hostFindNext(search, entry); }
// listChildren also calls this after hostFindFirst returned 0, so the host must accept a close
// without a successful find.
inline void hostFindClose(int search) { gHost->hostFindClose(search); }
inline int hostSaveImagePng(const char *path, const void *pixels, int pitch, int width, int height, int horizontalScale, int verticalScale, int bits, int pixelFormat) { return gHost->hostSaveImagePng(path, pixels, pitch, width, height, horizontalScale, verticalScale, bits, pixelFormat); }
// No image wrapper below takes a handle, so they all refer to the image opened here; finish with
// one image before opening the next.
inline int hostImageOpen(const char *path, const void *memory, u32 memoryLength) { return gHost->hostImageOpen(path, memory, memoryLength); }
inline int hostImageWidth() { return gHost->hostImageWidth(); }
inline int hostImageHeight() { return gHost->hostImageHeight(); }
// Ask for width and height first, as the caller builds the row table from them: a 640 by 480 image
// needs 480 pointers to rows of at least 2560 bytes.
inline int hostImageRead(u8 *const *rows) { return gHost->hostImageRead(rows); }
inline int hostImageReadRow(void *row) { return gHost->hostImageReadRow(row); }
inline void hostImageFinish() { gHost->hostImageFinish(); }
inline void hostImageClose() { gHost->hostImageClose(); }
inline int hostOpenPcmStream(const char *name, const SoundFormat *format) { return gHost->hostOpenPcmStream(name, format); }
// The length is in bytes, not frames: at 4 bytes a frame, 735 frames are 2940 bytes.
inline void hostWritePcmStream(const void *samples, u32 bytes) { gHost->hostWritePcmStream(samples, bytes); }
inline void hostClosePcmStream() { gHost->hostClosePcmStream(); }
inline int hostSoundAvailable() { return gHost->hostSoundAvailable(); }
inline int hostSoundReady() { return gHost->hostSoundReady(); }
inline int hostGetVolume() { return gHost->hostGetVolume(); }
inline void hostSetVolume(int volume) { gHost->hostSetVolume(volume); }
inline void hostBuildGainTable(u32 *table, int count, float step) { gHost->hostBuildGainTable(table, count, step); }
inline u32 hostCreateSoundBuffer(const SoundFormat *format, int option) { return gHost->hostCreateSoundBuffer(format, option); }
// A fill callback with nothing to play can pass its own regions on to this call.
inline void hostSoundSilence(u32 buffer, SoundRegions *regions) { gHost->hostSoundSilence(buffer, regions); }
// The callback runs on the host's audio thread, so context must stay alive while the buffer can
// play, and data shared with other threads needs guarding.
inline void hostSetSoundCallback(u32 buffer, SoundFillProc fill, void *context) { gHost->hostSetSoundCallback(buffer, fill, context); }
inline void hostSetSoundVolume(u32 buffer, int volume, int flag) { gHost->hostSetSoundVolume(buffer, volume, flag); }
inline int hostStartSound(u32 buffer) { return gHost->hostStartSound(buffer); }
inline void hostStopSound(u32 buffer) { gHost->hostStopSound(buffer); }
inline int hostCdChanged(int *stamp) { return gHost->hostCdChanged(stamp); }
inline int hostCdScanBegin() { return gHost->hostCdScanBegin(); }
inline void hostCdScanEnd() { gHost->hostCdScanEnd(); }
inline int hostCdDriveCount() { return gHost->hostCdDriveCount(); }
inline int hostCdListDrives(int *ids, int capacity) { return gHost->hostCdListDrives(ids, capacity); }
inline int hostCdMediaStamp(int driveId) { return gHost->hostCdMediaStamp(driveId); }
// Takes a number, as hostCdEject does, while the neighbouring calls take a driveId; do not pass
// one for the other.
inline int hostCdDriveInfo(int number, CdDriveInfo *info) { return gHost->hostCdDriveInfo(number, info); }
inline int hostCdVolumeLabel(int driveId, char *buffer, int size) { return gHost->hostCdVolumeLabel(driveId, buffer, size); }
inline void hostCdSetSpeed(int driveId, int speed) { gHost->hostCdSetSpeed(driveId, speed); }
inline void hostCdEject(int number) { gHost->hostCdEject(number); }
// The request only points to its data, so that memory must hold dataLength bytes and stay valid
// for the whole call.
inline int hostCdExecute(ScsiRequest *request) { return gHost->hostCdExecute(request); }
inline void hostLog(const char *line) { gHost->hostLog(line); }
inline void hostLogRaw(const char *text) { gHost->hostLogRaw(text); }
inline u32 hostMutexCreate() { return gHost->hostMutexCreate(); }
inline void hostMutexDestroy(u32 mutex) { gHost->hostMutexDestroy(mutex); }
// With a timeout the call can come back without the mutex, so look at the result before touching
// the shared data.
inline int hostMutexLock(u32 mutex, int timeout) { return gHost->hostMutexLock(mutex, timeout); }
inline void hostMutexUnlock(u32 mutex) { gHost->hostMutexUnlock(mutex); }
// The host keeps context for later runs of proc, once per posted message, so it must outlive the
// thread.
inline u32 hostThreadCreate(int flag, WorkerProc proc, void *context) { return gHost->hostThreadCreate(flag, proc, context); }
inline int hostThreadBusy(u32 thread) { return gHost->hostThreadBusy(thread); }
inline int hostThreadWait(u32 thread) { return gHost->hostThreadWait(thread); }
// The double conversion folds wait to exactly 0 or 1: a wait of 4 reaches the host as 1.
inline void hostThreadAbort(u32 thread, int wait) { gHost->hostThreadAbort(thread, static_cast<bool>(wait) ? 1 : 0); }
// Only flag is folded to 0 or 1; message goes through unchanged and arrives as the worker's
// message argument.
inline int hostThreadPost(u32 thread, int message, int flag) { return gHost->hostThreadPost(thread, message, static_cast<bool>(flag) ? 1 : 0); }
inline void hostThreadDestroy(u32 thread) { gHost->hostThreadDestroy(thread); }
inline const u8 * hostGetScancodeTable() { return gHost->hostGetScancodeTable(); }
inline const u8 * hostGetKeyState() { return gHost->hostGetKeyState(); }
// The descriptor carries data both ways: the request must be complete and the atlas locked before
// the call, and glyphs and metrics are read from it afterwards.
inline int hostRasterizeFont(const char *faceName, FontDescriptor *descriptor) { return gHost->hostRasterizeFont(faceName, descriptor); }
inline int hostDisplayModeCount() { return gHost->hostDisplayModeCount(); }
// Yields a pointer to a read-only record instead of filling one. The same index added to
// DISPLAY_FULLSCREEN_BASE gives the mode code, so index 3 is 0x103.
inline int hostGetDisplayMode(int index, const DisplayMode **mode) { return gHost->hostGetDisplayMode(index, mode); }
inline void hostGetDesktopSize(int *width, int *height, int *depth) { gHost->hostGetDesktopSize(width, height, depth); }
inline void hostGetDisplaySize(int *width, int *height) { gHost->hostGetDisplaySize(width, height); }
inline void hostPresent() { gHost->hostPresent(); }
inline void hostSetVsync(int mode) { gHost->hostSetVsync(mode); }
inline void hostSetRenderTarget(u32 surface) { gHost->hostSetRenderTarget(surface); }
inline void hostClear(const u32 *argb) { gHost->hostClear(argb); }
inline int hostBeginScene() { return gHost->hostBeginScene(); }
inline int hostEndScene() { return gHost->hostEndScene(); }
// The end pointer is one past the last command: three commands span 108 bytes, and first equal to
// end is an empty list.
inline void hostSubmitDrawList(const DrawCommand *first, const DrawCommand *end) { gHost->hostSubmitDrawList(first, end); }
// The handle arrives through the pointer; the return value is a status and must not be used as a
// surface.
inline int hostCreateSurface(u32 *handle, int width, int height, int format) { return gHost->hostCreateSurface(handle, width, height, format); }
inline int hostCreateRenderTarget(u32 *handle, int width, int height, int format) { return gHost->hostCreateRenderTarget(handle, width, height, format); }
inline void hostReleaseSurface(u32 surface) { gHost->hostReleaseSurface(surface); }
inline int hostPreferredFormat(int format) { return gHost->hostPreferredFormat(format); }
inline int hostSurfaceFormat(u32 surface) { return gHost->hostSurfaceFormat(surface); }
// Step from row to row by pitch, which may be larger than the width in bytes. Each lock needs a
// matching hostUnlockSurface.
inline int hostLockSurface(void **pixels, int *pitch, u32 surface, int x, int y, int w, int h) { return gHost->hostLockSurface(pixels, pitch, surface, x, y, w, h); }
inline void hostUnlockSurface(u32 surface, int flag) { gHost->hostUnlockSurface(surface, flag); }
inline void hostUpdateSurfaceRect(u32 surface, int x, int y, int w, int h) { gHost->hostUpdateSurfaceRect(surface, x, y, w, h); }
inline void hostWriteSurfacePixels(u32 surface, int x, int y, int w, int h, const void *pixels) { gHost->hostWriteSurfacePixels(surface, x, y, w, h, pixels); }
inline void hostSurfaceBeginDraw(u32 surface) { gHost->hostSurfaceBeginDraw(surface); }
inline void hostSurfaceEndDraw(u32 surface) { gHost->hostSurfaceEndDraw(surface); }
inline void hostSetSurfaceRect(u32 surface, int x, int y, int width, int height) { gHost->hostSetSurfaceRect(surface, x, y, width, height); }
inline void hostSetSurfaceFilter(u32 surface, int on) { gHost->hostSetSurfaceFilter(surface, on); }
inline void hostSetSurfaceHint(u32 surface, int hint) { gHost->hostSetSurfaceHint(surface, hint); }
inline void hostGetTicks(u64 *ticks) { gHost->hostGetTicks(ticks); }
// No size goes with the pointer, so the host cannot check the room; the caller must provide all of
// it.
inline void hostGetLocalTime(char *buffer16) { gHost->hostGetLocalTime(buffer16); }
inline void hostSleep(int milliseconds) { gHost->hostSleep(milliseconds); }
// All seven arguments are int, so two in the wrong order still compile. modeCode takes a DISPLAY_
// code.
inline int hostSetDisplayMode(int width, int height, int bitsPerPixel, int refresh, int modeCode, int fullscreen, int previousBitsPerPixel) { return gHost->hostSetDisplayMode(width, height, bitsPerPixel, refresh, modeCode, fullscreen, previousBitsPerPixel); }
inline int hostKeepRunning() { return gHost->hostKeepRunning(); }
// Three operands go in, but HostEvent has fields for a and b only, so a poller finds no c in the
// record.
inline void hostPostEvent(u32 code, intptr_t a, intptr_t b, intptr_t c) { gHost->hostPostEvent(code, a, b, c); }
inline int hostPollEvent(HostEvent *event) { return gHost->hostPollEvent(event); }
inline const char * hostBaseDir() { return gHost->hostBaseDir(); }
inline void hostSetMousePos(int x, int y) { gHost->hostSetMousePos(x, y); }
inline void hostEnterPause() { gHost->hostEnterPause(); }
inline void hostLeavePause() { gHost->hostLeavePause(); }
inline int hostDeviceCount() { return gHost->hostDeviceCount(); }
// Gives the head of a list the host owns: follow next until NULL and free nothing.
inline int hostGetDevicePicture(HostDevicePicture **list, int device) { return gHost->hostGetDevicePicture(list, device); }
// Has no return value, so set the list pointer to NULL beforehand to be able to tell that nothing
// came back.
inline void hostGetDeviceRegions(HostDeviceRegion **list, int device) { gHost->hostGetDeviceRegions(list, device); }
// The nodes are the host's, but the core writes their control field, so the list is not read-only.
inline int hostGetDeviceInputs(HostDeviceInput **list, int device) { return gHost->hostGetDeviceInputs(list, device); }
inline int hostDeviceValid(int device) { return gHost->hostDeviceValid(device); }
inline double hostTan(double x) { return gHost->hostTan(x); }
inline double hostPow(double x, double y) { return gHost->hostPow(x, y); }
inline double hostSqrt(double x) { return gHost->hostSqrt(x); }
// The maths wrappers are run-time calls through the table, so they cannot be used in constant
// expressions.
inline double hostFabs(double x) { return gHost->hostFabs(x); }
// clang-format on
