/*
 * Builds one process-wide host on a fresh temporary folder and, for targets that need it, one
 * machine on top of it. Two flags let the start functions be called for each input while the work
 * is done once. The path helpers just join text to the base folder, so the host has to be started
 * before they are used. A start step that is checked and fails aborts the process, so no target
 * runs on a half-built host.
 */
#include "fuzz_host.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/entry.h"
#include "cdrom/cd_drive.h"
#include "config/config_store.h"
#include "core/host.h"
#include "linux_host.h"
#include "machine/machine.h"

namespace fuzz {

namespace {

HostServices gTable{};
std::string gBase;
bool gHostUp = false;
bool gMachineUp = false;

}  // namespace

void startHost() {
    if (gHostUp) return;
    // A folder in memory where there is one: targets write a file per input.
    const char *tmp = std::getenv("TMPDIR");
    std::error_code noShm;
    // A TMPDIR that is set but empty counts as unset. Taking the error code keeps the folder test
    // from throwing.
    const char *parent = tmp && *tmp ? tmp : std::filesystem::is_directory("/dev/shm", noShm) ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(parent) + "/pcfx-fuzz-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkdtemp replaces the X's in place, so it needs a writable buffer with its own terminating
    // zero.
    name.push_back(0);
    if (!mkdtemp(name.data())) {
        std::perror("fuzz: mkdtemp");
        std::abort();
    }
    LinuxHostOptions options;
    options.baseDir = name.data();
    options.virtualClock = true;
    options.sound = LinuxSoundSink::None;
    options.logCapture = [](const char *) {};
    if (!linuxHostBuild(options, &gTable)) std::abort();
    gBase = linuxHostBaseDirPosix();
    hostInstall(&gTable);
    coreGlobalsConstruct();
    if (gConfigStore->init(0, nullptr) != 1) std::abort();
    std::filesystem::create_directories(gBase + "sram");
    // The folder goes when the fuzzer ends.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(gBase, ignored);
    });
    gHostUp = true;
}

void startMachine() {
    startHost();
    if (gMachineUp) return;
    if (gCdDrive.init() != 0 || !machineInit(&gMachine) || !machineReset(&gMachine, 0)) std::abort();
    gMachineUp = true;
}

const std::string &baseDir() { return gBase; }

std::string corePath(const std::string &relative) {
    std::string path = "C:" + gBase + relative;
    for (char &c : path)
        if (c == '/') c = '\\';
    return path;
}

// Truncating matters: a short input must not keep the tail of a longer one before it. The folder
// must already exist.
std::string writeFile(const std::string &relative, const uint8_t *data, size_t size) {
    std::string path = gBase + relative;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    return path;
}

}  // namespace fuzz
