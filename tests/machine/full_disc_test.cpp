// The savers of the user's files on a disc that fills up: the new file stops at
// a chosen byte (the write fails, or only the close that flushes the last
// buffer). The old file stays byte for byte, no temporary is left, the saver
// says it failed and tells the user.
#include <filesystem>
#include <functional>

#include "machine/play_time.h"
#include "render/image_png.h"
#include "state_fixture.h"

namespace {

namespace fs = std::filesystem;

class FullDisc : public StateFixture {
protected:
    bool temporaryLeft(const std::string &path) const {
        fs::path p(path);
        for (const auto &e : fs::directory_iterator(p.parent_path())) {
            std::string name = e.path().filename().string();
            if (name.rfind(p.filename().string(), 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".TMP")
                return true;
        }
        return false;
    }
    bool userTold() const { return host.logged("warning: ") || host.logged("settings: "); }
};

struct Writer {
    const char *name;
    std::string path;
    std::function<bool()> save;  // true when the saver reports success
};

TEST_F(FullDisc, EveryWriterKeepsTheOldFileAndSaysSo) {
    PlayTimeLog log{};
    const std::string config = host.posixPath("");
    ASSERT_STREQ(gConfigStore->configDir(), host.corePath("").c_str());
    // A long time.dat, so its last buffer is not its first.
    std::string records;
    for (u32 i = 0; i < 400; ++i) {
        const u32 r[4] = {2, 0x5000 + i, 7, i};
        records.append(reinterpret_cast<const char *>(r), sizeof r);
    }
    spit(config + "time.dat", records);
    ASSERT_EQ(playTimeInitIn(&log, gConfigStore->configDir()), 1);
    spit(sramPosix() + "savegame", "old contents");
    std::vector<u32> pixels(320 * 240);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<u32>(i * 2654435761u >> 8);
    u32 frames = 0;

    const Writer writers[] = {
        {"pcfx.ini", host.posixPath("pcfx.ini"),
         [] {
             gConfigStore->speed.set(gConfigStore->speed.value == 20 ? 21 : 20);
             return gConfigStore->writeIniFile() == 1;
         }},
        {"time.dat", config + "time.dat", [&] { return playTimeAddFrames(&log, 0x77, 7, (frames += 60) * 60) == 1; }},
        {"game state", host.posixPath("FX_0BADF00D.bv1"), [] { return saveGameState(&gMachine, 0) == 1; }},
        {"backup file", sramPosix() + "savegame",
         [&] {
             i32 h = open("/SRAM/SAVEGAME", 3);
             if (h <= 0) return false;
             write(h, std::string(6000, 'n'));
             return close(h) == 0;
         }},
        {"screenshot", host.posixPath("shot-001.png"),
         [&] {
             return render::savePng(host.posixPath("shot-001.png"), pixels.data(), 320 * 4, 320, 240, 1, SURFACE_RGBA) ==
                    1;
         }},
    };
    for (const Writer &w : writers) {
        ASSERT_TRUE(w.save()) << w.name;
        const long size = static_cast<long>(fs::file_size(w.path));
        ASSERT_GT(size, 4096) << w.name;  // stdio's buffer: the last one is written by the close
        const std::string old = slurp(w.path);
        bool told = false;  // time.dat says it once a run
        for (long at : {0L, 1L, size / 2, size - 1}) {
            host.clearLog();
            host.limitFileSize(at);
            bool saved = w.save();
            host.clearFailures();
            EXPECT_FALSE(saved) << w.name << " cut at " << at;
            EXPECT_EQ(slurp(w.path), old) << w.name << " cut at " << at;
            EXPECT_FALSE(temporaryLeft(w.path)) << w.name << " cut at " << at;
            told = told || userTold();
        }
        // The screenshot's caller reports it (the view, the headless runner).
        EXPECT_TRUE(told || std::string(w.name) == "screenshot") << w.name;
        EXPECT_TRUE(w.save()) << w.name;  // nothing left in the way
    }
    playTimeFree(&log);
}

}  // namespace
