/*
 * Answers the host's service table from memory, so that code written against the host runs with
 * scripted files, time, events and failures. The constructor fills the table and install() makes
 * it current; the slots carry no context argument, so the functions find their state through
 * gFake. Files are byte vectors keyed by path, and an open handle holds a path and a position, not
 * the bytes themselves. The clock moves when the code under test reads it or sleeps, without any
 * real waiting. Pictures and fonts are the exception: their slots go to the real host parts.
 */
#include "fake_host.h"

#include <cstdlib>
#include <cstring>

#include "core/host.h"
#include "host_parts.h"
#include "render/image_png.h"

// Set by install(), the last one installed winning. It must point to a living FakeHost whenever a
// slot is called, since even the call counter is reached through it.
FakeHost *gFake = nullptr;

namespace {

#define CALL (++gFake->calls)

// Put into every slot before the others are assigned, so a slot nobody sets still counts its call
// and answers 0.
int unused() {
    CALL;
    return 0;
}

// Counts attempts, failed ones included, so failAllocAt is a 1-based position and 0 turns it off.
// With failAllocAt 3 the third request gets null and the fourth succeeds again.
void *fakeAlloc(u32 size) {
    CALL;
    FakeHost &h = *gFake;
    ++h.allocCount;
    if (h.failAllAllocs || (h.failAllocAt && h.allocCount == h.failAllocAt)) return nullptr;
    ++h.liveBlocks;
    // A request for zero bytes still gets a block of its own, while liveSizes records the size
    // asked for.
    void *block = std::malloc(size ? size : 1);
    h.liveSizes[block] = size;
    return block;
}

// Serves the plain and the large slots alike, as fakeAlloc does, so liveBlocks and liveSizes cover
// both kinds together.
void fakeFree(void *block) {
    CALL;
    --gFake->liveBlocks;
    gFake->liveSizes.erase(block);
    std::free(block);
}

// Looks at files alone: a path that is listed only in folders answers 0.
int fakePathType(const char *path) {
    CALL;
    return gFake->files.count(path) ? 1 : 0;
}

// Returns 0 on failure, otherwise a new handle. A mode that starts with w makes a writable handle
// and empties the file, except for the lock mode; other modes need an existing file and give a
// handle that fakeWrite refuses.
u32 fakeOpen(const char *path, const char *mode) {
    CALL;
    FakeHost &h = *gFake;
    FakeHost::Open o;
    o.path = path;
    std::string m = mode;
    // Exclusive creation: an existing file is refused, and a new one goes on to the general w
    // branch below.
    if (m == "wbx" && h.files.count(path)) return 0;
    if (m == "wbl") {
        // A lock file: kept as it is, one holder at a time.
        for (const auto &entry : h.open)
            if (entry.second.path == path) return 0;
        o.write = true;
        // The lookup creates the file when it is absent and leaves the bytes of an existing one
        // alone.
        h.files[path];
    } else if (mode[0] == 'w') {
        o.write = true;
        h.files[path].clear();
    } else if (!h.files.count(path)) {
        return 0;
    }
    u32 handle = h.nextHandle++;
    h.open[handle] = o;
    return handle;
}

// The size is read through the path at the time of the call, so bytes written since the open are
// counted.
u32 fakeSize(u32 file) {
    CALL;
    auto it = gFake->open.find(file);
    return it == gFake->open.end() ? 0 : static_cast<u32>(gFake->files[it->second.path].size());
}

// Works like fgets: at most size - 1 characters, the newline kept, a zero at the end, and null
// once the data is used up. With "ab\ncd" and size 3 the calls give "ab", "\n", "cd" and then
// null.
char *fakeGets(u32 file, char *buffer, int size) {
    CALL;
    auto it = gFake->open.find(file);
    if (it == gFake->open.end() || size <= 0) return nullptr;
    auto &data = gFake->files[it->second.path];
    size_t &pos = it->second.position;
    if (pos >= data.size()) return nullptr;
    int n = 0;
    while (n < size - 1 && pos < data.size()) {
        char c = static_cast<char>(data[pos++]);
        buffer[n++] = c;
        if (c == '\n') break;
    }
    buffer[n] = 0;
    return buffer;
}

// Declared early because fakePuts needs it before its definition.
u32 storeBytes(FakeHost::Open &o, const void *bytes, u32 size);

// Adds the newline itself. It reports success when storeBytes claims the whole line, which
// includes a loss that is held back until the close.
int fakePuts(u32 file, const char *text) {
    CALL;
    auto it = gFake->open.find(file);
    if (it == gFake->open.end()) return 0;
    std::string line = std::string(text) + "\n";
    u32 size = static_cast<u32>(line.size());
    return storeBytes(it->second, line.data(), size) == size ? 1 : 0;
}

// Refused calls are counted too. On failure both files stay as they were; on success the target's
// old bytes are replaced and the temporary path is gone.
int fakeReplace(const char *temp, const char *final) {
    CALL;
    FakeHost &h = *gFake;
    ++h.replaceCalls;
    if (h.failReplace || !h.files.count(temp)) return 0;
    h.files[final] = h.files[temp];
    h.files.erase(temp);
    return 1;
}

// Origin 1, relative to the current position, is the one supported. A negative offset moves back:
// from position 10, -4 leads to 6.
int fakeSeek(u32 file, i32 offset, int origin) {
    CALL;
    auto it = gFake->open.find(file);
    if (it == gFake->open.end() || origin != 1) return 0;
    it->second.position += offset;  // past the end succeeds, as on POSIX
    return 1;
}

// Reads what is left, so a request across the end comes back short and one at or past the end
// gives 0 with the position unmoved.
u32 fakeRead(u32 file, void *buffer, u32 size) {
    CALL;
    auto it = gFake->open.find(file);
    if (it == gFake->open.end()) return 0;
    auto &data = gFake->files[it->second.path];
    size_t &pos = it->second.position;
    size_t n = pos >= data.size() ? 0 : std::min<size_t>(size, data.size() - pos);
    if (n) std::memcpy(buffer, data.data() + pos, n);
    pos += n;
    return static_cast<u32>(n);
}

// Appends to the file wherever the position was, then leaves the position at the end. A negative
// writeBudget means no limit. With a budget of 10 and 16 bytes to write, 10 are stored and the
// budget drops to 0; the result is 10, or 16 when budgetFailsAtClose is set.
u32 storeBytes(FakeHost::Open &o, const void *bytes, u32 size) {
    FakeHost &h = *gFake;
    u32 n = size;
    if (h.writeBudget >= 0) {
        n = static_cast<u32>(std::min<long>(h.writeBudget, size));
        h.writeBudget -= n;
    }
    auto &data = h.files[o.path];
    const u8 *p = static_cast<const u8 *>(bytes);
    data.insert(data.end(), p, p + n);
    o.position = data.size();
    if (n == size || !h.budgetFailsAtClose) return n;
    // The caller is told that all went well, and fakeClose reports the loss, as a disk that fails
    // on its last flush would.
    o.lost = true;
    return size;
}

u32 fakeWrite(u32 file, const void *data, u32 size) {
    CALL;
    auto it = gFake->open.find(file);
    if (it == gFake->open.end() || !it->second.write) return 0;
    return storeBytes(it->second, data, size);
}

// Compressed block: magic byte, u32 size, the bytes reversed (so a raw read
// of a compressed block never passes for the data).
u32 fakeWriteCompressed(u32 file, const void *data, u32 size, u32 *stored) {
    CALL;
    auto it = gFake->open.find(file);
    if (it == gFake->open.end() || !it->second.write) return 0;
    ++gFake->compressedWrites;
    std::vector<u8> block{0xC5};
    // The size goes in low byte first, after the magic byte. Three bytes "abc" become C5 03 00 00
    // 00 followed by "cba", 8 bytes in all.
    for (int i = 0; i < 4; ++i) block.push_back(static_cast<u8>(size >> (8 * i)));
    const u8 *p = static_cast<const u8 *>(data);
    for (u32 i = size; i > 0; --i) block.push_back(p[i - 1]);
    *stored = static_cast<u32>(block.size());
    // The result counts the bytes of the block, header included, so a full write returns size + 5.
    // Under a write budget it can be less, while *stored keeps the full length.
    return storeBytes(it->second, block.data(), static_cast<u32>(block.size()));
}

// The caller must know the exact unpacked size. A refusal leaves the position where it was, so the
// same bytes can still be read raw.
u32 fakeReadCompressed(u32 file, void *buffer, u32 size, u32) {
    CALL;
    auto it = gFake->open.find(file);
    if (it == gFake->open.end()) return 0;
    auto &data = gFake->files[it->second.path];
    size_t &pos = it->second.position;
    // The five header bytes must all be there before the size is picked out of them.
    if (pos + 5 > data.size() || data[pos] != 0xC5) return 0;
    u32 length = 0;
    for (int i = 0; i < 4; ++i) length |= u32(data[pos + 1 + i]) << (8 * i);
    // A block of another size, or one cut short, is refused.
    if (length != size || pos + 5 + length > data.size()) return 0;
    u8 *out = static_cast<u8 *>(buffer);
    for (u32 i = 0; i < length; ++i) out[i] = data[pos + 5 + length - 1 - i];
    pos += 5 + length;
    return length;
}

// Handles open on the path stay valid but hold no bytes, so reading through one afterwards finds
// an empty file.
void fakeDelete(const char *path) {
    CALL;
    gFake->files.erase(path);
}

// The handle is gone even when the close reports lost data, and closing it a second time answers
// 0.
int fakeClose(u32 file) {
    CALL;
    auto it = gFake->open.find(file);
    if (it == gFake->open.end()) return 0;
    bool lost = it->second.write && it->second.lost;
    gFake->open.erase(it);
    return lost ? 0 : 1;
}

// There is one search at a time: its entries are copied here and a new search replaces them. The
// kind and the pattern are ignored, so the whole list scripted for the folder comes back. An
// unknown folder counts as empty.
int fakeFindFirst(int, FindEntry *entry, const char *folder, const char *) {
    CALL;
    FakeHost &h = *gFake;
    h.searchEntries = h.folders[folder];
    h.searchPosition = 0;
    if (h.searchEntries.empty()) return 0;
    *entry = h.searchEntries[h.searchPosition++];
    return 1;
}

// Goes on from the position fakeFindFirst left at 1, so a folder of two entries gives one here and
// then 0.
int fakeFindNext(int, FindEntry *entry) {
    CALL;
    FakeHost &h = *gFake;
    if (h.searchPosition >= h.searchEntries.size()) return 0;
    *entry = h.searchEntries[h.searchPosition++];
    return 1;
}

void fakeFindClose(int) { CALL; }

int fakeGetVolume() {
    CALL;
    return gFake->hostVolume;
}

void fakeSetVolume(int v) {
    CALL;
    gFake->volumeSet = v;
}

int fakeCdDriveCount() {
    CALL;
    return static_cast<int>(gFake->driveLetters.size());
}

// Drives are numbered from 1, so number 1 is driveLetters[0]. Success is 0 here and failure -1,
// unlike the file functions, where 0 is the failure.
int fakeCdDriveInfo(int number, CdDriveInfo *info) {
    CALL;
    if (number < 1 || number > static_cast<int>(gFake->driveLetters.size())) return -1;
    info->letter = gFake->driveLetters[number - 1];
    return 0;
}

void fakeLog(const char *line) {
    CALL;
    // A null line is only counted, because a string cannot be built from it.
    if (!line) ++gFake->nullLines;
    else gFake->log.push_back(line);
}

void fakeLogRaw(const char *) { CALL; }

// Every mutex shares one handle and every lock succeeds at once, so nothing is excluded and
// locking twice cannot hang.
u32 fakeMutexCreate() {
    CALL;
    return 7;
}
void fakeMutexDestroy(u32) { CALL; }
int fakeMutexLock(u32, int) {
    CALL;
    return 1;
}
void fakeMutexUnlock(u32) { CALL; }

// With scancodeTable off the answer is null, which lets a test run the code for a host without
// such a table.
const u8 *fakeScancodes() {
    CALL;
    return gFake->scancodeTable ? gFake->scancodes : nullptr;
}

const u8 *fakeKeyState() {
    CALL;
    return gFake->keyState;
}

int fakeModeCount() {
    CALL;
    return static_cast<int>(gFake->modes.size());
}

// Hands out a pointer into modes, which is good only until that vector changes.
int fakeGetMode(int index, const DisplayMode **mode) {
    CALL;
    if (index < 0 || index >= static_cast<int>(gFake->modes.size())) return 0;
    *mode = &gFake->modes[index];
    return 1;
}

void fakeDesktopSize(int *w, int *h, int *d) {
    CALL;
    if (w) *w = 1920;
    if (h) *h = 1080;
    if (d) *d = gFake->desktopDepth;
}

// Stores the clock and the number of keep-running calls so far, which ties each present to its
// turn of the main loop.
void fakePresent() {
    CALL;
    FakeHost &h = *gFake;
    ++h.presents;
    h.presentTimes.push_back(h.now);
    h.drawnFrames.push_back(h.keepRunningCalls);
}

void fakeSetVsync(int mode) {
    CALL;
    gFake->vsyncSet = mode;
}

void fakeClear(const u32 *) {
    CALL;
    ++gFake->clears;
}

// A refused scene is counted as well, so beginScenes can exceed endScenes.
int fakeBeginScene() {
    CALL;
    ++gFake->beginScenes;
    return gFake->refuseBeginScene ? 0 : 1;
}

int fakeEndScene() {
    CALL;
    ++gFake->endScenes;
    return 1;
}

// The clock steps before it is read: from 0 with a tickStep of 100 the reads give 100, 200, 300.
// With a nonzero step a loop that only polls the time comes to its end.
void fakeGetTicks(u64 *ticks) {
    CALL;
    ++gFake->tickReads;
    gFake->now += gFake->tickStep;
    *ticks = gFake->now;
}

void fakeLocalTime(char *buffer) {
    CALL;
    std::strcpy(buffer, "12:00:00");
}

void fakeSleep(int ms) {
    CALL;
    ++gFake->sleeps;
    gFake->sleptMs += ms;
    // The clock is in microseconds, so a sleep of 16 ms adds 16000.
    gFake->now += static_cast<u64>(ms) * 1000;
}

// With keepRunningFrames at 3 the first three calls answer 1 and the fourth 0. The callback gets
// the 1-based call number and runs before the comparison, so it can still change the limit for
// this very call.
int fakeKeepRunning() {
    CALL;
    FakeHost &h = *gFake;
    ++h.keepRunningCalls;
    if (h.onKeepRunning) h.onKeepRunning(h.keepRunningCalls);
    return h.keepRunningCalls <= h.keepRunningFrames ? 1 : 0;
}

// The last argument is dropped. Events counts the posts and does not fall when fakePollEvent takes
// one from the queue.
void fakePostEvent(u32 code, intptr_t a, intptr_t b, intptr_t) {
    CALL;
    ++gFake->events;
    gFake->queue.push_back(HostEvent{code, a, b});
}

int fakePollEvent(HostEvent *event) {
    CALL;
    if (gFake->queue.empty()) return 0;
    *event = gFake->queue.front();
    // Taking from the front keeps the order in which events were posted.
    gFake->queue.erase(gFake->queue.begin());
    return 1;
}

const char *fakeBaseDir() {
    CALL;
    return gFake->baseDir.c_str();
}

void fakeLeavePause() {
    CALL;
    ++gFake->leavePauses;
}

int fakeDeviceCount() {
    CALL;
    return gFake->deviceCount;
}

// Only device 0 has inputs; another device succeeds with a null list. On a scripted failure *list
// is left untouched. The links between the inputs are made by install().
int fakeDeviceInputs(HostDeviceInput **list, int device) {
    CALL;
    if (gFake->deviceInputsFail) return 0;
    *list = device == 0 && !gFake->deviceInputs.empty() ? &gFake->deviceInputs[0] : nullptr;
    return 1;
}

int fakeDevicePicture(HostDevicePicture **list, int) {
    CALL;
    *list = nullptr;
    return 0;
}

void fakeDeviceRegions(HostDeviceRegion **list, int) {
    CALL;
    *list = nullptr;
}

int fakeDeviceValid(int) {
    CALL;
    return 1;
}

// Tangent, power and square root hand back their first argument, so the square root of 9 is 9
// here. Only fakeFabs computes the real value.
double fakeTan(double x) {
    CALL;
    return x;
}
double fakePow(double x, double) {
    CALL;
    return x;
}
double fakeSqrt(double x) {
    CALL;
    return x;
}
double fakeFabs(double x) {
    CALL;
    return x < 0 ? -x : x;
}

// Every slot the tests do not script answers "none".
template <typename R, typename... A>
R none(A...) {
    CALL;
    // R() is zero for a number and null for a pointer, and the line is valid for a void slot too.
    return R();
}

template <typename R, typename... A>
void setNone(R (*&slot)(A...)) {
    // The types are deduced from the slot, so each gets a function of exactly its own signature.
    slot = &none<R, A...>;
}

}  // namespace

// The order matters: the blanket fill comes first and would wipe out anything set before it, then
// single slots are replaced. It does not touch gFake, so a FakeHost can be built and scripted
// before it is installed.
FakeHost::FakeHost() {
    HostServices &t = table;
    void **raw = reinterpret_cast<void **>(&t);
    // Walks the table as an array of pointers, which holds only while every member of HostServices
    // is a pointer.
    for (size_t i = 0; i < sizeof(HostServices) / sizeof(void *); ++i) raw[i] = reinterpret_cast<void *>(&unused);
    setNone(t.hostRealloc);
    setNone(t.hostGetDriveMask);
    setNone(t.hostGetDriveType);
    setNone(t.hostGetDriveRoot);
    setNone(t.hostGetDriveLabel);
    setNone(t.hostMakeDir);
    setNone(t.hostSaveImagePng);
    // The GUI root decodes its built-in pictures and rasterises its fonts
    // through the real host parts.
    t.hostImageOpen = render::imageOpen;
    t.hostImageWidth = render::imageWidth;
    t.hostImageHeight = render::imageHeight;
    t.hostImageRead = render::imageRead;
    t.hostImageReadRow = render::imageReadRow;
    t.hostImageFinish = render::imageFinish;
    t.hostImageClose = render::imageClose;
    setNone(t.hostOpenPcmStream);
    setNone(t.hostWritePcmStream);
    setNone(t.hostClosePcmStream);
    setNone(t.hostSoundAvailable);
    setNone(t.hostSoundReady);
    setNone(t.hostBuildGainTable);
    setNone(t.hostCreateSoundBuffer);
    setNone(t.hostSoundSilence);
    setNone(t.hostSetSoundCallback);
    setNone(t.hostSetSoundVolume);
    setNone(t.hostStartSound);
    setNone(t.hostStopSound);
    setNone(t.hostCdChanged);
    setNone(t.hostCdScanBegin);
    setNone(t.hostCdScanEnd);
    setNone(t.hostCdListDrives);
    setNone(t.hostCdMediaStamp);
    setNone(t.hostCdVolumeLabel);
    setNone(t.hostCdSetSpeed);
    setNone(t.hostCdEject);
    t.hostCdExecute = [](ScsiRequest *) {
        CALL;
        return -1;
    };  // no disc answers
    // No thread is started and the worker is never run. The caller just gets a rising number as
    // its handle, or 0 when failThreads is set.
    t.hostThreadCreate = [](int, WorkerProc, void *) -> u32 {
        CALL;
        return gFake->failThreads ? 0 : ++gFake->threads;
    };
    setNone(t.hostThreadBusy);
    setNone(t.hostThreadWait);
    setNone(t.hostThreadAbort);
    setNone(t.hostThreadPost);
    setNone(t.hostThreadDestroy);
    hostFillFonts(t);
    setNone(t.hostGetDisplaySize);
    setNone(t.hostSetRenderTarget);
    setNone(t.hostSubmitDrawList);
    // Surfaces and render targets draw on the same counter, so their handles never coincide.
    t.hostCreateSurface = [](u32 *handle, int, int, int) {
        CALL;
        *handle = ++gFake->surfaces;
        return 1;
    };
    t.hostCreateRenderTarget = [](u32 *handle, int, int, int) {
        CALL;
        *handle = ++gFake->surfaces;
        return 1;
    };
    setNone(t.hostReleaseSurface);
    t.hostPreferredFormat = [](int format) {
        CALL;
        return format;
    };
    t.hostSurfaceFormat = [](u32) {
        CALL;
        return 10;
    };
    // All surfaces share one block of 262144 pixels, so each lock overwrites what an earlier one
    // left. The pitch follows the locked width: 320 pixels give 1280 bytes, and a width of 0 or
    // less counts as one pixel. At a width of 1024 there is room for 256 rows.
    t.hostLockSurface = [](void **pixels, int *pitch, u32, int, int, int w, int) {
        CALL;
        static u32 block[1024 * 256];
        *pixels = block;
        *pitch = (w > 0 ? w : 1) * 4;
        return 1;
    };
    setNone(t.hostUnlockSurface);
    setNone(t.hostUpdateSurfaceRect);
    setNone(t.hostWriteSurfacePixels);
    setNone(t.hostSurfaceBeginDraw);
    setNone(t.hostSurfaceEndDraw);
    setNone(t.hostSetSurfaceRect);
    setNone(t.hostSetSurfaceFilter);
    setNone(t.hostSetSurfaceHint);
    t.hostSetDisplayMode = [](int w, int h, int, int, int code, int, int) {
        CALL;
        // A refusal leaves the recorded mode and the count of changes as they were.
        if (gFake->refuseDisplayMode) return 0;
        ++gFake->displayModeSets;
        gFake->modeWidth = w, gFake->modeHeight = h, gFake->modeCode = code;
        return 1;
    };
    setNone(t.hostSetMousePos);
    setNone(t.hostEnterPause);

    t.hostAlloc = fakeAlloc;
    t.hostFree = fakeFree;
    t.hostAllocLarge = fakeAlloc;
    t.hostFreeLarge = fakeFree;
    t.hostPathType = fakePathType;
    t.hostFileOpen = fakeOpen;
    t.hostFileSize = fakeSize;
    t.hostFileGets = fakeGets;
    t.hostFilePuts = fakePuts;
    t.hostFileReplace = fakeReplace;
    t.hostFileSeek = fakeSeek;
    t.hostFileRead = fakeRead;
    t.hostFileWrite = fakeWrite;
    t.hostFileReadCompressed = fakeReadCompressed;
    t.hostFileWriteCompressed = fakeWriteCompressed;
    t.hostFileDelete = fakeDelete;
    t.hostFileClose = fakeClose;
    t.hostFindFirst = fakeFindFirst;
    t.hostFindNext = fakeFindNext;
    t.hostFindClose = fakeFindClose;
    t.hostGetVolume = fakeGetVolume;
    t.hostSetVolume = fakeSetVolume;
    t.hostCdDriveCount = fakeCdDriveCount;
    t.hostCdDriveInfo = fakeCdDriveInfo;
    t.hostLog = fakeLog;
    t.hostLogRaw = fakeLogRaw;
    t.hostMutexCreate = fakeMutexCreate;
    t.hostMutexDestroy = fakeMutexDestroy;
    t.hostMutexLock = fakeMutexLock;
    t.hostMutexUnlock = fakeMutexUnlock;
    t.hostGetScancodeTable = fakeScancodes;
    t.hostGetKeyState = fakeKeyState;
    t.hostDisplayModeCount = fakeModeCount;
    t.hostGetDisplayMode = fakeGetMode;
    t.hostGetDesktopSize = fakeDesktopSize;
    t.hostPresent = fakePresent;
    t.hostSetVsync = fakeSetVsync;
    t.hostClear = fakeClear;
    t.hostBeginScene = fakeBeginScene;
    t.hostEndScene = fakeEndScene;
    t.hostGetTicks = fakeGetTicks;
    t.hostGetLocalTime = fakeLocalTime;
    t.hostSleep = fakeSleep;
    t.hostKeepRunning = fakeKeepRunning;
    t.hostPostEvent = fakePostEvent;
    t.hostPollEvent = fakePollEvent;
    t.hostBaseDir = fakeBaseDir;
    t.hostLeavePause = fakeLeavePause;
    t.hostDeviceCount = fakeDeviceCount;
    t.hostGetDevicePicture = fakeDevicePicture;
    t.hostGetDeviceRegions = fakeDeviceRegions;
    t.hostGetDeviceInputs = fakeDeviceInputs;
    t.hostDeviceValid = fakeDeviceValid;
    t.hostTan = fakeTan;
    t.hostPow = fakePow;
    t.hostSqrt = fakeSqrt;
    t.hostFabs = fakeFabs;
}

// Links the inputs in place, so deviceInputs must not be resized after this. gFake is set before
// the table is handed over, so a slot called from then on finds its state. The table is passed by
// address and gFake is a bare pointer, so the object should outlive its use.
void FakeHost::install() {
    gFake = this;
    for (size_t i = 0; i + 1 < deviceInputs.size(); ++i) deviceInputs[i].next = &deviceInputs[i + 1];
    if (!deviceInputs.empty()) deviceInputs.back().next = nullptr;
    hostInstall(&table);
}

// Uses find because indexing would create the file it asks about. A missing file and an empty one
// both give an empty string; files tells them apart.
std::string FakeHost::fileText(const std::string &path) const {
    auto it = files.find(path);
    return it == files.end() ? std::string() : std::string(it->second.begin(), it->second.end());
}
