// time.dat: loaded, looked up, and merged back with this run's time.
#include <cstdint>
#include <filesystem>

#include "fuzz_host.h"
#include "machine/play_time.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The log folder has to exist first, because writing a file does not create folders.
    static bool ready = (fuzz::startHost(), std::filesystem::create_directories(fuzz::baseDir() + "log"), true);
    (void)ready;
    fuzz::writeFile("log/time.dat", data, size);
    PlayTimeLog log{};
    std::string folder = fuzz::corePath("log/");
    if (playTimeInitIn(&log, folder.c_str())) {
        for (u32 i = 0; i < log.count && i < 8; ++i) playTimeLookup(&log, log.records[i].gameId);
        // Bytes 4 to 7 are where the seed's first record holds 0x1000, so the added time can meet
        // a game already in the file. Inputs under 8 bytes use 1.
        u32 game = size >= 8 ? data[4] | data[5] << 8 | data[6] << 16 | static_cast<u32>(data[7]) << 24 : 1;
        playTimeAddFrames(&log, game, 2, 61);
        playTimeAddFrames(&log, 0xFEEDF00D, 0, 30);
        playTimeSave(&log, true);
    }
    playTimeFree(&log);
    return 0;
}
