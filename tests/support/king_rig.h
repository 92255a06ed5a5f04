// Test host and rig for KING: a host table with real worker threads, a
// generated disc behind the CD links, a tiny event clock and a SCSI initiator
// that drives the bus through KING's ports as a game does.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "king/king.h"
#include "king/king_internal.h"
#include "support/test_host.h"

// Byte i of sector lba on the generated disc.
inline uint8_t discByte(uint32_t lba, uint32_t i) {
    if (i < 4) return static_cast<uint8_t>(lba >> (8 * i));
    return static_cast<uint8_t>(lba * 31 + i * 7 + (i >> 8));
}

// The ten bytes of a READ(10) of `count` sectors from `lba`.
inline std::vector<uint8_t> read10(uint32_t lba, uint32_t count) {
    return {0x28,         0, uint8_t(lba >> 24),  uint8_t(lba >> 16), uint8_t(lba >> 8),
            uint8_t(lba), 0, uint8_t(count >> 8), uint8_t(count),     0};
}

struct TocEntry {
    int control, minute, second, frame, start, end;
};

struct KingRig {
    KingRig();
    ~KingRig();

    TestHost host;  // the real host's slots: threads, surfaces, files

    // Disc.
    std::vector<TocEntry> toc;  // index = track number; entry 0 unused
    int firstTrack = 1, lastTrack = 0;
    std::atomic<int> readDelayMs{0};
    std::atomic<int> failLba{-1};
    std::atomic<int> sectorsRead{0};

    // Machine side.
    uint64_t now = 0;
    struct Pending {
        uint32_t id;
        uint64_t due;
    };
    std::vector<Pending> events;
    int fatalCode = -1;
    int halts = 0;
    bool irq = false;
    // Fills the game quirks of the game with this boot-header CRC.
    void bootGame(uint32_t bootHeaderCrc);
    std::vector<std::string> log;
    bool logged(const std::string &line) const;

    // CD-audio player fake.
    struct Play {
        uint32_t start, position, offset, end, mode;
    };
    std::vector<Play> plays;
    std::vector<std::string> playerCalls;
    bool playing = false;
    uint32_t position = 0;
    bool playFails = false;

    // Runs one scanline: the transfer step, due events, KING's line step.
    void line();
    void advance(uint64_t cycles);
    // Runs lines until the signal word equals one of the phases or the limit passes.
    bool runUntil(uint32_t phaseA, uint32_t phaseB = 0xFFFF, int lineLimit = 200000);
    // 255 once a fatal error was reported, as the machine's run would end.
    int runResult() const { return fatalCode >= 0 ? 255 : 0; }

    // Register access through the ports.
    void writeReg(uint32_t reg, uint32_t value);
    uint32_t readReg(uint32_t reg);
    uint32_t readHigh(uint32_t reg);
    uint32_t signals() { return kingPortRead16(0x602); }

    // Initiator: selection and one ACK pulse per command byte.
    void sendCommand(const std::vector<uint8_t> &cdb);
    // After the command: data bytes through register 0x05 until status, then
    // status and message phases to bus free. Returns the status byte, or -1 when stuck.
    int finish(std::vector<uint8_t> *data, size_t maxBytes = SIZE_MAX);
    int transaction(const std::vector<uint8_t> &cdb, std::vector<uint8_t> *data);
    void busReset();
};

extern KingRig *gRig;
