// The drive object over disc-image drives: open, disc load, sector reads with
// the cache and the patches, and the requests it builds.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "cd_fixture.h"
#include "cdrom/cd_drive.h"
#include "cdrom/drive_scanner.h"
#include "cdrom/ppf.h"
#include "cdrom/sector_cache.h"
#include "core/host.h"
#include "discimage/disc_image_writer.h"

using discimage::Disc;
using discimage::Mode;

namespace {

// The request is copied before it is passed on, so the tests see it as the drive object built it.
// The real function is kept in a global because the host table holds plain function pointers,
// which cannot carry state.
ScsiRequest gLast;
int (*gRealExecute)(ScsiRequest *);
int recordingExecute(ScsiRequest *r) {
    gLast = *r;
    return gRealExecute(r);
}

// The disc has audio in sectors 0 to 99 and data in 100 to 299, with the lead-out at 300; the
// sector numbers in the tests follow from this. The execute hook is put in place before a drive is
// added, so the recorder sees each request sent through the table.
class CdDriveTest : public ::testing::Test {
protected:
    CdHost host;
    Disc disc;
    CdDriveTest() {
        disc.fillWithPattern();
        disc.addTrack(Mode::Audio, 100);
        disc.addTrack(Mode::Mode1_2352, 200);
        gRealExecute = host.host.inner.hostCdExecute;
        host.host.inner.hostCdExecute = recordingExecute;
    }
    // The global drive object outlives the test. It is shut down and set to no drive here, while
    // the host member still exists, because members are destroyed only after this body has run.
    ~CdDriveTest() override {
        gCdDrive.shutdown();
        gCdDrive.select(0);
    }
    // The expected id 1 holds only with an empty drive list, which CdHost leaves behind when it is
    // destroyed.
    void addDisc() {
        std::string error;
        ASSERT_EQ(cdromAddImage(discimage::writeCue(disc, host.baseDir, "d"), &error), 1) << error;
    }
    long executes() { return host.host.calls(&HostServices::hostCdExecute); }
};

TEST_F(CdDriveTest, WithoutDrivesEverythingIsQuietlyAbsent) {
    ASSERT_EQ(gCdDrive.init(), 0);
    EXPECT_EQ(gCdDrive.count(), 0);
    EXPECT_EQ(gCdDrive.currentId(), 0u);
    EXPECT_EQ(gCdDrive.isReady(), 1);
    EXPECT_EQ(gCdDrive.loadDisc(), -1);
    EXPECT_TRUE(host.host.logged("  - error : could not retrieve TOC!"));
    EXPECT_EQ(gCdDrive.toc(), nullptr);
    EXPECT_EQ(gCdToc.field(1, 5), 225225);  // the built-in table
    u8 sector[2048];
    EXPECT_EQ(gCdDrive.readSector(sector, 2048, 0, 0), -1);
    EXPECT_EQ(executes(), 0);
}

TEST_F(CdDriveTest, DiscLoadReadsTheTableAndDropsOnReselect) {
    addDisc();
    ASSERT_EQ(gCdDrive.init(), 0);
    EXPECT_EQ(gCdDrive.currentId(), 1u);
    EXPECT_EQ(gCdDrive.isReady(), 1);
    u8 inquiry[36];
    EXPECT_EQ(gCdDrive.copyInquiry(inquiry, 36), 36);
    EXPECT_EQ(inquiry[0], 0x05);
    ASSERT_EQ(gCdDrive.loadDisc(), 0);
    // The time is the sector plus the 150-sector lead: 100 + 150 = 250 = 3 * 75 + 25, so 00 03 25.
    EXPECT_TRUE(host.host.logged("  - track  2 [04]: 00 03 25 (    100,     300)"));
    EXPECT_EQ(gCdDrive.firstTrack, 1);
    EXPECT_EQ(gCdDrive.lastTrack, 2);
    EXPECT_EQ(gCdDrive.leadOutIndex, 3);
    EXPECT_EQ(gCdDrive.mediaStamp, static_cast<u32>(hostCdMediaStamp(1)));
    ASSERT_NE(gCdDrive.toc(), nullptr);
    EXPECT_EQ(gCdDrive.toc()->firstDataTrack(), 2);
    u8 raw[804];
    // A null buffer asks for the size alone. The 28 bytes are a 4-byte header and three 8-byte
    // entries, two tracks and the lead-out. A buffer of 20 is refused rather than filled in part,
    // and byte 1 holds 26 because the length field does not count its own two bytes.
    EXPECT_EQ(gCdDrive.copyRawToc(nullptr, 0), 28);
    EXPECT_EQ(gCdDrive.copyRawToc(raw, 20), -1);
    EXPECT_EQ(gCdDrive.copyRawToc(raw, sizeof raw), 28);
    EXPECT_EQ(raw[1], 26);

    // An eject seen by the poll drops the disc; so does choosing no drive.
    hostCdEject(1);
    // The eject changes only the image drive; the drive object learns of it in this poll.
    gCdDrive.poll();
    EXPECT_EQ(gCdDrive.isDiscLoaded(), 0);
    EXPECT_EQ(gCdDrive.isReady(), 0);  // an empty drive does not open
    EXPECT_EQ(gCdDrive.loadDisc(), -1);
    EXPECT_TRUE(host.host.logged("  - error : drive not ready!"));
    EXPECT_EQ(gCdDrive.select(0), 0);
}

TEST_F(CdDriveTest, SectorReadsThroughCacheAndPatches) {
    addDisc();
    ASSERT_EQ(gCdDrive.init(), 0);
    ASSERT_EQ(gCdDrive.loadDisc(), 0);
    gSectorCache.configureWith(1, 512);
    u8 sector[2048];

    long before = executes();
    EXPECT_EQ(gCdDrive.readSector(sector, 2047, 100, CD_READ_CACHED), -1);
    EXPECT_EQ(executes(), before);  // refused before any request

    // With no buffer the request still goes out, which the count shows, but sector 150 must not
    // enter the cache.
    EXPECT_EQ(gCdDrive.readSector(nullptr, 0, 150, CD_READ_CACHED | CD_READ_PATCHED), 0);
    EXPECT_EQ(executes(), before + 1);  // issued, nothing cached
    EXPECT_EQ(gSectorCache.contains(150), 0);

    // A patch file for the data track: byte 0 of its first sector.
    std::filesystem::create_directory(host.baseDir + "p");
    // The patch file is a 60-byte head followed by records: an 8-byte offset with the low byte
    // first, a length byte and the new bytes. FF 0F is 4095 = 2048 + 2047, so 0x11 falls on the
    // last byte of sector 101 and 0x22 on the first byte of sector 102.
    std::vector<u8> f(60, 0);
    std::memcpy(f.data(), "PPF30", 5);
    f[5] = 2;
    // Offset 0, and offset 4095 across the end of the data track's second sector.
    const u8 rec[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0xEE, 0xFF, 0x0F, 0, 0, 0, 0, 0, 0, 2, 0x11, 0x22};
    f.insert(f.end(), rec, rec + sizeof rec);
    std::ofstream(host.baseDir + "p/x.ppf", std::ios::binary)
        .write(reinterpret_cast<const char *>(f.data()), static_cast<std::streamsize>(f.size()));

    // Cached unpatched stays unpatched.
    ASSERT_EQ(gCdDrive.readSector(sector, 2048, 100, CD_READ_CACHED), 0);
    EXPECT_EQ(sector[0], discimage::patternByte(100, 0));
    ASSERT_EQ(gPpfPatches.load((host.host.corePath("p") + "\\x.ppf").c_str()), 1);
    before = executes();
    // The sector was cached before the patch was loaded, and the cached copy is handed out as it
    // is, even with the patch flag. Only the next read, without the cache flag, goes to the drive
    // and gets 0xEE.
    ASSERT_EQ(gCdDrive.readSector(sector, 2048, 100, CD_READ_CACHED | CD_READ_PATCHED), 0);
    EXPECT_EQ(executes(), before);  // from the cache
    EXPECT_EQ(sector[0], discimage::patternByte(100, 0));
    ASSERT_EQ(gCdDrive.readSector(sector, 2048, 100, CD_READ_PATCHED), 0);
    EXPECT_EQ(sector[0], 0xEE);

    // Several sectors in one READ(10), patched across the boundary.
    std::vector<u8> three(3 * 2048);
    // Patch offsets count from the start of the data track, so sector 100 is offset 0 and the
    // second record spans sectors 101 and 102. The bytes next to the patched ones are checked too,
    // to catch a write that is too wide.
    ASSERT_EQ(gCdDrive.readSectors(three.data(), 0, 100, 3, CD_READ_PATCHED), 0);
    EXPECT_EQ(gLast.flags, u32(SCSI_DATA_IN_MULTI));
    EXPECT_EQ(gLast.dataLength, 3u * 2048);
    EXPECT_EQ(three[0], 0xEE);
    EXPECT_EQ(three[2048 + 2047], 0x11);
    EXPECT_EQ(three[2 * 2048], 0x22);
    EXPECT_EQ(three[2 * 2048 + 1], discimage::patternByte(102, 1));
    EXPECT_EQ(three[2048 + 2046], discimage::patternByte(101, 2046));
    // The same read without the patch flag returns the disc's own byte, so patches change the
    // caller's buffer and not the image.
    ASSERT_EQ(gCdDrive.readSectors(three.data(), 0, 100, 3, 0), 0);
    EXPECT_EQ(three[0], discimage::patternByte(100, 0));

    // Count 0: a READ(10) moving nothing.
    ASSERT_EQ(gCdDrive.readSectors(three.data(), 0, 100, 0, 0), 0);
    EXPECT_EQ(gLast.cdb[7], 0);
    EXPECT_EQ(gLast.cdb[8], 0);
    EXPECT_EQ(gLast.dataLength, 0u);
    // Audio sectors through READ CD, data sectors refused there.
    std::vector<u8> audio(2 * 2352);
    // Sectors 98 and 99 are both audio. The read from 99 also takes in sector 100, a data sector,
    // and the whole request is refused.
    ASSERT_EQ(gCdDrive.readCd(audio.data(), 98, 2), 0);
    EXPECT_EQ(std::vector<u8>(audio.begin() + 2352, audio.end()), discimage::patternSector(99, 2352));
    EXPECT_EQ(gCdDrive.readCd(audio.data(), 99, 2), -1);
    EXPECT_EQ(gCdDrive.readSector(sector, 2048, 300, 0), -1);  // the lead-out

    // A new disc load forgets the cache and the patches.
    ASSERT_EQ(gCdDrive.loadDisc(), 0);
    EXPECT_EQ(gSectorCache.contains(100), 0);
    EXPECT_EQ(gPpfPatches.loaded, 0);
}

TEST_F(CdDriveTest, RequestBytes) {
    ScsiRequest r;
    // The builders get lengths far above these 4 bytes. That works because the requests are only
    // built and compared, never executed.
    u8 buffer[4];
    // Each lambda adapts a builder to one signature. Numbers in the command bytes have the high
    // byte first: a count of 0x120 becomes 1, 0x20 and the length 804 becomes 3, 0x24. The flags
    // are 8 for a transfer of one block and 12 for several sectors.
    struct Case {
        const char *name;
        void (*build)(ScsiRequest *, u8 *);
        std::vector<u8> cdb;
        u32 length, flags, dataLength;
    } cases[] = {
        {"TEST UNIT READY", [](ScsiRequest *q, u8 *) { cdBuildTestUnitReady(q, 3); }, {0, 0, 0, 0, 0, 0}, 6, 0, 0},
        {"INQUIRY", [](ScsiRequest *q, u8 *b) { cdBuildInquiry(q, 3, b, 36); }, {0x12, 0, 0, 0, 0x24, 0}, 6, 8, 36},
        {"READ TOC",
         [](ScsiRequest *q, u8 *b) { cdBuildReadToc(q, 3, b, 804); },
         {0x43, 2, 0, 0, 0, 0, 0, 3, 0x24, 0},
         10,
         8,
         804},
        {"READ(10) one",
         [](ScsiRequest *q, u8 *b) { cdBuildRead10(q, 3, b, 0x01020304, 1); },
         {0x28, 0, 1, 2, 3, 4, 0, 0, 1, 0},
         10,
         8,
         2048},
        {"READ(10) many",
         [](ScsiRequest *q, u8 *b) { cdBuildRead10(q, 3, b, 16, 0x120); },
         {0x28, 0, 0, 0, 0, 16, 0, 1, 0x20, 0},
         10,
         12,
         0x120 * 2048},
        {"READ CD",
         [](ScsiRequest *q, u8 *b) { cdBuildReadCd(q, 3, b, 0x0A0B, 5); },
         {0xBE, 0, 0, 0, 0x0A, 0x0B, 0, 0, 5, 0x10, 0, 0},
         12,
         12,
         5 * 2352},
    };
    for (const Case &c : cases) {
        c.build(&r, buffer);
        EXPECT_EQ(r.driveId, 3u) << c.name;
        EXPECT_EQ(r.cdbLength, c.length) << c.name;
        EXPECT_EQ(std::vector<u8>(r.cdb, r.cdb + c.cdb.size()), c.cdb) << c.name;
        EXPECT_EQ(r.flags, c.flags) << c.name;
        EXPECT_EQ(r.dataLength, c.dataLength) << c.name;
    }
    EXPECT_EQ(gCdDrive.inquire(buffer, 256), -1);
    // Id 0 stands for no drive, so the request is refused whatever id it carries itself.
    EXPECT_EQ(gCdDrive.executeOn(0, &r), -1);
}

}  // namespace
