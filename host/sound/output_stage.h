// The last stage of the host's mix, between the summed buffers and the 16-bit
// output: headroom, the master volume, and the AC-coupled output.
//
// - Headroom: the sum is divided by 9, the number of full-scale sources the
//   core can play at once (six voices, two ADPCM channels, CD audio), so all
//   of them at their largest, at full volume and full master volume, reach
//   exactly the 16-bit range. One voice at full volume peaks at 32768 / 9.
// - AC coupling: a one-pole high-pass, pole 1 - 2^-10, corner 44100 / 1024 /
//   2 pi = 6.9 Hz, well below the lowest tone of a voice (27 Hz). A constant
//   level decays with a time constant of 1024 samples (23 ms).
// Integer arithmetic throughout, so a recording repeats exactly.
#pragma once
#include "core/types.h"

namespace linuxhost {

constexpr int kMixSources = 9;
constexpr int kHighPassShift = 10;
constexpr int kFullVolume = 93;  // a buffer's or the master volume at unity

class OutputStage {
public:
    void reset() { held_[0] = held_[1] = 0; }
    // mix: `pairs` left/right sums of buffer samples (full scale 1 << 31) times
    // their buffer volumes; out: the 16-bit pairs the sink or device gets.
    void run(const i64 *mix, u32 pairs, int master, i16 *out);

private:
    i64 held_[2] = {0, 0};  // the level the coupling has settled to, << kHighPassShift
};

}  // namespace linuxhost
