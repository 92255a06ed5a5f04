#include "input/key_config.h"

#include <cstring>

#include "config/config_store.h"
#include "core/chunk_file.h"
#include "core/crc32.h"
#include "core/format.h"
#include "core/log.h"
#include "core/memory.h"
#include "input/action_codes.h"
#include "input/input_device.h"
#include "input/input_manager.h"
#include "input/pad_words.h"
#include "input/presets.h"

SavedPadBinding gSavedPadBindings[5][SAVED_PAD_BINDINGS];
int gKeyConfigLoaded;
int gKeyConfigDamaged;

namespace {

constexpr u32 kMaps = 6;
constexpr u32 kMaxFileBytes = 1u << 20;
constexpr u32 kHeaderBytes = 16;

u32 gLoadedFingerprint;

// Chunks of the file that this reader cannot read (a tag it does not know, or
// a known tag of a version below its own), kept byte for byte, header
// included, and written back in their place: after the known chunk `after`
// (-1: before the first), or instead of the known chunk `replaces`.
struct RawChunk {
    i32 after;
    i32 replaces;  // -1: none
    u32 size;
    u8 *bytes;
};
constexpr u32 kMaxRawChunks = 32;
RawChunk gRaw[kMaxRawChunks];
u32 gRawCount;
u32 gLoadedPrints[7];  // per known chunk, to see whether a replaced one changed

void freeRawChunks() {
    for (u32 i = 0; i < gRawCount; ++i) hostFree(gRaw[i].bytes);
    gRawCount = 0;
}

bool keepRawChunk(const u8 *bytes, u32 size, i32 after, i32 replaces) {
    if (gRawCount == kMaxRawChunks) return false;
    u8 *copy = static_cast<u8 *>(hostAlloc(size));
    if (!copy) return false;
    std::memcpy(copy, bytes, size);
    gRaw[gRawCount++] = {after, replaces, size, copy};
    return true;
}

const char *const kMapTags[kMaps] = {"KEYBOARD", "KB_2", "KB_3", "KB_4", "KB_5", "KB_6"};
const char kGamepadTag[] = "GAMEPAD";

// What the file gave, committed chunk by chunk once each is whole.
struct Staged {
    u8 mapGiven[kMaps];
    u8 touched[kMaps][KEY_CODES];
    u32 action[kMaps][KEY_CODES];
    u8 gamepadGiven;
    u8 defaults[kMaps + 1];  // a chunk of an unreadable version: its defaults for this run
    u8 routeGiven[PAD_SLOTS];
    u32 route[PAD_SLOTS];
    u32 tripleCount[PAD_SLOTS];
    SavedPadBinding triples[PAD_SLOTS][SAVED_PAD_BINDINGS];
};

u32 word(const u8 *p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24; }

// The map of a tag (0..5), 6 for GAMEPAD, -1 for any other.
int tagKind(const char *tag) {
    for (u32 m = 0; m < kMaps; ++m)
        if (std::strcmp(tag, kMapTags[m]) == 0) return static_cast<int>(m);
    return std::strcmp(tag, kGamepadTag) == 0 ? static_cast<int>(kMaps) : -1;
}

// A header that this reader writes: a known tag padded with NULs, the flag
// byte's low half and the three last bytes zero.
bool knownHeaderAt(const u8 *p) {
    if ((p[12] & 0x0F) || p[13] || p[14] || p[15]) return false;
    char tag[9];
    std::memcpy(tag, p, 8);
    tag[8] = 0;
    u32 n = static_cast<u32>(std::strlen(tag));
    for (u32 i = n; i < 8; ++i)
        if (p[i]) return false;
    return tagKind(tag) >= 0;
}

class Reader {
public:
    Reader(const u8 *data, u32 size) : data_(data), size_(size) {}
    bool words(u32 *out, u32 count) {
        if (size_ - pos_ < 4 * count) return false;
        for (u32 i = 0; i < count; ++i, pos_ += 4) out[i] = word(data_ + pos_);
        return true;
    }
    u32 pos_ = 0;

private:
    const u8 *data_;
    u32 size_;
};

bool readMapChunk(Reader &in, Staged &st, u32 map) {
    u8 touched[KEY_CODES] = {};
    u32 action[KEY_CODES] = {};
    for (;;) {
        u32 pair[2];
        if (!in.words(pair, 2)) return false;
        if (pair[0] == 0) break;
        if (pair[0] > KEY_CODE_LAST) continue;  // refused before it indexes anything
        touched[pair[0]] = 1;
        action[pair[0]] = pair[1];
    }
    for (u32 k = 0; k < KEY_CODES; ++k)
        if (touched[k]) {
            st.touched[map][k] = 1;
            st.action[map][k] = action[k];
        }
    st.mapGiven[map] = 1;
    return true;
}

bool readGamepadChunk(Reader &in, Staged &st) {
    u32 route[PAD_SLOTS], count[PAD_SLOTS];
    SavedPadBinding triples[PAD_SLOTS][SAVED_PAD_BINDINGS];
    for (u32 q = 0; q < PAD_SLOTS; ++q) {
        if (!in.words(&route[q], 1)) return false;
        count[q] = 0;
        for (;;) {
            u32 t[3];
            if (!in.words(t, 3)) return false;
            if (!t[0] && !t[1] && !t[2]) break;
            // Past the last kept triple the block is read on to its end.
            if (count[q] < SAVED_PAD_TRIPLES) triples[q][count[q]++] = {t[0], t[1], t[2]};
        }
        triples[q][count[q]] = {0, 0, 0};
    }
    for (u32 q = 0; q < PAD_SLOTS; ++q) {
        st.routeGiven[q] = route[q] < PAD_PORTS;
        st.route[q] = route[q];
        st.tripleCount[q] = count[q];
        std::memcpy(st.triples[q], triples[q], sizeof triples[q]);
    }
    st.gamepadGiven = 1;
    return true;
}

// Parses the chunks after the kind chunk. False when the file is cut or
// damaged; the chunks read whole before that stay staged.
bool parseChunks(const u8 *data, u32 size, Staged &st, const char *path) {
    u32 pos = 0;
    i32 lastKnown = -1;
    while (pos < size) {
        if (size - pos < kHeaderBytes) return false;
        const u8 *h = data + pos;
        char tag[9];
        u32 n = 0;
        while (n < 8 && h[n] && h[n] != ' ') {
            tag[n] = static_cast<char>(h[n]);
            ++n;
        }
        tag[n] = 0;
        u32 version = static_cast<u32>(h[8]) << 24 | h[9] << 16 | h[10] << 8 | h[11];
        int kind = tagKind(tag);
        u32 start = pos;
        pos += kHeaderBytes;
        if (kind < 0 || version < KEY_CONFIG_VERSION) {
            // Its length is not stored: it runs to the next header this reader knows.
            while (pos + kHeaderBytes <= size && !knownHeaderAt(data + pos)) ++pos;
            if (pos + kHeaderBytes > size) pos = size;
            if (!keepRawChunk(data + start, pos - start, lastKnown, kind)) return false;
            if (kind < 0) {
                logLine("loading config : \"%s\"... chunk \"%s\" skipped (kept as it is)", path, tag);
            } else {
                logLine("loading config : \"%s\"... chunk \"%s\" of version 0x%x kept; its defaults used", path, tag,
                        version);
                st.defaults[kind] = 1;
                lastKnown = kind;
            }
            continue;
        }
        lastKnown = kind;
        Reader in(data + pos, size - pos);
        bool whole = kind < static_cast<int>(kMaps) ? readMapChunk(in, st, static_cast<u32>(kind))
                                                    : readGamepadChunk(in, st);
        if (!whole) return false;
        pos += in.pos_;
    }
    return true;
}

void bindSavedTriples(u32 q) {
    InputDevice *device = nullptr;
    if (!gInputManager.live() || !gInputManager->devices.device(&device, q) || !device) return;
    u32 n = 0;
    while (n < SAVED_PAD_TRIPLES &&
           (gSavedPadBindings[q][n].kind || gSavedPadBindings[q][n].index || gSavedPadBindings[q][n].action))
        ++n;
    // From the last triple to the first, so that the first of the file wins.
    for (u32 i = n; i-- > 0;) {
        const SavedPadBinding &t = gSavedPadBindings[q][i];
        HostDeviceInput *list = nullptr;
        if (!gInputManager->devices.getInputs(&list, static_cast<int>(q))) continue;
        for (HostDeviceInput *in = list; in; in = in->next)
            if (in->kind == t.kind && in->index == t.index) in->control = findControl(t.action);
    }
}

void commit(const Staged &st, bool damaged) {
    for (u32 m = 0; m < kMaps; ++m) {
        if (st.defaults[m] && !st.mapGiven[m]) {
            applyKeyboardPreset(m);
        } else if (st.mapGiven[m]) {
            for (u32 k = 1; k < KEY_CODES; ++k)
                if (st.touched[m][k]) gInputManager->bindKeyInMaps(1u << m, k, 0, findControl(st.action[m][k]));
        } else if (damaged) {
            applyKeyboardPreset(m);
        }
    }
    if (st.gamepadGiven) {
        for (u32 q = 0; q < PAD_SLOTS; ++q) {
            if (st.routeGiven[q]) gPadRouteTable[q] = st.route[q];
            std::memcpy(gSavedPadBindings[q], st.triples[q], sizeof gSavedPadBindings[q]);
            bindSavedTriples(q);
        }
    } else if (damaged || st.defaults[kMaps]) {
        bindGamepadDevice(0, 0);
    }
}

// Where the file's chunks go: the file itself, or a running CRC.
class Sink : public HostObject {
public:
    virtual ~Sink() = default;
    virtual void header(const char *tag) = 0;
    virtual void words(const u32 *data, u32 count) = 0;
    // The file's own bytes of the chunks it could not read.
    virtual void raw(const u8 *, u32) {}
    // True when the kept chunk of this kind goes in place of the written one.
    virtual bool keepsRaw(int) { return false; }
};

u32 fingerprintOf(int kind);

class FileSink : public Sink {
public:
    explicit FileSink(ChunkFile &file) : file_(file) {}
    void header(const char *tag) override { file_.writeHeader(tag, KEY_CONFIG_VERSION, 0); }
    void words(const u32 *data, u32 count) override { file_.writeWords(data, count); }
    void raw(const u8 *bytes, u32 size) override { file_.writeBytes(bytes, size, 0); }
    // Unchanged since the load: its own bytes go back; changed: the new chunk.
    bool keepsRaw(int kind) override { return fingerprintOf(kind) == gLoadedPrints[kind]; }

private:
    ChunkFile &file_;
};

// Every chunk, or only those of one kind.
class CrcSink : public Sink {
public:
    explicit CrcSink(int only = -1) : only_(only) {}
    void header(const char *tag) override {
        active_ = only_ < 0 || tagKind(tag) == only_;
        if (active_) add(reinterpret_cast<const u8 *>(tag), static_cast<u32>(std::strlen(tag) + 1));
    }
    void words(const u32 *data, u32 count) override {
        if (!active_) return;
        for (u32 i = 0; i < count; ++i) {
            u8 b[4] = {static_cast<u8>(data[i]), static_cast<u8>(data[i] >> 8), static_cast<u8>(data[i] >> 16),
                       static_cast<u8>(data[i] >> 24)};
            add(b, 4);
        }
    }
    u32 value = 0;

private:
    void add(const u8 *p, u32 n) {
        value = crc32(coreCrcTable(), p, value, n, started_);
        started_ = 1;
    }
    int started_ = 0;
    int only_;
    bool active_ = true;
};

// The kept chunks that go after the known chunk `after`.
void writeRaw(Sink &out, i32 after) {
    for (u32 i = 0; i < gRawCount; ++i)
        if (gRaw[i].after == after && gRaw[i].replaces < 0) out.raw(gRaw[i].bytes, gRaw[i].size);
}

// True when the kept chunk of this kind went in place of the new one.
bool replacedRaw(Sink &out, int kind) {
    for (u32 i = 0; i < gRawCount; ++i) {
        if (gRaw[i].replaces != kind || !out.keepsRaw(kind)) continue;
        out.raw(gRaw[i].bytes, gRaw[i].size);
        return true;
    }
    return false;
}

void writeChunks(Sink &out) {
    writeRaw(out, -1);
    for (u32 m = 0; m < kMaps; ++m) {
        if (replacedRaw(out, static_cast<int>(m))) {
            writeRaw(out, static_cast<i32>(m));
            continue;
        }
        out.header(kMapTags[m]);
        for (u32 k = 1; k < KEY_CODES; ++k) {
            KeyBinding *binding = gInputManager->bindingAtMap(m, k);
            u32 code = binding ? binding->targetCode() : 0;
            if (!code) continue;
            const u32 pair[2] = {k, code};
            out.words(pair, 2);
        }
        const u32 end[2] = {0, 0};
        out.words(end, 2);
        writeRaw(out, static_cast<i32>(m));
    }
    if (replacedRaw(out, static_cast<int>(kMaps))) {
        writeRaw(out, static_cast<i32>(kMaps));
        return;
    }
    out.header(kGamepadTag);
    for (u32 q = 0; q < PAD_SLOTS; ++q) {
        out.words(&gPadRouteTable[q], 1);
        InputDevice *device = nullptr;
        u32 written = 0;
        if (gInputManager.live() && gInputManager->devices.device(&device, q) && device) {
            HostDeviceInput *in = nullptr;
            for (i32 i = 0; written < SAVED_PAD_TRIPLES && device->controlAt(&in, i); ++i) {
                if (!in->control) continue;
                const u32 t[3] = {in->kind, in->index, in->control->actionCode()};
                out.words(t, 3);
                ++written;
            }
        } else {
            for (u32 i = 0; i < SAVED_PAD_TRIPLES; ++i) {
                const SavedPadBinding &t = gSavedPadBindings[q][i];
                if (!t.kind || !t.action) break;
                const u32 w[3] = {t.kind, t.index, t.action};
                out.words(w, 3);
            }
        }
        const u32 end[3] = {0, 0, 0};
        out.words(end, 3);
    }
    writeRaw(out, static_cast<i32>(kMaps));
}

u32 fingerprintOf(int kind) {
    CrcSink crc(kind);
    writeChunks(crc);
    return crc.value;
}

u32 fingerprint() { return fingerprintOf(-1); }

void noteLoadedPrints() {
    gLoadedFingerprint = fingerprint();
    for (int k = 0; k <= static_cast<int>(kMaps); ++k) gLoadedPrints[k] = fingerprintOf(k);
}

bool configPath(char *out, u32 size, const char *name) {
    const char *dir = gConfigStore.live() ? gConfigStore->configDir() : "";
    return coreFormat(out, size, "%s%s", dir ? dir : "", name) < size;
}

// Reads the chunks of an existing file; false when it cannot be read whole.
bool readFile(const char *path, Staged &st) {
    ChunkFile file;
    if (!file.open(path, 0, CHUNK_KIND_CONFIG)) return false;
    u32 total = file.file.size();
    if (total < 20 || total - 20 > kMaxFileBytes) {
        file.close();
        return false;
    }
    u32 size = total - 20;
    u8 *data = static_cast<u8 *>(hostAlloc(size ? size : 1));
    if (!data) {
        file.close();
        return false;
    }
    file.readBytes(data, size, 0);
    bool ok = file.status() == CHUNK_OK && parseChunks(data, size, st, path);
    hostFree(data);
    file.close();
    return ok;
}

}  // namespace

void clearKeyConfig() {
    freeRawChunks();
    std::memset(gSavedPadBindings, 0, sizeof gSavedPadBindings);
    gKeyConfigLoaded = 0;
    gKeyConfigDamaged = 0;
    gLoadedFingerprint = 0;
}

void applyDefaultBindings() {
    for (u32 m = 0; m < kMaps; ++m) applyKeyboardPreset(m);
    bindGamepadDevice(0, 0);
    gKeyConfigLoaded = 1;
}

int loadKeyConfig() {
    char path[256];
    bool named = configPath(path, sizeof path, "pcfx.cfg");
    if (named && !hostPathType(path)) named = configPath(path, sizeof path, "pce.cfg");
    gKeyConfigDamaged = 0;
    if (!named || !hostPathType(path)) {
        char shown[256];
        configPath(shown, sizeof shown, "pcfx.cfg");
        logLine("loading config : \"%s\"... file not found", shown);
        logLine("using default config");
        applyDefaultBindings();
        noteLoadedPrints();
        return 1;
    }
    freeRawChunks();
    Staged *st = static_cast<Staged *>(coreCalloc(1, sizeof(Staged)));
    if (!st) return 0;
    bool whole = readFile(path, *st);
    if (!whole) {
        logLine("loading config : \"%s\"... error!", path);
        logLine("using default config where the file is damaged");
    }
    commit(*st, !whole);
    hostFree(st);
    gKeyConfigLoaded = 1;
    gKeyConfigDamaged = whole ? 0 : 1;
    noteLoadedPrints();
    return 1;
}

int saveKeyConfig() {
    if (!gKeyConfigLoaded) return 1;
    char path[256];
    if (!configPath(path, sizeof path, "pcfx.cfg")) {
        logLine("saving config : \"%s\"... error!", path);
        return 0;
    }
    // A file that could not be read stays as it is until a binding changes.
    if (gKeyConfigDamaged && fingerprint() == gLoadedFingerprint) {
        gKeyConfigLoaded = 0;
        return 1;
    }
    ChunkFile file;
    if (!file.open(path, 1, CHUNK_KIND_CONFIG)) {
        logLine("saving config : \"%s\"... error!", path);
        return 0;
    }
    FileSink sink(file);
    writeChunks(sink);
    int replaced = file.close();
    gKeyConfigLoaded = 0;
    return replaced ? 1 : 0;
}
