// The wave cache (emulation thread) and the renderers (audio thread): waves
// through per-stream product tables with four interpolations, noise with an
// optional low-pass, and the frame's DDA samples stretched to the host's count.
#include <algorithm>
#include <cstring>

#include "sound/sound.h"

// Turns a voice command into a run of stereo 32-bit pairs, and keeps a store of recently posted
// waves. renderCommand works out the step from the frequency and the host rate, refreshes the
// product tables for a wave, then renders block by block and writes, fades or adds the result.
// Phase and held noise values travel in the command, the generator and tables in RenderState, so
// both must be carried from one fill to the next for a sound to run on. waveCacheLookup stands
// apart from that path and serves the posting side.
NoiseSettings gNoise = {{1}, {75}, {0}, {31}, {192}, {96}, {0x8000}};
std::atomic<u32> gSmoothing{4};

namespace {

// Pinned entries are the waves the streams last posted: they are never recycled.
bool pinned(const SoundSystem *sound, const WaveEntry *e) {
    // Both stream sets count, the voices' own and the mixer's, so at most 12 of the 256 entries
    // are pinned at once.
    for (u32 v = 0; v < kPsgVoices; ++v)
        if (sound->voices[v].stream.lastEntry == e || sound->mixer.streams[v].lastEntry == e) return true;
    return false;
}

// A missing neighbour means e stands at that end, so the head or tail is patched instead. e must
// be in the list: unlinking a loose entry would clear both ends.
void lruUnlink(WaveCache *c, WaveEntry *e) {
    (e->lruPrev ? e->lruPrev->lruNext : c->lruHead) = e->lruNext;
    (e->lruNext ? e->lruNext->lruPrev : c->lruTail) = e->lruPrev;
    e->lruNext = e->lruPrev = nullptr;
}

void lruAppend(WaveCache *c, WaveEntry *e) {
    e->lruPrev = c->lruTail;
    e->lruNext = nullptr;
    (c->lruTail ? c->lruTail->lruNext : c->lruHead) = e;
    c->lruTail = e;
}

// With no predecessor, the bucket head is replaced only if it really is e.
void bucketUnlink(WaveCache *c, WaveEntry *e) {
    if (e->bucketPrev) e->bucketPrev->bucketNext = e->bucketNext;
    else if (c->buckets[e->checksum & 255] == e) c->buckets[e->checksum & 255] = e->bucketNext;
    if (e->bucketNext) e->bucketNext->bucketPrev = e->bucketPrev;
    e->bucketNext = e->bucketPrev = nullptr;
}

// Widens a 5-bit sample by repeating its top bits below, then flips the sign bit: 0 gives -128, 16
// gives 4, 31 gives 127.
i32 expand8(u8 b) { return static_cast<i32>(static_cast<i8>(static_cast<u8>(((b << 3) | (b >> 2)) ^ 0x80))); }
// The same widening to 16 bits for the cubic mode: 0 gives -32768, 31 gives 32767.
i32 expand16(u8 b) {
    return static_cast<i32>(static_cast<i16>(static_cast<u16>(((b << 11) | (b << 6) | (b << 1) | (b >> 4)) ^ 0x8000)));
}

// Sums wrap as the 32-bit output does; never undefined.
inline void addTo(i32 &out, i32 v) { out = static_cast<i32>(static_cast<u32>(out) + static_cast<u32>(v)); }

// Level of pair i of a fade over span pairs: from unity down to 0, or up.
i32 fadeLevel(u32 i, u32 span, bool in) {
    // Past span the level stays at its target. With span 4, pair 1 gives 0x4000 fading in and
    // 0xC000 fading out. span must not be 0; renderCommand passes at least 1.
    u32 done = std::min(i, span);
    i32 level = static_cast<i32>((static_cast<u64>(kFadeUnity) * done) / span);
    return in ? level : kFadeUnity - level;
}

i32 sat32(i64 v) { return static_cast<i32>(std::clamp<i64>(v, INT32_MIN, INT32_MAX)); }

constexpr u32 kChunk = 256;  // pairs rendered per pass into the stream's scratch

// Plain renders of n pairs into out; each returns with the command advanced.
void renderWave(VoiceCommand *cmd, RenderState *st, i32 *out, u32 n) {
    u32 p = cmd->position;
    const u32 inc = cmd->increment;
    if (inc == 0) {
        std::memset(out, 0, n * 8);
        return;
    }
    // Silent, but the phase still advances, so the wave comes back in step when the gain returns.
    if (cmd->gainLeft == 0 && cmd->gainRight == 0) {
        std::memset(out, 0, n * 8);
        cmd->position = p + inc * n;
        return;
    }
    const i32 *L = st->productLeft, *R = st->productRight;
    // A zero mask leaves no fraction to interpolate with, so the sample at the position is taken
    // as it is.
    u32 mode = cmd->interpMask == 0 ? 0 : cmd->interpMode;
    switch (mode) {
    case 0:
        for (u32 k = 0; k < n; ++k, p += inc) {
            u32 i = (p >> 16) & 63;
            out[2 * k] = L[i];
            out[2 * k + 1] = R[i];
        }
        break;
    case 1: {
        // Averages four points a quarter step apart. Each is divided by 4 before summing to keep
        // the total within 32 bits.
        const u32 q = inc >> 2;
        for (u32 k = 0; k < n; ++k) {
            i32 l = 0, r = 0;
            for (u32 j = 0; j < 4; ++j) {
                u32 i = ((p + j * q) >> 16) & 63;
                l += L[i] >> 2;
                r += R[i] >> 2;
            }
            out[2 * k] = l;
            out[2 * k + 1] = r;
            p += 4 * q;
        }
        break;
    }
    case 2: {
        const u32 mask = cmd->interpMask;
        for (u32 k = 0; k < n; ++k, p += inc) {
            u32 i = (p >> 16) & 63, j = (i + 1) & 63;
            // The mask decides which fraction bits count. f = 0x4000 mixes three quarters of
            // sample i with one quarter of j.
            i64 f = p & mask;
            out[2 * k] = sat32((L[i] >> 16) * (0x10000 - f) + (L[j] >> 16) * f);
            out[2 * k + 1] = sat32((R[i] >> 16) * (0x10000 - f) + (R[j] >> 16) * f);
        }
        break;
    }
    default: {
        const u32 mask = cmd->interpMask;
        // This mode bypasses the product tables. Its samples are 16-bit, about 256 times those of
        // expand8, so the gains drop 8 bits to reach the same output scale.
        const i32 gl = static_cast<i32>(cmd->gainLeft >> 8), gr = static_cast<i32>(cmd->gainRight >> 8);
        for (u32 k = 0; k < n; ++k, p += inc) {
            i32 i = static_cast<i32>((p >> 16) & 31);
            // The Catmull-Rom coefficients hold for a whole sample, so they stay in st, across
            // blocks and fills too, until the index moves.
            if (i != st->cubicIndex) {
                const i32 *e = st->e16;
                i32 sm = e[(i + 31) & 31], s0 = e[i], s1 = e[(i + 1) & 31], s2 = e[(i + 2) & 31];
                st->a = ((s0 - s1) * 3 - sm + s2) / 2;
                st->b = sm + 2 * s1 - (5 * s0 + s2) / 2;
                st->c = (s1 - sm) / 2;
                st->s0 = s0;
                st->cubicIndex = i;
            }
            // t is a 12-bit fraction, so each multiplication by it is followed by a shift of 12.
            // At t = 0 the result is s0.
            i64 t = static_cast<i64>((p & mask) >> 4);
            i64 u = ((st->a * t) >> 12) + st->b;
            u = ((u * t) >> 12) + st->c;
            // The curve can overshoot the samples it passes through, hence the clamp.
            i64 y = std::clamp<i64>(((u * t) >> 12) + st->s0, -32768, 32767);
            out[2 * k] = static_cast<i32>(gl * y);
            out[2 * k + 1] = static_cast<i32>(gr * y);
        }
        break;
    }
    }
    cmd->position = p;
}

void renderNoise(VoiceCommand *cmd, RenderState *st, i32 *out, u32 n) {
    // Unlike in renderWave, silence here freezes the phase, and the generator with it.
    if ((cmd->gainLeft == 0 && cmd->gainRight == 0) || cmd->increment == 0) {
        std::memset(out, 0, n * 8);
        return;
    }
    const u32 mask = gNoise.mask.load(std::memory_order_relaxed);
    const bool lowpass = gNoise.lowpass.load(std::memory_order_relaxed) != 0;
    const i64 gl = cmd->gainLeft, gr = cmd->gainRight;
    u32 p = cmd->position;
    for (u32 k = 0; k < n; ++k) {
        // At most one value is drawn per output pair, however many steps were crossed: p = 0x2C000
        // draws once and goes on from 0xC000. The gain is applied at the draw, so a gain change is
        // heard from the next value on.
        if (p > 0xFFFF) {
            i64 v = noiseNext(&st->seed);
            cmd->noiseValue = static_cast<i32>(v);
            p &= 0xFFFF;
            cmd->prevLeft = cmd->curLeft;
            cmd->prevRight = cmd->curRight;
            cmd->curLeft = static_cast<i32>((v * gl) >> 16);
            cmd->curRight = static_cast<i32>((v * gr) >> 16);
        }
        if (!lowpass) {
            out[2 * k] = static_cast<i32>(static_cast<u32>(cmd->curLeft) << 16);
            out[2 * k + 1] = static_cast<i32>(static_cast<u32>(cmd->curRight) << 16);
        } else {
            // Moves from the previous value towards the current one. With the default mask 0x8000,
            // f is 0 or 0x8000: the previous value for half a step, then the mean of both.
            i64 f = p & mask;
            out[2 * k] = static_cast<i32>(static_cast<i64>(cmd->prevLeft) * (0x10000 - f) + cmd->curLeft * f);
            out[2 * k + 1] = static_cast<i32>(static_cast<i64>(cmd->prevRight) * (0x10000 - f) + cmd->curRight * f);
        }
        p += cmd->increment;
    }
    cmd->position = p;
}

// Pairs 1..count stretched over n output pairs; at offset `done` of the whole fill.
void renderDda(const VoiceCommand *cmd, i32 *out, u32 n, u32 done, u32 total, bool constantFirst) {
    u32 c = std::min<u32>(cmd->ddaCount, kDdaFifo - 1);
    // Pair 0 is the level left from before. It is held when there are no samples, and throughout a
    // fade-out.
    if (c == 0 || constantFirst) {
        for (u32 k = 0; k < n; ++k) {
            out[2 * k] = cmd->dda[0][0];
            out[2 * k + 1] = cmd->dda[0][1];
        }
        return;
    }
    // A 16.16 step through the samples: 100 samples over 800 pairs give 0x2000, eight pairs each.
    // Counting from `done` makes the blocks of one fill join up.
    u64 step = (static_cast<u64>(c) << 16) / total;
    u64 pos = 0x10000 + step * done;
    for (u32 k = 0; k < n; ++k, pos += step) {
        u32 i = std::min<u32>(static_cast<u32>(pos >> 16), c);
        out[2 * k] = cmd->dda[i][0];
        out[2 * k + 1] = cmd->dda[i][1];
    }
}

void rebuildProducts(const VoiceCommand *cmd, RenderState *st) {
    if (st->built && st->builtGainLeft == cmd->gainLeft && st->builtGainRight == cmd->gainRight &&
        std::memcmp(st->builtWave, cmd->wave, 32) == 0)
        return;
    // The wave is laid out twice so that six position bits can index the table. The products are
    // unsigned, so a large one wraps instead of overflowing.
    for (u32 i = 0; i < 64; ++i) {
        i32 e = expand8(cmd->wave[i & 31]);
        st->productLeft[i] = static_cast<i32>(cmd->gainLeft * static_cast<u32>(e));
        st->productRight[i] = static_cast<i32>(cmd->gainRight * static_cast<u32>(e));
    }
    for (u32 i = 0; i < 32; ++i) st->e16[i] = expand16(cmd->wave[i]);
    st->builtGainLeft = cmd->gainLeft;
    st->builtGainRight = cmd->gainRight;
    std::memcpy(st->builtWave, cmd->wave, 32);
    st->built = 1;
    // The cached coefficients came from the old e16; without this they would be reused if the
    // index happened to match.
    st->cubicIndex = -1;
}

}  // namespace

// Leaves every entry in the LRU list but in no bucket, which a useCount of 0 marks.
void waveCacheClear(WaveCache *c) {
    std::memset(c->buckets, 0, sizeof c->buckets);
    c->lruHead = c->lruTail = nullptr;
    for (WaveEntry &e : c->entries) {
        std::memset(&e, 0, sizeof e);
        e.logId = -1;
        lruAppend(c, &e);
    }
}

WaveEntry *waveCacheLookup(SoundSystem *sound, const u8 wave[32]) {
    WaveCache *c = &sound->cache;
    // A null head means the list was not built yet, as in a zeroed cache.
    if (!c->lruHead) waveCacheClear(c);
    // The low byte picks the bucket and depends only on the last eight samples, since earlier ones
    // are shifted past it. Waves with the same ending share a chain, and memcmp settles the match.
    u32 h = 32;
    for (u32 i = 0; i < 32; ++i) h = h * 2 + wave[i];
    WaveEntry *e = c->buckets[h & 255];
    while (e && !(e->checksum == h && e->useCount && std::memcmp(e->raw, wave, 32) == 0)) e = e->bucketNext;
    if (e) {
        ++e->useCount;
    } else {
        e = c->lruHead;
        while (e && pinned(sound, e)) e = e->lruNext;
        if (!e) e = c->lruHead;
        // Must come before the new checksum is stored, because the old one locates the bucket.
        if (e->useCount) bucketUnlink(c, e);
        std::memcpy(e->raw, wave, 32);
        e->checksum = h;
        e->useCount = 1;
        // The entry now holds another wave, so the old wave's log id must not stay with it.
        e->logId = -1;
        e->bucketPrev = nullptr;
        e->bucketNext = c->buckets[h & 255];
        if (e->bucketNext) e->bucketNext->bucketPrev = e;
        c->buckets[h & 255] = e;
    }
    // Hit or miss, the entry moves to the tail, which keeps the least recently used one at the
    // head.
    lruUnlink(c, e);
    lruAppend(c, e);
    return e;
}

i32 noiseNext(u32 *seed) {
    *seed = *seed * 196314165u + 907633515u;
    // With the defaults, a shift of 31 leaves 0 or 1, and times 192 minus 96 that gives -96 or 96.
    u32 shift = gNoise.shift.load(std::memory_order_relaxed);
    i32 multiplier = static_cast<i32>(gNoise.multiplier.load(std::memory_order_relaxed));
    i32 offset = static_cast<i32>(gNoise.offset.load(std::memory_order_relaxed));
    return static_cast<i32>(*seed >> (shift & 31)) * multiplier - offset;
}

void renderCommand(VoiceCommand *cmd, RenderState *st, i32 *output, u32 count, u32 rate, int fade) {
    if (count == 0) return;
    // 64 bits: below about 7 kHz the step no longer fits 32.
    u64 rateStep = rate ? static_cast<u64>(458183872u / rate) << 16 : 0;
    u64 inc = 0;
    // The step is 16.16 samples per output pair. At 44100 Hz rateStep is 10389 << 16, and
    // frequency 256 gives 20778, about 0.32 samples per pair or 437 Hz for a 32-sample wave. Wave
    // frequencies 0 and 1 keep a step of 0, which renderWave turns into silence.
    if ((cmd->mode == VOICE_WAVE && cmd->frequency >= 2) || (cmd->mode == VOICE_NOISE && cmd->frequency != 0))
        inc = rateStep / (static_cast<u64>(cmd->frequency) << 7);
    cmd->rateStep = static_cast<u32>(std::min<u64>(rateStep, 0xFFFFFFFFu));
    cmd->increment = static_cast<u32>(std::min<u64>(inc, 0xFFFFFFFFu));

    const u32 smoothing = gSmoothing.load(std::memory_order_relaxed);
    // With smoothing off, a fade-out is immediate silence.
    if (smoothing == 0 && fade < 0) {
        std::memset(output, 0, count * 8);
        return;
    }
    const bool fading = smoothing != 0 && fade != 0;
    const bool adding = fade > 0;
    // The level moves linearly over the fade's pairs and lands exactly on its target.
    const u32 span = std::max<u32>(1, smoothing ? count / smoothing : 1);
    // Runs on across blocks, so the fade does not start again every 256 pairs. Smoothing 4 fades
    // over the first quarter of the fill: 200 of 800 pairs.
    u32 faded = 0;

    bool known = cmd->mode == VOICE_NOISE || cmd->mode == VOICE_DDA || cmd->mode == VOICE_WAVE;
    if (!known || (cmd->mode == VOICE_DDA && cmd->interpMode > 3)) {
        // When adding, the buffer already holds the sound that is fading out, so a silent mode
        // must leave it alone.
        if (!adding) std::memset(output, 0, count * 8);
        return;
    }
    if (cmd->mode == VOICE_WAVE) rebuildProducts(cmd, st);

    i32 scratch[kChunk * 2];
    for (u32 done = 0; done < count;) {
        u32 n = std::min(kChunk, count - done);
        i32 *out = output + 2 * done;
        // The renderers overwrite their target, so a block to be faded or added goes through
        // scratch first.
        i32 *plain = (fading || adding) ? scratch : out;
        switch (cmd->mode) {
        case VOICE_WAVE: renderWave(cmd, st, plain, n); break;
        case VOICE_NOISE: renderNoise(cmd, st, plain, n); break;
        default: renderDda(cmd, plain, n, done, count, fade < 0); break;
        }
        if (!fading && adding) {
            for (u32 k = 0; k < 2 * n; ++k) addTo(out[k], plain[k]);
        } else if (fading) {
            for (u32 k = 0; k < n; ++k, ++faded) {
                i32 level = fadeLevel(faded, span, adding);
                // Dropping the low 16 bits first lets the product with a level of up to 0x10000
                // fit 32 bits.
                i32 l = (plain[2 * k] >> 16) * level, r = (plain[2 * k + 1] >> 16) * level;
                if (adding) {
                    addTo(out[2 * k], l);
                    addTo(out[2 * k + 1], r);
                } else {
                    out[2 * k] = l;
                    out[2 * k + 1] = r;
                }
            }
        }
        done += n;
    }
}
