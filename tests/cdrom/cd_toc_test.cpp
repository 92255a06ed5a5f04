// Reading and checking READ TOC replies, and the queries on the table.
#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

#include "cd_fixture.h"
#include "cdrom/cd_toc.h"

namespace {

// A reply: tracks as {number, control, m, s, f}; number 0xAA is the lead-out.
std::vector<u8> reply(int first, int last, std::vector<std::array<int, 5>> descriptors, int lengthWord = -1) {
    // The first two bytes are room for the length word, which can be worked out once the
    // descriptors are in. The last two are the first and last track numbers as the header claims
    // them; nothing ties them to the descriptors, so a case can make the two disagree.
    std::vector<u8> r = {0, 0, static_cast<u8>(first), static_cast<u8>(last)};
    for (auto &d : descriptors) {
        // ADR 1 goes in the high four bits of the second byte and the control bits in the low
        // four. The time fills the last three bytes as plain binary numbers, not BCD.
        u8 bytes[8] = {0, static_cast<u8>(0x10 | d[1]), static_cast<u8>(d[0]), 0,
                       0, static_cast<u8>(d[2]),        static_cast<u8>(d[3]), static_cast<u8>(d[4])};
        r.insert(r.end(), bytes, bytes + 8);
    }
    // The length word does not count its own two bytes. Two tracks and a lead-out make 4 + 3 * 8 =
    // 28 bytes, so the word is 26. A lengthWord of 0 or more replaces this, to forge a wrong
    // length.
    int word = lengthWord >= 0 ? lengthWord : static_cast<int>(r.size()) - 2;
    r[0] = static_cast<u8>(word >> 8);
    r[1] = static_cast<u8>(word);
    // The padding comes after the length is set, so it is not counted. 804 bytes are the header
    // and 100 descriptors: 99 tracks and the lead-out.
    r.resize(804);
    return r;
}

// The host table is there before a table is parsed, as parsing may write log lines. The table
// starts zeroed, and a test that wants the built-in one calls setDefault itself.
class TocTest : public ::testing::Test {
protected:
    CdHost host;
    CdToc toc{};
};

TEST_F(TocTest, BuiltInTableStandsForTheAbsentDisc) {
    toc.setDefault();
    EXPECT_EQ(toc.firstTrack, 1);
    EXPECT_EQ(toc.lastTrack, 1);
    EXPECT_EQ(toc.leadOutIndex, 2);
    EXPECT_EQ(toc.trackCount, 1);
    // A header of 4 bytes and two descriptors of 8: track 1 and the lead-out.
    EXPECT_EQ(toc.rawLength, 20);
    EXPECT_EQ(toc.trackAt(0), 1);
    EXPECT_EQ(toc.field(1, 4), 0);
    EXPECT_EQ(toc.field(1, 5), 225225);
    EXPECT_EQ(toc.field(2, 1), 49);
    EXPECT_EQ(toc.field(2, 2), 65);  // not a valid time, kept as it stands
    // The odd time still converts by the usual rule: 49 * 4500 + 65 * 75 - 150 = 225225.
    EXPECT_EQ(toc.field(2, 4), 225225);
    EXPECT_EQ(toc.isDataTrack(1), 0);
    EXPECT_EQ(toc.firstDataTrack(), 0);
    EXPECT_TRUE(host.host.logLines().empty());  // parsed silently
}

TEST_F(TocTest, TwoTracksAndTheQueries) {
    // Track 1 data at 00:02:00, track 2 audio at 12:34:56, lead-out at 20:00:00.
    std::vector<u8> r = reply(1, 2, {{1, 4, 0, 2, 0}, {2, 0, 12, 34, 56}, {0xAA, 0, 20, 0, 0}});
    ASSERT_EQ(toc.parse(r.data(), 0, 1), 0);
    // A minute has 4500 frames and a second 75, and LBA 0 lies at 00:02:00, hence the 150 taken
    // off. Track 2 starts at 54000 + 2550 + 56 - 150 = 56456 and the lead-out at 89850.
    const i32 t2 = 12 * 4500 + 34 * 75 + 56 - 150, end = 20 * 4500 - 150;
    // Field 0 is the control bits, 1 the minute, 4 the start LBA, 5 the start of the next entry,
    // and 6 to 8 the time in BCD. Track 3 is the lead-out here: with no entry after it, its end
    // equals its start. A track or field outside the table gives -1.
    struct Field {
        i32 track;
        u32 n;
        i32 value;
    } fields[] = {
        {1, 0, 4},   {1, 4, 0},    {1, 5, t2},   {2, 0, 0},    {2, 1, 12}, {2, 4, t2}, {2, 5, end}, {3, 4, end},
        {3, 5, end}, {2, 6, 0x12}, {2, 7, 0x34}, {2, 8, 0x56}, {2, 9, -1}, {4, 0, -1}, {0, 0, -1},
    };
    for (const Field &f : fields) EXPECT_EQ(toc.field(f.track, f.n), f.value) << f.track << "/" << f.n;
    EXPECT_EQ(toc.trackCount, 2);
    EXPECT_EQ(toc.leadOutIndex, 3);
    EXPECT_EQ(toc.isDataTrack(1), 1);
    EXPECT_EQ(toc.isDataTrack(2), 0);
    EXPECT_EQ(toc.isDataTrack(3), 0);
    // The end of a track is exclusive: 56455 is still track 1, and 56456 is already track 2.
    EXPECT_EQ(toc.trackAt(t2 - 1), 1);
    EXPECT_EQ(toc.trackAt(t2), 2);
    EXPECT_EQ(toc.trackAt(end), 2);  // the lead-out and beyond: the last track
    EXPECT_EQ(toc.trackAt(-5), 2);   // before the first track too
    // These lines appear because the last argument of parse is 1. The pair in brackets is the
    // start and the exclusive end.
    EXPECT_TRUE(host.host.logged("  - track  1 [04]: 00 02 00 (      0,   56456)"));
    EXPECT_TRUE(host.host.logged("  - track  2 [00]: 12 34 56 (  56456,   89850)"));
    EXPECT_TRUE(host.host.logged("  - OK, 2 track(s)"));
    const u8 *raw;
    // The kept reply is as long as its length word says, 26 + 2 = 28, without the padding up to
    // 804.
    EXPECT_EQ(toc.raw(&raw), 28);
    EXPECT_EQ(std::vector<u8>(raw, raw + 28), std::vector<u8>(r.begin(), r.begin() + 28));
}

TEST_F(TocTest, BcdOfValuesOfHundredAndMore) {
    // With one track, index 2 is the lead-out. Its minute 100 does not fit two BCD digits, yet the
    // reply is accepted.
    std::vector<u8> r = reply(1, 1, {{1, 4, 0, 2, 0}, {0xAA, 0, 100, 0, 0}});
    ASSERT_EQ(toc.parse(r.data(), 0, 0), 0);
    EXPECT_EQ(toc.field(2, 6), 0xA0);  // tens digit 10
}

TEST_F(TocTest, RefusedRepliesAndTheirLines) {
    // The largest table that fits: 4 + 100 * 8 = 804 bytes. Starting track t at minute t / 2 keeps
    // the start times from running backwards before the lead-out at minute 60.
    std::vector<std::array<int, 5>> full;
    for (int t = 1; t <= 99; ++t) full.push_back({t, 0, t / 2, 2, 0});
    full.push_back({0xAA, 0, 60, 0, 0});
    // The expected field is passed as parse's second argument, the number of bytes received, where
    // 0 leaves that check out. The short case says 12 while its header and two descriptors need
    // 20. In the too big case the word 0x0323 is 803, and with its own two bytes 805, one more
    // than the largest reply.
    struct Case {
        const char *name;
        std::vector<u8> bytes;
        i32 expected;
        const char *line;  // nullptr: accepted
    } cases[] = {
        {"largest", reply(1, 99, full), 0, nullptr},
        {"too big", reply(1, 99, full, 0x0323), 0, "  - error : table too big! (len=805)"},
        {"gap", reply(1, 3, {{1, 4, 0, 2, 0}, {3, 0, 1, 0, 0}, {0xAA, 0, 2, 0, 0}}), 0,
         "  - error : unexpected track index! (2/3)"},
        {"no tracks", reply(1, 7, {{0xAA, 0, 2, 0, 0}}), 0,
         "  - error : incorrect track indexes! (first=1 last=7 leadout=1)"},
        {"first 0", reply(0, 1, {{0, 4, 0, 2, 0}, {0xAA, 0, 2, 0, 0}}), 0,
         "  - error : incorrect track indexes! (first=0 last=0 leadout=1)"},
        {"no lead-out", reply(1, 1, {{1, 4, 0, 2, 0}}), 0, "  - error : no lead out track!"},
        {"short", reply(1, 1, {{1, 4, 0, 2, 0}, {0xAA, 0, 2, 0, 0}}), 12, "  - error : uncomplete table! (len=12/20)"},
        {"too many", reply(2, 99, {}), 0, nullptr},
    };
    // Tracks 1..100 fill the 804 bytes with no lead-out: the walk stops at track 101,
    // just where the reply ends, so a bound one track late reads as "no lead out".
    std::vector<std::array<int, 5>> over;
    for (int t = 1; t <= 100; ++t) over.push_back({t, 0, 1, 2, 0});
    // 0x0322 is 802, which with the word itself makes 804, so the size check passes and the walk
    // over the tracks has to refuse the reply.
    cases[7].bytes = reply(1, 99, over, 0x0322);
    cases[7].line = "  - error : too many tracks! (>99)";
    for (const Case &c : cases) {
        host.host.clearLog();
        // Starting from the built-in table in each round shows that a refused reply leaves its
        // values alone, and keeps one case from affecting the next.
        CdToc fresh{};
        fresh.setDefault();
        i32 result = fresh.parse(c.bytes.data(), c.expected, 1);
        if (!c.line) {
            EXPECT_EQ(result, 0) << c.name;
            EXPECT_EQ(fresh.lastTrack, 99) << c.name;
            continue;
        }
        EXPECT_EQ(result, -1) << c.name;
        EXPECT_TRUE(host.host.logged(c.line)) << c.name;
        // The counts and LBAs of the built-in table stay in force.
        EXPECT_EQ(fresh.lastTrack, 1) << c.name;
        EXPECT_EQ(fresh.field(1, 5), 225225) << c.name;
        host.host.clearLog();
        // The same reply is refused just the same when the last argument is 0, but without a line
        // in the log.
        EXPECT_EQ(fresh.parse(c.bytes.data(), c.expected, 0), -1);
        EXPECT_TRUE(host.host.logLines().empty()) << c.name;
    }
    EXPECT_EQ(toc.parse(nullptr, 0, 1), -1);
    EXPECT_TRUE(host.host.logged("  - error : no data!"));
}

TEST_F(TocTest, IdentityHashesTheEntryRecordsAndCounts) {
    std::vector<u8> r = reply(1, 2, {{1, 4, 0, 2, 0}, {2, 0, 0, 4, 0}, {0xAA, 0, 0, 6, 0}});
    ASSERT_EQ(toc.parse(r.data(), 0, 0), 0);
    // Entry 0 (never written), tracks 1, 2 and the lead-out, 12 bytes each, then first and last.
    const u8 bytes[] = {
        0,   0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 4,  0, 2, 0, 0,  0, 0, 0, 150, 0, 0, 0, 0, 0, 4, 0,
        150, 0, 0, 0, 44, 1, 0, 0, 0, 0, 6, 0, 44, 1, 0, 0, 44, 1, 0, 0, 1,   0, 0, 0, 2, 0, 0, 0,
    };
    // An entry is the control, minute, second and frame as bytes, then start and end as 32-bit
    // little-endian numbers. Track 2 starts at 4 * 75 - 150 = 150 and the lead-out at 300, stored
    // as 44, 1. In all 4 * 12 + 8 = 56 bytes are hashed, so a change to this layout changes the id
    // of every disc.
    EXPECT_EQ(toc.crc(), static_cast<u32>(::crc32(0, bytes, sizeof bytes)));
    CdToc again{};
    ASSERT_EQ(again.parse(r.data(), 0, 0), 0);
    EXPECT_EQ(again.crc(), toc.crc());
    // Past the header and the first descriptor, byte 7 is the frame. The change moves the start of
    // track 2 and with it the end of track 1.
    r[4 + 8 + 7] = 1;  // track 2 one frame later
    ASSERT_EQ(again.parse(r.data(), 0, 0), 0);
    EXPECT_NE(again.crc(), toc.crc());
}

}  // namespace
