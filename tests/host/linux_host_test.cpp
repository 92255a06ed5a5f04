// The table builder itself: every slot filled, the base folder, log file, failures.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/host.h"
#include "host_slots.h"
#include "linux_host.h"

namespace fs = std::filesystem;

namespace {

// Builds the Linux host's service table in throwaway folders and checks it through the table's own
// slots and the files left on disk. A test fills LinuxHostOptions, calls linuxHostBuild, uses the
// table and then calls linuxHostShutdown; the log and the WAV file are inspected only after that
// call. The temporary folder is declared first in each test, so it is destroyed last.
struct TempFolder {
    fs::path path;
    TempFolder() {
        // mkdtemp overwrites the X's in place, so the name has to be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/pcfx-hosttest-XXXXXX";
        path = mkdtemp(name);
    }
    ~TempFolder() { fs::remove_all(path); }
};

}  // namespace

TEST(LinuxHost, EverySlotIsFilledAndUnusedOnesAnswerZero) {
    TempFolder tmp;
    LinuxHostOptions options;
    options.baseDir = (tmp.path / "a" / "b").string();  // made when missing
    options.sound = LinuxSoundSink::None;
    HostServices table;
    // Zeroed first, so a slot the builder forgets shows up as null and not as leftover stack
    // bytes.
    std::memset(&table, 0, sizeof table);
    ASSERT_TRUE(linuxHostBuild(options, &table));
    // Reading the table as an array of pointers works only while HostServices is nothing but
    // kHostSlotCount pointers in a row.
    const void *const *slots = reinterpret_cast<const void *const *>(&table);
    for (int i = 0; i < kHostSlotCount; ++i) EXPECT_NE(slots[i], nullptr) << "slot " << i;
    EXPECT_EQ(table.hostUnused000(), 0);
    EXPECT_EQ(table.hostUnused147(), 0);
    EXPECT_EQ(table.hostOpenPcmStream("x", nullptr), 0);
    EXPECT_TRUE(fs::is_directory(tmp.path / "a" / "b"));
    // canonical() resolves symbolic links above the temporary folder, because the host reports the
    // resolved path, with a slash at the end.
    EXPECT_EQ(std::string(linuxHostBaseDirPosix()), fs::canonical(tmp.path).string() + "/a/b/");
    std::string core = table.hostBaseDir();
    for (char &c : core)
        if (c == '\\') c = '/';
    EXPECT_EQ(core, "C:" + std::string(linuxHostBaseDirPosix()));
    linuxHostShutdown();
    linuxHostShutdown();  // a second shutdown is harmless
}

TEST(LinuxHost, LogGoesToTheLogFile) {
    TempFolder tmp;
    LinuxHostOptions options;
    options.baseDir = tmp.path.string();
    options.logPath = (tmp.path / "pcfx.log").string();
    HostServices table;
    ASSERT_TRUE(linuxHostBuild(options, &table));
    table.hostLog("first line");
    table.hostLogRaw("raw");
    table.hostLog("second");
    linuxHostShutdown();
    std::ifstream in(options.logPath);
    std::stringstream s;
    s << in.rdbuf();
    // hostLog ends its line and hostLogRaw does not, so "raw" and "second" run together.
    EXPECT_EQ(s.str(), "first line\nrawsecond\n");
}

TEST(LinuxHost, RefusesABaseThatIsAFileOrAnUnwritableSoundFile) {
    TempFolder tmp;
    std::ofstream(tmp.path / "plain") << "x";
    HostServices table;
    LinuxHostOptions options;
    options.sound = LinuxSoundSink::None;
    options.baseDir = (tmp.path / "plain").string();
    EXPECT_FALSE(linuxHostBuild(options, &table));
    // A missing base is normally created, but no folder can be made below a regular file.
    options.baseDir = (tmp.path / "plain" / "below").string();
    EXPECT_FALSE(linuxHostBuild(options, &table));
    fs::create_directory(tmp.path / "odd\\name");
    options.baseDir = (tmp.path / "odd\\name").string();  // no core form for it
    EXPECT_FALSE(linuxHostBuild(options, &table));

    // The base is good from here on, so only the WAV path can cause the refusal.
    options.baseDir = tmp.path.string();
    options.sound = LinuxSoundSink::Wav;
    options.wavPath = (tmp.path / "missing" / "out.wav").string();
    EXPECT_FALSE(linuxHostBuild(options, &table));
    EXPECT_EQ(table.hostFileOpen("C:\\x", "rb"), 0u);  // left all "none"

    options.wavPath = (tmp.path / "out.wav").string();
    options.virtualClock = true;  // no time passes, so nothing is played
    ASSERT_TRUE(linuxHostBuild(options, &table));
    linuxHostShutdown();
    // 44 bytes is the WAV header alone, with no frames after it.
    EXPECT_EQ(fs::file_size(tmp.path / "out.wav"), 44u);
}
