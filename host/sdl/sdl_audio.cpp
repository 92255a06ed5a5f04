/*
 * Plays the host's sound through an SDL device whose callback runs on SDL's audio thread and pulls
 * samples from the Linux host. audioOpen leaves the device paused, audioStart lets the callback
 * run, and audioClose ends it. The callback counts its calls and late arrivals in atomics, so
 * audioStats can read them from another thread.
 */
#include "sdl/sdl_audio.h"

#include <SDL.h>

#include <atomic>
#include <chrono>

#include "linux_host.h"

namespace sdlhost {
namespace {

constexpr int kRate = 44100;
constexpr int kFrames = 1024;

SDL_AudioDeviceID gDevice = 0;
int gBufferFrames = 0;
std::atomic<long> gCallbacks{0};
std::atomic<long> gUnderruns{0};
std::chrono::steady_clock::time_point gLast;  // audio thread only

void SDLCALL fill(void *, Uint8 *stream, int len) {
    auto now = std::chrono::steady_clock::now();
    // fetch_add returns the old count, so the first callback is counted but not measured: gLast
    // holds no earlier time yet.
    if (gCallbacks.fetch_add(1) > 0 &&
        audioGapIsUnderrun(std::chrono::duration<double>(now - gLast).count(), gBufferFrames, kRate))
        gUnderruns.fetch_add(1);
    gLast = now;
    // A frame is two 16-bit samples, 4 bytes: a 4096-byte stream asks for 1024 frames.
    linuxHostSoundPull(reinterpret_cast<i16 *>(stream), static_cast<u32>(len / 4));
}

}  // namespace

bool audioGapIsUnderrun(double gapSeconds, int bufferFrames, int rate) {
    // With 1024 frames at 44100 Hz the limit is about 46.4 ms. The checks on rate and bufferFrames
    // avoid a division by zero.
    return rate > 0 && bufferFrames > 0 && gapSeconds > 2.0 * bufferFrames / rate;
}

bool audioOpen(std::string *error) {
    audioClose();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kFrames;
    want.callback = fill;
    // SDL converts to whatever the device plays; the callback always sees this format.
    gDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!gDevice) {
        *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    gBufferFrames = have.samples;
    // Plain resets are enough here, because the new device is still paused and no callback runs.
    gCallbacks = 0;
    gUnderruns = 0;
    return true;
}

void audioStart() {
    if (gDevice) SDL_PauseAudioDevice(gDevice, 0);
}

void audioClose() {
    if (!gDevice) return;
    SDL_CloseAudioDevice(gDevice);  // waits for a running callback
    gDevice = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioStats audioStats() {
    AudioStats s;
    s.open = gDevice != 0;
    s.callbacks = gCallbacks.load();
    s.underruns = gUnderruns.load();
    s.bufferFrames = gBufferFrames;
    return s;
}

}  // namespace sdlhost
