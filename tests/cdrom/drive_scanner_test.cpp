// The drive scanner: disc kinds of real and forged discs, the records the
// menus read, the speed rule, and its thread.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <thread>

#include "cd_fixture.h"
#include "cdrom/cd_drive.h"
#include "cdrom/drive_scanner.h"
#include "core/host.h"
#include "discimage/disc_image_writer.h"
#include "forge.h"
#include "config/config_store.h"
#include "machine/game_db.h"

using discimage::Disc;
using discimage::Mode;

namespace {

// The scanner runs against a real clock here, because the thread test sleeps and polls in real
// time.
class DriveScannerTest : public ::testing::Test {
protected:
    CdHost host{TestHostOptions{.virtualClock = false}};
    DriveScanner &scanner = gDriveScanner;
    DriveScannerTest() {
        // The settings must exist before the scanner runs, as a pass sends no drive speed without
        // them.
        gConfigStore.construct();
        gConfigStore->init(0, nullptr);
        EXPECT_EQ(scanner.init(), 1);
    }
    ~DriveScannerTest() override {
        // The scanner goes first, so that its thread has ended before the settings are destroyed.
        scanner.shutdown();
        gConfigStore.destroy();
    }

    // Writes the disc as a cue image and mounts it as a new drive. The ids count up from 1 in the
    // order of the calls, which the tests rely on.
    int add(const Disc &disc, const std::string &name) {
        std::string error;
        int id = cdromAddImage(discimage::writeCue(disc, host.baseDir, name), &error);
        EXPECT_NE(id, 0) << error;
        return id;
    }
    i32 kind(u32 id, std::string *text = nullptr, const GameDbRecord **record = nullptr) {
        // The start values are ones the scanner does not report, so an output left unwritten shows
        // up in the comparison. The helper also expects the drive to be known and the mutex free;
        // code that races with the thread must ask driveStatus itself.
        i32 k = -1;
        char t[128] = "unset";
        const GameDbRecord *r = nullptr;
        EXPECT_EQ(scanner.driveStatus(id, &k, t, sizeof t, &r), 1);
        if (text) *text = t;
        if (record) *record = r;
        return k;
    }
};

TEST_F(DriveScannerTest, RealDiscsArePcfxGameDiscs) {
    std::string error;
    const std::string discs = PCFX_DISCS_DIR;
    ASSERT_EQ(cdromAddImage(discs + "/hexview/hexview.cue", &error), 1) << error;
    ASSERT_EQ(cdromAddImage(discs + "/ctrlr/ctrlr.cue", &error), 2) << error;
    scanner.scan();
    for (u32 id : {1u, 2u}) {
        std::string text;
        const GameDbRecord *record = reinterpret_cast<const GameDbRecord *>(1);
        EXPECT_EQ(kind(id, &text, &record), DISC_PCFX);
        EXPECT_EQ(text, "PC-FX CD");
        EXPECT_EQ(record, nullptr);  // homebrew: not in the game database

        // Their table: one data track of 300 sectors. The TOC id hashes its entries and counts.
        ASSERT_EQ(gCdDrive.select(id), 0);
        ASSERT_EQ(gCdDrive.loadDisc(), 0);
        // Entry 0, the track and the lead-out at 12 bytes each, then the first and last track: 44
        // bytes. The lead-out at 00:06:00 is LBA 450 - 150 = 300, stored as 0x2C, 1.
        const u8 entries[] = {
            0, 0, 0, 0, 0, 0, 0,    0, 0, 0, 0,    0, 4, 0, 2, 0, 0, 0, 0, 0, 0x2C, 1,
            0, 0, 0, 0, 6, 0, 0x2C, 1, 0, 0, 0x2C, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0,    0,
        };
        EXPECT_EQ(gCdToc.crc(), static_cast<u32>(::crc32(0, entries, sizeof entries)));
        // Both discs have the same table and therefore the same id, so the TOC id alone cannot
        // tell them apart.
        EXPECT_EQ(gCdToc.crc(), 0xFBF8EDF3u);
    }
    // The selected drive is global state, so it is let go before the test ends.
    gCdDrive.select(0);
}

TEST_F(DriveScannerTest, KindsOfForgedDiscs) {
    // A boot sector is known by the CRC-32 of its 2048 bytes, so a filler sector forged to that
    // value stands in for real boot code.
    const std::vector<u8> pcfxBoot = sectorWithCrc(kCdCrcPcfxBoot);
    const std::vector<u8> pceBoot = sectorWithCrc(kCdCrcPceBoot);
    // Checks the forging itself; otherwise a mistake there would look like a fault in the scanner.
    ASSERT_EQ(static_cast<u32>(::crc32(0, pcfxBoot.data(), 2048)), kCdCrcPcfxBoot);

    Disc audio;
    audio.addTrack(Mode::Audio, 100);
    audio.addTrack(Mode::Audio, 100);
    Disc pcfxSecond;  // audio first, the game on track 2
    pcfxSecond.addTrack(Mode::Audio, 100);
    // The raw 2352-byte mode makes the scanner take the 2048 user bytes out of each sector before
    // the CRC can match.
    pcfxSecond.addTrack(Mode::Mode1_2352, 50);
    // Sectors are numbered over the whole disc: after 100 audio sectors, number 100 is the first
    // of track 2. In the same way 150 is the first of track 3 further down.
    pcfxSecond.setSector(100, pcfxBoot);
    Disc pce;
    pce.addTrack(Mode::Audio, 100);
    pce.addTrack(Mode::Mode1_2048, 50);
    pce.setSector(100, pceBoot);
    Disc pceFx;  // PCE boot on track 2, PC-FX boot on track 3, audio last
    pceFx.addTrack(Mode::Audio, 100);
    pceFx.addTrack(Mode::Mode1_2048, 50);
    pceFx.addTrack(Mode::Mode1_2048, 50);
    pceFx.addTrack(Mode::Audio, 20);
    pceFx.setSector(100, pceBoot);
    pceFx.setSector(150, pcfxBoot);
    Disc pceFxLast = pceFx;  // the PC-FX track last: the search never looks at the last track
    pceFxLast = Disc();
    // The PC-FX boot at sector 50 opens the last track and goes unseen, so the disc counts as
    // plain PCE. In pcfxSecond the game is on the last track too, yet it is found, because that is
    // the first data track.
    pceFxLast.addTrack(Mode::Mode1_2048, 50);
    pceFxLast.addTrack(Mode::Mode1_2048, 50);
    pceFxLast.setSector(0, pceBoot);
    pceFxLast.setSector(50, pcfxBoot);
    Disc data;
    data.fillWithPattern();
    data.addTrack(Mode::Mode1_2048, 40);
    Disc express;
    express.addTrack(Mode::Mode1_2048, 40);
    // Nothing in the first sector marks this disc. It is known by the volume descriptor in sector
    // 16, where ISO 9660 places it.
    express.setSector(16, discimage::volumeDescriptor("GAMES_EXPRESS_CARD____"));

    struct Case {
        const Disc *disc;
        i32 kind;
        const char *text;
    } cases[] = {
        {&audio, DISC_AUDIO, "audio CD"},        {&pcfxSecond, DISC_PCFX, "PC-FX CD"}, {&pce, DISC_PCE, "PCE CD"},
        {&pceFx, DISC_PCE_PCFX, "PCE/PC-FX CD"}, {&pceFxLast, DISC_PCE, "PCE CD"},     {&data, DISC_DATA, "data CD"},
        {&express, DISC_PCE_GE, "PCE/GE CD"},
    };
    // Drive i + 1 holds case i, as the checks below assume.
    for (size_t i = 0; i < std::size(cases); ++i) add(*cases[i].disc, "k" + std::to_string(i));
    // One more drive, whose disc is ejected before the first pass, so the scanner never sees it
    // loaded.
    int empty = add(data, "empty");
    cdromEject(empty);
    host.host.resetCalls();
    scanner.scan();
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::string text;
        EXPECT_EQ(kind(static_cast<u32>(i + 1), &text), cases[i].kind) << i;
        EXPECT_EQ(text, cases[i].text) << i;
    }
    std::string text;
    EXPECT_EQ(kind(static_cast<u32>(empty), &text), DISC_NONE);
    EXPECT_EQ(text, "NO CD");
    // The speed goes to the game discs (kinds 2 to 6) only: five of them.
    EXPECT_EQ(host.host.calls(&HostServices::hostCdSetSpeed), 5);
}

TEST_F(DriveScannerTest, RecordsForTheMenus) {
    Disc data;
    data.addTrack(Mode::Mode1_2048, 40);
    data.setSector(0, sectorWithCrc(kCdCrcPcfxBoot));
    for (int i = 0; i < 3; ++i) add(data, "r" + std::to_string(i));
    // The stamp belongs to the caller: changed compares it with the scanner's own and brings it up
    // to date, so one change is reported once to each stamp. Without a stamp the answer is 0.
    i32 stamp = 0;
    EXPECT_EQ(scanner.changed(&stamp), 0);
    scanner.scan();
    EXPECT_EQ(scanner.changed(&stamp), 1);
    EXPECT_EQ(scanner.changed(&stamp), 0);
    EXPECT_EQ(scanner.changed(nullptr), 0);

    u32 ids[2] = {};
    // The result is the number of drives, even when the array is smaller; just the first two ids
    // are written.
    EXPECT_EQ(scanner.driveIds(ids, 2), 3u);
    EXPECT_EQ(ids[0], 1u);
    EXPECT_EQ(ids[1], 2u);
    // Neither number is a valid drive id. The outputs are still overwritten, with DISC_ERROR and
    // an empty text, so a caller is not left with old values.
    for (u32 bad : {0u, 16u}) {
        i32 k = 9;
        char t[8] = "x";
        EXPECT_EQ(scanner.driveStatus(bad, &k, t, sizeof t, nullptr), 0);
        EXPECT_EQ(k, DISC_ERROR);
        EXPECT_STREQ(t, "");
    }
    char shortText[4];
    i32 k;
    EXPECT_EQ(scanner.driveStatus(1, &k, shortText, sizeof shortText, nullptr), 1);
    // Four bytes hold three characters of the text and the closing zero.
    EXPECT_STREQ(shortText, "PC-");

    // Nothing changed: no pass, no speed. A change: every game disc gets the speed again.
    host.host.resetCalls();
    scanner.scan();
    EXPECT_EQ(host.host.calls(&HostServices::hostCdSetSpeed), 0);
    EXPECT_EQ(host.host.calls(&HostServices::hostCdExecute), 0);
    cdromEject(3);
    scanner.scan();
    // Ejecting drive 3 leaves two game discs, and both get the speed again although they did not
    // change.
    EXPECT_EQ(host.host.calls(&HostServices::hostCdSetSpeed), 2);
    EXPECT_EQ(kind(3), DISC_NONE);
    scanner.applySpeed(4);
    // Two further calls, one for each remaining game disc; the counter has not been reset since.
    EXPECT_EQ(host.host.calls(&HostServices::hostCdSetSpeed), 4);
    // Before the settings object exists a pass sends no speed.
    gConfigStore.destroy();
    // The eject gives the pass a change to handle, so the count staying at 4 is due to the missing
    // settings.
    cdromEject(2);
    scanner.scan();
    EXPECT_EQ(host.host.calls(&HostServices::hostCdSetSpeed), 4);
    // The fixture's destructor destroys the settings, so there must be an object again.
    gConfigStore.construct();

    // A busy mutex: readers get nothing at once, and a pass skips its work.
    ASSERT_EQ(scanner.lock(), 1);
    // The questions come from a thread that does not hold the lock. If a reader waited for the
    // mutex, join would hang, since the unlock comes after it.
    std::thread other([&] {
        i32 kk = 0;
        EXPECT_EQ(scanner.driveStatus(1, &kk, nullptr, 0, nullptr), 0);
        EXPECT_EQ(kk, DISC_ERROR);
        EXPECT_EQ(scanner.driveIds(ids, 2), 0u);
    });
    other.join();
    scanner.unlock();
}

TEST_F(DriveScannerTest, ThreadScansWhileStartedAndStopsCleanly) {
    Disc data;
    data.addTrack(Mode::Mode1_2048, 40);
    data.setSector(0, sectorWithCrc(kCdCrcPcfxBoot));
    // The loop starts with no drives, so it has to notice the new one by itself.
    scanner.start();
    add(data, "t1");
    // Polls for up to about 100 * 20 ms = 2 s. A status of 0 is no failure here: the drive may not
    // be known yet, or a pass may hold the mutex.
    auto waitFor = [&](u32 id, i32 want) {
        for (int i = 0; i < 100; ++i) {
            i32 k = -1;
            if (scanner.driveStatus(id, &k, nullptr, 0, nullptr) && k == want) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    };
    EXPECT_TRUE(waitFor(1, DISC_PCFX));
    scanner.stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_EQ(hostThreadBusy(scanner.thread), 0);  // the loop has ended
    cdromEject(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    // What is read is the record of the last pass, which still shows the ejected disc.
    EXPECT_EQ(kind(1), DISC_PCFX);  // not scanned while stopped
    scanner.start();
    // The restarted loop catches up with the eject that happened while it was stopped.
    EXPECT_TRUE(waitFor(1, DISC_NONE));
    // Shut down while the loop runs: the thread ends and the mutex goes.
    scanner.shutdown();
    // The fixture's destructor calls shutdown once more, so it must cope with a cleared thread and
    // mutex.
    EXPECT_EQ(scanner.thread, 0u);
    EXPECT_EQ(scanner.mutex, nullptr);
}

}  // namespace
