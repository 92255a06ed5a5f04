// The ADPCM output chain: once per frame each channel's samples go into a
// history ring, come out resampled to 737 pairs (16-tap kernel or nearest),
// optionally low-pass filtered, and join an eight-block queue that the host's
// audio thread drains through kingAdpcmStreamFill.
//
// The queue has one writer (frame end) and one reader (fill). Only the reader
// moves the play index; it jumps to the newest block when the queue is full,
// and the writer never writes the block being played. Resets and pauses
// reach the reader as requests it carries out itself.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <immintrin.h>

#include "core/host.h"
#include "core/speed_paths.h"
#include "king/king.h"
#include "king/king_internal.h"
#include "sound/sound.h"

namespace {

constexpr u32 kHistory = 2048;
constexpr u32 kBlocks = 8;
constexpr u32 kBlockPairs = 768;
constexpr u32 kOutPairs = 737;
constexpr u32 kSourceGain = 0x7000;

struct AdpcmOutput {
    HostSoundBuffer buffer;
    i32 history[kHistory][2];
    u32 historyWrite, historyRead, pending;
    u32 zeroTail;             // zero pairs last written to the history, at most kHistory
    bool blockZero[kBlocks];  // the block holds zeros alone
    i32 blocks[kBlocks][kBlockPairs][2];
    std::atomic<u32> lengths[kBlocks];
    std::atomic<u32> writeBlock;  // the writer's
    std::atomic<u32> playBlock;   // the reader's
    std::atomic<u32> state;       // PlayState: 1 playing, 2/3 pause, 4 resume
    std::atomic<u32> rewind;      // reset requested: the reader restarts two blocks behind
    double x1[2], x2[2], y1[2], y2[2];
    i32 gathered[kOutPairs + 16][2];
    i16 planar[2][kOutPairs + 16];  // the gathered inputs' upper halves, per side
};

constinit AdpcmOutput gOut[2]{};

// Rows 0..8 of the 16-phase kernel; row 16 - p is row p reversed.
constexpr i16 kKernel[9][16] = {
    {0, -7, 27, -71, 142, -227, 299, 32439, 299, -227, 142, -71, 27, -7, 0, 0},
    {0, 0, -5, 36, -142, 450, -1439, 32224, 2302, -974, 455, -190, 64, -15, 2, 0},
    {0, 6, -33, 128, -391, 1042, -2894, 31584, 4540, -1765, 786, -318, 105, -25, 3, 0},
    {0, 10, -55, 204, -597, 1533, -4056, 30535, 6977, -2573, 1121, -449, 148, -36, 5, 0},
    {-1, 13, -71, 261, -757, 1916, -4922, 29105, 9568, -3366, 1448, -578, 191, -47, 7, 0},
    {-1, 15, -81, 300, -870, 2185, -5498, 27328, 12263, -4109, 1749, -698, 232, -58, 9, 0},
    {-1, 15, -86, 322, -936, 2343, -5800, 25249, 15006, -4765, 2011, -802, 269, -68, 10, 0},
    {-1, 15, -87, 328, -957, 2394, -5849, 22920, 17738, -5298, 2215, -885, 299, -77, 12, 0},
    {0, 14, -83, 319, -938, 2347, -5671, 20396, 20396, -5671, 2347, -938, 319, -83, 14, 0},
};

// All 17 rows, the reversed ones unfolded, so a row is one contiguous run of taps.
struct Kernel {
    i16 rows[17][16];
};
constexpr Kernel kFullKernel = [] {
    Kernel k{};
    for (u32 r = 0; r < 17; ++r)
        for (u32 t = 0; t < 16; ++t) k.rows[r][t] = r <= 8 ? kKernel[r][t] : kKernel[16 - r][15 - t];
    return k;
}();
static_assert(sizeof(Kernel) == 17 * 16 * 2);

// Rows p and p + 1 over 16 inputs of both sides (upper 16 bits of each),
// each product >> 15. 16-bit inputs and taps: the compiler widens the products
// in vector lanes.
struct RowSums {
    i32 a[2], b[2];
};
inline RowSums applyRows(u32 row, const i16 *__restrict left, const i16 *__restrict right) {
    const i16 *ka = kFullKernel.rows[row], *kb = kFullKernel.rows[row + 1];
    i32 al = 0, bl = 0, ar = 0, br = 0;
    for (u32 t = 0; t < 16; ++t) {
        al += (static_cast<i32>(left[t]) * ka[t]) >> 15;
        bl += (static_cast<i32>(left[t]) * kb[t]) >> 15;
        ar += (static_cast<i32>(right[t]) * ka[t]) >> 15;
        br += (static_cast<i32>(right[t]) * kb[t]) >> 15;
    }
    return {{al, ar}, {bl, br}};
}

inline i32 clamp16(i32 v) { return v < -32768 ? -32768 : v > 32767 ? 32767 : v; }

inline i32 blendRows(i32 a, i32 b, i32 weight) { return clamp16((a * (2048 - weight) + b * weight) >> 11); }

// 737 pairs from m inputs (and 16 more): the position starts at input 7 and
// moves by m / 737 with a 15-bit fraction; rows p and p + 1 blend linearly.
void resampleBaseline(const i16 *left, const i16 *right, u32 m, i32 (*out)[2]) {
    u32 step = (m << 15) / kOutPairs;
    u32 pos = 7 << 15;
    for (u32 k = 0; k < kOutPairs; ++k, pos += step) {
        u32 at = pos >> 15, frac = pos & 0x7FFF, row = frac >> 11;
        i32 weight = static_cast<i32>(frac & 0x7FF);
        RowSums r = applyRows(row, left + (at - 7), right + (at - 7));
        for (u32 side = 0; side < 2; ++side)
            out[k][side] = static_cast<i32>(static_cast<u32>(blendRows(r.a[side], r.b[side], weight)) << 16);
    }
}

// The same with 16 taps in one register. A product x * k of two 16-bit
// values shifted right by 15 is twice its high half plus bit 15 of its low
// half, and fits 16 bits for these taps; the blend weights multiply those
// in the widening sums, so each side needs one horizontal sum.
__attribute__((target("avx2"), always_inline)) inline __m256i taps(__m256i x, __m256i k) {
    __m256i hi = _mm256_mulhi_epi16(x, k);
    __m256i bit = _mm256_srli_epi16(_mm256_mullo_epi16(x, k), 15);
    return _mm256_add_epi16(_mm256_add_epi16(hi, hi), bit);
}

__attribute__((target("avx2"))) void resampleWide(const i16 *left, const i16 *right, u32 m, i32 (*out)[2]) {
    const __m128i low = _mm_set1_epi32(-32768), high = _mm_set1_epi32(32767);
    u32 step = (m << 15) / kOutPairs;
    u32 pos = 7 << 15;
    for (u32 k = 0; k < kOutPairs; ++k, pos += step) {
        u32 at = pos >> 15, frac = pos & 0x7FFF, row = frac >> 11;
        i16 weight = static_cast<i16>(frac & 0x7FF);
        __m256i wa = _mm256_set1_epi16(static_cast<i16>(2048 - weight)), wb = _mm256_set1_epi16(weight);
        __m256i xl = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(left + (at - 7)));
        __m256i xr = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(right + (at - 7)));
        __m256i ka = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(kFullKernel.rows[row]));
        __m256i kb = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(kFullKernel.rows[row + 1]));
        __m256i sl = _mm256_add_epi32(_mm256_madd_epi16(taps(xl, ka), wa), _mm256_madd_epi16(taps(xl, kb), wb));
        __m256i sr = _mm256_add_epi32(_mm256_madd_epi16(taps(xr, ka), wa), _mm256_madd_epi16(taps(xr, kb), wb));
        __m256i h = _mm256_hadd_epi32(sl, sr);
        h = _mm256_hadd_epi32(h, h);
        __m128i y = _mm_add_epi32(_mm256_castsi256_si128(h), _mm256_extracti128_si256(h, 1));
        y = _mm_slli_epi32(_mm_min_epi32(_mm_max_epi32(_mm_srai_epi32(y, 11), low), high), 16);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out[k]), y);
    }
}

const bool kWide = __builtin_cpu_supports("avx2");

u32 strideOf(u32 flags) {
    if (flags & 2) return 2;
    if (flags & 4) return 4;
    if (flags & 8) return 8;
    return 1;
}

// Interpolation (0) and the low-pass (1) stay on while their setting cannot be read.
bool setting(int which) {
    i32 value = 1;
    kingSetting(which ? "adpcm_lowpass" : "adpcm_interpolation", &value);
    return value > 0;
}

// A block waiting for the low-pass: its pairs, rate flags and channel.
struct LowpassJob {
    i32 (*pairs)[2];
    u32 flags;
    AdpcmOutput *o;
};

// Both sides of a channel in one register: the same coefficients, and per
// side the operations of y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2 in that
// order, clamped to the 32-bit range.
struct LowpassChain {
    __m128d b0, b1, b2, a1, a2, x1, x2, y1, y2;
    inline __m128d step(__m128d x) {
        const __m128d low = _mm_set1_pd(-2147483648.0), high = _mm_set1_pd(2147483647.0);
        __m128d y = _mm_add_pd(_mm_add_pd(_mm_mul_pd(b0, x), _mm_mul_pd(b1, x1)), _mm_mul_pd(b2, x2));
        y = _mm_sub_pd(_mm_sub_pd(y, _mm_mul_pd(a1, y1)), _mm_mul_pd(a2, y2));
        y = _mm_min_pd(_mm_max_pd(y, low), high);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The blocks of N channels in one pass: N independent recursions, in
// registers, that the processor overlaps.
template <u32 N>
void lowpass(const LowpassJob (&jobs)[N]) {
    LowpassChain chains[N];
    for (u32 j = 0; j < N; ++j) {
        u32 flags = jobs[j].flags, r = (flags & 2) ? 1 : (flags & 4) ? 2 : (flags & 8) ? 3 : 0;
        const double root2 = 1.4142135623730951;
        double K = 1.0 / hostTan(3.141592653589793 * (20.0 / 63.0) / static_cast<double>(1u << r));
        double a0 = 1.0 / (1.0 + root2 * K + K * K);
        const AdpcmOutput &o = *jobs[j].o;
        chains[j] = {_mm_set1_pd(a0),
                     _mm_set1_pd(2 * a0),
                     _mm_set1_pd(a0),
                     _mm_set1_pd(2 * a0 * (1 - K * K)),
                     _mm_set1_pd(a0 * (1 - root2 * K + K * K)),
                     _mm_setr_pd(o.x1[0], o.x1[1]),
                     _mm_setr_pd(o.x2[0], o.x2[1]),
                     _mm_setr_pd(o.y1[0], o.y1[1]),
                     _mm_setr_pd(o.y2[0], o.y2[1])};
    }
    for (u32 i = 0; i < kOutPairs; ++i) {
#pragma GCC unroll 2
        for (u32 j = 0; j < N; ++j) {
            auto *pair = reinterpret_cast<__m128i *>(jobs[j].pairs[i]);
            __m128d y = chains[j].step(_mm_cvtepi32_pd(_mm_loadl_epi64(pair)));
            _mm_storel_epi64(pair, _mm_cvttpd_epi32(y));  // the conversions truncate toward zero
        }
    }
    // A decayed recursion settles to exact zero (no denormals, and silence is seen as silence).
    auto settle = [](double v) { return std::fabs(v) < 1e-9 ? 0.0 : v; };
    for (u32 j = 0; j < N; ++j) {
        AdpcmOutput &o = *jobs[j].o;
        double x1[2], x2[2], y1[2], y2[2];
        _mm_storeu_pd(x1, chains[j].x1);
        _mm_storeu_pd(x2, chains[j].x2);
        _mm_storeu_pd(y1, chains[j].y1);
        _mm_storeu_pd(y2, chains[j].y2);
        for (u32 side = 0; side < 2; ++side) {
            o.x1[side] = x1[side], o.x2[side] = x2[side];
            o.y1[side] = settle(y1[side]), o.y2[side] = settle(y2[side]);
        }
    }
}

// The reader's restart two blocks behind the writer (after a pause or a reset).
void rewindQueue(AdpcmOutput &o) {
    u32 w = o.writeBlock.load(std::memory_order_acquire);
    u32 p = (w + kBlocks - 2) % kBlocks;
    o.lengths[p].store(0, std::memory_order_relaxed);
    o.lengths[(p + 1) % kBlocks].store(0, std::memory_order_relaxed);
    o.playBlock.store(p, std::memory_order_release);
}

void mixSource(i32 *mix, u32 pairs, const MixSource *source, u32, void *context) {
    u32 channel = static_cast<u32>(reinterpret_cast<uintptr_t>(context)) & 1;
    u32 length = 0;
    const i32(*block)[2] = kingAdpcmNewestBlock(channel, &length);
    if (!length || !pairs) return;
    u32 step = (length << 16) / pairs;
    i32 gain = static_cast<i32>(source->gain);
    for (u32 k = 0; k < pairs; ++k) {
        const i32 *s = block[std::min<u32>((static_cast<u64>(k) * step) >> 16, length - 1)];
        for (u32 side = 0; side < 2; ++side)
            mix[2 * k + side] =
                static_cast<i32>(static_cast<u32>(mix[2 * k + side]) + static_cast<u32>((s[side] >> 16) * gain));
    }
}

// A channel's frame up to its low-pass: the history, and the block made
// from it. The block, or null when none is made (or the queue is full);
// *filter when the low-pass is due.
i32 (*makeBlock(AdpcmOutput &o, const i32 (*samples)[2], u32 count, u32 rateFlags, bool *filter))[2] {
    *filter = false;
    u32 n = std::min(count, kOutPairs);
    bool produce = o.pending >= 128;
    // A silent frame into a history of zeros alone leaves it as it is.
    const bool quiet = gSpeedPaths.quietAdpcm;
    u32 tail = 0;
    const bool wasZero = quiet && o.zeroTail >= kHistory;
    if (quiet) {
        while (tail < n && (samples[n - 1 - tail][0] | samples[n - 1 - tail][1]) == 0) ++tail;
        o.zeroTail = tail == n ? std::min(o.zeroTail + n, kHistory) : tail;
    }
    if (!wasZero || tail < n) {
        for (u32 i = 0; i < n; ++i) {
            o.history[o.historyWrite][0] = samples[i][0];
            o.history[o.historyWrite][1] = samples[i][1];
            o.historyWrite = (o.historyWrite + 1) % kHistory;
        }
    } else {
        o.historyWrite = (o.historyWrite + n) % kHistory;
    }
    o.pending = std::min(o.pending + n, kHistory);
    if (!produce) return nullptr;

    u32 s = strideOf(rateFlags), m = n / s, any = 0;
    const bool allZero = quiet && o.zeroTail >= kHistory;
    for (u32 i = 0; !allZero && i < m + 16; ++i) {
        const i32 *h = o.history[(o.historyRead + i * s) % kHistory];
        o.gathered[i][0] = h[0];
        o.gathered[i][1] = h[1];
        o.planar[0][i] = static_cast<i16>(h[0] >> 16);
        o.planar[1][i] = static_cast<i16>(h[1] >> 16);
        any |= static_cast<u32>(h[0] | h[1]);
    }
    u32 w = o.writeBlock.load(std::memory_order_relaxed);
    // The block under the reader is never written; with the queue full this frame is dropped.
    bool room = w != o.playBlock.load(std::memory_order_acquire);
    i32(*out)[2] = o.blocks[w];
    // A silent stretch with a settled filter comes out silent: no taps to run.
    bool silent = o.x1[0] == 0 && o.x2[0] == 0 && o.y1[0] == 0 && o.y2[0] == 0 && o.x1[1] == 0 && o.x2[1] == 0 &&
                  o.y1[1] == 0 && o.y2[1] == 0;
    silent = silent && any == 0;
    if (room && silent) {
        if (!quiet || !o.blockZero[w]) std::memset(out, 0, kOutPairs * sizeof out[0]);
        o.blockZero[w] = true;
    } else if (room) {
        o.blockZero[w] = false;
        if (!setting(0)) {
            u32 step = (m << 16) / kOutPairs;
            for (u32 k = 0; k < kOutPairs; ++k) {
                const i32 *in = o.gathered[(k * step) >> 16];
                out[k][0] = in[0];
                out[k][1] = in[1];
            }
        } else {
            kingAdpcmResample(o.planar[0], o.planar[1], m, out, kWide);
        }
        *filter = setting(1);
    }
    o.pending -= n;
    o.historyRead = (o.historyRead + n) % kHistory;
    return room ? out : nullptr;
}

void publishBlock(AdpcmOutput &o) {
    u32 w = o.writeBlock.load(std::memory_order_relaxed);
    o.lengths[w].store(kOutPairs, std::memory_order_relaxed);
    o.writeBlock.store((w + 1) % kBlocks, std::memory_order_release);
}

}  // namespace

void kingAdpcmFrameOutput(const i32 (*samples)[2], u32 count, u32 rateFlags, u32 channel) {
    const i32(*none)[2] = nullptr;
    const i32(*inputs[2])[2] = {channel & 1 ? none : samples, channel & 1 ? samples : none};
    const u32 counts[2] = {channel & 1 ? 0 : count, channel & 1 ? count : 0};
    const u32 flags[2] = {rateFlags, rateFlags};
    kingAdpcmFrameOutputs(inputs, counts, flags);
}

// Both channels' low-passes run in one pass: the recursions overlap.
void kingAdpcmFrameOutputs(const i32 (*const samples[2])[2], const u32 count[2], const u32 rateFlags[2]) {
    LowpassJob jobs[2];
    u32 filtered = 0;
    bool made[2] = {false, false};
    for (u32 ch = 0; ch < 2; ++ch) {
        if (!count[ch]) continue;
        bool filter = false;
        i32(*out)[2] = makeBlock(gOut[ch], samples[ch], count[ch], rateFlags[ch], &filter);
        made[ch] = out != nullptr;
        if (out && filter) jobs[filtered++] = {out, rateFlags[ch], &gOut[ch]};
    }
    if (filtered == 2) lowpass<2>(jobs);
    else if (filtered == 1) lowpass<1>({jobs[0]});
    for (u32 ch = 0; ch < 2; ++ch)
        if (made[ch]) publishBlock(gOut[ch]);
}

void kingAdpcmResample(const i16 *left, const i16 *right, u32 m, i32 (*out)[2], bool wide) {
    if (wide) resampleWide(left, right, m, out);
    else resampleBaseline(left, right, m, out);
}

int kingAdpcmStreamFill(void *context, void *output, SoundRegions *, const SoundFillInfo *info) {
    AdpcmOutput &o = *static_cast<AdpcmOutput *>(context);
    auto *dst = static_cast<i32 *>(output);
    if (o.rewind.exchange(0, std::memory_order_acq_rel)) rewindQueue(o);
    u32 state = o.state.load(std::memory_order_acquire);
    if (state == PLAY_PAUSED || state == PLAY_IDLE) {
        rewindQueue(o);
        return 2;
    }
    u32 w = o.writeBlock.load(std::memory_order_acquire);
    u32 p = o.playBlock.load(std::memory_order_relaxed);
    u32 next = (p + 1) % kBlocks;
    if (next == w) {
        if (state == PLAY_RESUMING) return 2;
    } else {
        // Seven blocks waiting: the audio side fell behind, play the newest.
        p = ((w + kBlocks - next) % kBlocks) >= kBlocks - 1 ? (w + kBlocks - 1) % kBlocks : next;
        o.playBlock.store(p, std::memory_order_release);
    }
    int fade = 0;
    for (;;) {
        if (state == PLAY_PAUSING) {
            if (o.state.compare_exchange_weak(state, PLAY_PAUSED, std::memory_order_acq_rel)) {
                fade = -1;
                break;
            }
        } else if (state == PLAY_RESUMING) {
            if (o.state.compare_exchange_weak(state, PLAY_ON, std::memory_order_acq_rel)) {
                fade = 1;
                break;
            }
        } else if (state == PLAY_ON) {
            break;
        } else {
            return 2;
        }
    }
    u32 count = info ? info->frameCount : 0;
    u32 length = std::min(o.lengths[p].load(std::memory_order_relaxed), kBlockPairs);
    if (count == 0 || length == 0) return 2;
    const i32(*block)[2] = o.blocks[p];
    u64 step = (static_cast<u64>(length) << 16) / count;
    const u64 span = std::max<u32>(1, count / 4);  // the fade lands exactly on its target
    for (u32 k = 0; k < count; ++k) {
        const i32 *src = block[std::min<u64>((k * step) >> 16, length - 1)];
        if (fade == 0) {
            dst[2 * k] = src[0];
            dst[2 * k + 1] = src[1];
            continue;
        }
        i32 level = static_cast<i32>(kFadeUnity * std::min<u64>(k, span) / span);
        if (fade < 0) level = kFadeUnity - level;
        dst[2 * k] = (src[0] >> 16) * level;
        dst[2 * k + 1] = (src[1] >> 16) * level;
    }
    return 1;
}

const i32 (*kingAdpcmNewestBlock(u32 channel, u32 *length))[2] {
    AdpcmOutput &o = gOut[channel & 1];
    u32 newest = (o.writeBlock.load(std::memory_order_acquire) + kBlocks - 1) % kBlocks;
    if (length) *length = std::min(o.lengths[newest].load(std::memory_order_relaxed), kBlockPairs);
    return o.blocks[newest];
}

int kingAdpcmInit(King &king) {
    for (AdpcmOutput &o : gOut) {
        o.state.store(PLAY_RESUMING, std::memory_order_relaxed);
        o.writeBlock.store(2, std::memory_order_relaxed);
        o.playBlock.store(0, std::memory_order_relaxed);
    }
    // A host without sound output still runs the machine: no buffers, nothing else changes.
    const bool sound = hostSoundAvailable() != 0;
    for (u32 ch = 0; sound && ch < 2; ++ch) {
        AdpcmOutput &o = gOut[ch];
        if (!o.buffer.create(nullptr, 0)) {
            kingLog("allocating ADPCM sound buffer [%i]... error!", static_cast<int>(ch));
            kingAdpcmShutdown(king);
            return 0;
        }
        kingLog("allocating ADPCM sound buffer [%i]... OK", static_cast<int>(ch));
        o.buffer.setCallback(kingAdpcmStreamFill, &o);
    }
    kingAdpcmReset(king, 0);
    for (u32 ch = 0; ch < 2; ++ch)
        kingAddMixSource(ch, kSourceGain, mixSource, reinterpret_cast<void *>(static_cast<uintptr_t>(ch)));
    for (u32 ch = 0; sound && ch < 2; ++ch) {
        if (gOut[ch].buffer.start() != 1) {
            kingAdpcmShutdown(king);
            return 0;
        }
    }
    i32 volume = 31;
    kingSetting("adpcm_audio_volume", &volume);
    kingAdpcmSetVolume(king, volume * 3);
    king.adpcm[0].channelIndex = 0;
    king.adpcm[1].channelIndex = 1;
    return 1;
}

// The buffers stop before anything they read is released.
void kingAdpcmShutdown(King &) {
    for (AdpcmOutput &o : gOut) {
        if (o.buffer.handle) o.buffer.stop();
        o.buffer.handle = 0;
    }
}

void kingAdpcmReset(King &king, u32 kind) {
    kingAdpcmSettle(king);
    for (AdpcmOutput &o : gOut) {
        o.historyWrite = o.historyRead = o.pending = o.zeroTail = 0;
        for (u32 s = 0; s < 2; ++s) o.x1[s] = o.x2[s] = o.y1[s] = o.y2[s] = 0;
        if (o.buffer.handle) {
            o.rewind.store(1, std::memory_order_release);
        } else {
            // No reader runs: the queue starts as at power-on.
            for (auto &l : o.lengths) l.store(0, std::memory_order_relaxed);
            o.writeBlock.store(2, std::memory_order_relaxed);
            o.playBlock.store(0, std::memory_order_relaxed);
            o.rewind.store(0, std::memory_order_relaxed);
        }
    }
    for (KingAdpcmChannel &c : king.adpcm) {
        c.rateFlags = c.frameCount = c.ringPosition = 0;
        c.savedOnlyWords[0] = c.savedOnlyWords[1] = 0;
        c.ring[0][0] = c.ring[0][1] = 0;
    }
    if (kind != 0) return;
    king.tickPosition = king.tickWord = king.adpcmBank = king.adpcmPlaying = king.rampFlags = 0;
    for (KingAdpcmChannel &c : king.adpcm) {
        c.startBank = c.startOffset = c.endCopy = c.currentAddress = c.active = c.halfWord = c.stepIndex = 0;
        c.value = c.lastValue = 0;
        c.volumeLeft = c.volumeRight = c.rampTargetLeft = c.rampTargetRight = 0;
        c.rampStepLeft = c.rampStepRight = c.fadeStep = c.fadeLevel = 0;
        c.nibbleCounter = 4;
    }
}

void kingAdpcmSetVolume(King &, int volume) {
    for (AdpcmOutput &o : gOut)
        if (o.buffer.handle) o.buffer.setVolume(volume, 1);
}

void kingAdpcmPause(King &) {
    for (AdpcmOutput &o : gOut) {
        u32 s = o.state.load(std::memory_order_acquire);
        while ((s == PLAY_ON || s == PLAY_RESUMING) && !o.state.compare_exchange_weak(s, PLAY_PAUSING)) {
        }
    }
}

void kingAdpcmResume(King &) {
    for (AdpcmOutput &o : gOut) {
        u32 s = o.state.load(std::memory_order_acquire);
        for (;;) {
            u32 want = s == PLAY_PAUSED ? PLAY_RESUMING : s == PLAY_PAUSING ? PLAY_ON : s;
            if (want == s || o.state.compare_exchange_weak(s, want)) break;
        }
    }
}

// Tests reach the output side of a channel through its fill context.
void *kingAdpcmOutputContext(u32 channel) { return &gOut[channel & 1]; }
