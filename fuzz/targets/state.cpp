// Game-state files: the container and every unit's chunk, loaded into a running
// machine. A refused file must leave the machine as it was; that is checked by
// the tests, here only that nothing breaks.
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_host.h"
#include "machine/game_state.h"
#include "machine/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static std::string slotFile = [] {
        fuzz::startMachine();
        // Find where slot 1 lives by saving it once.
        if (!saveGameState(&gMachine, 0)) return std::string();
        for (auto &e : std::filesystem::recursive_directory_iterator(fuzz::baseDir()))
            if (e.path().extension() == ".bv1") return e.path().string().substr(fuzz::baseDir().size());
        return std::string();
    }();
    if (slotFile.empty()) return 0;
    fuzz::writeFile(slotFile, data, size);
    loadGameState(&gMachine, 0);
    return 0;
}
