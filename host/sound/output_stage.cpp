#include "sound/output_stage.h"

#include <algorithm>

namespace linuxhost {

namespace {

inline i16 passSample(i64 sum, i64 master, i64 &held) {
    // 16-bit samples with a 16-bit fraction; the divisor is a constant, so a multiply.
    i64 level = sum * master / (kFullVolume * kFullVolume * kMixSources);
    i64 passed = level - (held >> kHighPassShift);
    held += passed;
    return static_cast<i16>(std::clamp<i64>((passed + 0x8000) >> 16, -32768, 32767));
}

}  // namespace

void OutputStage::run(const i64 *mix, u32 pairs, int master, i16 *out) {
    i64 left = held_[0], right = held_[1];
    for (u32 i = 0; i < pairs; ++i) {
        out[2 * i] = passSample(mix[2 * i], master, left);
        out[2 * i + 1] = passSample(mix[2 * i + 1], master, right);
    }
    held_[0] = left;
    held_[1] = right;
}

}  // namespace linuxhost
