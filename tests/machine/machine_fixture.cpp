/*
 * Builds a fresh machine for each test, runs short assembled programs on it and measures their
 * cost in cycles. The trap handler is a plain function, so it shares static members with run():
 * run() sets the budget and clears the stop flag, the handler notes the remaining budget and the
 * stop, and run() then checks and subtracts them. TearDown removes the handler first, then the
 * machine, then the settings store.
 */
#include "machine_fixture.h"

namespace {

int testTrap(u32 code) {
    ++MachineTest::trapCalls;
    MachineTest::lastTrapCode = code;
    MachineTest::lastTrapPc = gCpu.pc;
    if (code == kStopTrap) {
        // Has to come before the budget is zeroed: with 99990 of 100000 left here, run() returns
        // 10 cycles.
        MachineTest::stopBudget = gCpu.budget;
        MachineTest::stopped = true;
        gCpu.budget = 0;
        return 1;
    }
    return MachineTest::trapAnswer;
}

}  // namespace

int MachineTest::trapCalls;
u32 MachineTest::lastTrapCode;
u32 MachineTest::lastTrapPc;
i32 MachineTest::stopBudget;
bool MachineTest::stopped;
int MachineTest::trapAnswer;

void MachineTest::SetUp() {
    gConfigStore.construct();
    gConfigStore->init(0, nullptr);
    freshMachine();
}

void MachineTest::freshMachine() {
    ASSERT_EQ(machineFresh(&gMachine), 1);
    cpuSetBiosTrapHandler(testTrap);
    trapCalls = 0;
    lastTrapCode = 0;
    lastTrapPc = 0;
    stopBudget = 0;
    stopped = false;
    trapAnswer = 1;
}

void MachineTest::TearDown() {
    cpuSetBiosTrapHandler(nullptr);
    machineShutdown(&gMachine);
    gConfigStore.destroy();
}

v810as::Result MachineTest::load(const std::string &source, u32 address) {
    v810as::Result result = v810as::assemble(source, address);
    EXPECT_TRUE(result.ok) << result.error;
    if (result.ok) std::memcpy(busRam() + address, result.bytes.data(), result.bytes.size());
    return result;
}

i32 MachineTest::run(const std::string &source, u32 address, i32 budget) {
    load(source, address);
    gCpu.pc = address;
    gCpu.budget = budget;
    stopped = false;
    cpuExecute();
    EXPECT_TRUE(stopped) << "program did not reach its stop trap";
    return budget - stopBudget;
}

u32 MachineTest::flags() { return cpuPackPsw(&gCpu) & 0xF; }

void MachineTest::setFlags(u32 psw) {
    gCpu.z = psw & kPswZ ? 1 : 0;
    gCpu.s = psw & kPswS ? 1 : 0;
    gCpu.ov = psw & kPswOv ? 1 : 0;
    gCpu.cy = psw & kPswCy ? 1 : 0;
}

bool MachineTest::halted() {
    return gCpu.pc == 0x4000 && gCpu.sr[SR_PSW] == 0xF1000 && memLoad16(gCpu.ram + 0x4000) == kBiosTrapIdle &&
           gCpu.interruptLevel == 15;
}
