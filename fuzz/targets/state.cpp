// Game-state files: the container and every unit's chunk, loaded into a running
// machine. A refused file must leave the machine as it was; that is checked by
// the tests, here only that nothing breaks. The machine is built once; after a
// file that loaded, its first state is loaded back, so that every input meets
// the same machine.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/state_walk.h"
#include "fuzz_host.h"
#include "machine/game_state.h"
#include "machine/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static std::string slotFile = [] {
        fuzz::startMachine();
        // The staging blocks of one load serve the next.
        stateStageKeepBlocks(true);
        // Find where slot 1 lives by saving it once.
        if (!saveGameState(&gMachine, 0)) return std::string();
        for (auto &e : std::filesystem::recursive_directory_iterator(fuzz::baseDir()))
            if (e.path().extension() == ".bv1") return e.path().string().substr(fuzz::baseDir().size());
        return std::string();
    }();
    if (slotFile.empty()) return 0;
    static const std::vector<char> first = [] {
        std::ifstream in(fuzz::baseDir() + slotFile, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    fuzz::writeFile(slotFile, data, size);
    if (loadGameState(&gMachine, 0)) {
        fuzz::writeFile(slotFile, reinterpret_cast<const uint8_t *>(first.data()), first.size());
        if (!loadGameState(&gMachine, 0)) std::abort();
    }
    return 0;
}
