// The savers of the user's files on a host whose writes and closes fail at a
// chosen byte: pcfx.ini, time.dat and a game state. A save that does not
// report success leaves the old file byte for byte and no temporary beside it;
// one that reports success met no failing write.
// Input: the saver (byte 0), how the stream fails (byte 1: 0 the write
// itself, else only the close, as a buffered stream on a full disc), the byte
// at which it fails (bytes 2..4), then the old file's bytes.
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static std::string statePath = [] {
        fuzz::startMachine();
        std::snprintf(gMachine.gameName, sizeof gMachine.gameName, "WRITERS");
        return posixOf((std::string(gConfigStore->savedGamesDir()) + "WRITERS.bv1").c_str());
    }();
    if (size < 5) return 0;
    int saver = data[0] % 3;
    bool atClose = data[1] != 0;
    u64 budget = data[2] | data[3] << 8 | static_cast<u64>(data[4]) << 16;
    std::string old(reinterpret_cast<const char *>(data + 5), size - 5);

    const char *timeFolder = gConfigStore->configDir();
    std::string iniPath = fuzz::baseDir() + "pcfx.ini";
    std::string timePath = posixOf(timeFolder) + "time.dat";
    const std::string &target = saver == 0 ? iniPath : saver == 1 ? timePath : statePath;
    // time.dat is read before it is merged: its old bytes are whole records.
    if (saver == 1) old.resize(old.size() - old.size() % 16);
    std::ofstream(target, std::ios::binary | std::ios::trunc) << old;

    PlayTimeLog log{};
    if (saver == 1 && !playTimeInitIn(&log, timeFolder)) std::abort();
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

    if (temporaryBeside(target)) std::abort();
    if (gLost && saved) std::abort();                    // a cut file reported as saved
    if (!saved && readAll(target) != old) std::abort();  // the old file changed
    return 0;
}
