// The CD-audio player (gCddaPlayer): streams raw 2352-byte audio sectors of
// the current disc with READ CD into a ring of buffers on its own worker
// thread, and the host's audio thread drains the ring into one 44100 Hz
// 16-bit stereo buffer with a 16.16 gain. Results are 0 / -1.
//
// Three threads meet here without a lock: the emulation thread (play, stop,
// pause, setters, position), the worker (refills) and the audio thread (fill).
// The read index belongs to the fill, the write index to the worker; play and
// reset rewrite the ring only after the worker is idle and no fill runs.
#pragma once
#include <atomic>

#include "core/threads.h"
#include "core/types.h"

constexpr i32 kCddaMaxBuffers = 75;

struct CddaRingEntry {
    u8 *data;
    std::atomic<i32> firstLba;
    std::atomic<i32> offset;  // bytes already played
    std::atomic<i32> bytesLeft;
};

struct CddaStatus {
    i32 playing, pauseCount, endState, startLba, stopLba, nextLba, progress;
};

class CddaPlayer {
public:
    HostSoundBuffer buffer;    // handle 0 until the first play
    std::atomic<i32> mode{0};  // 1 repeats the window
    std::atomic<i32> playing{0};
    std::atomic<i32> pauseCount{0};
    std::atomic<i32> endState{2};  // 0 running, 1 read out, 2 stopped
    std::atomic<i32> gain{0x10000};
    i32 buffers = 5;
    i32 bufferSize = 4;  // sectors per ring buffer
    i32 queueDelay = 4;
    u32 worker = 0;
    CddaRingEntry ring[kCddaMaxBuffers]{};
    i32 track = 1;
    i32 startLba = 0, stopLba = 0;
    std::atomic<i32> pendingStop{-1};
    i32 length = 0, remaining = 0;
    std::atomic<i32> nextLba{0};  // the worker's; read by position
    std::atomic<i32> pendingSeek{-1};
    std::atomic<i32> lastLeft{0}, lastRight{0};
    std::atomic<i32> readIndex{0}, writeIndex{0};
    std::atomic<i32> mixing{0};  // 1 while a fill is inside mix

    i32 play(i32 start, i32 pos, i32 offset, i32 stop, i32 mode);
    i32 position(i32 *lba, i32 *byteOffset) const;
    i32 pause();
    i32 resume();
    void setMode(i32 mode);
    void setStop(i32 lba);
    i32 stop();
    i32 reset();
    void setGain(i32 gain);
    void setVolume(i32 volume);
    i32 prefetch();
    i32 open();
    void close();
    // Worker thread creation (from CdDrive::init); 0 / -1.
    i32 createWorker();

    static int workerProc(void *player, int message, volatile int *abort);
    static int fill(void *player, void *samples, SoundRegions *regions, const SoundFillInfo *info);
    u32 mix(SoundRegions *regions);

    // Operations nothing in the core calls; kept for the drive's tools.
    void seek(i32 lba);
    void setPendingSeek(i32 percent);
    i32 isStopped() const;
    void lastPair(i32 *left, i32 *right) const;
    i32 currentTrack() const { return track; }
    void status(CddaStatus *out) const;

private:
    bool ready_ = false;  // the ring is allocated and the host buffer (if any) runs
    void waitIdle();
    int readInto(u8 *data, i32 lba, i32 count);
};

extern CddaPlayer gCddaPlayer;
