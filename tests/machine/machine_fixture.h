// Shared fixture of the machine tests: a machine after init and power-on reset,
// programs assembled into RAM, and a BIOS trap handler for the tests.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/config_store.h"
#include "machine/bus.h"
#include "machine/io_unit.h"
#include "machine/machine.h"
#include "machine/scheduler.h"
#include "machine/v810.h"
#include "support/test_host.h"
#include "v810as/v810as.h"

// BIOS code that ends a test program: records the budget before the trap and
// ends the slice.
constexpr u32 kStopTrap = 2;

class MachineTest : public ::testing::Test {
protected:
    TestHost host;

    void SetUp() override;
    void TearDown() override;
    // The assembly's fresh machine with the test's trap handler, as after SetUp.
    void freshMachine();

    // Assembles source at address into RAM; fails the test on an error.
    v810as::Result load(const std::string &source, u32 address = 0x8000);
    // Loads and runs from address until "bios 2" (or the budget runs out);
    // returns the cycles spent before the stop trap.
    i32 run(const std::string &source, u32 address = 0x8000, i32 budget = 100000);
    // Processor flags packed as in the PSW (Z S OV CY in bits 0-3).
    static u32 flags();
    static void setFlags(u32 psw);
    static bool halted();  // the machine froze: idle trap at 0x4000 with PSW 0xF1000

public:
    static int trapCalls;
    static u32 lastTrapCode;
    static u32 lastTrapPc;
    static i32 stopBudget;
    static bool stopped;
    static int trapAnswer;  // answer of the handler for codes other than kStopTrap
};
