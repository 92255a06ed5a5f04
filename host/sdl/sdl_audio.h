// The audio device: 16-bit stereo at the host's 44100 Hz, its callback pulling
// the host's sound buffers (LinuxSoundSink::Device). No device means a silent run.
#pragma once
#include <string>

namespace sdlhost {

// Opens the device paused; false with SDL's reason (the run then has no sound).
bool audioOpen(std::string *error);
void audioStart();  // after the host is built: the callback may pull from now on
void audioClose();  // before the host shuts down

struct AudioStats {
    bool open = false;
    long callbacks = 0;
    long underruns = 0;  // callbacks that came later than the device could wait
    int bufferFrames = 0;
};
AudioStats audioStats();

// Underrun rule: a gap between two callbacks longer than twice the time one
// buffer lasts means the device ran dry in between.
bool audioGapIsUnderrun(double gapSeconds, int bufferFrames, int rate);

}  // namespace sdlhost
