// The games' backup-file service driven by BIOS calls whose names, modes,
// offsets and data come from the input: path translation, the sram folder,
// open, read, write, seek, close, delete, folders and searches.
#include <cstdint>
#include <cstring>

#include "config/config_store.h"
#include "fuzz_host.h"
#include "machine/bios.h"
#include "machine/bus.h"
#include "machine/machine.h"
#include "machine/v810.h"

namespace {

// Reads the input front to back without owning it. Past the end each byte is 0, so a short input
// still yields complete calls instead of needing checks at each read.
class Input {
public:
    Input(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    bool more() const { return at_ < size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    u32 word() { return byte() | byte() << 8 | byte() << 16 | static_cast<u32>(byte()) << 24; }
    // A NUL-terminated text of up to 80 bytes into RAM at address.
    u32 text(u32 address) {
        u8 *ram = busRam();
        // The length byte is reduced to 0 to 80: 200 gives 38. With the zero at most 81 bytes are
        // written, so the texts at 0x1000 and 0x1100 cannot overlap.
        size_t n = byte() % 81;
        for (size_t i = 0; i < n; ++i) ram[address + i] = byte();
        ram[address + n] = 0;
        return address;
    }

private:
    const uint8_t *data_;
    size_t size_;
    size_t at_ = 0;
};

// Enters the BIOS as a program would, with the arguments in r6 to r8. r10 carries the function
// number in and the result out, so it is set again for each call.
i32 call(u32 function, u32 r6, u32 r7, u32 r8) {
    gCpu.r[4] = 0x10000;
    gCpu.r[6] = r6;
    gCpu.r[7] = r7;
    gCpu.r[8] = r8;
    gCpu.r[10] = function;
    gCpu.r[31] = 0x8123;
    gCpu.pc = 0x9000;
    biosTrap(&gBios, 5);
    return static_cast<i32>(gCpu.r[10]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::startMachine();
    Input in(data, size);
    char translated[256], host[512], name[256];
    // Names alone, through each step of the mapping.
    u32 first = in.text(0x1000), second = in.text(0x1100);
    const char *path = reinterpret_cast<const char *>(busRam() + first);
    const char *folder = reinterpret_cast<const char *>(busRam() + second);
    // The host path is built just from a translation that succeeded, since it reads that buffer.
    if (biosTranslatePath(path, folder, translated, sizeof translated) > 0)
        biosHostPath(translated, gConfigStore->sramDir(), host, sizeof host);
    biosUntranslateName(path, name, sizeof name);
    biosReservedName(path);

    static const u32 kFunctions[] = {0, 2, 3, 5, 6, 7, 8, 9, 10, 12, 13, 15, 17, 18, 19, 20, 21};
    // Holds the result of the latest open. While it is not positive, the handle comes from the
    // input, so unknown handles are tried too.
    i32 handle = 0;
    for (int steps = 0; steps < 32 && in.more(); ++steps) {
        u32 function = kFunctions[in.byte() % (sizeof kFunctions / sizeof kFunctions[0])];
        u32 a = in.word(), b = in.word(), c = in.word();
        switch (function) {
        case 7: handle = call(7, in.text(0x1000), a & 0xFFFF, 0); break;
        // The buffer starts between 0x20000 and 0x2FFFF and the count is at most 0x1FFFF, so the
        // data ends below 0x50000 and stays clear of the texts.
        case 8: call(8, handle > 0 ? static_cast<u32>(handle) : a, 0x20000 + (b & 0xFFFF), c & 0x1FFFF); break;
        case 9: call(9, handle > 0 ? static_cast<u32>(handle) : a, 0x20000 + (b & 0xFFFF), c & 0x1FFFF); break;
        case 10: call(10, handle > 0 ? static_cast<u32>(handle) : a, b, c & 3); break;
        case 12: call(12, handle > 0 ? static_cast<u32>(handle) : a, 0, 0); break;
        case 13:
        case 15:
        case 17: call(function, in.text(0x1000), a, b); break;
        case 19: call(19, 0x3000, in.text(0x1000), a); break;
        default: call(function, a & 0x1FFFFF, b & 0x1FFFFF, c); break;
        }
    }
    call(21, 0, 0, 0);
    // The machine outlives this input, so handles left open would otherwise carry over into the
    // next one.
    for (u32 h = 1; h <= 16; ++h) call(12, h, 0, 0);
    return 0;
}
