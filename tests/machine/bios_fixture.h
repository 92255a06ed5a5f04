// A fresh machine after its power-on reset (RAM, ROM, the BIOS and every other
// unit), on the test host with a temporary base folder.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <ostream>
#include <string>

#include "config/config_store.h"
#include "machine/bios.h"
#include "machine/bus.h"
#include "machine/machine.h"
#include "machine/v810.h"
#include "support/test_host.h"

class BiosFixture : public ::testing::Test {
protected:
    TestHost host;

    void SetUp() override {
        gConfigStore.construct();
        ASSERT_EQ(gConfigStore->init(0, nullptr), 1);
        std::filesystem::create_directories(sramPosix());
        ASSERT_EQ(machineFresh(&gMachine), 1);
    }
    void TearDown() override {
        machineShutdown(&gMachine);
        gConfigStore.destroy();
    }

    std::string sramPosix() const { return host.posixPath("sram/"); }

    // Text into RAM at an address; returns the address.
    u32 put(u32 address, const std::string &text) {
        std::memcpy(busRam() + address, text.c_str(), text.size() + 1);
        return address;
    }

    // A BIOS file call through the trap: r10 = function, result in r10, back at r31.
    i32 call(u32 function, u32 r6 = 0, u32 r7 = 0, u32 r8 = 0) {
        gCpu.r[4] = 0x10000;  // the game's global pointer
        gCpu.r[6] = r6;
        gCpu.r[7] = r7;
        gCpu.r[8] = r8;
        gCpu.r[10] = function;
        gCpu.r[31] = 0x8123;
        gCpu.pc = 0x9000;
        EXPECT_EQ(biosTrap(&gBios, 5), 1);
        EXPECT_EQ(gCpu.pc, 0x8123u);
        return static_cast<i32>(gCpu.r[10]);
    }

    i32 open(const std::string &path, u32 mode) { return call(7, put(0x1000, path), mode); }
    i32 write(i32 handle, const std::string &data) {
        std::memcpy(busRam() + 0x20000, data.data(), data.size());
        return call(9, static_cast<u32>(handle), 0x20000, static_cast<u32>(data.size()));
    }
    std::string read(i32 handle, u32 count) {
        i32 n = call(8, static_cast<u32>(handle), 0x20000, count);
        return n > 0 ? std::string(reinterpret_cast<char *>(busRam() + 0x20000), static_cast<size_t>(n)) : "";
    }
    i32 close(i32 handle) { return call(12, static_cast<u32>(handle)); }

    // Every file below the base folder, relative to it.
    std::set<std::string> allFiles() const {
        std::set<std::string> out;
        for (auto &e : std::filesystem::recursive_directory_iterator(host.baseDir()))
            out.insert(std::filesystem::relative(e.path(), host.baseDir()).string());
        return out;
    }
    static std::string slurp(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void spit(const std::string &path, const std::string &data) {
        std::ofstream out(path, std::ios::binary);
        out << data;
    }
};
