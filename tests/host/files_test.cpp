// File, folder, compressed-block and atomic-replace slots on a real temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/host.h"
#include "files/compressed.h"
#include "render/image_png.h"
#include "support/test_host.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const std::string &posix) {
    std::ifstream in(posix, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeAll(const std::string &posix, const std::string &bytes) {
    std::ofstream out(posix, std::ios::binary);
    out << bytes;
}

}  // namespace

TEST(Files, WriteReadLinesSeekAndSize) {
    TestHost host;
    std::string path = host.corePath("notes.txt");
    u32 f = hostFileOpen(path.c_str(), "wt");
    ASSERT_NE(f, 0u);
    EXPECT_TRUE(hostFilePuts(f, "first"));
    EXPECT_TRUE(hostFilePuts(f, ""));
    EXPECT_EQ(hostFileWrite(f, "raw", 3), 3u);
    EXPECT_EQ(hostFileSize(f), 10u);
    hostFileClose(f);
    EXPECT_EQ(readAll(host.posixPath("notes.txt")), "first\n\nraw");

    f = hostFileOpen(path.c_str(), "rb");
    ASSERT_NE(f, 0u);
    EXPECT_EQ(hostFileSize(f), 10u);
    char line[16];
    ASSERT_NE(hostFileGets(f, line, sizeof line), nullptr);
    EXPECT_STREQ(line, "first\n");
    ASSERT_NE(hostFileGets(f, line, sizeof line), nullptr);
    EXPECT_STREQ(line, "\n");
    EXPECT_TRUE(hostFileSeek(f, 1, 1));  // skip 'r'
    char two[2];
    EXPECT_EQ(hostFileRead(f, two, 2), 2u);
    EXPECT_EQ(std::string(two, 2), "aw");
    EXPECT_EQ(hostFileGets(f, line, 1), nullptr);            // no room for a character
    EXPECT_EQ(hostFileGets(f, line, sizeof line), nullptr);  // end of file
    EXPECT_EQ(hostFileRead(f, two, 2), 0u);
    // A file being read cannot be positioned outside its bytes.
    EXPECT_FALSE(hostFileSeek(f, 1, 1));
    EXPECT_FALSE(hostFileSeek(f, -11, 1));
    EXPECT_FALSE(hostFileSeek(f, 0, 7));
    EXPECT_TRUE(hostFileSeek(f, 0, 0));
    EXPECT_EQ(hostFileRead(f, two, 2), 2u);
    EXPECT_EQ(std::string(two, 2), "fi");
    hostFileClose(f);
}

TEST(Files, OpenRefusesWhatIsNotAFileOrAMode) {
    TestHost host;
    fs::create_directory(host.posixPath("folder"));
    EXPECT_EQ(hostFileOpen(host.corePath("missing.bin").c_str(), "rb"), 0u);
    EXPECT_EQ(hostFileOpen(host.corePath("folder").c_str(), "rb"), 0u);
    EXPECT_EQ(hostFileOpen(host.corePath("x.bin").c_str(), "ab"), 0u);
    EXPECT_EQ(hostFileOpen(host.corePath("x.bin").c_str(), "r+"), 0u);
    EXPECT_EQ(hostFileOpen("D:\\x.bin", "wb"), 0u);
    EXPECT_FALSE(fs::exists(host.posixPath("x.bin")));
    // Slots given a handle that is not open answer failure.
    EXPECT_EQ(hostFileSize(0), 0u);
    EXPECT_EQ(hostFileRead(77, nullptr, 0), 0u);
    EXPECT_EQ(hostFileGets(999, nullptr, 4), nullptr);
    hostFileClose(12345);
}

TEST(Files, PathTypeMakeDirAndDelete) {
    TestHost host;
    std::string folder = host.corePath("saves");
    EXPECT_EQ(hostPathType(folder.c_str()), 0);
    EXPECT_TRUE(hostMakeDir(folder.c_str()));
    EXPECT_GT(hostPathType(folder.c_str()), 1);
    EXPECT_FALSE(hostMakeDir(host.corePath("no\\such\\parent").c_str()));

    std::string file = host.corePath("saves\\a.sav");
    u32 f = hostFileOpen(file.c_str(), "wb");
    ASSERT_NE(f, 0u);
    hostFileClose(f);
    EXPECT_EQ(hostPathType(file.c_str()), 1);
    hostFileDelete(file.c_str());
    EXPECT_EQ(hostPathType(file.c_str()), 0);
    EXPECT_EQ(hostPathType("Z:\\saves"), 0);
}

TEST(Files, BaseDirIsTheBaseFolderInCoreForm) {
    TestHost host;
    std::string base = hostBaseDir();
    ASSERT_GE(base.size(), 4u);
    EXPECT_EQ(base.substr(0, 3), "C:\\");
    EXPECT_EQ(base.back(), '\\');
    EXPECT_EQ(base.find('/'), std::string::npos);
    EXPECT_EQ(hostPathType(base.c_str()), 2);
}

TEST(Files, ReplaceSwapsInTheNewFile) {
    TestHost host;
    writeAll(host.posixPath("pcfx.ini"), "old");
    u32 f = hostFileOpen(host.corePath("pcfx.ini.TMP").c_str(), "wb");
    ASSERT_NE(f, 0u);
    ASSERT_EQ(hostFileWrite(f, "new", 3), 3u);
    hostFileClose(f);
    EXPECT_TRUE(hostFileReplace(host.corePath("pcfx.ini.TMP").c_str(), host.corePath("pcfx.ini").c_str()));
    EXPECT_EQ(readAll(host.posixPath("pcfx.ini")), "new");
    EXPECT_FALSE(fs::exists(host.posixPath("pcfx.ini.TMP")));

    // Replaced while still open: what was written so far is on disk first.
    f = hostFileOpen(host.corePath("pcfx.ini.TMP").c_str(), "wt");
    ASSERT_TRUE(hostFilePuts(f, "[pcfx]"));
    EXPECT_TRUE(hostFileReplace(host.corePath("pcfx.ini.TMP").c_str(), host.corePath("pcfx.ini").c_str()));
    hostFileClose(f);
    EXPECT_EQ(readAll(host.posixPath("pcfx.ini")), "[pcfx]\n");
}

// The saver checks each write and only replaces on success; when the temporary
// file was never completed, the old file must survive whatever the saver does.
TEST(Files, ReplaceKeepsTheOldFileWhenTheTemporaryIsMissing) {
    TestHost host;
    writeAll(host.posixPath("time.dat"), "precious");
    host.failSlot(&HostServices::hostFileOpen);
    EXPECT_EQ(hostFileOpen(host.corePath("time.dat.TMP").c_str(), "wb"), 0u);
    host.clearFailures();
    EXPECT_FALSE(hostFileReplace(host.corePath("time.dat.TMP").c_str(), host.corePath("time.dat").c_str()));
    EXPECT_EQ(readAll(host.posixPath("time.dat")), "precious");
    // A folder in the temporary's place is not swapped in either.
    fs::create_directory(host.posixPath("dir.TMP"));
    EXPECT_FALSE(hostFileReplace(host.corePath("dir.TMP").c_str(), host.corePath("time.dat").c_str()));
    EXPECT_EQ(readAll(host.posixPath("time.dat")), "precious");
    EXPECT_FALSE(hostFileReplace("D:\\x.TMP", host.corePath("time.dat").c_str()));
}

TEST(Files, CompressedBlocksRoundTrip) {
    TestHost host;
    std::vector<u8> big(200000);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<u8>((i * 7) ^ (i >> 9));
    const std::vector<std::vector<u8>> blocks = {big, {}, {1, 2, 3}};
    std::string path = host.corePath("state.bin");
    u32 f = hostFileOpen(path.c_str(), "wb");
    ASSERT_NE(f, 0u);
    u64 total = 0;
    for (const auto &block : blocks) {
        u32 stored = 0;
        u32 result = hostFileWriteCompressed(f, block.data(), static_cast<u32>(block.size()), &stored);
        ASSERT_NE(result, 0u);
        EXPECT_EQ(result, stored);
        total += stored;
    }
    ASSERT_EQ(hostFileWrite(f, "tail", 4), 4u);
    hostFileClose(f);
    EXPECT_LT(total, big.size() / 2);

    f = hostFileOpen(path.c_str(), "rb");
    ASSERT_NE(f, 0u);
    for (const auto &block : blocks) {
        std::vector<u8> back(block.size() + 1, 0xEE);
        EXPECT_EQ(hostFileReadCompressed(f, back.data(), static_cast<u32>(block.size()), 0), block.size());
        EXPECT_TRUE(std::equal(block.begin(), block.end(), back.begin()));
        EXPECT_EQ(back.back(), 0xEE);
    }
    char tail[4];
    EXPECT_EQ(hostFileRead(f, tail, 4), 4u);  // the reader stops right after each block
    EXPECT_EQ(std::string(tail, 4), "tail");
    hostFileClose(f);
}

// Damaged or oversized blocks are refused and never written past the buffer.
TEST(Files, DamagedOrOversizedCompressedBlocksAreRefused) {
    TestHost host;
    std::vector<u8> data(4096);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<u8>(i * 13);
    std::string good = host.posixPath("good.bin");
    u32 f = hostFileOpen(host.corePath("good.bin").c_str(), "wb");
    u32 stored = 0;
    ASSERT_NE(hostFileWriteCompressed(f, data.data(), 4096, &stored), 0u);
    hostFileClose(f);
    const std::string bytes = readAll(good);

    auto setWord = [](std::string &s, std::size_t at, u32 v) {
        for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
    };
    struct Case {
        const char *what;
        std::string file;
        u32 bufferSize;
    };
    std::vector<Case> cases;
    cases.push_back({"buffer smaller than the block", bytes, 4095});
    std::string magic = bytes;
    magic[0] = 'X';
    cases.push_back({"wrong signature", magic, 4096});
    std::string stream = bytes;
    stream[20] ^= 0x55;
    cases.push_back({"corrupt stream", stream, 4096});
    cases.push_back({"cut short", bytes.substr(0, bytes.size() - 5), 4096});
    cases.push_back({"header only", bytes.substr(0, 12), 4096});
    cases.push_back({"half a header", bytes.substr(0, 6), 4096});
    std::string huge = bytes;
    setWord(huge, 8, 0xFFFFFFF0u);
    cases.push_back({"packed length past the file", huge, 4096});
    std::string check = bytes;
    check.back() ^= 0x01;  // the stream's last byte ends its check value
    cases.push_back({"wrong check value", check, 4096});
    std::string lying = bytes;
    setWord(lying, 4, 2048);  // the stream unpacks to more than its header says
    cases.push_back({"unpacked size too small", lying, 4096});

    for (const Case &c : cases) {
        writeAll(host.posixPath("bad.bin"), c.file);
        u32 g = hostFileOpen(host.corePath("bad.bin").c_str(), "rb");
        ASSERT_NE(g, 0u) << c.what;
        std::vector<u8> out(c.bufferSize + 64, 0xEE);
        EXPECT_EQ(hostFileReadCompressed(g, out.data(), c.bufferSize, 0), 0u) << c.what;
        // A refused block changes nothing of the buffer, inside or past it.
        for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << c.what << " at " << i;
        hostFileClose(g);
    }
}

// The vector sum against zlib's: lengths around its steps and blocks, bytes
// at their largest (where a lane would overflow first) and mixed.
TEST(Files, CompressedChecksumMatchesZlib) {
    std::vector<u8> ones(70000, 0xFF), mixed(70000);
    for (std::size_t i = 0; i < mixed.size(); ++i) mixed[i] = static_cast<u8>((i * 2654435761u) >> 13);
    for (const std::vector<u8> *bytes : {&ones, &mixed})
        for (std::size_t size : {0, 1, 31, 32, 33, 63, 5535, 5536, 5537, 5552, 11072, 11100, 65536, 70000}) {
            const uLong expected = adler32(adler32(0, Z_NULL, 0), bytes->data(), static_cast<uInt>(size));
            EXPECT_EQ(compressedChecksum(bytes->data(), size), expected) << size;
            // Not aligned.
            if (size) {
                EXPECT_EQ(compressedChecksum(bytes->data() + 1, size - 1),
                          adler32(adler32(0, Z_NULL, 0), bytes->data() + 1, static_cast<uInt>(size - 1)));
            }
        }
}

TEST(Files, WriteCompressedFailureReportsZero) {
    TestHost host;
    u32 stored = 99;
    EXPECT_EQ(hostFileWriteCompressed(0, "abc", 3, &stored), 0u);
    EXPECT_EQ(stored, 0u);
}

// Inputs that would make a read or a write wait forever, and outputs that are not
// files, are refused at once; "wbx" only ever creates.
TEST(Files, FifosDevicesAndExclusiveCreate) {
    TestHost host;
    ASSERT_EQ(::mkfifo(host.posixPath("pipe").c_str(), 0600), 0);
    EXPECT_EQ(hostFileOpen(host.corePath("pipe").c_str(), "rb"), 0u);
    EXPECT_EQ(hostFileOpen(host.corePath("pipe").c_str(), "wb"), 0u);
    EXPECT_TRUE(fs::is_fifo(host.posixPath("pipe")));
    u32 f = hostFileOpen(host.corePath("lock").c_str(), "wbx");
    ASSERT_NE(f, 0u);
    hostFileClose(f);
    EXPECT_EQ(hostFileOpen(host.corePath("lock").c_str(), "wbx"), 0u);
    EXPECT_EQ(hostFileOpen("C:\\dev\\null", "rb"), 0u);
}

// A symlinked final name stays a link and its target gets the new bytes; a
// final name that is not a file is never replaced.
TEST(Files, ReplaceWritesThroughALinkAndSparesWhatIsNoFile) {
    TestHost host;
    fs::create_directory(host.posixPath("elsewhere"));
    writeAll(host.posixPath("elsewhere/real.ini"), "old");
    fs::create_symlink("elsewhere/real.ini", host.posixPath("pcfx.ini"));
    writeAll(host.posixPath("pcfx.ini.TMP"), "new");
    EXPECT_TRUE(hostFileReplace(host.corePath("pcfx.ini.TMP").c_str(), host.corePath("pcfx.ini").c_str()));
    EXPECT_TRUE(fs::is_symlink(host.posixPath("pcfx.ini")));
    EXPECT_EQ(readAll(host.posixPath("elsewhere/real.ini")), "new");

    ASSERT_EQ(::mkfifo(host.posixPath("pipe.dat").c_str(), 0600), 0);
    writeAll(host.posixPath("pipe.TMP"), "bytes");
    EXPECT_FALSE(hostFileReplace(host.corePath("pipe.TMP").c_str(), host.corePath("pipe.dat").c_str()));
    EXPECT_TRUE(fs::is_fifo(host.posixPath("pipe.dat")));
}

// Pictures go through a temporary: a failed write removes nothing of the user's,
// a link keeps its link, a FIFO or a device stays what it is.
TEST(Files, PngWritesNeverRemoveTheTarget) {
    TestHost host;
    const u32 pixels[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF};
    std::string link = host.posixPath("shot.png");
    writeAll(host.posixPath("kept.png"), "keep me");
    fs::create_symlink("kept.png", link);
    EXPECT_EQ(render::savePng(link, pixels, 8, 2, 2, 1, 10), 1);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readAll(host.posixPath("kept.png")).substr(1, 3), "PNG");

    ASSERT_EQ(::mkfifo(host.posixPath("pipe.png").c_str(), 0600), 0);
    EXPECT_EQ(render::savePng(host.posixPath("pipe.png"), pixels, 8, 2, 2, 1, 10), 0);
    EXPECT_TRUE(fs::is_fifo(host.posixPath("pipe.png")));
    EXPECT_EQ(render::savePng("/dev/null", pixels, 8, 2, 2, 1, 10), 0);
    EXPECT_TRUE(fs::exists("/dev/null"));
    EXPECT_EQ(render::savePng(host.posixPath("no/such/folder.png"), pixels, 8, 2, 2, 1, 10), 0);
    EXPECT_FALSE(fs::exists(host.posixPath("no")));
}
