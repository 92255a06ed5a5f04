// The four-entry command ring of each voice stream: the emulation thread posts
// one snapshot per frame, the host's audio thread takes it in psgStreamFill and
// cross-fades between sounds. No lock: each index has one owner, entries are
// published with release stores, and the play state moves by compare-exchange.
#include <cstring>

#include "sound/sound.h"

namespace {

// Carries each voice from its registers to the host's buffer. psgPostVoiceCommand freezes the
// registers into a ring slot. psgStreamFill takes at most one command per call, runs on in phase
// if the sound is the same or cross-fades if not, then keeps it as `current`, which is repeated
// while the ring is empty. Pauses and resets are requests that a later fill carries out: a pause
// fades out before the stream rests, and a resume waits for a command in the ring.
void silentCommand(VoiceCommand *c, u32 *seed) {
    std::memset(c, 0, sizeof *c);
    c->fadeState = FADE_NORMAL;
    c->noiseValue = noiseNext(seed);
}

bool sameSound(const VoiceCommand &a, const VoiceCommand &b) {
    // Frequency and gain are left out on purpose: a change in them keeps the phase running instead
    // of starting a cross-fade.
    if (a.mode != b.mode) return false;
    return a.mode != VOICE_WAVE || std::memcmp(a.wave, b.wave, 32) == 0;
}

void restart(VoiceCommand *c, RenderState *st) {
    c->position = 0;
    if (c->mode == VOICE_NOISE) c->noiseValue = noiseNext(&st->seed);
}

// The reader's side of a voice reset: the ring is emptied (the read index
// joins the write index, so no slot the writer may be filling is ever read)
// and the current sound becomes silence.
}  // namespace

void psgStreamTakeReset(VoiceStream *s) {
    u32 request = s->resetRequest.load(std::memory_order_acquire);
    // Only the latest generation is compared, so several requests between two fills become one
    // reset.
    if ((request >> 2) == s->resetSeen) return;
    s->resetSeen = request >> 2;
    silentCommand(&s->current, &s->render.seed);
    // Forces rebuildProducts to do its work for the next wave.
    s->render.built = 0;
    s->render.cubicIndex = -1;
    s->readIndex.store(s->writeIndex.load(std::memory_order_acquire) & 3, std::memory_order_release);
}


void psgStreamReset(VoiceStream *s) {
    ++s->resetGeneration;
    s->resetRequest.store(s->resetGeneration << 2, std::memory_order_release);
    // Unpins the wave at once. The reader is not affected, because commands carry their own
    // samples.
    s->lastEntry = nullptr;
}

void psgPostVoiceCommand(PsgVoice *voice, VoiceStream *stream, const u32 *main) {
    // A null stream selects the voice's own; a null main posts a silent command.
    VoiceStream *s = stream ? stream : &voice->stream;
    u32 state = s->playState.load(std::memory_order_acquire);
    if (state != PLAY_ON && state != PLAY_RESUMING) return;
    SoundSystem *sound = voice->owner ? voice->owner : &gSound;
    const PsgRegisters &r = voice->regs;
    u32 w = s->writeIndex.load(std::memory_order_relaxed) & 3;
    VoiceCommand &c = s->ring[w];
    // Relies on matching enum values: PLAY_ON and FADE_NORMAL are both 1, PLAY_RESUMING and
    // FADE_IN both 4. A command posted while resuming therefore fades in.
    c.fadeState = state;
    c.mode = VOICE_SILENT;
    c.waveEntry = nullptr;
    c.interpMode = s->interpMode.load(std::memory_order_relaxed);
    c.interpMask = s->interpMask.load(std::memory_order_relaxed);
    c.gainLeft = c.gainRight = 0;
    c.ddaCount = 0;
    if (main) {
        u32 gl = sound->gains[psgGainIndex(r.volume, main[0], r.balanceLeft)];
        u32 gr = sound->gains[psgGainIndex(r.volume, main[1], r.balanceRight)];
        // Samples taken this frame win over the other modes, even if the control bits have changed
        // since. Their gains were applied in psgSampleDda, so the command's stay 0.
        if (r.ddaCount > 0) {
            c.mode = VOICE_DDA;
            c.ddaCount = r.ddaCount < kDdaFifo - 1 ? r.ddaCount : kDdaFifo - 1;
            // One pair more than the count: pair 0 and then the samples, 128 pairs at most.
            std::memcpy(c.dda, r.fifo, (c.ddaCount + 1) * sizeof c.dda[0]);
        } else if ((r.control & 0x80) && (r.noise & 0x80)) {
            // Zero gain on both sides becomes a change of mode, so the reader fades the sound out
            // rather than cutting it.
            c.mode = (gl | gr) ? VOICE_NOISE : VOICE_SILENT;
            // Register value 31 gives 64, the fastest noise, and 0 gives 2048; the result cannot
            // be 0.
            c.frequency = (32 - (r.noise & 31)) << 6;
            c.gainLeft = gl;
            c.gainRight = gr;
        } else if ((r.control & 0xC0) == 0x80) {
            c.mode = (gl | gr) ? VOICE_WAVE : VOICE_SILENT;
            c.frequency = r.frequency & 0xFFF;
            c.gainLeft = gl;
            c.gainRight = gr;
            std::memcpy(c.wave, r.wave, 32);
            c.waveEntry = waveCacheLookup(sound, r.wave);
            s->lastEntry = c.waveEntry;
        }
    }
    u32 next = (w + 1) & 3;
    // Equal indexes mean an empty ring, so a full one must not publish the read index. With read 2
    // and w 1, next goes from 2 to 3 and the reader still finds slot 2.
    if (next == (s->readIndex.load(std::memory_order_acquire) & 3)) next = (next + 1) & 3;
    // The release store publishes the finished slot; until then the reader treats index w as the
    // end of the ring.
    s->writeIndex.store(next, std::memory_order_release);
}

// Returns 1 when the buffer was written and 2 when it was left untouched.
int psgStreamFill(void *context, void *output, SoundRegions *, const SoundFillInfo *info) {
    auto *s = static_cast<VoiceStream *>(context);
    auto *out = static_cast<i32 *>(output);
    psgStreamTakeReset(s);
    u32 count = info ? info->frameCount : 0, rate = info ? info->sampleRate : 0;
    if (count == 0 || rate == 0) return 2;  // before taking: an empty request loses no command
    u32 read = s->readIndex.load(std::memory_order_relaxed) & 3;
    u32 write = s->writeIndex.load(std::memory_order_acquire) & 3;
    u32 state = s->playState.load(std::memory_order_acquire);
    VoiceCommand taken;  // a copy: the writer may refill the slot once the index moves
    VoiceCommand *t = &s->current;
    if (read == write) {
        // Stays in PLAY_RESUMING until a command arrives, so that the old sound does not come back
        // without its fade-in.
        if (state == PLAY_RESUMING) return 2;
    } else {
        std::memcpy(&taken, &s->ring[read], sizeof taken);
        // Hands the slot back, so it must follow the copy.
        s->readIndex.store((read + 1) & 3, std::memory_order_release);
        t = &taken;
    }
    // A failed exchange reloads state, and the loop then decides again on the new value.
    for (;;) {
        if (state == PLAY_PAUSING) {
            if (s->playState.compare_exchange_weak(state, PLAY_PAUSED, std::memory_order_acq_rel)) {
                t->fadeState = FADE_OUT;
                break;
            }
        } else if (state == PLAY_RESUMING) {
            if (s->playState.compare_exchange_weak(state, PLAY_ON, std::memory_order_acq_rel)) break;
        } else if (state == PLAY_ON) {
            break;
        } else {
            return 2;
        }
    }
    if (t->fadeState < FADE_NORMAL) return 2;
    VoiceCommand &cur = s->current;
    RenderState *st = &s->render;
    switch (t->fadeState) {
    case FADE_NORMAL:
    case FADE_OUT:
        if (sameSound(*t, cur)) {
            if (t != &cur) {
                if (t->mode == VOICE_NOISE) {
                    // The writer knows nothing of the reader's progress, so phase and held noise
                    // values are carried over from the current sound.
                    t->noiseValue = cur.noiseValue;
                    t->prevLeft = cur.prevLeft;
                    t->prevRight = cur.prevRight;
                    t->curLeft = cur.curLeft;
                    t->curRight = cur.curRight;
                }
                if (t->mode == VOICE_WAVE || t->mode == VOICE_NOISE) t->position = cur.position;
                if (t->mode == VOICE_DDA) {
                    // Pair 0 becomes the level last heard here instead of the one the writer sent.
                    t->dda[0][0] = cur.dda[0][0];
                    t->dda[0][1] = cur.dda[0][1];
                }
            }
            renderCommand(t, st, out, count, rate, t->fadeState == FADE_OUT ? -1 : 0);
        } else {
            // The order matters: the fade-out overwrites the buffer, then the new sound is added
            // to it. When pausing, the new sound is not played at all.
            renderCommand(&cur, st, out, count, rate, -1);
            if (t->fadeState != FADE_OUT) {
                restart(t, st);
                renderCommand(t, st, out, count, rate, 1);
            }
        }
        if (t->fadeState == FADE_OUT) t->fadeState = FADE_DONE;
        break;
    case FADE_IN:
        // A fade-in adds to the buffer, so it must start from zeros.
        std::memset(out, 0, count * 8);
        restart(t, st);
        renderCommand(t, st, out, count, rate, 1);
        // Keeps a repeat of this command from fading in again.
        t->fadeState = FADE_NORMAL;
        break;
    default: return 2;
    }
    if (t != &cur) {
        u32 last = t->ddaCount < kDdaFifo - 1 ? t->ddaCount : kDdaFifo - 1;
        // The last sample moves to pair 0 and the count drops to 0, so a fill without a new
        // command holds that level instead of replaying the frame. After 100 samples, pair 100 is
        // the one kept.
        if (t->mode == VOICE_DDA) {
            t->dda[0][0] = t->dda[last][0];
            t->dda[0][1] = t->dda[last][1];
            t->ddaCount = 0;
        }
        std::memcpy(&cur, t, sizeof cur);
    }
    return 1;
}

void streamRequestPause(VoiceStream *s) {
    u32 state = s->playState.load(std::memory_order_acquire);
    // This only asks: the next fill that sees PLAY_PAUSING fades out and sets PLAY_PAUSED. Idle,
    // pausing and paused streams are left as they are.
    while ((state == PLAY_ON || state == PLAY_RESUMING) &&
           !s->playState.compare_exchange_weak(state, PLAY_PAUSING, std::memory_order_acq_rel)) {
    }
}

// A pause the reader has not taken yet is simply withdrawn.
void streamRequestResume(VoiceStream *s) {
    u32 state = s->playState.load(std::memory_order_acquire);
    for (;;) {
        // A paused stream goes through PLAY_RESUMING, so that its next command is posted as a
        // fade-in.
        u32 want = state == PLAY_PAUSED ? PLAY_RESUMING : state == PLAY_PAUSING ? PLAY_ON : state;
        if (want == state) return;
        if (s->playState.compare_exchange_weak(state, want, std::memory_order_acq_rel)) return;
    }
}

void soundPauseAll(SoundSystem *sound) {
    for (u32 v = 0; v < kPsgVoices; ++v) {
        streamRequestPause(&sound->voices[v].stream);
        streamRequestPause(&sound->mixer.streams[v]);
    }
}

void soundResumeAll(SoundSystem *sound) {
    for (u32 v = 0; v < kPsgVoices; ++v) {
        streamRequestResume(&sound->voices[v].stream);
        streamRequestResume(&sound->mixer.streams[v]);
    }
}
