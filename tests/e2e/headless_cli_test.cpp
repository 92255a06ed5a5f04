// pcfx-headless as a user runs it: its options, what it writes, and clear
// messages with an exit code (never a crash) for bad images and bad input.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>

#include "disc_run.h"
#include "render/image_png.h"

namespace {

namespace fs = std::filesystem;

const std::string kProgram = PCFX_BINARY_DIR "/host/pcfx-headless";

struct Outcome {
    bool exited = false;  // ended by exit, not by a signal
    int code = -1;
    std::string out, err;
};

std::string slurp(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void spit(const fs::path &path, const std::string &data) {
    std::ofstream out(path, std::ios::binary);
    out << data;
}

u32 wordAt(const std::string &bytes, size_t at) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data()) + at;
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24;
}

// The image with another sector count in its boot header (offset 0x24 of sector 1).
std::string withSectorCount(std::string image, u32 count) {
    for (int i = 0; i < 4; ++i) image[2048 + 0x24 + i] = static_cast<char>(count >> (8 * i));
    return image;
}

// The boot header's program sector, relative to its track.
std::string withStartSector(std::string image, u32 sector) {
    for (int i = 0; i < 4; ++i) image[2048 + 0x20 + i] = static_cast<char>(sector >> (8 * i));
    return image;
}

// The pixels of a PNG file as colour words; empty when it cannot be read.
std::vector<u32> pngPixels(const std::string &png, int *width, int *height) {
    if (!render::imageOpen(nullptr, png.data(), static_cast<u32>(png.size()))) return {};
    int w = render::imageWidth(), h = render::imageHeight();
    std::vector<u32> pixels(static_cast<size_t>(w) * h);
    std::vector<u8 *> rows(h);
    for (int y = 0; y < h; ++y) rows[y] = reinterpret_cast<u8 *>(pixels.data() + static_cast<size_t>(y) * w);
    bool ok = render::imageRead(rows.data());
    render::imageClose();
    *width = w;
    *height = h;
    return ok ? pixels : std::vector<u32>();
}

// The pixels of a PNG file, empty when it does not decode.
std::vector<u32> pngPixels(const fs::path &path) {
    int w = 0, h = 0;
    return pngPixels(slurp(path), &w, &h);
}

class HeadlessCli : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pcfx-cli-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the program with the arguments (each quoted) and TMPDIR set to the
    // test's folder, so that its temporary data folder can be looked for.
    Outcome run(const std::vector<std::string> &args, const std::string &wrapper = "") {
        std::string command = "TMPDIR='" + dir.string() + "' " + wrapper + " '" + kProgram + "'";
        for (const std::string &a : args) command += " '" + a + "'";
        command += " >'" + (dir / "out.txt").string() + "' 2>'" + (dir / "err.txt").string() + "'";
        int status = std::system(command.c_str());
        Outcome o;
        o.exited = status != -1 && WIFEXITED(status);
        o.code = o.exited ? WEXITSTATUS(status) : -1;
        o.out = slurp(dir / "out.txt");
        o.err = slurp(dir / "err.txt");
        fs::remove(dir / "out.txt");
        fs::remove(dir / "err.txt");
        return o;
    }

    std::string file(const std::string &name, const std::string &data) {
        spit(dir / name, data);
        return (dir / name).string();
    }

    std::string fifo(const std::string &name) {
        std::string path = (dir / name).string();
        ::mkfifo(path.c_str(), 0600);
        return path;
    }

    // A cue sheet of one silent audio track.
    std::string audioDisc() {
        file("audio.bin", std::string(2352 * 300, '\0'));
        return file("audio.cue", "FILE \"audio.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    }
};

// Every disc test needs the real discs: without them the suite fails here,
// and in each disc test, instead of passing by skipping.
TEST(RealDiscs, AreInTheDiscsFolder) {
    ASSERT_STRNE(PCFX_DISCS_DIR, "") << "PCFX_DISCS_DIR is empty: the real test discs were not found";
    for (const char *name : {"hexview", "ctrlr"}) {
        EXPECT_FALSE(discImage(name).empty()) << name;
        EXPECT_EQ(discBytes(name).size(), 614400u) << name;
    }
}

TEST_F(HeadlessCli, BadDiscImagesGiveAMessageAndExitCode1) {
    std::string hexview = discBytes("hexview");
    ASSERT_EQ(hexview.size(), 614400u);
    struct Case {
        const char *what;
        std::string path;
        const char *message;
    } cases[] = {
        {"missing", (dir / "none.cue").string(), "no such file"},
        {"a folder", dir.string(), "is a folder"},
        {"empty", file("empty.iso", ""), "the file is empty"},
        {"not whole sectors", file("odd.iso", std::string(3000, '\0')), "not a whole number of 2048-byte sectors"},
        {"not a PC-FX disc", file("zeros.iso", std::string(10 * 2048, '\0')), "not a PC-FX disc"},
        {"cut inside the boot area", file("cut1.iso", hexview.substr(0, 2048)), "truncated"},
        {"cut inside the program", file("cut3.iso", hexview.substr(0, 3 * 2048)), "truncated"},
        {"a program larger than RAM", file("huge.iso", withSectorCount(hexview, 0x1000)), "does not fit into RAM"},
        {"a boot header pointing past any disc", file("far.iso", withStartSector(hexview, 0x7FFFFFF0)),
         "the boot header is damaged"},
        {"cue sheet of a missing track file",
         file("lost.cue", "FILE \"lost.bin\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n"), "lost.bin"},
        {"an audio disc", audioDisc(), "not a PC-FX disc (no data track)"},
        {"not a cue sheet", file("junk.cue", "this is no cue sheet\n"), "junk.cue:1:"},
        {"empty cue sheet", file("blank.cue", "\n"), "no tracks"},
        {"a FIFO as the image", fifo("disc.iso"), "cannot open the image"},
        {"a FIFO as the cue sheet", fifo("disc.cue"), "cannot open the cue sheet"},
        {"a FIFO as the track file",
         (fifo("track.bin"),
          file("fifo.cue", "FILE \"track.bin\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n")),
         "cannot open 'track.bin'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Outcome o = run({c.path, "--frames", "5"});
        EXPECT_TRUE(o.exited) << o.err;
        EXPECT_EQ(o.code, 1) << o.err;
        EXPECT_NE(o.err.find("pcfx-headless: "), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
    // No temporary data folder is left behind by the failed starts.
    for (const auto &entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().rfind("pcfx-headless-", 0), std::string::npos) << entry.path();
}

TEST_F(HeadlessCli, BadCommandLinesAndScriptsGiveAMessageAndExitCode2) {
    std::string disc = discImage("hexview");
    ASSERT_FALSE(disc.empty());
    struct Case {
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {{}, "no disc image given"},
        {{disc, "--fast"}, "unknown option --fast"},
        {{disc, disc}, "more than one disc image"},
        {{disc, "--frames"}, "--frames needs a value"},
        {{disc, "--frames", "ten"}, "not a frame count"},
        {{disc, "--frames", "0"}, "not a frame count"},
        {{disc, "--png", "shot.png"}, "not N:FILE"},
        {{disc, "--png", "0:shot.png"}, "not N:FILE"},
        {{disc, "--png", "5:"}, "not N:FILE"},
        {{disc, "--frames", "10", "--png", "11:shot.png"}, "after the last frame"},
        {{disc, "--pads", (dir / "none.txt").string()}, "cannot open the pad script"},
        {{disc, "--pads", file("port.txt", "10 3 I\n")}, "port.txt:1: bad port '3'"},
        {{disc, "--pads", file("button.txt", "# start\n\n10 1 I+JUMP\n")}, "button.txt:3: unknown button 'JUMP'"},
        // Nothing that would wait forever or read without end is read at all.
        {{disc, "--pads", fifo("pads.fifo")}, "the pad script is not a regular file"},
        {{disc, "--pads", "/dev/zero"}, "the pad script is not a regular file"},
        {{disc, "--pads", dir.string()}, "the pad script is not a regular file"},
        {{disc, "--pads", file("big.txt", std::string(2 << 20, '#'))}, "larger than 1048576 bytes"},
    };
    for (const Case &c : cases) {
        std::string shown;
        for (const std::string &a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        Outcome o = run(c.args);
        EXPECT_TRUE(o.exited);
        EXPECT_EQ(o.code, 2) << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
}

TEST_F(HeadlessCli, OutputThatCannotBeWrittenEndsTheRunWithExitCode1) {
    std::string disc = discImage("hexview");
    ASSERT_FALSE(disc.empty());
    std::string nowhere = (dir / "no-such-folder").string();
    struct Case {
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {{disc, "--frames", "3", "--png", "2:" + nowhere + "/a.png"}, "cannot write the PNG file"},
        {{disc, "--frames", "3", "--wav", nowhere + "/a.wav"}, "WAV file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        Outcome o = run(c.args);
        EXPECT_TRUE(o.exited);
        EXPECT_EQ(o.code, 1) << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
}

TEST_F(HeadlessCli, HelpListsEveryOption) {
    Outcome o = run({"--help"});
    EXPECT_EQ(o.code, 0);
    for (const char *option : {"DISC", "--frames N", "--png N:FILE", "--pads SCRIPT", "--wav FILE", "--data DIR",
                               "--bench", "I II III IV V VI SELECT RUN UP RIGHT DOWN LEFT"})
        EXPECT_NE(o.out.find(option), std::string::npos) << option << "\n" << o.out;
}

TEST_F(HeadlessCli, BenchPrintsTheSpeed) {
    std::string disc = discImage("hexview");
    ASSERT_FALSE(disc.empty());
    Outcome o = run({disc, "--frames", "60", "--bench"});
    EXPECT_EQ(o.code, 0) << o.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(o.out, m, std::regex("^emulated fps: ([0-9.]+)\nrealtime ratio: ([0-9.]+)\n$")))
        << o.out;
    EXPECT_GT(std::stod(m[1]), 0.0);
    EXPECT_NEAR(std::stod(m[2]), std::stod(m[1]) / 60.0, 0.01);
}

// Frames saved as PNG, read back as text: the pad script reaches the program
// at the frame it names. The WAV holds the time run, the data folder what
// the core wrote.
TEST_F(HeadlessCli, SavesFramesSoundAndDataOfAScriptedRun) {
    std::string disc = discImage("ctrlr");
    ASSERT_FALSE(disc.empty());
    std::string script = file("pads.txt", "# press I on port 1, then II on port 2\n40 1 I\n70 1 none\n70 2 ii\n");
    fs::path data = dir / "data";
    std::vector<std::string> args = {disc,
                                     "--frames",
                                     "90",
                                     "--pads",
                                     script,
                                     "--png",
                                     "35:" + (dir / "a.png").string(),
                                     "--png",
                                     "60:" + (dir / "b.png").string(),
                                     "--png",
                                     "90:" + (dir / "c.png").string(),
                                     "--wav",
                                     (dir / "run.wav").string(),
                                     "--data",
                                     data.string()};
    for (const char *const *line = kHeadlessPlainPicture; *line; ++line) {
        args.push_back("--set");
        args.push_back(*line);
    }
    Outcome o = run(args);
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "");

    // The glyphs of the program's font, from a run of our own.
    std::vector<u64> glyphs;
    {
        HeadlessMachine machine;
        HeadlessConfig config;
        config.disc = disc;
        std::string error;
        ASSERT_TRUE(machine.start(config, &error)) << error;
        for (int i = 0; i < 30; ++i) ASSERT_TRUE(machine.runFrame(&error)) << error;
        glyphs = fontGlyphs();
    }
    struct Shot {
        const char *name;
        const char *port1, *port2;
    } shots[] = {{"a.png", "0000000", "0000000"}, {"b.png", "0000001", "0000000"}, {"c.png", "0000000", "0000002"}};
    for (const Shot &shot : shots) {
        SCOPED_TRACE(shot.name);
        int w = 0, h = 0;
        std::vector<u32> pixels = pngPixels(slurp(dir / shot.name), &w, &h);
        ASSERT_FALSE(pixels.empty()) << shot.name;
        // The presented window: the visible lines and the width at twice their size.
        EXPECT_EQ(h, 448);
        EXPECT_GE(w, 504);
        HeadlessFrame frame;
        frame.pixels = pixels.data();
        frame.pitch = w;
        frame.width = w / 2;
        frame.height = h / 2;
        frame.step = 2;
        ScreenText text = readScreen(frame, glyphs);
        int port1 = text.find("Port 1:"), port2 = text.find("Port 2:"), column = 0;
        ASSERT_GE(port1, 0) << text.dump();
        ASSERT_GT(port2, port1) << text.dump();
        text.find("(F)", &column);
        EXPECT_EQ(text.at(port1 + 1, column, 7), shot.port1) << text.dump();
        EXPECT_EQ(text.at(port2 + 1, column, 7), shot.port2) << text.dump();
    }

    // 90 frames at 60 a second of the host's clock: 1.5 s of 16-bit stereo at
    // 44100 Hz, silent for this program, which plays no sound.
    std::string wav = slurp(dir / "run.wav");
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.size(), 44u + 66150u * 4);
    EXPECT_EQ(wav.find_first_not_of('\0', 44), std::string::npos);

    // The play-time log went to the data folder, which stays: one record of this
    // game (kind 2, its id, the disc's TOC id), 90 frames counted as a second.
    std::string times = slurp(data / "time.dat");
    ASSERT_EQ(times.size(), 16u);
    auto word = [&](size_t at) {
        const auto *p = reinterpret_cast<const unsigned char *>(times.data()) + at;
        return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24;
    };
    EXPECT_EQ(word(0), 2u);
    EXPECT_EQ(word(4), 0xB127D943u);
    EXPECT_EQ(word(8), 0xFBF8EDF3u);
    EXPECT_EQ(word(12), 1u);
}

// The emulated picture is magnified onto the screen; with filtering its
// letters get smooth edges: the same size, other pixels, more colours.
TEST_F(HeadlessCli, FilteringSmoothsTheMagnifiedPicture) {
    std::string disc = discImage("hexview");
    ASSERT_FALSE(disc.empty());
    struct Shot {
        int width = 0, height = 0;
        std::vector<u32> pixels;
        size_t colours = 0;
    } plain, smooth;
    for (Shot *shot : {&plain, &smooth}) {
        std::vector<std::string> args = {disc, "--frames", "60", "--png", "60:" + (dir / "shot.png").string()};
        if (shot == &smooth) args.insert(args.end(), {"--set", "[video]filter=1,1"});
        Outcome o = run(args);
        ASSERT_EQ(o.code, 0) << o.err;
        shot->pixels = pngPixels(slurp(dir / "shot.png"), &shot->width, &shot->height);
        ASSERT_FALSE(shot->pixels.empty());
        std::vector<u32> sorted = shot->pixels;
        std::sort(sorted.begin(), sorted.end());
        shot->colours = std::unique(sorted.begin(), sorted.end()) - sorted.begin();
    }
    EXPECT_EQ(smooth.width, plain.width);
    EXPECT_EQ(smooth.height, plain.height);
    EXPECT_NE(smooth.pixels, plain.pixels);
    EXPECT_GT(smooth.colours, 4 * plain.colours) << plain.colours << " colours without filtering";
}

TEST_F(HeadlessCli, TheTemporaryDataFolderIsRemoved) {
    std::string disc = discImage("hexview");
    ASSERT_FALSE(disc.empty());
    Outcome done = run({disc, "--frames", "5"});
    ASSERT_EQ(done.code, 0) << done.err;
    // Also when the run is interrupted.
    Outcome stopped = run({disc, "--frames", "100000000"}, "timeout --preserve-status -s INT 1");
    EXPECT_EQ(stopped.code, 130) << stopped.err;
    EXPECT_NE(stopped.err.find("interrupted after frame"), std::string::npos) << stopped.err;
    for (const auto &entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().rfind("pcfx-headless-", 0), std::string::npos) << entry.path();
}

}  // namespace

namespace {

// SIGHUP ends a run as Ctrl-C does: the WAV header counts the samples written,
// the play time is saved and the temporary folder goes.
TEST_F(HeadlessCli, AHangUpEndsTheRunCleanly) {
    std::string disc = discImage("hexview");
    ASSERT_FALSE(disc.empty());
    fs::path data = dir / "data";
    std::string wav = (dir / "hup.wav").string();
    Outcome o = run({disc, "--frames", "100000000", "--wav", wav, "--data", data.string()},
                    "timeout --preserve-status -s HUP 2");
    EXPECT_EQ(o.code, 130) << o.err;
    std::string bytes = slurp(wav);
    ASSERT_GT(bytes.size(), 44u);
    u32 dataSize = 0;
    for (int i = 0; i < 4; ++i) dataSize |= static_cast<u32>(static_cast<unsigned char>(bytes[40 + i])) << (8 * i);
    EXPECT_EQ(dataSize, bytes.size() - 44);
    // This game's record, as a run that ends by itself writes it, with the seconds it ran.
    fs::path plain = dir / "plain";
    ASSERT_EQ(run({disc, "--frames", "60", "--data", plain.string()}).code, 0);
    std::string times = slurp(data / "time.dat"), wanted = slurp(plain / "time.dat");
    ASSERT_EQ(times.size(), 16u);
    ASSERT_EQ(wanted.size(), 16u);
    EXPECT_EQ(times.substr(0, 12), wanted.substr(0, 12));
    EXPECT_EQ(wordAt(times, 0), 2u);
    EXPECT_EQ(wordAt(times, 8), 0xFBF8EDF3u);
    EXPECT_GE(wordAt(times, 12), 1u);
    EXPECT_FALSE(fs::exists(wav + ".TMP"));
}

// Outputs the run cannot finish are never emptied, cut or created halfway, and a
// data folder the core cannot use is refused before it is made.
TEST_F(HeadlessCli, AFailedRunTouchesNoOutputOfTheUser) {
    std::string wav = file("kept.wav", "an older recording");
    std::string zeros = file("zeros.iso", std::string(10 * 2048, '\0'));
    Outcome o = run({zeros, "--wav", wav});
    EXPECT_EQ(o.code, 1) << o.err;
    EXPECT_EQ(slurp(wav), "an older recording");
    EXPECT_FALSE(fs::exists(wav + ".TMP"));

    std::string disc = discImage("hexview");
    ASSERT_FALSE(disc.empty());
    std::string slash = (dir / "a\\b").string();
    o = run({disc, "--frames", "2", "--data", slash});
    EXPECT_EQ(o.code, 1) << o.err;
    EXPECT_NE(o.err.find("folder separator"), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(slash));
    std::string deep = (dir / std::string(250, 'd')).string();
    o = run({disc, "--frames", "2", "--data", deep});
    EXPECT_EQ(o.code, 1) << o.err;
    EXPECT_NE(o.err.find("the folder path is too long"), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(deep));

    // A PNG path that is a link keeps its link; a FIFO stays a FIFO and fails the run.
    std::string target = file("target.png", "old");
    fs::create_symlink(target, dir / "link.png");
    o = run({disc, "--frames", "60", "--png", "60:" + (dir / "link.png").string(), "--png",
             "60:" + (dir / "plain.png").string()});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
    // The picture through the link is the picture of the run.
    std::vector<u32> linked = pngPixels(target), plain = pngPixels(dir / "plain.png");
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(linked, plain);
    EXPECT_NE(std::count(plain.begin(), plain.end(), plain[0]), static_cast<long>(plain.size()));  // not blank
    std::string pipe = fifo("pipe.png");
    o = run({disc, "--frames", "2", "--png", "2:" + pipe});
    EXPECT_EQ(o.code, 1) << o.err;
    EXPECT_TRUE(fs::is_fifo(pipe));
}

// An unreadable time.dat is kept and the run says once that play time is not recorded.
TEST_F(HeadlessCli, AnUnreadablePlayTimeLogIsKept) {
    std::string disc = discImage("hexview");
    ASSERT_FALSE(disc.empty());
    fs::path data = dir / "data";
    fs::create_directories(data);
    ::mkfifo((data / "time.dat").c_str(), 0600);
    Outcome o = run({disc, "--frames", "120", "--data", data.string()});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(fs::is_fifo(data / "time.dat"));
    size_t first = o.err.find("play time is not recorded");
    EXPECT_NE(first, std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("play time is not recorded", first + 1), std::string::npos) << o.err;
}

}  // namespace

namespace {

// Eight runs at once on one data folder: time.dat holds the sum of their play
// time to the second, and none of them loses a write of pcfx.ini or time.dat.
TEST_F(HeadlessCli, EightRunsAtOnceRecordTheExactSum) {
    std::string disc = discImage("hexview");
    ASSERT_FALSE(disc.empty());
    fs::path data = dir / "data";
    ASSERT_EQ(run({disc, "--frames", "60", "--data", data.string()}).code, 0);  // 1 s, and the folder made
    constexpr int kRuns = 8;
    std::string command;
    for (int i = 0; i < kRuns; ++i)
        command += "'" + kProgram + "' '" + disc + "' --frames 300 --data '" + data.string() + "' 2>'" +
                   (dir / ("err" + std::to_string(i))).string() + "' >/dev/null & ";
    command += "wait";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (int i = 0; i < kRuns; ++i) EXPECT_EQ(slurp(dir / ("err" + std::to_string(i))), "") << "run " << i;
    std::string times = slurp(data / "time.dat");
    ASSERT_EQ(times.size(), 16u);
    EXPECT_EQ(wordAt(times, 12), 1u + kRuns * 5u);
    EXPECT_TRUE(fs::exists(data / "pcfx.ini"));
    for (const auto &entry : fs::directory_iterator(data)) EXPECT_NE(entry.path().extension(), ".TMP") << entry.path();
}

}  // namespace
