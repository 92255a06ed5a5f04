// Disc images as host drives: tables of contents and sectors, checked against
// values worked out by hand; broken cue sheets; eject, letters and labels.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "cdrom/cd_fixture.h"
#include "cdrom/disc_images.h"
#include "core/host.h"
#include "discimage/disc_image_writer.h"

using discimage::Disc;
using discimage::Files;
using discimage::Mode;

namespace {

// Turns spaced hex text into bytes, two digits at a time; spaces and bars are skipped, so "0012
// 0101 | 00" gives 00 12 01 01 00. Separators may stand between bytes but not inside one, and the
// digits must come in whole pairs, because p moves on by two without looking for the terminator.
std::vector<u8> hex(const char *text) {
    std::vector<u8> out;
    for (const char *p = text; *p;) {
        if (*p == ' ' || *p == '|') {
            ++p;
            continue;
        }
        out.push_back(static_cast<u8>(std::stoi(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return out;
}

// Sends READ TOC (0x43). Bit 1 of byte 1 asks for minute, second, frame addresses instead of LBAs,
// byte 6 holds the first track wanted, and bytes 7 and 8 hold the allocation length, high byte
// first. The same length goes into dataLength, so the command and the buffer agree.
int readToc(int id, u8 *buffer, u32 length, bool msf = true, u8 start = 0) {
    ScsiRequest r{};
    r.driveId = static_cast<u32>(id);
    r.flags = SCSI_DATA_IN;
    r.cdbLength = 10;
    r.cdb[0] = 0x43;
    r.cdb[1] = msf ? 2 : 0;
    r.cdb[6] = start;
    r.cdb[7] = static_cast<u8>(length >> 8);
    r.cdb[8] = static_cast<u8>(length);
    r.dataLength = length;
    r.data = buffer;
    return hostCdExecute(&r);
}

// Sends READ(10) (0x28) with the LBA and sector count stored high byte first. A dataLength of 0
// stands for the natural size, count * 2048; a test passes another value to make the buffer
// disagree with the command.
int read10(int id, u8 *buffer, u32 lba, u32 count, u32 dataLength = 0) {
    ScsiRequest r{};
    r.driveId = static_cast<u32>(id);
    r.flags = count == 1 ? SCSI_DATA_IN : SCSI_DATA_IN_MULTI;
    r.cdbLength = 10;
    r.cdb[0] = 0x28;
    r.cdb[2] = static_cast<u8>(lba >> 24);
    r.cdb[3] = static_cast<u8>(lba >> 16);
    r.cdb[4] = static_cast<u8>(lba >> 8);
    r.cdb[5] = static_cast<u8>(lba);
    r.cdb[7] = static_cast<u8>(count >> 8);
    r.cdb[8] = static_cast<u8>(count);
    r.dataLength = dataLength ? dataLength : count * 2048;
    r.data = buffer;
    return hostCdExecute(&r);
}

// Sends READ CD (0xBE) for raw 2352-byte sectors. Just the low byte of the transfer length is
// filled in, so count must stay below 256. The 0x10 in byte 9 asks for user data, which for an
// audio sector is the whole 2352 bytes.
int readCd(int id, u8 *buffer, u32 lba, u32 count) {
    ScsiRequest r{};
    r.driveId = static_cast<u32>(id);
    r.flags = SCSI_DATA_IN_MULTI;
    r.cdbLength = 12;
    r.cdb[0] = 0xBE;
    r.cdb[2] = static_cast<u8>(lba >> 24);
    r.cdb[3] = static_cast<u8>(lba >> 16);
    r.cdb[4] = static_cast<u8>(lba >> 8);
    r.cdb[5] = static_cast<u8>(lba);
    r.cdb[8] = static_cast<u8>(count);
    r.cdb[9] = 0x10;
    r.dataLength = count * 2352;
    r.data = buffer;
    return hostCdExecute(&r);
}

// The opcode of TEST UNIT READY is 0, so the zeroed request already carries it; no buffer or
// direction is set because the command moves no data.
int testUnitReady(int id) {
    ScsiRequest r{};
    r.driveId = static_cast<u32>(id);
    r.cdbLength = 6;
    return hostCdExecute(&r);
}

// One disc to build and what the drive must answer for it. The LBA lists hold the edges of tracks
// as well as inner sectors, so a start or an end that is off by one shows up.
struct Layout {
    // Becomes part of the test's name through the generator lambda, so it has to be unique among
    // the layouts and made of letters and digits.
    const char *name;
    // The INDEX 00 sectors come on top of the track's own: with tracks of 160, 75 and 90 sectors
    // and 30 before the third, track 3 starts at 160 + 75 + 30 = 265 and the disc ends at 355.
    std::vector<std::pair<Mode, std::pair<unsigned, unsigned>>> tracks;  // mode, sectors, INDEX 00 sectors
    Files files;
    bool iso;
    // Starts with a two-byte length that doesn't count itself, then first and last track, then 8
    // bytes per track and for the lead-out (AA). For three tracks the length is 2 + 4 * 8 = 34 =
    // 0x22. In the second byte of an entry, 14 marks data and 10 audio. A start at LBA 265 becomes
    // 415 = 5 * 75 + 40, written 00 00 05 28.
    const char *toc;                // the MSF reply, worked out by hand
    std::vector<int> data;          // LBAs that READ(10) returns
    std::vector<int> audio;         // LBAs that READ CD returns
    std::vector<int> refusedData;   // READ(10) fails
    std::vector<int> refusedAudio;  // READ CD fails
};

// The tests expect the first image to get id 1, so the host has to start out with an empty drive
// list.
class ImageDrives : public ::testing::TestWithParam<Layout> {
protected:
    CdHost host;
};

// Writes the layout's disc to files, adds it as a drive and reads it back through SCSI requests.
// Nothing is compared with the writer's files directly: the TOC comes from the table and the
// sector contents from the pattern for that LBA.
TEST_P(ImageDrives, TocAndSectorsMatchTheLayout) {
    const Layout &l = GetParam();
    Disc disc;
    // Without the pattern the sectors could not be told apart by LBA, and a read from the wrong
    // place might go unnoticed.
    disc.fillWithPattern();
    for (auto &t : l.tracks) disc.addTrack(t.first, t.second.first, t.second.second);
    std::string path = l.iso ? discimage::writeIso(disc, host.baseDir, "disc")
                             : discimage::writeCue(disc, host.baseDir, "disc", l.files);
    std::string error;
    int id = cdromAddImage(path, &error);
    ASSERT_EQ(id, 1) << error;
    EXPECT_EQ(testUnitReady(id), 0);

    // 804 bytes hold the largest reply: a 4-byte header plus 8 bytes for each of 99 tracks and the
    // lead-out. The comparison covers just the expected length.
    u8 toc[804] = {};
    ASSERT_EQ(readToc(id, toc, sizeof toc), 0);
    std::vector<u8> want = hex(l.toc);
    EXPECT_EQ(std::vector<u8>(toc, toc + want.size()), want);

    u8 sector[2352];
    for (int lba : l.data) {
        ASSERT_EQ(read10(id, sector, static_cast<u32>(lba), 1), 0) << "lba " << lba;
        EXPECT_EQ(std::vector<u8>(sector, sector + 2048), discimage::patternSector(lba, 2048)) << "lba " << lba;
    }
    for (int lba : l.audio) {
        ASSERT_EQ(readCd(id, sector, static_cast<u32>(lba), 1), 0) << "lba " << lba;
        EXPECT_EQ(std::vector<u8>(sector, sector + 2352), discimage::patternSector(lba, 2352)) << "lba " << lba;
    }
    // The two kinds of read are kept apart: READ(10) must fail on audio sectors, READ CD on data
    // sectors, and both from the lead-out on.
    for (int lba : l.refusedData) EXPECT_EQ(read10(id, sector, static_cast<u32>(lba), 1), -1) << "lba " << lba;
    for (int lba : l.refusedAudio) EXPECT_EQ(readCd(id, sector, static_cast<u32>(lba), 1), -1) << "lba " << lba;
}

// Lead-out and track starts: LBA + 150 as minute, second, frame (75 frames a second).
INSTANTIATE_TEST_SUITE_P(
    Layouts, ImageDrives,
    ::testing::Values(Layout{"DataOnly2048",
                             {{Mode::Mode1_2048, {300, 0}}},
                             Files::Single,
                             false,
                             "0012 0101 | 00140100 00000200 | 0010AA00 00000600",
                             {0, 1, 16, 299},
                             {},
                             {300, 1000},
                             {0, 299}},
                      Layout{"Iso",
                             {{Mode::Mode1_2048, {100, 0}}},
                             Files::Single,
                             true,
                             "0012 0101 | 00140100 00000200 | 0010AA00 00000319",
                             {0, 99},
                             {},
                             {100},
                             {5}},
                      Layout{"AudioThenData2352",
                             {{Mode::Audio, {200, 0}}, {Mode::Mode1_2352, {100, 0}}},
                             Files::Single,
                             false,
                             "001A 0102 | 00100100 00000200 | 00140200 00000432 | 0010AA00 00000600",
                             {200, 250, 299},
                             {0, 199},
                             {0, 199, 300},
                             {200, 299, 300}},
                      Layout{"MixedPerTrackWithPregap",
                             {{Mode::Mode2_2352, {160, 0}}, {Mode::Audio, {75, 0}}, {Mode::Audio, {90, 30}}},
                             Files::PerTrack,
                             false,
                             "0022 0103 | 00140100 00000200 | 00100200 0000040A | 00100300 00000528 | 0010AA00 00000637",
                             {0, 159},
                             {160, 234, 235, 264, 265, 354},
                             {160, 235, 354},
                             {159, 355}},
                      Layout{"DataPregapAfterAudio",
                             {{Mode::Audio, {100, 0}}, {Mode::Mode1_2048, {50, 150}}},
                             Files::Single,
                             false,
                             "001A 0102 | 00100100 00000200 | 00140200 00000519 | 0010AA00 00000600",
                             {100, 249, 250, 299},
                             {0, 99},
                             {99, 300},
                             {100, 250}}),
    [](const ::testing::TestParamInfo<Layout> &info) { return std::string(info.param.name); });

// Tests that write their own sheets and files. Names are appended straight to baseDir, which
// therefore has to end in a separator.
class ImageDriveApi : public ::testing::Test {
protected:
    CdHost host;
    // The temporary stream is destroyed at the end of its statement, so the text is flushed and
    // the file closed before the caller passes the path on.
    std::string write(const std::string &name, const std::string &text) {
        std::string path = host.baseDir + name;
        std::ofstream(path) << text;
        return path;
    }
    // Makes a file of zeros for cases where its size matters and its contents don't. A folder in
    // the name must exist already, since opening a stream creates none.
    void blob(const std::string &name, size_t bytes) {
        std::ofstream out(host.baseDir + name, std::ios::binary);
        std::vector<char> zero(bytes, 0);
        out.write(zero.data(), static_cast<std::streamsize>(zero.size()));
    }
};

// Each bad sheet must be refused with id 0 and the exact message, and afterwards no drive may be
// left over from a failed attempt.
TEST_F(ImageDriveApi, BrokenCueSheetsNameTheFileAndLine) {
    blob("ok.bin", 2048 * 10);
    // Five bytes past ten sectors, so the size is no multiple of 2048.
    blob("odd.bin", 2048 * 10 + 5);
    std::filesystem::create_directory(host.baseDir + "sub");
    // This file really exists, so the refusal of up.cue comes from where it lies and not from a
    // failed open.
    std::ofstream(host.baseDir + "../outside-pcfx-test.bin") << "x";
    struct Case {
        const char *cue;
        const char *text;
        const char *message;  // the tail of the error
    } cases[] = {
        {"missing.cue", "FILE \"gone.bin\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n",
         "missing.cue:1: cannot open 'gone.bin'"},
        {"trunc.cue", "FILE \"odd.bin\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n",
         "trunc.cue:1: 'odd.bin' is truncated: its last track is not a whole number of sectors"},
        {"up.cue", "FILE \"../outside-pcfx-test.bin\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n",
         "up.cue:1: '../outside-pcfx-test.bin' lies outside the cue sheet's folder"},
        {"abs.cue", "FILE \"/etc/passwd\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n",
         "abs.cue:1: '/etc/passwd' must be a file in the cue sheet's folder"},
        {"beyond.cue",
         "FILE \"ok.bin\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n"
         "  TRACK 02 MODE1/2048\n    INDEX 01 00:00:10\n",
         "beyond.cue:4: INDEX 01 lies beyond the end of 'ok.bin'"},
        {"noindex.cue", "FILE \"ok.bin\" BINARY\n  TRACK 01 MODE1/2048\n", "noindex.cue:2: track without INDEX 01"},
        {"order.cue", "FILE \"ok.bin\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n  TRACK 03 AUDIO\n",
         "order.cue:4: track 03 out of order"},
        {"mode.cue", "FILE \"ok.bin\" BINARY\n  TRACK 01 MODE2/2336\n",
         "mode.cue:2: track mode MODE2/2336 is not supported"},
        {"wave.cue", "FILE \"ok.bin\" WAVE\n", "wave.cue:1: file type WAVE is not supported (only BINARY)"},
        {"junk.cue", "FILE \"ok.bin\" BINARY\nWHATEVER 1\n", "junk.cue:2: unknown command WHATEVER"},
        {"time.cue", "FILE \"ok.bin\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:60:00\n",
         "time.cue:3: bad time 00:60:00"},
        {"empty.cue", "", "empty.cue:0: no tracks"},
        {"wide.cue", "FILE \"ok.bin\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 4294967297 00:00:00\n",
         "wide.cue:3: bad INDEX 4294967297"},
        {"tail.cue", "FILE \"ok.bin\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 1junk 00:00:00\n",
         "tail.cue:3: bad INDEX 1junk"},
        {"fifo.cue", "FILE \"pipe.bin\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n",
         "fifo.cue:1: cannot open 'pipe.bin'"},
    };
    // Has to exist before the loop reaches fifo.cue; otherwise that case would just repeat the
    // missing file of the first one.
    ASSERT_EQ(::mkfifo((host.baseDir + "pipe.bin").c_str(), 0600), 0);  // must not wait for a writer
    for (const Case &c : cases) {
        std::string error;
        EXPECT_EQ(cdromAddImage(write(c.cue, c.text), &error), 0) << c.cue;
        EXPECT_EQ(error, host.baseDir + c.message);
    }
    // The sheet with the NUL bypasses write() and gives its length explicitly, 23 + 22 + 22 = 67
    // bytes, because a string built from a plain literal would end at the NUL.
    std::string error;
    // A NUL inside a name would cut it to another file's name.
    std::ofstream(host.baseDir + "nul.cue", std::ios::binary)
        << std::string("FILE \"ok.bin\0x\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n", 67);
    EXPECT_EQ(cdromAddImage(host.baseDir + "nul.cue", &error), 0);
    EXPECT_EQ(error, host.baseDir + "nul.cue:1: NUL byte in the line");
    ASSERT_EQ(::mkfifo((host.baseDir + "pipe.iso").c_str(), 0600), 0);
    EXPECT_EQ(cdromAddImage(host.baseDir + "pipe.iso", &error), 0);
    EXPECT_EQ(error, host.baseDir + "pipe.iso: cannot open the image");
    EXPECT_EQ(cdromAddImage(host.baseDir + "none.iso", &error), 0);
    EXPECT_EQ(error, host.baseDir + "none.iso: cannot open the image");
    EXPECT_EQ(cdromAddImage(host.baseDir + "none.cue", &error), 0);
    EXPECT_EQ(error, host.baseDir + "none.cue: cannot open the cue sheet");
    // 3000 is one sector of 2048 bytes and 952 bytes more.
    blob("short.iso", 3000);
    EXPECT_EQ(cdromAddImage(host.baseDir + "short.iso", &error), 0);
    EXPECT_EQ(error, host.baseDir + "short.iso: size 3000 is not a whole number of 2048-byte sectors");
    EXPECT_EQ(hostCdDriveCount(), 0);
    // Lies one level above the test's own folder, so it is deleted by name.
    std::filesystem::remove(host.baseDir + "../outside-pcfx-test.bin");
}

// The sheets also use CRLF line ends, a REM line and an INDEX 02, none of which may get in the
// way.
TEST_F(ImageDriveApi, SubfoldersOtherSeparatorsAndCaseInsideTheFolderAreFine) {
    std::filesystem::create_directory(host.baseDir + "tracks");
    blob("tracks/a.bin", 2352 * 20);
    blob("Game.bin", 2352 * 20);
    // A subfolder with either separator, then a name that differs from Game.bin on disk in case
    // alone.
    const char *names[] = {"tracks/a.bin", "tracks\\a.bin", "GAME.BIN"};
    for (const char *name : names) {
        std::string error;
        int id = cdromAddImage(write("sub.cue", std::string("REM made by hand\r\nFILE \"") + name +
                                                    "\" BINARY\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                                                    "    INDEX 02 00:00:05\r\n"),
                               &error);
        // The drives from earlier passes stay in the list, so the id differs from pass to pass and
        // is just checked for not being 0.
        EXPECT_NE(id, 0) << name << ": " << error;
    }
    std::string error;
    EXPECT_EQ(cdromAddImage(write("win.cue", "FILE \"C:\\discs\\a.bin\" BINARY\n"), &error), 0);
    EXPECT_EQ(error, host.baseDir + "win.cue:1: 'C:\\discs\\a.bin' must be a file in the cue sheet's folder");
    // With backslashes read as separators, the first ".." returns to the sheet's folder and the
    // second leaves it.
    EXPECT_EQ(cdromAddImage(write("esc.cue", "FILE \"tracks\\..\\..\\x.bin\" BINARY\n"), &error), 0);
}

// Follows two drives, one with a data disc and one with an audio disc, through listing, labels,
// eject, reinsertion and removal. The steps build on each other, so their order matters.
TEST_F(ImageDriveApi, EjectLettersStampsAndLabels) {
    Disc disc;
    disc.addTrack(Mode::Mode1_2048, 40);
    // The volume descriptor of a data disc is at sector 16, where the label is read from. The name
    // is padded with spaces here, and the label must come back without them.
    disc.setSector(16, discimage::volumeDescriptor("PCFX_TEST_DISC      "));
    std::string a = discimage::writeIso(disc, host.baseDir, "a");
    Disc audio;
    audio.addTrack(Mode::Audio, 10);
    std::string b = discimage::writeCue(audio, host.baseDir, "b");
    std::string error;
    ASSERT_EQ(cdromAddImage(a, &error), 1);
    ASSERT_EQ(cdromAddImage(b, &error), 2);

    int ids[16];
    EXPECT_EQ(hostCdListDrives(ids, 16), 2);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 2);
    // The result is the number of ids stored, not the number of drives, so a one-element array
    // gives 1.
    EXPECT_EQ(hostCdListDrives(ids, 1), 1);
    CdDriveInfo info{};
    EXPECT_EQ(hostCdDriveInfo(1, &info), 0);
    EXPECT_EQ(info.letter, u32('D'));
    EXPECT_EQ(hostCdDriveInfo(2, &info), 0);
    EXPECT_EQ(info.letter, u32('E'));
    EXPECT_EQ(hostCdDriveInfo(3, &info), -1);

    char label[63];
    EXPECT_EQ(hostCdVolumeLabel(1, label, sizeof label), 0);
    EXPECT_STREQ(label, "PCFX_TEST_DISC");
    // The size includes the terminator: 5 bytes leave room for four characters, and a shortened
    // label still counts as success.
    EXPECT_EQ(hostCdVolumeLabel(1, label, 5), 0);
    EXPECT_STREQ(label, "PCFX");
    EXPECT_EQ(hostCdVolumeLabel(2, label, sizeof label), -1);  // no data track

    // The caller keeps the stamp. From 0, the first call reports a change and brings it up to
    // date, so the second call finds none until the eject below.
    int stamp = 0;
    EXPECT_EQ(hostCdChanged(&stamp), 1);
    EXPECT_EQ(hostCdChanged(&stamp), 0);
    // Taken before the eject so that the drive's own stamp can be compared with it afterwards.
    int media = hostCdMediaStamp(1);
    hostCdEject(1);
    EXPECT_EQ(hostCdChanged(&stamp), 1);
    EXPECT_NE(hostCdMediaStamp(1), media);
    EXPECT_EQ(testUnitReady(1), -1);
    u8 sector[2048];
    EXPECT_EQ(read10(1, sector, 0, 1), -1);
    EXPECT_EQ(hostCdDriveCount(), 2);  // the drive stays, empty
    EXPECT_TRUE(cdromInsertImage(1, a, &error));
    EXPECT_EQ(testUnitReady(1), 0);

    // Letters follow the place in the list: the audio drive was E and becomes D once the first one
    // is gone. Id 2 stops answering too, although that drive was added as 2, so an id should not
    // be kept across a removal.
    EXPECT_TRUE(cdromRemoveDrive(1));
    EXPECT_EQ(hostCdDriveCount(), 1);
    EXPECT_EQ(cdromDrives()[0].source, b);
    EXPECT_EQ(cdromDrives()[0].letter, 'D');
    EXPECT_EQ(testUnitReady(2), -1);  // no such drive any more
}

// The disc has 40 sectors, so 39 is the last valid LBA and 40 the lead-out; the requests sit close
// to these limits.
TEST_F(ImageDriveApi, RequestsOutsideTheFiveCommandsOrLengthsAreRefused) {
    Disc disc;
    disc.fillWithPattern();
    disc.addTrack(Mode::Mode1_2048, 40);
    std::string error;
    ASSERT_EQ(cdromAddImage(discimage::writeIso(disc, host.baseDir, "a"), &error), 1);
    u8 buffer[8192];
    EXPECT_EQ(read10(1, buffer, 0, 2, 2048), -1);  // buffer smaller than the transfer
    EXPECT_EQ(read10(1, buffer, 39, 2), -1);       // runs into the lead-out
    // In 32 bits this LBA plus one wraps round to 0, so a plain check of start + count against the
    // disc size would let it through.
    EXPECT_EQ(read10(1, buffer, 0xFFFFFFFF, 1), -1);
    EXPECT_EQ(read10(1, buffer, 38, 2), 0);
    EXPECT_EQ(read10(1, buffer, 0, 0, 0), 0);  // nothing to move
    EXPECT_EQ(read10(1, nullptr, 3, 1), 0);    // a read without a buffer is still checked
    EXPECT_EQ(read10(1, nullptr, 40, 1), -1);

    // An INQUIRY that works comes first; then one field at a time is spoiled and put back, so that
    // a refusal can be traced to that field.
    ScsiRequest r{};
    r.driveId = 1;
    r.flags = SCSI_DATA_IN;
    r.cdbLength = 6;
    r.data = buffer;
    r.dataLength = 36;
    // INQUIRY keeps its allocation length in byte 4, which must not exceed dataLength: 36 fits, 37
    // doesn't.
    r.cdb[0] = 0x12;
    r.cdb[4] = 36;
    EXPECT_EQ(hostCdExecute(&r), 0);
    EXPECT_EQ(buffer[0], 0x05);  // a CD-ROM device
    r.cdb[4] = 37;
    EXPECT_EQ(hostCdExecute(&r), -1);  // larger than the buffer
    r.cdb[4] = 36;
    r.flags = SCSI_NO_DATA;
    EXPECT_EQ(hostCdExecute(&r), -1);
    r.flags = SCSI_DATA_IN;
    for (u8 op : {0x0A, 0x2A, 0x1B, 0x5A, 0xA8}) {  // writes, start/stop, mode sense, READ(12)
        r.cdb[0] = op;
        EXPECT_EQ(hostCdExecute(&r), -1) << int(op);
    }
    r.cdb[0] = 0x28;
    r.cdbLength = 12;
    EXPECT_EQ(hostCdExecute(&r), -1);

    // READ TOC: cut to the allocation length, LBA form, lead-out only, start past the last track.
    u8 toc[804] = {};
    // Must be the first read into toc. Twelve bytes hold the header and one entry, while the
    // length field still gives the full 0x12; bytes 12 and 13 are still zero because nothing was
    // written past the limit.
    EXPECT_EQ(readToc(1, toc, 12), 0);
    EXPECT_EQ(std::vector<u8>(toc, toc + 14), hex("0012 0101 | 00140100 00000200 | 0000"));
    EXPECT_EQ(readToc(1, toc, sizeof toc, false), 0);
    // LBAs go without the 150-frame offset: the lead-out is 40 = 0x28. In the other form it is 190
    // = 2 * 75 + 40, or 00:02:28 in hex, as the next reply shows.
    EXPECT_EQ(std::vector<u8>(toc, toc + 20), hex("0012 0101 | 00140100 00000000 | 0010AA00 00000028"));
    // 0xAA asks for the lead-out entry alone, so the length drops to 2 + 8 = 0x0A, while the
    // header still names tracks 1 to 1.
    EXPECT_EQ(readToc(1, toc, sizeof toc, true, 0xAA), 0);
    EXPECT_EQ(std::vector<u8>(toc, toc + 12), hex("000A 0101 | 0010AA00 00000228"));
    EXPECT_EQ(readToc(1, toc, sizeof toc, true, 2), -1);
}

// The images are written b before a, so the order of the drives can't come from the order of
// creation. A sheet that fails is skipped and its message kept, and the good ones still count: the
// result is 2. A folder that can't be read gives -1 instead.
TEST_F(ImageDriveApi, FolderOfImagesBecomesDrivesInNameOrder) {
    Disc disc;
    disc.addTrack(Mode::Mode1_2048, 20);
    std::filesystem::create_directory(host.baseDir + "discs");
    discimage::writeIso(disc, host.baseDir + "discs", "b");
    discimage::writeCue(disc, host.baseDir + "discs", "a");
    write("discs/c.cue", "FILE \"nothing.bin\" BINARY\n");
    std::string error;
    EXPECT_EQ(cdromAddImageFolder(host.baseDir + "discs", &error), 2);
    EXPECT_EQ(error, host.baseDir + "discs/c.cue:1: cannot open 'nothing.bin'");
    auto drives = cdromDrives();
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(drives[0].source, host.baseDir + "discs/a.cue");
    EXPECT_EQ(drives[1].source, host.baseDir + "discs/b.iso");
    EXPECT_EQ(cdromAddImageFolder(host.baseDir + "nowhere", &error), -1);
}

// Four threads read two drives while a fifth keeps changing the drive list. Both drives hold the
// same disc, once as a single file and once as a file per track, so one pattern serves for
// checking either.
TEST_F(ImageDriveApi, PassThroughServesFourThreadsAtOnce) {
    Disc disc;
    disc.fillWithPattern();
    disc.addTrack(Mode::Audio, 300);
    disc.addTrack(Mode::Mode1_2352, 600);
    std::string error;
    ASSERT_EQ(cdromAddImage(discimage::writeCue(disc, host.baseDir, "t"), &error), 1);
    ASSERT_EQ(cdromAddImage(discimage::writeCue(disc, host.baseDir, "u", Files::PerTrack), &error), 2);
    // The threads count failures here, and the main thread checks the total after joining them.
    std::atomic<int> faults{0};
    std::atomic<bool> stop{false};
    auto worker = [&](int seed) {
        u8 buffer[16 * 2352];
        for (int i = 0; i < 300; ++i) {
            int id = 1 + (i + seed) % 2;
            // Gives 300 to 879. A read of 16 sectors then ends at 894 at the latest, inside the
            // data track, which covers 300 to 899.
            u32 lba = static_cast<u32>((i * 37 + seed * 101) % 580) + 300;
            // Odd seeds read data and even seeds audio, so both commands run side by side. For
            // data the last of the 16 sectors is compared, which also shows that the read advanced
            // correctly through the run.
            if (seed % 2) {
                if (read10(id, buffer, lba, 16) != 0) ++faults;
                else if (std::vector<u8>(buffer + 15 * 2048, buffer + 16 * 2048) !=
                         discimage::patternSector(static_cast<int>(lba) + 15, 2048))
                    ++faults;
            } else {
                // At most 295, so four sectors end at 298 or before, within the 300 audio sectors.
                u32 a = lba % 296;  // inside the audio track
                if (readCd(id, buffer, a, 4) != 0) ++faults;
                else if (std::vector<u8>(buffer, buffer + 2352) != discimage::patternSector(static_cast<int>(a), 2352))
                    ++faults;
            }
        }
    };
    // Meanwhile the list changes: a third drive comes and goes.
    std::thread churn([&] {
        while (!stop) {
            // The new drive goes to the end of the list, so ids 1 and 2 keep their meaning for the
            // readers. With just this thread changing the list, the id is still right when it is
            // removed.
            std::string e;
            int id = cdromAddImage(host.baseDir + "t.cue", &e);
            if (id) cdromRemoveDrive(id);
        }
    });
    std::vector<std::thread> threads;
    for (int s = 0; s < 4; ++s) threads.emplace_back(worker, s);
    for (auto &t : threads) t.join();
    // Set after the readers are done, so that the list keeps changing for as long as they run, and
    // before the join, which would otherwise wait forever.
    stop = true;
    churn.join();
    EXPECT_EQ(faults, 0);
}

}  // namespace

namespace {

// One device exists but is no CD drive, the other doesn't exist, and the messages must tell these
// apart.
TEST(RealDrives, DevicesThatAreNoCdDrivesAreRefused) {
    CdHost host;
    std::string error;
    EXPECT_EQ(cdromAddRealDrive("/dev/null", &error), 0);
    EXPECT_EQ(error, "/dev/null: not a CD-ROM drive");
    EXPECT_EQ(cdromAddPath("/dev/sr97", &error), 0);
    EXPECT_EQ(error, "/dev/sr97: No such file or directory");
    EXPECT_EQ(hostCdDriveCount(), 0);
    // A folder argument adds its images; a file argument its one image.
    Disc disc;
    disc.addTrack(Mode::Mode1_2048, 20);
    discimage::writeIso(disc, host.baseDir, "one");
    EXPECT_EQ(cdromAddPath(host.baseDir, &error), 1);
    // The result is the number of drives added, not an id: this is the second drive and the call
    // still returns 1. The same image may be in the list twice, so the count ends at 2.
    EXPECT_EQ(cdromAddPath(host.baseDir + "one.iso", &error), 1);
    EXPECT_EQ(hostCdDriveCount(), 2);
}

}  // namespace

namespace {

// PREGAP adds sectors to the disc that the file doesn't hold. Data takes LBA 0 to 9, the gap 10 to
// 14 and audio 15 to 34. The INDEX time counts sectors in the file, so 00:00:10 means byte 10 *
// 2048 = 20480, where the audio begins.
TEST(ImageDrivePregap, PregapNotInTheFileIsSilenceAndShiftsWhatFollows) {
    CdHost host;
    {
        std::ofstream bin(host.baseDir + "g.bin", std::ios::binary);
        std::vector<char> data(2048 * 10, 0x44), audio(2352 * 20, 0x55);
        bin.write(data.data(), static_cast<std::streamsize>(data.size()));
        bin.write(audio.data(), static_cast<std::streamsize>(audio.size()));
        std::ofstream(host.baseDir + "g.cue") << "FILE \"g.bin\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n"
                                                 "  TRACK 02 AUDIO\n    PREGAP 00:00:05\n    INDEX 01 00:00:10\n";
    }
    std::string error;
    ASSERT_EQ(cdromAddImage(host.baseDir + "g.cue", &error), 1) << error;
    u8 toc[804] = {};
    ASSERT_EQ(readToc(1, toc, sizeof toc), 0);
    // Track 2 at LBA 15 (00:02:15), lead-out at 35 (00:02:35).
    EXPECT_EQ(std::vector<u8>(toc, toc + 28),
              hex("001A 0102 | 00140100 00000200 | 00100200 0000020F | 0010AA00 00000223"));
    u8 sector[2352];
    EXPECT_EQ(read10(1, sector, 9, 1), 0);
    EXPECT_EQ(sector[0], 0x44);
    EXPECT_EQ(read10(1, sector, 10, 1), -1);  // the gap holds no data
    // Filled with ones first, so the zeros found afterwards must have come from the read.
    std::memset(sector, 1, sizeof sector);
    EXPECT_EQ(readCd(1, sector, 12, 1), 0);
    EXPECT_EQ(sector[0], 0);
    EXPECT_EQ(sector[2351], 0);
    // The first sector after the gap has to come from file sector 10, not 15; the gap shifts the
    // disc address and leaves the file position alone.
    EXPECT_EQ(readCd(1, sector, 15, 1), 0);
    EXPECT_EQ(sector[0], 0x55);
    EXPECT_EQ(readCd(1, sector, 34, 1), 0);
    EXPECT_EQ(readCd(1, sector, 35, 1), -1);
}

}  // namespace
