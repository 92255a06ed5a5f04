// pcfx.ini through pcfx-headless --data: created from the template on the
// first run, read on the next, a --set value written back, and a damaged
// file reported and never lost.
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "disc_run.h"

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class HeadlessSettings : public ::testing::Test {
protected:
    fs::path data;
    fs::path ini;
    std::string err;  // the last run's standard error

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pcfx-ini-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        data = pattern;
        ini = data / "pcfx.ini";
    }
    void TearDown() override { fs::remove_all(data); }

    // Exit code of one run of hexview for 3 frames with the data folder.
    int run(const std::vector<std::string> &extra = {}) {
        std::string command = "'" PCFX_BINARY_DIR "/host/pcfx-headless' '" + discImage("hexview") +
                              "' --frames 3 --data '" + data.string() + "'";
        for (const std::string &a : extra) command += " '" + a + "'";
        command += " 2>'" + (data / "err.txt").string() + "'";
        int status = std::system(command.c_str());
        err = bytesOf(data / "err.txt");
        fs::remove(data / "err.txt");
        return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void write(const std::string &bytes) {
        std::ofstream out(ini, std::ios::binary);
        out << bytes;
    }
};

TEST_F(HeadlessSettings, TheFileIsCreatedReadAndWrittenBack) {
    // The template, with the display pairs that the window's bank filled at the end of the run.
    std::string tpl = bytesOf(PCFX_SOURCE_DIR "/tests/config/fixtures/template.ini");
    for (const char *pair : {"screen_ratio=1,1", "vsync=0,0", "fullscreen=0,0", "zoom=1,1", "filter=0,0",
                             "scanlines=0,0", "gamma=20,20", "contrast=20,20", "saturation=20,20", "brightness=20,20"}) {
        std::string empty = "\n" + std::string(pair, std::strchr(pair, '=') + 1) + "\n";
        ASSERT_NE(tpl.find(empty), std::string::npos) << pair;
        tpl.replace(tpl.find(empty), empty.size(), "\n" + std::string(pair) + "\n");
    }
    ASSERT_EQ(run(), 0) << err;
    EXPECT_EQ(bytesOf(ini), tpl);
    EXPECT_TRUE(fs::is_directory(data / "sram"));

    ASSERT_EQ(run({"--set", "[cdrom]speed=12", "--set", "[CDROM]Speed=16", "--set", "[cdrom]nosuch=1"}), 0) << err;
    std::string changed = tpl;
    changed.replace(changed.find("\nspeed=\n"), 8, "\nspeed=16\n");
    EXPECT_EQ(bytesOf(ini), changed);

    ASSERT_EQ(run(), 0) << err;  // read on the next run and kept
    EXPECT_EQ(bytesOf(ini), changed);

    EXPECT_EQ(run({"--set", "speed=3"}), 2);
    EXPECT_NE(err.find("--set"), std::string::npos);
    EXPECT_EQ(bytesOf(ini), changed);

    // The pad script's keyboard preset is the run's own: the file keeps the user's.
    std::ofstream(data / "pads.txt") << "1 1 RUN\n";
    ASSERT_EQ(run({"--pads", (data / "pads.txt").string()}), 0) << err;
    EXPECT_EQ(bytesOf(ini), changed);
}

TEST_F(HeadlessSettings, ADamagedFileIsReportedAndNeverLostOrCut) {
    struct Case {
        const char *what;
        std::string bytes;
        const char *message;
        bool unchanged;  // written back byte for byte, or not written at all
    } cases[] = {
        {"binary bytes", std::string("[cdrom]\nspeed=12\n\0\x01\x02\xfe", 21) + "rest\n", "binary bytes", true},
        {"a 10 MB line", "[misc]\n" + std::string(10 << 20, 'x') + "\n[cdrom]\ncache=n\n", "characters long", false},
        {"a cut file", "[cdda]\nbuffers=9\n[video]\nzoom=2,", "no line end", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        write(c.bytes);
        ASSERT_EQ(run(), 0) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        const std::string after = bytesOf(ini);
        if (c.unchanged) {
            EXPECT_EQ(after, c.bytes);
            continue;
        }
        // Every line of the user's is still there, whole.
        size_t from = 0;
        for (size_t end; (end = c.bytes.find('\n', from)) != std::string::npos; from = end + 1)
            EXPECT_NE(after.find(c.bytes.substr(from, end - from)), std::string::npos) << from;
        EXPECT_NE(after.find(c.bytes.substr(from)), std::string::npos);
        EXPECT_FALSE(fs::exists(data / "pcfx.ini.TMP"));
    }
}

}  // namespace
