// Writes the seed corpus of every fuzz target (fuzz_seeds CORPUS_FOLDER), made
// with the project's own code: disc sectors from the disc-image writer, a game
// state saved by the machine, a picture written by the host.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cdrom/cd_drive.h"
#include "cdrom/disc_images.h"
#include "discimage/disc_image_writer.h"
#include "fuzz_host.h"
#include "machine/boot.h"
#include "machine/game_state.h"
#include "machine/machine.h"
#include "render/image_png.h"
#include "../tests/cdrom/forge.h"

namespace fs = std::filesystem;

namespace {

std::string gOut;

// Creates the target's folder when needed and replaces a seed of the same name. The stream is a
// temporary, so the file is closed before the function returns.
void seed(const std::string &target, const std::string &name, const std::vector<uint8_t> &bytes) {
    fs::create_directories(gOut + "/" + target);
    std::ofstream(gOut + "/" + target + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void seed(const std::string &target, const std::string &name, const std::string &text) {
    seed(target, name, std::vector<uint8_t>(text.begin(), text.end()));
}

// Stores v low byte first: 0x8000 becomes 00 80 00 00. The vector must already hold at + 4 bytes,
// as nothing is grown here.
void putWord(std::vector<uint8_t> &out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A bootable data disc: identification sector, boot header, a HALT program,
// a volume descriptor.
std::vector<uint8_t> bootableImage() {
    // Eighteen sectors of 2048 bytes: 0 holds the identification, 1 the boot header, 2 the program
    // and 16 the volume descriptor. The others stay zero.
    std::vector<uint8_t> image(18 * 2048, 0);
    std::vector<uint8_t> id = sectorWithCrc(kBootIdentificationCrc);
    std::copy(id.begin(), id.end(), image.begin());
    putWord(image, 2048 + 0x20, 2);       // program sector, relative to the track
    putWord(image, 2048 + 0x24, 1);       // sectors
    putWord(image, 2048 + 0x28, 0x8000);  // load address
    putWord(image, 2048 + 0x2C, 0x8000);  // entry
    // Instructions are stored low byte first, so 00 68 reads as 0x6800, whose top six bits are the
    // opcode.
    image[2 * 2048] = 0x00;
    image[2 * 2048 + 1] = 0x68;  // HALT
    std::vector<uint8_t> volume = discimage::volumeDescriptor("FUZZ_SEED");
    std::copy(volume.begin(), volume.end(), image.begin() + 16 * 2048);
    return image;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds CORPUS_FOLDER\n");
        return 2;
    }
    gOut = argv[1];
    // The state seed needs a machine to boot and save, and the base folder receives the files
    // written on the way.
    fuzz::startMachine();

    seed("cue", "one_track", "FILE \"b.bin\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n");
    // Covers both kinds of gap: INDEX 00 to INDEX 01 is a gap stored in the track file, here two
    // frames, while PREGAP is one the file does not contain.
    seed("cue", "audio_pregap",
         "REM made by hand\nFILE \"a.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:00:02\n"
         "  TRACK 02 MODE1/2352\n    PREGAP 00:00:02\n    INDEX 01 00:00:10\n");
    seed("cue", "two_files",
         "FILE \"a.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\nFILE \"b.bin\" BINARY\n"
         "  TRACK 02 MODE1/2048\n    INDEX 01 00:00:00\n");

    std::vector<uint8_t> image = bootableImage();
    seed("iso", "bootable", image);
    seed("iso", "blank", std::vector<uint8_t>(18 * 2048, 0));

    // A state of the machine running the seed disc.
    std::string error;
    int id = cdromAddImage(fuzz::writeFile("seed.iso", image.data(), image.size()), &error);
    // Each step needs the one before it. If one fails, the state seed is left out and the other
    // seeds are still written.
    if (id > 0 && gCdDrive.select(static_cast<u32>(id)) == 0 && bootCdGame(&gMachine) && saveGameState(&gMachine, 0)) {
        // The saver chooses the folder and name of its file, so the file is found by its
        // extension.
        for (auto &e : fs::recursive_directory_iterator(fuzz::baseDir()))
            if (e.path().extension() == ".bv1") {
                std::ifstream in(e.path(), std::ios::binary);
                seed("state", "booted", std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {}));
            }
    }
    gCdDrive.select(0);
    cdromRemoveAllDrives();

    // PPF 3.0: header, then records of offset (64 bits), count and bytes.
    std::vector<uint8_t> ppf(60, 0);
    std::copy_n("PPF30", 5, ppf.begin());
    ppf[5] = 2;
    for (int i = 6; i < 56; ++i) ppf[i] = ' ';
    // With 2048-byte sectors the first record lies inside sector 0. The second covers 2046 to
    // 2049, so it crosses from sector 0 into sector 1. The third starts at byte 7 of sector 5.
    for (uint32_t offset : {0x10u, 2046u, 2048u * 5 + 7}) {
        // The upper four offset bytes are written as zero without a shift, because shifting a
        // 32-bit value by 32 or more is undefined.
        for (int i = 0; i < 8; ++i) ppf.push_back(static_cast<uint8_t>(i < 4 ? offset >> (8 * i) : 0));
        ppf.push_back(4);
        for (int i = 0; i < 4; ++i) ppf.push_back(static_cast<uint8_t>(0xA0 + i));
    }
    seed("ppf", "three_records", ppf);

    // Backup files: name, folder, then steps {function index, three words}.
    auto steps = [](std::string path, std::vector<std::vector<uint8_t>> calls) {
        std::vector<uint8_t> out;
        out.push_back(static_cast<uint8_t>(path.size()));
        out.insert(out.end(), path.begin(), path.end());
        out.push_back(6);
        for (char c : std::string("/SRAM/")) out.push_back(static_cast<uint8_t>(c));
        for (auto &c : calls) out.insert(out.end(), c.begin(), c.end());
        return out;
    };
    auto step = [](uint8_t function, uint32_t a, uint32_t b, uint32_t c, std::string name = {}) {
        std::vector<uint8_t> out{function};
        for (uint32_t v : {a, b, c})
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
        // The function byte is an index into the target's kFunctions table, not a BIOS number.
        // These five indexes give functions 7, 13, 15, 17 and 19, whose cases read a text after
        // the three words. Without the length byte here, the following steps would be read out of
        // place.
        if (function == 5 || function == 10 || function == 11 || function == 12 || function == 14) {
            out.push_back(static_cast<uint8_t>(name.size()));
            out.insert(out.end(), name.begin(), name.end());
        }
        return out;
    };
    // Through the table the indexes 5, 7, 8, 6, 9 become functions 7, 9, 10, 8, 12: open, write 64
    // bytes, seek to the start, read 64 bytes, close.
    seed("backup", "write_read",
         steps("/SRAM/SAVE01", {step(5, 0x402, 0, 0, "/SRAM/SAVE01"), step(7, 0, 0, 64), step(8, 0, 0, 0),
                                step(6, 0, 0, 64), step(9, 0, 0, 0)}));
    // These indexes become functions 15, 17, 19 and 20. The first name holds "..", which takes the
    // path mapping through a parent folder.
    seed("backup", "folders",
         steps("/SRAM/DIR/../X",
               {step(11, 0, 0, 0, "/SRAM/DIR"), step(12, 0, 0, 0, "DIR"), step(14, 0, 0, 0, "*.*"), step(15, 0, 0, 0)}));

    std::vector<uint8_t> times(48, 0);
    // Three records of 16 bytes. The last words are 59, 3659 and 7259, and the second and third
    // records share their first word but differ in the next.
    for (int r = 0; r < 3; ++r) {
        putWord(times, r * 16, r ? 2 : 1);
        putWord(times, r * 16 + 4, 0x1000 + r);
        putWord(times, r * 16 + 8, r ? 0xFBF8EDF3 : 0);
        putWord(times, r * 16 + 12, 3600u * r + 59);
    }
    seed("time_dat", "three_games", times);

    // Writers: saver, failing at the close or the write, the failing byte, the old file.
    auto writer = [](int saver, int atClose, uint32_t at, const std::vector<uint8_t> &old) {
        std::vector<uint8_t> out{static_cast<uint8_t>(saver), static_cast<uint8_t>(atClose), static_cast<uint8_t>(at),
                                 static_cast<uint8_t>(at >> 8), static_cast<uint8_t>(at >> 16)};
        out.insert(out.end(), old.begin(), old.end());
        return out;
    };
    const std::string ini = "[video]\nzoom=Y\n";
    // The old state is there to be compared after a failed save, so a few bytes are enough.
    const std::vector<uint8_t> iniBytes(ini.begin(), ini.end()), state{'B', 'V', '1', '0', 'o', 'l', 'd'};
    seed("writers", "ini_close_inside_last_buffer", writer(0, 1, 3000, iniBytes));
    seed("writers", "ini_write_early", writer(0, 0, 40, iniBytes));
    seed("writers", "time_close", writer(1, 1, 20, times));
    // A position of 0 leaves no budget at all, so the first byte written is already refused. The
    // old file is 48 bytes, three whole records, so the target's rounding to 16 drops nothing.
    seed("writers", "time_write", writer(1, 0, 0, times));
    seed("writers", "time_whole", writer(1, 0, 0xFFFFFF, times));
    seed("writers", "state_close_last_kb", writer(2, 1, 200000, state));
    seed("writers", "state_write", writer(2, 0, 5000, state));
    seed("writers", "state_whole", writer(2, 0, 0xFFFFFF, state));

    std::vector<uint8_t> toc(8 + 12, 0);
    putWord(toc, 4, 0xFBF8EDF3);
    toc[8] = 1;
    toc[9] = 1;
    toc[10] = 0x14;
    seed("game_db", "one_track", toc);

    // The first two bytes give KRAM address 0, and the 1 in byte 2 gives 1 + 1 % 16 = 2 strips.
    std::vector<uint8_t> picture(4 + 512, 0);
    picture[2] = 1;
    // 37 is odd, so the low byte runs through all 256 values before it repeats; 512 bytes hold
    // each value twice.
    for (size_t i = 4; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 37);
    seed("picture", "one_strip", picture);

    // Four pixels are given and the other twelve are zero.
    const u32 pixels[16] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x80FFFFFF};
    std::string pngPath = fuzz::baseDir() + "seed.png";
    if (render::savePng(pngPath, pixels, 16, 4, 4, 1, 10)) {
        std::ifstream in(pngPath, std::ios::binary);
        seed("png", "four_by_four", std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {}));
    }

    seed("pad_script", "buttons", "# pads\n1 1 I+II\n30 2 UP,RIGHT\n60 1 none\n90 1 RUN\n");
    return 0;
}
