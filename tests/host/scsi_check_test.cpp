// The gate in front of real drives and images: only the five read commands,
// with data-in, their CDB lengths and buffers large enough for the transfer.
#include <gtest/gtest.h>

#include <vector>

#include "cdrom/scsi_check.h"

namespace {

// Runs a table of SCSI requests through cdCheckRequest and compares the verdict and, for accepted
// requests, the transfer size it works out. Each row becomes one ScsiRequest, and no drive or
// image is involved. Most refused rows differ from an acceptable request in one detail, so a
// failure, reported with the row's name, points at the rule that broke.
struct Case {
    const char *name;
    std::vector<u8> cdb;
    // The stated CDB length is kept apart from cdb.size(), so a row can claim a wrong length or
    // list only the leading bytes.
    u32 cdbLength, flags, dataLength;
    // False passes a null data pointer. INQUIRY is then refused, while READ(10) is still accepted.
    bool buffer;
    bool allowed;
    u32 transfer;
};

TEST(ScsiCheck, OnlyTheFiveReadCommandsPass) {
    // Sizes come from the CDB's big-endian fields. READ TOC holds 3 and 0x24, so 3 * 256 + 36 =
    // 804 bytes. READ(10) asks for 2 blocks of 2048, so 4096 bytes pass and 4095 do not. READ CD
    // counts 2352 bytes a sector. Its huge count, 0xFFFFFF * 2352, is about 39 billion and does
    // not fit in 32 bits, so a product that wrapped could look small enough for the buffer.
    const Case cases[] = {
        {"TEST UNIT READY", {0x00}, 6, SCSI_NO_DATA, 0, false, true, 0},
        {"TEST UNIT READY with data", {0x00}, 6, SCSI_DATA_IN, 16, true, false, 0},
        {"TEST UNIT READY as 10 bytes", {0x00}, 10, SCSI_NO_DATA, 0, false, false, 0},
        {"INQUIRY", {0x12, 0, 0, 0, 36}, 6, SCSI_DATA_IN, 36, true, true, 36},
        {"INQUIRY, vital product data", {0x12, 1, 0x80, 0, 36}, 6, SCSI_DATA_IN, 36, true, false, 0},
        {"INQUIRY, buffer too small", {0x12, 0, 0, 0, 36}, 6, SCSI_DATA_IN, 35, true, false, 0},
        {"INQUIRY, no buffer", {0x12, 0, 0, 0, 36}, 6, SCSI_DATA_IN, 36, false, false, 0},
        {"INQUIRY, no data phase", {0x12, 0, 0, 0, 36}, 6, SCSI_NO_DATA, 36, true, false, 0},
        {"READ TOC", {0x43, 2, 0, 0, 0, 0, 0, 3, 0x24, 0}, 10, SCSI_DATA_IN, 804, true, true, 804},
        {"READ TOC, session form", {0x43, 2, 1, 0, 0, 0, 0, 0, 12, 0}, 10, SCSI_DATA_IN, 12, true, false, 0},
        {"READ TOC, allocation 0", {0x43, 2, 0, 0, 0, 0, 0, 0, 0, 0}, 10, SCSI_DATA_IN, 804, true, false, 0},
        {"READ(10)", {0x28, 0, 0, 0, 0, 16, 0, 0, 2, 0}, 10, SCSI_DATA_IN_MULTI, 4096, true, true, 4096},
        {"READ(10), no buffer", {0x28, 0, 0, 0, 0, 16, 0, 0, 1, 0}, 10, SCSI_DATA_IN, 2048, false, true, 2048},
        {"READ(10), short buffer", {0x28, 0, 0, 0, 0, 16, 0, 0, 2, 0}, 10, SCSI_DATA_IN_MULTI, 4095, true, false, 0},
        {"READ(10), huge", {0x28, 0, 0, 0, 0, 16, 0, 0xFF, 0xFF, 0}, 10, SCSI_DATA_IN_MULTI, 0xFFFFFFFF, true, false, 0},
        {"READ(10) as 12 bytes", {0x28, 0, 0, 0, 0, 16, 0, 0, 1, 0}, 12, SCSI_DATA_IN, 2048, true, false, 0},
        {"READ CD", {0xBE, 0, 0, 0, 0, 0, 0, 0, 4, 0x10}, 12, SCSI_DATA_IN_MULTI, 4 * 2352, true, true, 4 * 2352},
        {"READ CD, CD-DA only", {0xBE, 4, 0, 0, 0, 0, 0, 0, 1, 0x10}, 12, SCSI_DATA_IN_MULTI, 2352, true, true, 2352},
        {"READ CD, mode 1 only", {0xBE, 8, 0, 0, 0, 0, 0, 0, 1, 0x10}, 12, SCSI_DATA_IN_MULTI, 2352, true, false, 0},
        {"READ CD, raw with headers", {0xBE, 0, 0, 0, 0, 0, 0, 0, 1, 0xF8}, 12, SCSI_DATA_IN_MULTI, 2352, true, false, 0},
        {"READ CD, sub-channel", {0xBE, 0, 0, 0, 0, 0, 0, 0, 1, 0x10, 1}, 12, SCSI_DATA_IN_MULTI, 2448, true, false, 0},
        {"READ CD, huge count", {0xBE, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x10}, 12, SCSI_DATA_IN_MULTI, 0xFFFFFFFF, true, false, 0},
        {"WRITE(10)", {0x2A, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 10, SCSI_DATA_IN, 2048, true, false, 0},
        {"START STOP UNIT", {0x1B, 0, 0, 0, 2, 0}, 6, SCSI_NO_DATA, 0, false, false, 0},
        {"MODE SELECT", {0x15, 0x10, 0, 0, 12, 0}, 6, SCSI_DATA_IN, 12, true, false, 0},
        {"READ(12)", {0xA8, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}, 12, SCSI_DATA_IN, 2048, true, false, 0},
        {"READ(10), odd flags", {0x28, 0, 0, 0, 0, 16, 0, 0, 1, 0}, 10, 4, 2048, true, false, 0},
    };
    // Far smaller than most of the stated data lengths: the check has to judge by dataLength and
    // must not touch the bytes themselves.
    u8 buffer[16];
    for (const Case &c : cases) {
        // Zeroed for each row, so CDB bytes the row does not list are 0 and nothing carries over
        // from the row before.
        ScsiRequest r{};
        r.driveId = 1;
        r.flags = c.flags;
        r.cdbLength = c.cdbLength;
        for (size_t i = 0; i < c.cdb.size(); ++i) r.cdb[i] = c.cdb[i];
        r.dataLength = c.dataLength;
        r.data = c.buffer ? buffer : nullptr;
        CdCommandInfo info{};
        EXPECT_EQ(cdCheckRequest(r, &info), c.allowed) << c.name;
        // Refused rows carry 0 only as a filler; their transfer is not compared.
        if (c.allowed) {
            EXPECT_EQ(info.transfer, c.transfer) << c.name;
        }
    }
}

}  // namespace
