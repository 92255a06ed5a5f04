// Thin owners of host mutexes and host sound buffers, and the start and stop
// of the thread and mutex layers (they keep no state).
#pragma once
#include "core/host.h"

class HostMutex {
public:
    u32 handle = 0;

    HostMutex() : handle(hostMutexCreate()) {}
    HostMutex(const HostMutex &) = delete;
    HostMutex &operator=(const HostMutex &) = delete;
    ~HostMutex() {
        if (handle) hostMutexDestroy(handle);
    }

    // 0 without a handle, else whether the caller now owns the mutex.
    int lock(int timeout) const { return handle ? hostMutexLock(handle, timeout) : 0; }
    int unlock() const {
        if (!handle) return 0;
        hostMutexUnlock(handle);
        return 1;
    }
};

// The owner stops the buffer before deleting the object; the forwards do not
// check the handle (they are called only after a successful create).
class HostSoundBuffer {
public:
    u32 handle = 0;

    HostSoundBuffer() = default;
    HostSoundBuffer(const HostSoundBuffer &) = delete;
    HostSoundBuffer &operator=(const HostSoundBuffer &) = delete;

    int create(const SoundFormat *format, int option) {
        handle = hostCreateSoundBuffer(format, option);
        return handle != 0;
    }
    void setCallback(SoundFillProc fill, void *context) { hostSetSoundCallback(handle, fill, context); }
    void setVolume(int volume, int flag) { hostSetSoundVolume(handle, volume, flag); }
    int start() { return hostStartSound(handle) == 1; }
    void stop() { hostStopSound(handle); }
    void silence(SoundRegions *regions) { hostSoundSilence(handle, regions); }
};

inline int mutexLayerStart() { return 1; }
inline void mutexLayerStop() {}
inline int threadLayerStart() { return 1; }
inline void threadLayerStop() {}
