// The host's output stage in double arithmetic, from its published constants:
// forward, the samples a run of source levels gives; undone, the source levels
// a recording came from. Levels are 16-bit samples of one source at full
// volume; one step of the model is one sample of one channel.
#pragma once
#include <algorithm>
#include <cmath>

#include "sound/output_stage.h"

class OutputStageModel {
public:
    // The sample that the level gives next, clamped and rounded as the output is.
    int pass(double level) {
        double passed = level / linuxhost::kMixSources - held_;
        held_ += passed / (1 << linuxhost::kHighPassShift);
        return static_cast<int>(std::clamp(std::floor(passed + 0.5), -32768.0, 32767.0));
    }
    // The level that a recorded (unclamped) sample came from.
    double undo(int sample) {
        double level = (sample + held_) * linuxhost::kMixSources;
        held_ += static_cast<double>(sample) / (1 << linuxhost::kHighPassShift);
        return level;
    }

private:
    double held_ = 0;
};
