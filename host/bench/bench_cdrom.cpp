// CD-ROM benchmarks: sector reads from disc images through the host's
// pass-through, and the core's sector cache and drive object on top of it.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "cdrom/cd_drive.h"
#include "cdrom/disc_images.h"
#include "cdrom/sector_cache.h"
#include "core/host.h"
#include "linux_host.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSectors = 16384;  // 32 MB of user data per image

// folder/name.cue over one file: an audio track of 4500 sectors, then a data track.
std::string writeImage(const std::string &folder, const std::string &name, bool raw) {
    std::vector<char> audio(2352 * 4500, 0x11);
    std::vector<char> data(static_cast<size_t>(raw ? 2352 : 2048) * kSectors, 0x22);
    std::ofstream bin(folder + "/" + name + ".bin", std::ios::binary);
    bin.write(audio.data(), static_cast<std::streamsize>(audio.size()));
    bin.write(data.data(), static_cast<std::streamsize>(data.size()));
    std::ofstream cue(folder + "/" + name + ".cue");
    cue << "FILE \"" << name << ".bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
        << "  TRACK 02 " << (raw ? "MODE1/2352" : "MODE1/2048") << "\n    INDEX 01 01:00:00\n";
    return folder + "/" + name + ".cue";
}

// Calls step with a running index and returns calls per second. The clock is read once per 64
// calls to keep its cost out of the result, and the final overrun counts in both n and elapsed. At
// least one batch runs, even for zero seconds.
template <typename Step>
double perSecond(double seconds, Step step) {
    long n = 0;
    auto start = Clock::now();
    double elapsed = 0;
    do {
        for (int i = 0; i < 64; ++i) step(n++);
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);
    return static_cast<double>(n) / elapsed;
}

// Builds one read command with a big-endian address: lba 4500 is 0x1194, so cdb[4] is 0x11 and
// cdb[5] is 0x94. Only the low byte of count is stored, which limits a request to 255 sectors. The
// buffer must hold count * size bytes.
int execute(u32 id, u8 op, u32 lba, u32 count, u8 *buffer, u32 size) {
    ScsiRequest r{};
    r.driveId = id;
    r.flags = SCSI_DATA_IN_MULTI;
    r.cdbLength = op == 0x28 ? 10 : 12;
    r.cdb[0] = op;
    r.cdb[2] = static_cast<u8>(lba >> 24);
    r.cdb[3] = static_cast<u8>(lba >> 16);
    r.cdb[4] = static_cast<u8>(lba >> 8);
    r.cdb[5] = static_cast<u8>(lba);
    r.cdb[8] = static_cast<u8>(count);
    // READ CD must say which parts of a sector it wants; 0x10 selects the user data, which is all
    // 2352 bytes of an audio sector.
    if (op == 0xBE) r.cdb[9] = 0x10;
    r.dataLength = count * size;
    r.data = buffer;
    return hostCdExecute(&r);
}

void run(double seconds) {
    std::string folder = std::filesystem::temp_directory_path().string() + "/pcfx-bench-cd-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    LinuxHostOptions options;
    options.baseDir = folder;
    options.logCapture = [](const char *) {};
    HostServices table;
    if (!linuxHostBuild(options, &table)) return;
    hostInstall(&table);
    std::string error;
    int cooked = cdromAddImage(writeImage(folder, "cooked", false), &error);
    int raw = cdromAddImage(writeImage(folder, "raw", true), &error);
    if (!cooked || !raw) {
        std::fprintf(stderr, "bench_cdrom: %s\n", error.c_str());
        return;
    }
    std::vector<u8> buffer(32 * 2352);
    // Scatters the reads over the data track. The modulus leaves room for 32 sectors: the highest
    // start is 20851, whose read ends at 20882, inside a track that ends at 20883. For n = 1 the
    // result is 20101.
    auto lbaOf = [](long n) { return 4500 + static_cast<u32>((n * 2654435761u) % (kSectors - 32)); };
    const double mb = 1024.0 * 1024.0;

    // The CD read thread's request: 32 sectors in one READ(10).
    double rate = perSecond(seconds, [&](long n) { execute(cooked, 0x28, lbaOf(n), 32, buffer.data(), 2048); });
    benchPrint("cdrom.read10_2048x32", rate * 32 * 2048 / mb, "MB/s");
    rate = perSecond(seconds, [&](long n) { execute(raw, 0x28, lbaOf(n), 32, buffer.data(), 2048); });
    benchPrint("cdrom.read10_2352x32", rate * 32 * 2048 / mb, "MB/s");
    // The CD-audio reader's request: a buffer of 4 sectors.
    rate =
        perSecond(seconds, [&](long n) { execute(raw, 0xBE, static_cast<u32>(n * 4 % 4400), 4, buffer.data(), 2352); });
    benchPrint("cdrom.readcd_audio_x4", rate * 4 * 2352 / mb, "MB/s");

    // The drive object's single-sector reads: through the cache (hits) and without it.
    gCdDrive.init();
    gCdDrive.select(static_cast<u32>(cooked));
    gCdDrive.loadDisc();
    gSectorCache.configureWith(1, 8192);
    // Reads sectors 4500 to 8595 once, untimed, so that the timed loop below only asks for sectors
    // already read.
    for (u32 i = 0; i < 4096; ++i) gCdDrive.readSector(buffer.data(), 2048, static_cast<i32>(4500 + i), CD_READ_CACHED);
    rate = perSecond(seconds, [&](long n) {
        gCdDrive.readSector(buffer.data(), 2048, static_cast<i32>(4500 + n % 4096), CD_READ_CACHED);
    });
    benchPrint("cdrom.read_sector_cached", rate / 1e6, "Msectors/s");
    rate = perSecond(seconds, [&](long n) { gCdDrive.readSector(buffer.data(), 2048, static_cast<i32>(lbaOf(n)), 0); });
    benchPrint("cdrom.read_sector_uncached", rate / 1e3, "ksectors/s");

    // Teardown runs from the top down: the drive goes before the images it reads, and the folder
    // goes last because the images and the host's base directory are in it.
    gCdDrive.shutdown();
    cdromRemoveAllDrives();
    linuxHostShutdown();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace

PCFX_BENCH_GROUP(cdrom, "cdrom", run);
