// KING's two ADPCM channels on the emulation side: start and stop with their
// fades, the KRAM fetch with end and intermediate interrupts, the 4-bit
// decoder, the ticks on scanlines and the volume ramps the sound chip sets.
// Every index read from the record is masked at use, so a loaded state
// cannot reach outside KRAM, the tables or the ring.
#include <algorithm>

#include "core/speed_paths.h"
#include "king/king.h"
#include "king/king_internal.h"
#include "sound/sound.h"

namespace {

constexpr i16 kStepSize[49] = {16,  17,  19,  21,  23,  25,  28,  31,  34,  37,  41,   45,   50,   55,   60,  66,  73,
                               80,  88,  97,  107, 118, 130, 143, 157, 173, 190, 209,  230,  253,  279,  307, 337, 371,
                               408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552};
constexpr i8 kIndexDelta[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
// These are signed odd multiples of 2, and decodeNibble shifts the product right by 4. At step
// size 16, nibble 7 adds 16 * 30 >> 4 = 30 and nibble 15 takes 30 away.
constexpr i8 kMultiplier[16] = {2, 6, 10, 14, 18, 22, 26, 30, -2, -6, -10, -14, -18, -22, -26, -30};
// Lines per tick in 16.16, indexed by control bits 2-3 as repeatOf is. The step doubles when the
// pairs per tick double, so a frame's output stays near 526 pairs: about 526 ticks of one pair at
// rate 0, or 65 to 66 ticks of eight at rate 3. That fits the ring of 576.
constexpr u32 kTickStep[4] = {0x7FFE, 0xFFFC, 0x1FFF8, 0x3FFF0};
constexpr u32 kFrameLines = 0x1070000;  // 263 lines in 16.16
// About 2.27 lines in 16.16, which makes about 116 samples in a frame of 263 lines.
constexpr u32 kDdaStep = 0x24469;
// Fade change per written pair. At one pair per nibble a fade-in passes 65535 after 132 pairs (132
// * 500 = 66000).
constexpr i32 kFadeStep = 500;

u32 repeatOf(const King &king) { return 1u << ((king.regs[KING_ADPCM_CONTROL] >> 2) & 3); }

// The line loops wait for the position's whole part to equal the line number, so a position of 263
// lines or more would never match and the ticks would stop.
u32 wrapPosition(u32 p) { return p < kFrameLines ? p : p % kFrameLines; }

// Pairs past the ring's 576 entries are dropped. The rate flags still collect the repeat then, and
// gather the different rates used within one frame.
void writePairs(KingAdpcmChannel &c, i32 left, i32 right, u32 repeat) {
    for (u32 i = 0; i < repeat; ++i) {
        if (c.ringPosition < 576) {
            c.ring[c.ringPosition][0] = left;
            c.ring[c.ringPosition][1] = right;
            ++c.ringPosition;
        }
    }
    c.rateFlags |= repeat;
    c.frameCount = c.ringPosition;
}

// Multiplies as unsigned so that an extreme volume wraps instead of overflowing a signed int.
i32 scaled(i32 value, u32 volume) { return static_cast<i32>(static_cast<u32>(value) * volume); }

// A stopped channel: the fade-out of its last value, then zeros.
void tickStopped(KingAdpcmChannel &c, u32 repeat) {
    for (u32 i = 0; i < repeat; ++i) {
        i32 l = 0, r = 0;
        if (c.fadeStep > 0 && c.fadeLevel > 0) {
            // The shift comes before the fade multiply to make room for the level; the full
            // product times the level would not fit 32 bits.
            l = (scaled(c.lastValue, c.volumeLeft) >> 16) * c.fadeLevel;
            r = (scaled(c.lastValue, c.volumeRight) >> 16) * c.fadeLevel;
            c.fadeLevel -= c.fadeStep;
            if (c.fadeLevel < 1) c.lastValue = c.fadeLevel = c.fadeStep = 0;
        }
        // Written one pair at a time because the fade falls per pair. This sets rate flag bit 0
        // beside the repeat's own bit, and quietTicks has to reproduce both.
        writePairs(c, l, r, 1);
    }
    c.rateFlags |= repeat;
}

// The decoder step of one nibble and its pairs; inlined into the tick.
inline __attribute__((always_inline)) void decodeNibble(King &king, u32 ch, u32 n) {
    KingAdpcmChannel &c = king.adpcm[ch & 1];
    n &= 15;
    u32 index = std::min<u32>(c.stepIndex, 48);
    c.value = std::clamp(c.value + ((kStepSize[index] * kMultiplier[n]) >> 4), -2048, 2047);
    c.lastValue = c.value;
    i32 left = scaled(c.value, c.volumeLeft), right = scaled(c.value, c.volumeRight);
    const bool fading = c.fadeStep > 0;
    if (fading) {
        left = (left >> 16) * c.fadeLevel;
        right = (right >> 16) * c.fadeLevel;
    }
    u32 repeat = repeatOf(king);
    writePairs(c, left, right, repeat);
    // A fade-in rises once per written pair; a fade-out belongs to the stopped channel.
    if (fading && (king.adpcmPlaying >> (ch & 1) & 1)) {
        // The level rises after the pairs are written, so the first nibble of a fresh fade-in is
        // silent.
        c.fadeLevel += c.fadeStep * static_cast<i32>(repeat);
        if (c.fadeLevel > 65535) {
            c.fadeLevel = kFadeUnity;
            c.fadeStep = 0;
        }
    }
    // The index moves after its step size was used, so a nibble affects the step of the next one:
    // nibble 7 at index 0 decodes with size 16 and leaves index 8, size 34.
    c.stepIndex = static_cast<u32>(std::clamp(static_cast<i32>(index) + kIndexDelta[n], 0, 48));
}

}  // namespace

void kingAdpcmControl(King &king, u32 value) {
    // The owed zeros belong to the time before this write, so they must enter the rings ahead of
    // anything the new control value produces.
    kingAdpcmSettle(king);
    u32 old = king.regs[KING_ADPCM_CONTROL];
    king.regs[KING_ADPCM_CONTROL] = value;
    for (u32 ch = 0; ch < 2; ++ch) {
        u32 bit = 1u << ch;
        // Only a change of the start bit acts; writing the same bit again neither restarts the
        // channel nor touches its fade.
        if (!((old ^ value) & bit)) continue;
        KingAdpcmChannel &c = king.adpcm[ch];
        if (value & bit) {
            king.adpcmPlaying |= bit;
            // The decoder is left as it stands: nibbles remaining in halfWord play before the
            // first fetch from here, unless kingAdpcmDecoderReset has set the counter to 4.
            c.currentAddress = c.startOffset & 0x1FFFF;
            c.endCopy = king.regs[ch ? KING_ADPCM1_END : KING_ADPCM0_END];
            // Fetching from the first tick: a channel whose end is its start
            // plays that half-word before it holds.
            c.active = 1;
            // A fade still running keeps its level and only changes direction. Restarted at level
            // 30000 on its way down, the channel rises from 30000, without a jump.
            if (c.fadeStep == 0) {
                c.fadeStep = kFadeStep;
                c.fadeLevel = 0;
            }
        } else {
            king.adpcmPlaying &= ~bit;
            c.active = 0;
            if (c.fadeStep == 0) {
                c.fadeStep = kFadeStep;
                c.fadeLevel = kFadeUnity;
            }
        }
    }
}

// Bit 9 picks the upper 0x20000 half-words and the low nine bits count blocks of 256: 0x2A5 gives
// bank 0x20000 and offset 0xA500. An active channel keeps its address and takes the new start when
// it loops or is started again.
void kingAdpcmSetStart(King &king, u32 reg, u32 value) {
    king.regs[reg] = value;
    KingAdpcmChannel &c = king.adpcm[reg == KING_ADPCM1_START ? 1 : 0];
    c.startBank = (value & 0x200) << 8;
    c.startOffset = (value & 0x1FF) << 8;
    if (!c.active) c.currentAddress = c.startOffset;
}

void adpcmDecodeNibble(King &king, u32 ch, u32 n) {
    kingAdpcmSettle(king);
    decodeNibble(king, ch, n);
}

void kingAdpcmTick(King &king, u32 mask) {
    kingAdpcmSettle(king);
    const u32 repeat = repeatOf(king);
    for (u32 ch = 0; ch < 2; ++ch) {
        KingAdpcmChannel &c = king.adpcm[ch];
        if (!(mask >> ch & 1)) {
            tickStopped(c, repeat);
            continue;
        }
        c.currentAddress &= 0x1FFFF;
        // A counter of 4 means the half-word is used up. The address checks and the fetch happen
        // only here, once per four nibbles.
        if (c.nibbleCounter >= 4) {
            const u32 end = king.regs[ch ? KING_ADPCM1_END : KING_ADPCM0_END] & 0x1FFFF;
            // Past its end without a loop, the channel repeats its last value and decodes nothing.
            // The end register is read live, so moving the end lets the fetch go on from the held
            // address.
            if (c.currentAddress == end && !c.active) {
                writePairs(c, scaled(c.lastValue, c.volumeLeft), scaled(c.lastValue, c.volumeRight), repeat);
                continue;
            }
            const u32 control = king.regs[ch ? KING_ADPCM1_CONTROL : KING_ADPCM0_CONTROL];
            // The intermediate address counts in units of 64 half-words and is tested before the
            // fetch. The status bit (1 or 3) is set even when control bit 2 leaves the interrupt
            // off.
            if (c.currentAddress == (king.regs[ch ? KING_ADPCM1_MIDDLE : KING_ADPCM0_MIDDLE] & 0x7FF) * 64) {
                king.regs[KING_ADPCM_STATUS] |= 1u << (2 * ch + 1);
                if (control & 4) kingRaiseCause(king, kKingStatusAdpcm);
            }
            c.nibbleCounter = 0;
            c.active = 1;
            // The address wraps within 17 bits before the banks are added, so it cannot carry into
            // the bank bit. The sum counts half-words, hence the doubled byte index.
            u32 half = ((c.startBank & 0x20000) + king.adpcmBank + c.currentAddress) & 0x7FFFF;
            c.halfWord = king.kram ? static_cast<u32>(king.kram[half * 2] | king.kram[half * 2 + 1] << 8) : 0;
            // The end is inclusive: with start 0x100 and end 0x102 three half-words are fetched,
            // and the end status rises at the fetch of the last, before its four nibbles are
            // heard.
            if (c.currentAddress != end) {
                c.currentAddress = (c.currentAddress + 1) & 0x1FFFF;
            } else {
                king.regs[KING_ADPCM_STATUS] |= 1u << (2 * ch);
                if (control & 2) kingRaiseCause(king, kKingStatusAdpcm);
                if (control & 1) c.currentAddress = c.startOffset & 0x1FFFF;
                else c.active = 0;
            }
        }
        // Low nibble first: 0x4321 plays 1, 2, 3, 4. decodeNibble masks off the higher bits.
        decodeNibble(king, ch, c.halfWord >> (4 * c.nibbleCounter));
        ++c.nibbleCounter;
    }
}

// A counter of 4 makes the next playing tick fetch instead of decoding leftovers. lastValue
// survives, so a hold or fade-out continues from the last sound.
void kingAdpcmDecoderReset(King &king, u32 ch) {
    KingAdpcmChannel &c = king.adpcm[ch & 1];
    c.stepIndex = 0;
    c.value = 0;
    c.halfWord = 0;
    c.nibbleCounter = 4;
}

// Spreads the change over 64 lines: from 0x1003, cut to 0x1000, to 0x2000 the step is 0x40.
// kingAdpcmLineStep ends the ramp when volume equals target, so a target needs its low six bits
// clear to be met exactly. Owed zero pairs do not depend on volume, so nothing is settled here.
void kingAdpcmSetRamp(King &king, u32 ch, u32 side, u32 target) {
    KingAdpcmChannel &c = king.adpcm[ch & 1];
    u32 &volume = side ? c.volumeRight : c.volumeLeft;
    volume &= ~63u;
    i32 step = (static_cast<i32>(target) - static_cast<i32>(volume)) >> 6;
    (side ? c.rampTargetRight : c.rampTargetLeft) = target;
    (side ? c.rampStepRight : c.rampStepLeft) = step;
    if (step != 0) king.rampFlags |= 1u << ((ch & 1) * 2 + (side & 1));
}

namespace {

// A stopped channel that does not fade out, with fade words the per-line
// clamp leaves alone: its ticks write zero pairs and nothing else.
bool quietChannel(const KingAdpcmChannel &c) {
    // As unsigned, negative words from a loaded state become huge and fail the range test, which
    // sends the line down the full path to be clamped.
    const u32 level = static_cast<u32>(c.fadeLevel), step = static_cast<u32>(c.fadeStep);
    return level <= static_cast<u32>(kFadeUnity) && step <= static_cast<u32>(kFadeUnity) && (step == 0 || level == 0);
}

// The ticks of this line with both channels quiet and no ramp running: what
// tickStopped writes, owed until a ring is next used.
void quietTicks(King &king, u32 line) {
    u32 p = wrapPosition(king.tickPosition), ticks = 0;
    const u32 step = kTickStep[(king.regs[KING_ADPCM_CONTROL] >> 2) & 3];
    while ((p >> 16) == line) {
        ++ticks;
        p += step;
        if (p > kFrameLines - 1) p -= kFrameLines;
    }
    king.tickPosition = p;
    if (!ticks) return;
    king.tickWord = 0;
    const u32 repeat = repeatOf(king);
    king.quietPairs = std::min(king.quietPairs + ticks * repeat, 576u);  // no ring holds more
    // Bit 0 is the flag tickStopped leaves through its single-pair writes. It also keeps this word
    // nonzero while pairs are owed, which is what kingAdpcmSettle tests.
    king.quietFlags |= 1 | repeat;
}

}  // namespace

void kingAdpcmSettle(King &king) {
    if (!king.quietFlags) return;
    for (KingAdpcmChannel &c : king.adpcm) {
        // Each ring takes only what fits after its own position; the rest is dropped as writePairs
        // would drop it.
        const u32 at = c.ringPosition, n = at < 576 ? std::min(king.quietPairs, 576 - at) : 0;
        for (u32 i = at; i < at + n; ++i) c.ring[i][0] = c.ring[i][1] = 0;
        c.ringPosition = at + n;
        c.frameCount = c.ringPosition;
        c.rateFlags |= king.quietFlags;
    }
    king.quietPairs = king.quietFlags = 0;
}

// Expects to be called for the lines in order. A position moves only when its own line comes, so a
// skipped line holds the ticks until that number returns in a later frame.
void kingAdpcmLineStep(King &king, u32 line) {
    king.ddaPosition = wrapPosition(king.ddaPosition);
    while ((king.ddaPosition >> 16) == line) {
        kingSampleDda();
        king.ddaPosition += kDdaStep;
        if (king.ddaPosition > kFrameLines - 1) king.ddaPosition -= kFrameLines;
    }
    const u32 playing = king.regs[KING_ADPCM_CONTROL] & king.adpcmPlaying & 3;
    // A running ramp rules out the shortcut even in silence, because its volume must still step on
    // this line.
    if ((playing | king.rampFlags) == 0 && gSpeedPaths.quietAdpcm && quietChannel(king.adpcm[0]) &&
        quietChannel(king.adpcm[1])) {
        quietTicks(king, line);
        return;
    }
    kingAdpcmSettle(king);
    // Ramps step before the ticks, so this line's samples already use the new volume.
    for (u32 bit = 0; bit < 4; ++bit) {
        if (!(king.rampFlags >> bit & 1)) continue;
        KingAdpcmChannel &c = king.adpcm[bit >> 1];
        u32 &volume = (bit & 1) ? c.volumeRight : c.volumeLeft;
        volume += static_cast<u32>((bit & 1) ? c.rampStepRight : c.rampStepLeft);  // wraps, never overflows
        if (volume == ((bit & 1) ? c.rampTargetRight : c.rampTargetLeft)) king.rampFlags &= ~(1u << bit);
    }
    // A loaded state may carry any fade words: keep them where the arithmetic holds.
    for (KingAdpcmChannel &c : king.adpcm) {
        c.fadeLevel = std::clamp(c.fadeLevel, 0, kFadeUnity);
        if (c.fadeStep < 0 || c.fadeStep > kFadeUnity) c.fadeStep = kFadeStep;
    }
    king.tickPosition = wrapPosition(king.tickPosition);
    while ((king.tickPosition >> 16) == line) {
        king.tickWord = 0;
        kingAdpcmTick(king, king.regs[KING_ADPCM_CONTROL] & king.adpcmPlaying);
        king.tickPosition += kTickStep[(king.regs[KING_ADPCM_CONTROL] >> 2) & 3];
        if (king.tickPosition > kFrameLines - 1) king.tickPosition -= kFrameLines;
    }
}

void kingAdpcmFrameEnd(King &king) {
    // The owed zeros must be in the rings before the counts are taken, or a quiet frame would come
    // out short.
    kingAdpcmSettle(king);
    const i32(*samples[2])[2] = {king.adpcm[0].ring, king.adpcm[1].ring};
    u32 counts[2], flags[2];
    for (u32 ch = 0; ch < 2; ++ch) {
        counts[ch] = std::min<u32>(king.adpcm[ch].frameCount, 576);
        flags[ch] = king.adpcm[ch].rateFlags;
    }
    kingAdpcmFrameOutputs(samples, counts, flags);
    // Reset only after the outputs have read the rings. Old samples stay in place, since the count
    // alone says how much is valid; without this reset the rings would fill and later pairs be
    // lost.
    for (KingAdpcmChannel &c : king.adpcm) c.ringPosition = c.rateFlags = c.frameCount = 0;
}
