// The CD-audio player: the play window, the worker that keeps the ring
// filled, and the fill callback that mixes the ring into the host buffer.
#include "cdrom/cdda_player.h"

#include <algorithm>
#include <cstring>

#include "cdrom/cd_drive.h"
#include "config/config_store.h"
#include "core/host.h"
#include "core/log.h"

constinit CddaPlayer gCddaPlayer;

namespace {

constexpr i32 kSector = kCdRawSectorSize;
// The value posted to wake the worker; workerProc does not look at it.
constexpr int kRefill = 0x10;

i32 settingOr(const IntSetting ConfigStore::*member, i32 fallback) {
    // The fallback serves while the settings store is not live.
    return gConfigStore.live() ? ((*gConfigStore).*member).value : fallback;
}

}  // namespace

// Returns 1 or 0, not the drive's 0 / -1. The data must have room for count * 2352 bytes.
int CddaPlayer::readInto(u8 *data, i32 lba, i32 count) {
    if (gCdDrive.currentId() == 0 || gCdDrive.readCd(data, lba, static_cast<u32>(count)) != 0) {
        logLine("cdda error: failed to read sector %i", lba);
        return 0;
    }
    return 1;
}

// Waits until no fill is inside mix and the worker has finished: then the
// window and the ring may be rewritten.
void CddaPlayer::waitIdle() {
    while (mixing.load(std::memory_order_seq_cst)) hostSleep(0);
    // Callers clear playing first; otherwise a new fill could post more work after this wait.
    if (worker && hostThreadBusy(worker) == 1) hostThreadWait(worker);
}

// Starts a new window: stops the old play, waits until neither fill nor worker uses the ring, sets
// the window, primes the ring on the calling thread, and only then raises playing. The positions
// are absolute LBAs, with stop exclusive; offset is only logged. An empty window returns 0 without
// playing.
i32 CddaPlayer::play(i32 start, i32 pos, i32 offset, i32 stop, i32 playMode) {
    // Mode 4 is handled as mode 1, the one that repeats the window; setMode does the same.
    if (playMode == 4) playMode = 1;
    if (!ready_ && open() != 0) {
        logLine("cdda: initialization error");
        return -1;
    }
    logLine("cd play: start=%i pos=%i offset=%i stop=%i mode=%i", start, pos, offset, stop, playMode);
    // The parameter named stop hides the method, hence this->.
    if (playing.load()) this->stop();
    // Pairs with fill, which raises mixing before mix reads playing. With sequentially consistent
    // order on both sides, either that fill sees playing at 0 or the wait below sees mixing at 1.
    playing.store(0, std::memory_order_seq_cst);
    while (mixing.load(std::memory_order_seq_cst)) hostSleep(0);
    if (worker && hostThreadBusy(worker) == 1 && hostThreadWait(worker) == 0) return -1;
    const CdToc *toc = gCdDrive.toc();
    track = toc ? toc->trackAt(start) : 1;
    stopLba = stop;
    length = stop - start;
    startLba = start;
    nextLba = pos;
    remaining = stop - pos;
    // -1 means no request; one left from the previous play must not move the new window.
    pendingSeek.store(-1);
    pendingStop.store(-1);
    readIndex.store(0);
    writeIndex.store(0);
    mode.store(playMode);
    // A window that is empty, inverted, or starts its position outside itself plays nothing.
    if (remaining <= 0 || length <= 0 || pos < start) return 0;
    // Running before the ring is primed: a window the priming reads out keeps
    // its "read out" mark (set by the worker), so the play still ends.
    pauseCount.store(0);
    endState.store(0);
    // Called directly, while the worker is idle, so only this thread writes the ring. It returns
    // once queueDelay buffers are queued or the window is read out.
    if (!workerProc(this, kRefill, nullptr)) return -1;
    if (!hostThreadPost(worker, kRefill, 0)) return -1;
    // Raised last, so mix cannot take an unprimed ring for an empty one.
    playing.store(1, std::memory_order_release);
    return 0;
}

// Gives the LBA being mixed, not the one being read: an entry starting at 1000 with offset 7056 is
// at 1000 + 7056 / 2352 = 1003. With nothing playing or queued it falls back to nextLba.
i32 CddaPlayer::position(i32 *lba, i32 *byteOffset) const {
    i32 r = readIndex.load(std::memory_order_acquire), w = writeIndex.load(std::memory_order_acquire);
    if (playing.load(std::memory_order_acquire) && r != w) {
        const CddaRingEntry &e = ring[r];
        i32 first = e.firstLba.load(std::memory_order_relaxed), off = e.offset.load(std::memory_order_relaxed);
        if (lba) *lba = first;
        if (byteOffset) *byteOffset = off;
        return first + off / kSector;
    }
    if (lba) *lba = nextLba;
    if (byteOffset) *byteOffset = 0;
    return nextLba;
}

// Pauses nest: two calls to pause need two calls to resume before sound continues.
i32 CddaPlayer::pause() {
    if (playing.load()) pauseCount.fetch_add(1);
    return 0;
}

i32 CddaPlayer::resume() {
    i32 c = pauseCount.load();
    // A failed exchange reloads c, so the count cannot drop below 0 even when stop clears it at
    // the same moment.
    while (c > 0 && !pauseCount.compare_exchange_weak(c, c - 1)) {
    }
    return 0;
}

void CddaPlayer::setMode(i32 m) { mode.store(m == 4 ? 1 : m); }

// Only leaves a request, which workerProc picks up at its next run; without a play it is dropped.
void CddaPlayer::setStop(i32 lba) {
    if (playing.load()) pendingStop.store(lba);
}

// Does not wait: a fill may still be inside mix and the worker may still be reading. Use reset
// before touching the ring.
i32 CddaPlayer::stop() {
    playing.store(0, std::memory_order_seq_cst);
    pauseCount.store(0);
    endState.store(2);
    return 0;
}

i32 CddaPlayer::reset() {
    stop();
    waitIdle();
    // Equal indexes mean an empty ring, so the queued audio is discarded.
    readIndex.store(0);
    writeIndex.store(0);
    return 0;
}

void CddaPlayer::setGain(i32 g) { gain.store(g, std::memory_order_relaxed); }

void CddaPlayer::setVolume(i32 volume) {
    if (buffer.handle) buffer.setVolume(volume, 1);
}

// While paused with an idle worker, reads the upcoming sectors into the next free entry. Neither
// writeIndex nor nextLba moves, so the entry is not queued and the worker reads the same sectors
// again later. Returns 1 when there is nothing to do.
i32 CddaPlayer::prefetch() {
    if (!playing.load() || pauseCount.load() == 0 || (worker && hostThreadBusy(worker) != 0)) return 1;
    i32 n = std::min(bufferSize, remaining);
    if (n <= 0) return 1;
    u8 *data = ring[writeIndex.load()].data;
    if (!data) return 0;
    return readInto(data, nextLba, n);
}

i32 CddaPlayer::createWorker() {
    // Repeated calls keep the existing thread. open refuses to run until one exists.
    if (worker) return 0;
    logLine("\n[CDDA INIT]");
    worker = hostThreadCreate(1, workerProc, this);
    if (!worker) {
        logLine("creating thread... error!");
        return -1;
    }
    logLine("creating thread... OK");
    return 0;
}

// Sizes the ring from the settings, allocates its memory and starts the sound buffer. play calls
// it on first use and again after a failure, since ready_ is set only at the end.
i32 CddaPlayer::open() {
    if (!worker) {
        logLine("cdda: error - no thread");
        return -1;
    }
    buffers = std::min(settingOr(&ConfigStore::buffers, 5), kCddaMaxBuffers);
    // At least 2, because one entry has to stay free to tell a full ring from an empty one.
    buffers = std::max(buffers, 2);
    bufferSize = std::max(settingOr(&ConfigStore::buffer_size, 4), 1);
    // At most buffers - 1 entries are queued; one more would bring writeIndex round to readIndex
    // and make the full ring look empty.
    queueDelay = std::clamp(settingOr(&ConfigStore::delay, 4), 1, buffers - 1);
    // Rounded up to 4 KB pages for the log: 4 sectors are 9408 bytes, 3 pages, 12 KB. They last 4
    // * 1000 / 75 = 53 ms.
    i32 kb = ((bufferSize * kSector + 4095) >> 12) * 4;
    logLine("cdda number of buffers: %i (%iKB)", buffers, buffers * kb);
    logLine("cdda buffer size: %i (%iKB, %ims)", bufferSize, kb, bufferSize * 1000 / 75);
    logLine("cdda queue delay: %i (%ims)", queueDelay, queueDelay * bufferSize * 1000 / 75);
    i32 made = 0;
    for (i32 i = 0; i < buffers; ++i) {
        // An entry that already has memory keeps it, so a retry allocates only what is missing.
        if (ring[i].data) continue;
        ring[i].data = static_cast<u8 *>(hostAllocLarge(static_cast<u32>(bufferSize * kSector)));
        if (!ring[i].data) {
            logLine("allocating cdda buffer (%i)... error!", i);
            return -1;
        }
        ++made;
    }
    if (made) logLine("allocating cdda buffers (%i)... OK", made);
    readIndex.store(0);
    writeIndex.store(0);
    // Without sound output the player still plays (nothing drains the ring): a
    // game's CD-audio command never fails for want of a speaker.
    if (hostSoundAvailable()) {
        static const SoundFormat kFormat = {4, 2, 44100, 16, 2, 4, 60, 735, 4, 44100, 1};
        if (!buffer.create(&kFormat, 0)) {
            logLine("allocating sound buffer... error!");
            return -1;
        }
        logLine("allocating sound buffer... OK");
        // Set before start, so the callback is in place for the first fill.
        buffer.setCallback(fill, this);
        if (buffer.start() != 1) {
            logLine("playing... error!");
            buffer.stop();
            // A zero handle is how setVolume, mix and close know there is no sound buffer.
            buffer.handle = 0;
            return -1;
        }
        logLine("playing... OK");
        setVolume(settingOr(&ConfigStore::cd_audio_volume, 31) * 3);
    }
    ready_ = true;
    return 0;
}

// The host buffer stops first, then the worker, then the memory they use.
void CddaPlayer::close() {
    stop();
    if (buffer.handle) buffer.stop();
    buffer.handle = 0;
    if (worker) {
        hostThreadDestroy(worker);
        worker = 0;
    }
    for (CddaRingEntry &e : ring) {
        hostFreeLarge(e.data);
        e.data = nullptr;
    }
    // The next play opens again, which succeeds only after createWorker has made a new thread.
    ready_ = false;
    readIndex.store(0);
    writeIndex.store(0);
}

// Applies pending requests, then fills entries until queueDelay are queued or the window is read
// out. Returns 0 when a read fails or an entry has no memory, which makes play fail while priming.
int CddaPlayer::workerProc(void *context, int, volatile int *) {
    CddaPlayer &p = *static_cast<CddaPlayer *>(context);
    // The exchange takes the request and clears it in one step, so each is applied once.
    i32 seek = p.pendingSeek.exchange(-1);
    if (seek >= 0) {
        // The request is a percentage of the window: 50 with a length of 7500 skips 3750 sectors.
        // Buffers already queued still play first.
        i32 skip = seek * p.length / 100;
        p.nextLba = p.startLba + skip;
        p.remaining = p.length - skip;
    }
    i32 newStop = p.pendingStop.exchange(-1);
    if (newStop >= 0) {
        // A stop behind the read position is moved up to it. That leaves remaining at 0, so the
        // play ends once the queued audio is used up.
        i32 s = std::max(newStop, p.nextLba.load());
        p.stopLba = s;
        p.remaining = s - p.nextLba.load();
        p.length = s - p.startLba;
    }
    for (;;) {
        i32 w = p.writeIndex.load(std::memory_order_relaxed), r = p.readIndex.load(std::memory_order_acquire);
        i32 queued = w - r;
        // writeIndex may have wrapped: with 5 buffers, w = 1 and r = 4 give -3 + 5 = 2 queued.
        if (queued < 0) queued += p.buffers;
        if (queued >= p.queueDelay) return 1;
        CddaRingEntry &e = p.ring[w];
        if (!e.data) return 0;
        i32 n = std::max(0, std::min(p.bufferSize, p.remaining));
        if (n > 0 && !p.readInto(e.data, p.nextLba, n)) {
            // The next refill then finds the window read out: it ends the play or, in mode 1,
            // starts the window over.
            p.remaining = 0;
            return 0;
        }
        i32 rest = p.bufferSize - n;
        if (rest > 0 && p.mode.load() == 1 && p.length > 0) {
            // Repeat: the window starts again inside this buffer, as often as it fits.
            i32 at = n, last = 0;
            while (rest > 0) {
                last = std::min(rest, p.length);
                if (!p.readInto(e.data + at * kSector, p.startLba, last)) {
                    p.remaining = 0;
                    return 0;
                }
                at += last;
                rest -= last;
            }
            e.firstLba.store(p.nextLba, std::memory_order_relaxed);
            e.offset.store(0, std::memory_order_relaxed);
            e.bytesLeft.store(p.bufferSize * kSector, std::memory_order_relaxed);
            // With 4-sector buffers, length 10 and 1 sector left, one sector ends the window and 3
            // come from its start, so 7 remain and reading goes on at startLba + 3.
            p.remaining = p.length - last;
            p.nextLba = p.startLba + last;
            // Release order publishes the entry's data and fields before the index that lets mix
            // use them.
            p.writeIndex.store((w + 1) % p.buffers, std::memory_order_release);
            continue;
        }
        if (n > 0) {
            p.remaining -= n;
            e.firstLba.store(p.nextLba, std::memory_order_relaxed);
            e.offset.store(0, std::memory_order_relaxed);
            // The last entry may be short; only the bytes actually read count as playable.
            e.bytesLeft.store(n * kSector, std::memory_order_relaxed);
            p.nextLba += n;
            p.writeIndex.store((w + 1) % p.buffers, std::memory_order_release);
        }
        if (rest > 0) {
            i32 running = 0;
            // Changes only 0 to 1, read out but still draining, so the 2 written by stop is not
            // overwritten. mix finishes the play once the ring is empty.
            p.endState.compare_exchange_strong(running, 1);
            return 1;
        }
    }
}

// Fills both pieces of the host's region from the ring. Bit 0 of the result says an entry was
// freed and a refill is due. When paused or stopped it writes silence and leaves the ring alone,
// so a paused play resumes at the same byte.
u32 CddaPlayer::mix(SoundRegions *regions) {
    if (pauseCount.load() != 0 || !playing.load(std::memory_order_seq_cst)) {
        if (buffer.handle) {
            buffer.silence(regions);
        } else {
            for (int i = 0; i < 2; ++i)
                if (regions->piece[i]) std::memset(regions->piece[i], 0, regions->bytes[i]);
        }
        lastLeft.store(0);
        lastRight.store(0);
        return 0;
    }
    u32 flags = 0;
    const i32 g = gain.load(std::memory_order_relaxed);
    for (int piece = 0; piece < 2; ++piece) {
        u8 *out = static_cast<u8 *>(regions->piece[piece]);
        i32 want = static_cast<i32>(regions->bytes[piece]);
        if (!out || want == 0) continue;
        while (want > 0) {
            i32 r = readIndex.load(std::memory_order_relaxed);
            if (r == writeIndex.load(std::memory_order_acquire)) {
                std::memset(out, 0, static_cast<size_t>(want));
                // An empty ring alone is just a gap, and the play goes on. Only with endState set
                // is the play over, and clearing flags then keeps fill from posting a refill.
                if (endState.load() != 0) {
                    playing.store(0);
                    pauseCount.store(0);
                    endState.store(2);
                    flags = 0;
                }
                break;
            }
            CddaRingEntry &e = ring[r];
            i32 off = e.offset.load(std::memory_order_relaxed), left = e.bytesLeft.load(std::memory_order_relaxed);
            // A stereo frame is 4 bytes, so the chunk is cut to whole frames to keep left and
            // right in step.
            i32 chunk = std::min(left, want) & ~3;
            if (chunk <= 0) {
                // A damaged entry is dropped rather than played forever.
                readIndex.store((r + 1) % buffers, std::memory_order_release);
                continue;
            }
            const u8 *src = e.data + off;
            // Keeps the chunk's first little-endian sample pair, before gain, for lastPair.
            lastLeft.store(static_cast<i16>(src[0] | src[1] << 8));
            lastRight.store(static_cast<i16>(src[2] | src[3] << 8));
            if (g == 0x10000) {
                std::memcpy(out, src, static_cast<size_t>(chunk));
            } else if (g == 0) {
                std::memset(out, 0, static_cast<size_t>(chunk));
            } else {
                for (i32 i = 0; i < chunk; i += 2) {
                    i32 s = static_cast<i16>(src[i] | src[i + 1] << 8);
                    // Gain is 16.16 fixed point: at 0x8000 a sample of -1000 becomes -500. Full
                    // and zero gain take the shorter paths above.
                    i32 v = (s * g) >> 16;
                    out[i] = static_cast<u8>(v);
                    out[i + 1] = static_cast<u8>(v >> 8);
                }
            }
            out += chunk;
            want -= chunk;
            e.offset.store(off + chunk, std::memory_order_relaxed);
            e.bytesLeft.store(left - chunk, std::memory_order_relaxed);
            if (left - chunk == 0) {
                // Moved only after the bytes are copied, since this gives the entry back to the
                // worker for writing.
                readIndex.store((r + 1) % buffers, std::memory_order_release);
                flags |= 1;
            }
        }
    }
    return flags;
}

// The host's sound callback. It mixes first and then wakes the worker if an entry was freed. A
// worker that is still busy gets no second message, and the result stays 1; only a failed post
// returns 0.
int CddaPlayer::fill(void *context, void *, SoundRegions *regions, const SoundFillInfo *) {
    CddaPlayer &p = *static_cast<CddaPlayer *>(context);
    p.mixing.store(1, std::memory_order_seq_cst);
    int result = 1;
    u32 flags = p.mix(regions);
    if (flags & 1) {
        if (hostThreadBusy(p.worker)) {
            logLine("cdda warning: worker thread is busy");
        } else if (!hostThreadPost(p.worker, kRefill, 0)) {
            logLine("cdda error: failed to send a message to the worker thread");
            result = 0;
        }
    }
    // Lowered after the post: waitIdle checks mixing first and the worker second, so it also sees
    // a refill posted by this fill.
    p.mixing.store(0, std::memory_order_seq_cst);
    return result;
}

// Moves the position while stopped and does not start playback; a running play is ended first.
// position then reports this LBA.
void CddaPlayer::seek(i32 lba) {
    if (playing.load()) stop();
    waitIdle();
    nextLba = lba;
}

// Leaves a percentage for workerProc to apply; until then status reports it as the progress.
void CddaPlayer::setPendingSeek(i32 percent) {
    if (playing.load()) pendingSeek.store(std::clamp(percent, 0, 100));
}

// While play primes the ring, playing is 0 but endState is 0 or 1, so that phase does not count as
// stopped.
i32 CddaPlayer::isStopped() const { return !playing.load() && endState.load() == 2; }

void CddaPlayer::lastPair(i32 *left, i32 *right) const {
    bool on = playing.load();
    if (left) *left = on ? lastLeft.load() : 0;
    if (right) *right = on ? lastRight.load() : 0;
}

void CddaPlayer::status(CddaStatus *out) const {
    if (!out) return;
    out->playing = playing.load();
    out->pauseCount = pauseCount.load();
    out->endState = endState.load();
    out->startLba = startLba;
    out->stopLba = stopLba;
    out->nextLba = nextLba.load();
    i32 seek = pendingSeek.load();
    // Counts sectors read, so it runs ahead of the sound by what is queued: length 7500 with 1875
    // remaining gives 100 - 25 = 75. A zero length gives 0 instead of dividing by it.
    out->progress = seek >= 0 ? seek : (length ? 100 - remaining * 100 / length : 0);
}
