// The tagged-chunk container and its safe replacement of saved files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/chunk_file.h"
#include "support/fake_host.h"

namespace {

const char *kPath = "C:\\save\\game.bv1";
// The suffix goes behind the whole name and does not replace the extension. The tests look for
// this name to prove that no half-written file stays behind.
const char *kTemp = "C:\\save\\game.bv1.TMP";

// Each test gets its own fixture and so a fresh fake host: files, budgets and failure switches
// never carry over to the next test.
class ChunkFileTest : public ::testing::Test {
protected:
    FakeHost host;
    void SetUp() override { host.install(); }
    // This runs after the locals of the test body are gone, so a ChunkFile that closes in its
    // destructor has done so before the counts are checked.
    void TearDown() override {
        EXPECT_EQ(host.liveBlocks, 0);
        EXPECT_TRUE(host.open.empty()) << "a file was left open";
    }
};

// The arrays take 12, 8 and 5 bytes, 25 in all. A new Payload already holds the values that
// writeFile stores by default, so a test that compares what it read must clear or change them
// first.
struct Payload {
    u32 words[3] = {0x11223344u, 0xFFFFFFFFu, 7};
    u16 halves[4] = {1, 0xBEEF, 0, 0x8000};
    u8 bytes[5] = {9, 8, 7, 6, 5};
};

// The owner's writer: one chunk "CPU" with the three arrays, one empty chunk.
int writeFile(const char *path, u32 flags, const Payload &p) {
    ChunkFile file;
    if (!file.open(path, 1, CHUNK_KIND_PCFX)) return 0;
    file.writeHeader("CPU", 0x100, flags);
    // Words take no flags argument, because they are stored raw whatever the chunk's flags say.
    file.writeWords(p.words, 3);
    file.writeHalves(p.halves, 4, flags);
    file.writeBytes(p.bytes, 5, flags);
    file.endChunk();
    file.writeHeader("EMPTY", 0x101, 0);
    // The results of the single writes are not looked at: an error sticks in the file object, and
    // close then returns 0 and leaves the old file in place.
    return file.close();
}

// The owner's reader: 1 only when both chunks came back whole.
int readFile(const char *path, Payload &out) {
    ChunkFile file;
    if (!file.open(path, 0, CHUNK_KIND_PCFX)) return 0;
    int chunks = 0;
    for (;;) {
        // A tag has up to eight characters, and readHeader adds the terminator.
        char tag[9];
        u32 version = 0, flags = 0;
        int r = file.readHeader(tag, &version, &flags);
        // 2 is the end of the file exactly between two chunks, while 0 is a failure. Both leave
        // the loop, and the status tells them apart below.
        if (r == 2) break;
        if (r != 1) break;
        if (std::strcmp(tag, "CPU") == 0 && version == 0x100) {
            file.beginChunk();
            file.readWords(out.words, 3, flags);
            file.readHalves(out.halves, 4, flags);
            file.readBytes(out.bytes, 5, flags);
            file.endChunk();
        } else if (std::strcmp(tag, "EMPTY") != 0) {
            // An unknown tag ends up here, and so does a CPU chunk of another version. Marking the
            // file as failed makes the status check below refuse it.
            file.fail();
            break;
        }
        ++chunks;
    }
    // The count is needed besides the status: a raw file cut at 20 + 16 + 25 = 61 bytes ends
    // cleanly after the first chunk and shows no read error. The status has to be taken before
    // close, which resets it.
    int ok = file.status() == CHUNK_OK && chunks == 2;
    file.close();
    return ok;
}

bool samePayload(const Payload &a, const Payload &b) {
    // The arrays are compared one by one because the struct has padding after its 25 bytes of
    // data, and padding bytes need not be equal.
    return std::memcmp(a.words, b.words, sizeof a.words) == 0 &&
           std::memcmp(a.halves, b.halves, sizeof a.halves) == 0 && std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

TEST_F(ChunkFileTest, RoundTripsRawAndCompressed) {
    // Bit 0x80 in the flags selects compression. The second pass saves over the file of the first,
    // so it also covers replacing an existing file.
    for (u32 flags : {0u, 0x80u}) {
        // Both passes share one host, so its counter has to start again from zero.
        host.compressedWrites = 0;
        Payload written;
        ASSERT_EQ(writeFile(kPath, flags, written), 1);
        EXPECT_EQ(host.files.count(kTemp), 0u);
        // Words stay raw; halfwords and bytes go through the compressed slot.
        EXPECT_EQ(host.compressedWrites, flags ? 2 : 0);
        const auto &data = host.files[kPath];
        // The file header takes 20 bytes: the signature comes first, the kind name starts at byte
        // 4 and the kind version at byte 14. The first chunk header follows at byte 20.
        ASSERT_GE(data.size(), 20u);
        EXPECT_EQ(std::string(data.begin(), data.begin() + 4), "BV10");
        EXPECT_EQ(std::string(data.begin() + 4, data.begin() + 8), "PCFX");
        EXPECT_EQ(data[14], 1);  // kind version 0x100, big-endian
        // Byte 32 is 20 + 12, the flags byte twelve bytes into the first chunk header.
        EXPECT_EQ(data[32], flags);
        Payload read;
        // Without clearing, the comparison would pass even if nothing had been read.
        std::memset(read.words, 0, sizeof read.words);
        std::memset(read.halves, 0, sizeof read.halves);
        std::memset(read.bytes, 0, sizeof read.bytes);
        ASSERT_EQ(readFile(kPath, read), 1) << flags;
        EXPECT_TRUE(samePayload(read, written));
    }
}

TEST_F(ChunkFileTest, TagsAreCutAtNulOrSpaceAndEightCharactersHaveNoNul) {
    ChunkFile out;
    ASSERT_EQ(out.open(kPath, 1, CHUNK_KIND_CONFIG), 1);
    // Eight characters fill the tag field completely, so the file holds no terminator for this
    // tag. Of the flags 0x8F the low four bits are lost on the way.
    out.writeHeader("ABCDEFGH", 1, 0x8F);
    out.writeHeader("AB CD", 2, 0);
    ASSERT_EQ(out.close(), 1);
    const auto &data = host.files[kPath];
    EXPECT_EQ(std::string(data.begin() + 20, data.begin() + 28), "ABCDEFGH");
    // The reader may open the file only after out.close, since until then the new data is not
    // under kPath.
    ChunkFile in;
    ASSERT_EQ(in.open(kPath, 0, CHUNK_KIND_CONFIG), 1);
    char tag[9];
    u32 version, flags;
    ASSERT_EQ(in.readHeader(tag, &version, &flags), 1);
    EXPECT_STREQ(tag, "ABCDEFGH");
    EXPECT_EQ(flags, 0x80u);  // only the high four bits
    // The version and flags pointers may be null when the caller does not need them.
    ASSERT_EQ(in.readHeader(tag, nullptr, nullptr), 1);
    EXPECT_STREQ(tag, "AB");
    EXPECT_EQ(in.readHeader(tag, &version, &flags), 2);
    in.close();
}

TEST_F(ChunkFileTest, OpenRefusesBadSignatureKindAndMode) {
    // These 20 bytes are a complete file header without any chunk, which is a valid file: open
    // accepts it and the first readHeader reports the end.
    std::vector<u8> kindOnly = {'B', 'V', '1', '0', 'C', 'O', 'N', 'F', 'I', 'G', 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    host.files["C:\\empty"] = {};
    host.files["C:\\three"] = {'B', 'V', '1'};
    host.files["C:\\config"] = kindOnly;
    host.files["C:\\badsig"] = kindOnly;
    host.files["C:\\badsig"][3] = '1';
    struct Case {
        const char *path;
        // Mode 0 reads and 1 writes; 2 is refused even though the file itself is good.
        int mode, kind, ok;
    } cases[] = {
        {"C:\\empty", 0, CHUNK_KIND_CONFIG, 0},  {"C:\\three", 0, CHUNK_KIND_CONFIG, 0},
        {"C:\\config", 0, CHUNK_KIND_PCFX, 0},   {"C:\\badsig", 0, CHUNK_KIND_CONFIG, 0},
        {"C:\\config", 2, CHUNK_KIND_CONFIG, 0}, {"C:\\missing", 0, CHUNK_KIND_CONFIG, 0},
        {"C:\\config", 0, CHUNK_KIND_CONFIG, 1},
    };
    for (const Case &c : cases) {
        ChunkFile file;
        EXPECT_EQ(file.open(c.path, c.mode, c.kind), c.ok) << c.path << " mode " << c.mode;
        EXPECT_EQ(file.status(), c.ok ? CHUNK_OK : CHUNK_FAILED);
        if (c.ok) {
            char tag[9];
            EXPECT_EQ(file.readHeader(tag, nullptr, nullptr), 2);
        }
        // Closing is allowed after a refused open as well.
        file.close();
    }
}

TEST_F(ChunkFileTest, NullDestinationSkipsExactlyOneArray) {
    for (u32 flags : {0u, 0x80u}) {
        Payload written;
        ASSERT_EQ(writeFile(kPath, flags, written), 1);
        ChunkFile file;
        ASSERT_EQ(file.open(kPath, 0, CHUNK_KIND_PCFX), 1);
        char tag[9];
        u32 f;
        ASSERT_EQ(file.readHeader(tag, nullptr, &f), 1);
        // A skip must move on by exactly the stored size, raw or compressed. One byte more or less
        // would make the bytes read below, and the next chunk header, come out wrong.
        file.readWords(nullptr, 3, f);
        file.readHalves(nullptr, 4, f);
        u8 bytes[5] = {};
        file.readBytes(bytes, 5, f);
        EXPECT_EQ(std::memcmp(bytes, written.bytes, 5), 0) << flags;
        file.readBytes(nullptr, 0, f);  // count 0: nothing, also with NULL
        ASSERT_EQ(file.readHeader(tag, nullptr, nullptr), 1);
        EXPECT_STREQ(tag, "EMPTY");
        EXPECT_EQ(file.status(), CHUNK_OK);
        file.close();
    }
}

TEST_F(ChunkFileTest, EveryTruncationFailsAndIsNeverTakenAsComplete) {
    for (u32 flags : {0u, 0x80u}) {
        Payload written;
        ASSERT_EQ(writeFile(kPath, flags, written), 1);
        // This has to be a copy, because the loop overwrites the entry in the host's file map.
        std::vector<u8> whole = host.files[kPath];
        // The last 16 bytes are the empty chunk's header: every cut before them
        // loses data or a header.
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            host.files[kPath].assign(whole.begin(), whole.begin() + cut);
            Payload read;
            EXPECT_EQ(readFile(kPath, read), 0) << "cut at " << cut << " flags " << flags;
        }
    }
}

TEST_F(ChunkFileTest, ShortReadSticksUntilClose) {
    Payload written;
    ASSERT_EQ(writeFile(kPath, 0, written), 1);
    // The six bytes left are one and a half of the three words.
    host.files[kPath].resize(20 + 16 + 6);  // header and half the words
    ChunkFile file;
    ASSERT_EQ(file.open(kPath, 0, CHUNK_KIND_PCFX), 1);
    char tag[9];
    ASSERT_EQ(file.readHeader(tag, nullptr, nullptr), 1);
    u32 words[3];
    file.readWords(words, 3, 0);
    EXPECT_EQ(file.status(), CHUNK_READ_SHORT);
    // The host counts every call it receives, so an equal number afterwards proves that the file
    // was not touched again.
    long calls = host.calls;
    file.readBytes(words, 4, 0);
    EXPECT_EQ(file.readHeader(tag, nullptr, nullptr), 0);
    EXPECT_EQ(host.calls, calls);  // later operations do nothing
    // For a file opened to read, close succeeds even after a short read, and it clears the status.
    EXPECT_EQ(file.close(), 1);
    EXPECT_EQ(file.status(), CHUNK_OK);
}

TEST_F(ChunkFileTest, CutHeaderIsATruncationNotTheEnd) {
    Payload written;
    ASSERT_EQ(writeFile(kPath, 0, written), 1);
    size_t secondHeader = host.files[kPath].size() - 16;
    // Keeping 0 bytes is left out, as that would be a clean end. From the second pass on, resize
    // lengthens the file again with zero bytes; only the length matters here.
    for (size_t keep : {size_t(1), size_t(8), size_t(15)}) {
        host.files[kPath].resize(secondHeader + keep);
        ChunkFile file;
        ASSERT_EQ(file.open(kPath, 0, CHUNK_KIND_PCFX), 1);
        char tag[9];
        u32 f;
        ASSERT_EQ(file.readHeader(tag, nullptr, &f), 1);
        file.readWords(nullptr, 3, f);
        file.readHalves(nullptr, 4, f);
        file.readBytes(nullptr, 5, f);
        EXPECT_EQ(file.readHeader(tag, nullptr, nullptr), 0) << keep;
        EXPECT_EQ(file.status(), CHUNK_READ_SHORT);
        file.close();
    }
}

TEST_F(ChunkFileTest, DamagedCompressedBlocksFail) {
    Payload written;
    ASSERT_EQ(writeFile(kPath, 0x80, written), 1);
    std::vector<u8> whole = host.files[kPath];
    // The file header, the chunk header and three raw words come first, so the compressed
    // halfwords begin at byte 48.
    size_t halvesBlock = 20 + 16 + 12;
    struct Damage {
        size_t offset;
        u8 value;
    } damages[] = {{halvesBlock, 0x00}, {halvesBlock + 1, 0x09}, {halvesBlock + 4, 0x01}};
    for (const Damage &d : damages) {
        // The file is restored each time, so a pass tests one changed byte alone.
        host.files[kPath] = whole;
        host.files[kPath][d.offset] = d.value;
        Payload read;
        EXPECT_EQ(readFile(kPath, read), 0) << d.offset;
        ChunkFile file;
        ASSERT_EQ(file.open(kPath, 0, CHUNK_KIND_PCFX), 1);
        char tag[9];
        u32 f;
        file.readHeader(tag, nullptr, &f);
        file.readWords(nullptr, 3, f);
        file.readHalves(nullptr, 4, f);  // skipping a damaged block fails too
        EXPECT_EQ(file.status(), CHUNK_READ_SHORT);
        file.close();
    }
}

TEST_F(ChunkFileTest, CompressedSkipWithoutMemoryFails) {
    Payload written;
    ASSERT_EQ(writeFile(kPath, 0x80, written), 1);
    ChunkFile file;
    ASSERT_EQ(file.open(kPath, 0, CHUNK_KIND_PCFX), 1);
    char tag[9];
    u32 f;
    file.readHeader(tag, nullptr, &f);
    file.readWords(nullptr, 3, f);
    // The switch is set this late so that open, the header and the raw skip have passed, and only
    // the compressed skip meets the lack of memory. That skip needs a block although the data is
    // thrown away, and the failure appears as a short read.
    host.failAllAllocs = true;
    file.readHalves(nullptr, 4, f);
    EXPECT_EQ(file.status(), CHUNK_READ_SHORT);
    file.close();
}

TEST_F(ChunkFileTest, FailedSaveKeepsTheOldFile) {
    Payload original;
    ASSERT_EQ(writeFile(kPath, 0x80, original), 1);
    const std::vector<u8> old = host.files[kPath];
    Payload changed;
    // The changed words are stored raw, so the new file has the same length as the old one, yet
    // the two can be told apart.
    changed.words[0] = 0xDEAD;
    // Fail the writes at every byte of the new file, then the replace itself.
    size_t total = old.size();
    // The budget is the number of bytes the host still accepts and rises in steps of three. It
    // stays below the file's length, so no pass can complete the save.
    for (long budget = 0; budget < static_cast<long>(total); budget += 3) {
        host.writeBudget = budget;
        size_t lines = host.log.size();
        EXPECT_EQ(writeFile(kPath, 0x80, changed), 0) << budget;
        EXPECT_EQ(host.files[kPath], old) << budget;
        EXPECT_EQ(host.files.count(kTemp), 0u);
        // With less than 20 bytes the file header does not fit and open itself fails, so writeFile
        // returns before it reaches close.
        if (budget >= 20) {  // open succeeded: the close logs the failure
            ASSERT_EQ(host.log.size(), lines + 1);
            EXPECT_EQ(host.log.back(),
                      std::string("warning: ") + kPath + " could not be written whole; the old file is kept");
        }
    }
    // A budget of -1 lifts the limit. The temporary file is now written whole and only the final
    // replace fails, which must also keep the old file and remove the temporary one.
    host.writeBudget = -1;
    host.failReplace = true;
    EXPECT_EQ(writeFile(kPath, 0x80, changed), 0);
    EXPECT_EQ(host.files[kPath], old);
    EXPECT_EQ(host.files.count(kTemp), 0u);
    host.failReplace = false;
    // A save that works after all these failures shows that none of them left something behind
    // that blocks the next one.
    ASSERT_EQ(writeFile(kPath, 0x80, changed), 1);
    Payload read;
    ASSERT_EQ(readFile(kPath, read), 1);
    EXPECT_EQ(read.words[0], 0xDEADu);
}

TEST_F(ChunkFileTest, AbandonedWritesNeverReplace) {
    Payload original;
    ASSERT_EQ(writeFile(kPath, 0, original), 1);
    const std::vector<u8> old = host.files[kPath];
    {
        // The blocks end a write in three ways: closeAfterError, the destructor alone, and close
        // after fail. Each leaves kPath untouched and removes the temporary file.
        ChunkFile file;
        ASSERT_EQ(file.open(kPath, 1, CHUNK_KIND_PCFX), 1);
        file.writeHeader("CPU", 0x100, 0);
        file.closeAfterError();
    }
    {
        ChunkFile file;  // dropped while open
        ASSERT_EQ(file.open(kPath, 1, CHUNK_KIND_PCFX), 1);
        file.writeHeader("CPU", 0x100, 0);
    }
    {
        ChunkFile file;  // the owner marked it failed
        ASSERT_EQ(file.open(kPath, 1, CHUNK_KIND_PCFX), 1);
        file.fail();
        EXPECT_EQ(file.close(), 0);
    }
    EXPECT_EQ(host.files[kPath], old);
    EXPECT_EQ(host.files.count(kTemp), 0u);
}

TEST_F(ChunkFileTest, WriteErrorsSetTheStatus) {
    ChunkFile file;
    ASSERT_EQ(file.open(kPath, 1, CHUNK_KIND_PCFX), 1);
    file.writeBytes(nullptr, 0, 0);  // nothing for count 0
    EXPECT_EQ(file.status(), CHUNK_OK);
    // Null data is accepted with count 0 only; with two halfwords it counts as a failed write.
    file.writeHalves(nullptr, 2, 0);
    EXPECT_EQ(file.status(), CHUNK_WRITE_SHORT);
    file.close();
    ASSERT_EQ(file.open(kPath, 1, CHUNK_KIND_PCFX), 1);
    // The pointer and the count of the first entry are usable, so only its type 7 can be the
    // reason for the error. Type 0 ends a list.
    ChunkArray bad[] = {{7, &file, 1}, {0, nullptr, 0}};
    file.writeList(bad);
    EXPECT_EQ(file.status(), CHUNK_BAD_DESCRIPTOR);
    file.close();
}

TEST_F(ChunkFileTest, ArrayListsRoundTrip) {
    u8 b[3] = {1, 2, 3};
    u16 h[2] = {0x1234, 0x5678};
    u32 w[1] = {0xCAFEBABE};
    // Types 1, 2 and 3 are bytes, halfwords and words, and the count is in elements, not bytes.
    // The list is written without a chunk header, so the arrays follow the file header directly.
    ChunkArray list[] = {{1, b, 3}, {2, h, 2}, {3, w, 1}, {0, nullptr, 0}};
    ChunkFile out;
    ASSERT_EQ(out.open(kPath, 1, CHUNK_KIND_CONFIG), 1);
    out.writeList(list);
    ASSERT_EQ(out.close(), 1);
    u8 b2[3] = {};
    u32 w2[1] = {};
    // The null entry skips the two halfwords. The word after them is right only if exactly four
    // bytes were passed over.
    ChunkArray back[] = {{1, b2, 3}, {2, nullptr, 2}, {3, w2, 1}, {0, nullptr, 0}};
    ChunkFile in;
    ASSERT_EQ(in.open(kPath, 0, CHUNK_KIND_CONFIG), 1);
    in.readList(back);
    EXPECT_EQ(in.status(), CHUNK_OK);
    EXPECT_EQ(std::memcmp(b, b2, 3), 0);
    EXPECT_EQ(w2[0], 0xCAFEBABEu);
    in.close();
}

TEST_F(ChunkFileTest, NamesTooLongForTheBufferFailWithoutWriting) {
    // The name, the four characters of the suffix and the terminator fill the buffer exactly:
    // kNameSize - 5 + 4 + 1. One more character does not fit.
    std::string longest(ChunkFile::kNameSize - 5, 'n');  // its ".TMP" still fits
    std::string tooLong(ChunkFile::kNameSize - 4, 'n');
    ChunkFile file;
    ASSERT_EQ(file.open(longest.c_str(), 1, CHUNK_KIND_CONFIG), 1);
    ASSERT_EQ(file.close(), 1);
    EXPECT_EQ(host.files.count(longest), 1u);
    size_t filesBefore = host.files.size();
    // The length is checked before anything is created, so the number of files stays the same.
    EXPECT_EQ(file.open(tooLong.c_str(), 1, CHUNK_KIND_CONFIG), 0);
    EXPECT_EQ(file.status(), CHUNK_FAILED);
    EXPECT_EQ(host.files.size(), filesBefore);
    std::string huge(1000, 'x');
    EXPECT_EQ(file.open(huge.c_str(), 0, CHUNK_KIND_CONFIG), 0);
    file.close();
}

}  // namespace
