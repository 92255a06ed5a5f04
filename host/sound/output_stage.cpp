#include "sound/output_stage.h"

#include <algorithm>

namespace linuxhost {

namespace {

// The sum loses 8 of its low bits (a 1/23808 of a 16-bit step at unity)
// so that the scale's product stays inside 64 bits.
constexpr int kSumShift = 8;
constexpr int kScaleShift = 24;

inline i16 passSample(i64 sum, i64 scale, i64 &held) {
    i64 level = ((sum >> kSumShift) * scale) >> kScaleShift;  // 16-bit samples with a 16-bit fraction
    i64 passed = level - (held >> kHighPassShift);
    held += passed;
    return static_cast<i16>(std::clamp<i64>((passed + 0x8000) >> 16, -32768, 32767));
}

}  // namespace

void OutputStage::run(const i64 *mix, u32 pairs, int master, i16 *out) {
    // master / (93 * 93 * 9), with the shifts of the sum and the product folded in.
    const i64 scale =
        ((static_cast<i64>(master) << (kSumShift + kScaleShift)) + kFullVolume * kFullVolume * kMixSources / 2) /
        (kFullVolume * kFullVolume * kMixSources);
    i64 left = held_[0], right = held_[1];
    for (u32 i = 0; i < pairs; ++i) {
        out[2 * i] = passSample(mix[2 * i], scale, left);
        out[2 * i + 1] = passSample(mix[2 * i + 1], scale, right);
    }
    held_[0] = left;
    held_[1] = right;
}

}  // namespace linuxhost
