// pcfx as a user starts it, on SDL's dummy drivers: options, clear messages
// and exit codes for what is missing, and whole runs through coreEntry.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kProgram = PCFX_BINARY_DIR "/host/pcfx";
const std::string kHexview = PCFX_DISCS_DIR "/hexview/hexview.cue";

struct Outcome {
    int code = -1;  // -1: ended by a signal
    std::string out, err;
};

// A file that can't be opened gives an empty string, so a search in it finds nothing.
std::string slurp(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test its own temporary folder, where run starts the real program through the shell
// and collects its output in files. The runs of one test share that folder, so what one run leaves
// in it is there for the next.
class PcfxCli : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pcfx-cli-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // mkdtemp has replaced the X's in pattern itself, so the path is taken only now.
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // env: extra "NAME=value" words; the base folder is the test's folder unless env names one.
    Outcome run(const std::vector<std::string> &args, const std::string &env = "") {
        // env applies its words in order and the last one for a name wins, so a case can replace
        // the dummy drivers; -u drops a PCFX_HOME of the caller.
        std::string command = "env -u PCFX_HOME SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";
        // With XDG_DATA_HOME given, PCFX_HOME stays unset, so that the program has to choose its
        // folder from the former.
        if (env.find("XDG_DATA_HOME") == std::string::npos) command += " PCFX_HOME='" + (dir / "home").string() + "'";
        command += " " + env + " '" + kProgram + "'";
        // The quotes keep an argument with spaces in one piece, but it must not hold a single
        // quote itself.
        for (const std::string &a : args) command += " '" + a + "'";
        command += " >'" + (dir / "out.txt").string() + "' 2>'" + (dir / "err.txt").string() + "'";
        int status = std::system(command.c_str());
        Outcome o;
        // system returns a wait status, not the exit code; -1 means that it could not start or
        // wait for the child.
        o.code = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        o.out = slurp(dir / "out.txt");
        o.err = slurp(dir / "err.txt");
        return o;
    }
};

TEST_F(PcfxCli, OptionsAndMistakes) {
    struct Case {
        std::vector<std::string> args;
        std::string env;
        // 2 for wrong options, 1 for a missing disc or display, 0 for the help and the silent run.
        int code;
        std::string stream;  // "out" or "err"
        std::string says;
    };
    const Case cases[] = {
        {{"--help"}, "", 0, "out", "--set TEXT"},
        {{"--help"}, "", 0, "out", "--fullscreen"},
        {{"--help"}, "", 0, "out", "[misc]esc_key_mode=0 (the default) it ends the"},
        {{"--help"}, "", 0, "out", "README's section \"Playing\""},
        {{"--set", "vsync=1"}, "", 2, "err", "--set: 'vsync=1' is not \"[section]key=value\""},
        {{"--set"}, "", 2, "err", "--set needs a value"},
        {{"--frames", "0"}, "", 2, "err", "--frames: '0' is not a frame count"},
        {{"--windowed"}, "", 2, "err", "unknown option --windowed"},
        {{"no-such.cue"}, "", 1, "err", "no-such.cue"},
        // No display: SDL's own reason is named.
        {{}, "SDL_VIDEODRIVER=no-such-driver", 1, "err", "pcfx: no display: no-such-driver not available"},
        // No sound device: a silent run, not a failure.
        {{"--frames", "5"}, "SDL_AUDIODRIVER=no-such-driver", 0, "err", "no sound device"},
    };
    for (const Case &c : cases) {
        Outcome o = run(c.args, c.env);
        std::string what = c.env;
        for (const std::string &a : c.args) what += " " + a;
        EXPECT_EQ(o.code, c.code) << what << "\n" << o.err;
        EXPECT_NE((c.stream == "out" ? o.out : o.err).find(c.says), std::string::npos) << what << "\n"
                                                                                       << o.out << o.err;
    }
}

TEST_F(PcfxCli, RunsTheCoreAndCountsFramesAndUnderruns) {
    Outcome o = run({kHexview, "--frames", "90", "--stats"});
    ASSERT_EQ(o.code, 0) << o.err;
    // The line end in the search text keeps 90 from matching 900.
    EXPECT_NE(o.out.find("frames shown: 90\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("audio underruns: "), std::string::npos) << o.out;
    EXPECT_NE(o.err.find("[BOOT CD]"), std::string::npos) << o.err;  // the launch text booted the disc
    // SetUp makes no home folder, so the program must have created it along with the file.
    EXPECT_TRUE(fs::is_regular_file(dir / "home" / "pcfx.ini"));
}

TEST_F(PcfxCli, BaseFolderFollowsXdg) {
    // run puts env into the command unquoted, so the path brings its own quotes.
    Outcome o = run({"--frames", "3"}, "XDG_DATA_HOME='" + (dir / "data").string() + "'");
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(fs::is_regular_file(dir / "data" / "pcfx" / "pcfx.ini"));
}

TEST_F(PcfxCli, FullscreenAsksForTheDesktopMode) {
    Outcome o = run({"--fullscreen", "--frames", "3"});
    ASSERT_EQ(o.code, 0) << o.err;
    std::string ini = slurp(dir / "home" / "pcfx.ini");
    // The leading line break ties the match to the start of a line, so a longer key that ends in
    // this name does not count.
    EXPECT_NE(ini.find("\nwindowed=y"), std::string::npos) << ini;
    EXPECT_NE(ini.find("\ndesktop=y"), std::string::npos) << ini;
}

}  // namespace
