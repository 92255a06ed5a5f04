// pcfx-bench cpu: emulated V810 instructions per host second on four fixed
// loops (ALU and branches, loads and stores, floating point, a string-length
// scan), run through the machine's own run loop with its scanline events.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "config/config_store.h"
#include "core/host.h"
#include "linux_host.h"
#include "machine/machine.h"
#include "machine/scheduler.h"
#include "machine/v810.h"

namespace {

// Instruction words, built by format.
u16 formI(u32 op, u32 reg1, u32 reg2) { return static_cast<u16>(op << 10 | reg2 << 5 | (reg1 & 31)); }
void form32(std::vector<u16> &code, u32 op, u32 reg1, u32 reg2, u32 low) {
    code.push_back(formI(op, reg1, reg2));
    code.push_back(static_cast<u16>(low));
}
void branchBack(std::vector<u16> &code, u32 condition, size_t target) {
    i32 disp = static_cast<i32>(target * 2) - static_cast<i32>(code.size() * 2);
    code.push_back(static_cast<u16>(0x8000 | condition << 9 | (static_cast<u32>(disp) & 0x1FF)));
}

struct Workload {
    const char *name;
    std::vector<u16> code;
    u32 instructionsPerLoop;
    u32 cyclesPerLoop;
};

// r10 counts the loops.
Workload aluLoop() {
    std::vector<u16> c;
    c.push_back(formI(0x01, 1, 2));    // add r1, r2
    c.push_back(formI(0x0E, 2, 3));    // xor r2, r3
    c.push_back(formI(0x14, 1, 3));    // shl 1, r3
    c.push_back(formI(0x02, 4, 5));    // sub r4, r5
    c.push_back(formI(0x0C, 3, 6));    // or r3, r6
    c.push_back(formI(0x0D, 6, 7));    // and r6, r7
    c.push_back(formI(0x11, 1, 10));   // add 1, r10
    c.push_back(formI(0x03, 11, 10));  // cmp r11, r10
    branchBack(c, 10, 0);              // bnz loop
    return {"cpu.alu", c, 9, 8 + 3};
}

Workload loadStoreLoop() {
    std::vector<u16> c;
    form32(c, 0x33, 6, 2, 0);         // ld.w 0[r6], r2
    c.push_back(formI(0x11, 1, 2));   // add 1, r2
    form32(c, 0x37, 6, 2, 0);         // st.w r2, 0[r6]
    form32(c, 0x31, 6, 3, 4);         // ld.h 4[r6], r3
    form32(c, 0x35, 6, 3, 6);         // st.h r3, 6[r6]
    form32(c, 0x30, 6, 4, 8);         // ld.b 8[r6], r4
    form32(c, 0x34, 6, 4, 9);         // st.b r4, 9[r6]
    form32(c, 0x29, 6, 6, 16);        // addi 16, r6, r6
    c.push_back(formI(0x0D, 7, 6));   // and r7, r6 (r7 = 0xFFFF0)
    c.push_back(formI(0x0C, 8, 6));   // or r8, r6  (r8 = 0x100000)
    c.push_back(formI(0x11, 1, 10));  // add 1, r10
    branchBack(c, 5, 0);              // br loop
    return {"cpu.loadstore", c, 12, 3 * 2 + 3 * 1 + 1 + 1 + 1 + 1 + 1 + 3};
}

Workload floatLoop() {
    std::vector<u16> c;
    form32(c, 0x3E, 1, 2, 4u << 10);   // addf.s r1, r2
    form32(c, 0x3E, 3, 2, 6u << 10);   // mulf.s r3, r2
    form32(c, 0x3E, 1, 2, 5u << 10);   // subf.s r1, r2
    form32(c, 0x3E, 10, 4, 2u << 10);  // cvt.ws r10, r4
    form32(c, 0x3E, 4, 5, 11u << 10);  // trnc.sw r4, r5
    form32(c, 0x3E, 1, 2, 0u << 10);   // cmpf.s r1, r2
    c.push_back(formI(0x11, 1, 10));   // add 1, r10
    branchBack(c, 5, 0);               // br loop
    return {"cpu.float", c, 8, 19 + 20 + 21 + 11 + 12 + 9 + 1 + 3};
}

// The string-length loop the test discs spend most of their time in, over a
// 255-byte string at r8 (0x10000); r10 counts the strings.
constexpr u32 kScanString = 0x10000;
constexpr u32 kScanLength = 255;

Workload byteScanLoop() {
    std::vector<u16> c;
    c.push_back(formI(0x00, 8, 6));   // mov r8, r6
    c.push_back(formI(0x11, 1, 10));  // add 1, r10
    size_t scan = c.size();
    form32(c, 0x30, 6, 11, 0);        // ld.b 0[r6], r11
    c.push_back(formI(0x11, 1, 6));   // add 1, r6
    c.push_back(formI(0x03, 0, 11));  // cmp r0, r11
    branchBack(c, 10, scan);          // bnz scan
    branchBack(c, 5, 0);              // br loop
    constexpr u32 bytes = kScanLength + 1;
    return {"cpu.bytescan", c, 2 + bytes * 4 + 1, 2 + bytes * (2 + 1 + 1) + kScanLength * 3 + 1 + 3};
}

void runWorkload(const Workload &w, double seconds) {
    if (!benchWanted(w.name)) return;
    machineReset(&gMachine, 0);
    std::memcpy(gCpu.ram + 0x8000, w.code.data(), w.code.size() * 2);
    gCpu.pc = 0x8000;
    gCpu.r[1] = 0x3F800000;  // 1.0f, and the ALU step
    gCpu.r[3] = 0x3F000000;  // 0.5f
    gCpu.r[6] = 0x100000;
    gCpu.r[7] = 0xFFFF0;
    gCpu.r[8] = 0x100000;
    if (!std::strcmp(w.name, "cpu.bytescan")) {
        std::memset(gCpu.ram + kScanString, 'a', kScanLength);
        gCpu.ram[kScanString + kScanLength] = 0;
        gCpu.r[8] = kScanString;
    }
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    double elapsed = 0;
    do {
        for (int i = 0; i < 20; ++i) machineRun(&gMachine);
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);
    double instructions = static_cast<double>(gCpu.r[10]) * w.instructionsPerLoop;
    double perSecond = instructions / elapsed;
    // The console runs 21.477 million cycles a second.
    double realPerSecond = 21.477e6 * w.instructionsPerLoop / w.cyclesPerLoop;
    benchPrint(w.name, perSecond / 1e6, "Minstr/s");
    benchPrint((std::string(w.name) + ".ratio").c_str(), perSecond / realPerSecond, "x");
    // With callgrind's instruction count: host instructions per emulated one.
    benchPrint((std::string(w.name) + ".count").c_str(), instructions / 1e6, "Minstr");
}

void benchCpu(double seconds) {
    char base[] = "/tmp/pcfx-bench-cpu-XXXXXX";
    if (!mkdtemp(base)) {
        std::fprintf(stderr, "bench cpu: no temporary folder\n");
        return;
    }
    LinuxHostOptions options;
    options.baseDir = base;
    options.sound = LinuxSoundSink::None;
    HostServices table;
    if (!linuxHostBuild(options, &table)) return;
    hostInstall(&table);
    gConfigStore.construct();
    gConfigStore->init(0, nullptr);
    if (machineFresh(&gMachine))
        for (const Workload &w : {aluLoop(), loadStoreLoop(), floatLoop(), byteScanLoop()}) runWorkload(w, seconds);
    machineShutdown(&gMachine);
    gConfigStore.destroy();
    linuxHostShutdown();
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
}

}  // namespace

PCFX_BENCH_GROUP(cpu, "cpu", benchCpu);
