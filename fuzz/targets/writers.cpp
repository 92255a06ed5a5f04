// The savers of the user's files on a host whose writes and closes fail at a
// chosen byte: pcfx.ini, time.dat and a game state. A save that does not
// report success leaves the old file byte for byte and no temporary beside it;
// one that reports success met no failing write.
// Input: the saver (byte 0), how the stream fails (byte 1: 0 the write
// itself, else only the close, as a buffered stream on a full disc), the byte
// at which it fails (bytes 2..4), then the old file's bytes. The failing byte
// is taken modulo a little more than the saver writes in all (measured once),
// so that most inputs cut the file somewhere and about one in nine saves it
// whole; 0xFFFFFF never fails.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "config/config_store.h"
#include "core/host.h"
#include "fuzz_host.h"
#include "machine/game_state.h"
#include "machine/machine.h"
#include "machine/play_time.h"

namespace {

HostServices gFailing;
const HostServices *gReal = nullptr;
u64 gBudget = 0;
bool gAtClose = false;
bool gLost = false;  // a write was cut (or swallowed): no close may succeed after it

u32 takeBudget(u32 size) {
    u32 n = gBudget < size ? static_cast<u32>(gBudget) : size;
    gBudget -= n;
    if (n < size) gLost = true;
    return n;
}

u32 failingWrite(u32 file, const void *data, u32 size) {
    u32 n = takeBudget(size);
    u32 written = gReal->hostFileWrite(file, data, n);
    return gAtClose && written == n ? size : written;
}

int failingPuts(u32 file, const char *text) {
    std::string line(text ? text : "");
    u32 size = static_cast<u32>(line.size()) + 1;
    u32 n = takeBudget(size);
    if (n == size) return gReal->hostFilePuts(file, text);
    gReal->hostFileWrite(file, line.data(), n < line.size() ? n : static_cast<u32>(line.size()));
    return gAtClose ? 1 : 0;
}

u32 failingWriteCompressed(u32 file, const void *data, u32 size, u32 *stored) {
    if (takeBudget(size) == size) return gReal->hostFileWriteCompressed(file, data, size, stored);
    if (stored) *stored = gAtClose ? size : 0;
    return gAtClose ? size : 0;
}

int failingClose(u32 file) {
    int whole = gReal->hostFileClose(file);
    return gLost ? 0 : whole;
}

std::string readAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool temporaryBeside(const std::string &path) {
    std::filesystem::path p(path);
    for (const auto &e : std::filesystem::directory_iterator(p.parent_path())) {
        std::string name = e.path().filename().string();
        if (name.rfind(p.filename().string(), 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".TMP")
            return true;
    }
    return false;
}

std::string posixOf(const char *corePath) {
    std::string path(corePath + 2);
    for (char &c : path)
        if (c == '\\') c = '/';
    return path;
}

}  // namespace

namespace {

struct Targets {
    std::string ini, time, state;
    const char *timeFolder = nullptr;
    u64 whole[3] = {};  // the bytes each saver writes when nothing fails
    const std::string &of(int saver) const { return saver == 0 ? ini : saver == 1 ? time : state; }
};

// Writes the old file, runs the saver on the failing host, puts the real one back.
int runSaver(const Targets &t, int saver, const std::string &old, u64 budget, bool atClose) {
    std::ofstream(t.of(saver), std::ios::binary | std::ios::trunc) << old;
    PlayTimeLog log{};
    if (saver == 1 && !playTimeInitIn(&log, t.timeFolder)) std::abort();
    gReal = gHost;
    gFailing = *gHost;
    gFailing.hostFileWrite = failingWrite;
    gFailing.hostFilePuts = failingPuts;
    gFailing.hostFileWriteCompressed = failingWriteCompressed;
    gFailing.hostFileClose = failingClose;
    gBudget = budget;
    gAtClose = atClose;
    gLost = false;
    hostInstall(&gFailing);
    int saved = saver == 0   ? gConfigStore->writeIniFile()
                : saver == 1 ? playTimeAddFrames(&log, 0x1234, 5, 3600)
                             : saveGameState(&gMachine, 0);
    hostInstall(gReal);
    playTimeFree(&log);
    return saved;
}

const Targets &targets() {
    static const Targets t = [] {
        fuzz::startMachine();
        std::snprintf(gMachine.gameName, sizeof gMachine.gameName, "WRITERS");
        Targets made;
        made.timeFolder = gConfigStore->configDir();
        made.ini = fuzz::baseDir() + "pcfx.ini";
        made.time = posixOf(made.timeFolder) + "time.dat";
        made.state = posixOf((std::string(gConfigStore->savedGamesDir()) + "WRITERS.bv1").c_str());
        for (int saver = 0; saver < 3; ++saver) {
            const u64 unlimited = ~u64(0);
            if (!runSaver(made, saver, std::string(), unlimited, false)) std::abort();
            made.whole[saver] = unlimited - gBudget;
        }
        return made;
    }();
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const Targets &t = targets();
    if (size < 5) return 0;
    int saver = data[0] % 3;
    bool atClose = data[1] != 0;
    u64 raw = data[2] | data[3] << 8 | static_cast<u64>(data[4]) << 16;
    std::string old(reinterpret_cast<const char *>(data + 5), size - 5);
    // time.dat is read before it is merged: its old bytes are whole records.
    if (saver == 1) old.resize(old.size() - old.size() % 16);
    // A merge may write the old bytes again beside the new ones.
    u64 whole = t.whole[saver] + old.size();
    u64 budget = raw == 0xFFFFFF ? ~u64(0) : raw % (whole + whole / 8 + 1);

    const std::string &target = t.of(saver);
    int saved = runSaver(t, saver, old, budget, atClose);
    if (temporaryBeside(target)) std::abort();
    if (gLost && saved) std::abort();                    // a cut file reported as saved
    if (!saved && readAll(target) != old) std::abort();  // the old file changed
    return 0;
}
