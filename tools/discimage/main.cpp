// discimage: writes a test disc image from a short description.
//   discimage <folder> <base> [--iso] [--per-track] [--pattern] TRACK...
//   TRACK = audio:<sectors>[:<pregap>] | mode1:<sectors>[:<pregap>] | raw1:<sectors>[:<pregap>] | raw2:<sectors>[:<pregap>]
//   --sector <lba> <file>   user data of one sector from a file
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "disc_image_writer.h"

// Takes the folder and base name, then reads options and tracks in one pass; nothing is written
// until all arguments are accepted. Tracks are numbered in the order given, while sectors set by
// LBA may come before the tracks they fall in. Returns 2 for a wrong command line and 1 when a
// file cannot be read or the image cannot be written.
int main(int argc, char **argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: %s <folder> <base> [--iso] [--per-track] [--pattern] "
                     "[--sector <lba> <file>] audio|mode1|raw1|raw2:<sectors>[:<pregap>]...\n",
                     argv[0]);
        return 2;
    }
    discimage::Disc disc;
    bool iso = false;
    discimage::Files files = discimage::Files::Single;
    for (int i = 3; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--iso") iso = true;
        else if (a == "--per-track") files = discimage::Files::PerTrack;
        else if (a == "--pattern") disc.fillWithPattern();
        else if (a == "--sector" && i + 2 < argc) {
            int lba = std::atoi(argv[++i]);
            std::ifstream in(argv[++i], std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "cannot read %s\n", argv[i]);
                return 1;
            }
            // The whole file is kept; when the sector is built, bytes past its user size are
            // dropped and missing ones are zero.
            disc.setSector(lba, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
        } else {
            // Whatever is no complete option lands here, so --sector without its two values ends
            // as a bad track because it has no colon.
            size_t colon = a.find(':');
            if (colon == std::string::npos) {
                std::fprintf(stderr, "bad track %s\n", a.c_str());
                return 2;
            }
            std::string kind = a.substr(0, colon);
            // strtoul stops at the first character that is no digit, so mode1:40:75 gives 40
            // sectors here and a pregap of 75 below.
            unsigned sectors = static_cast<unsigned>(std::strtoul(a.c_str() + colon + 1, nullptr, 10));
            size_t second = a.find(':', colon + 1);
            unsigned pregap = second == std::string::npos
                                  ? 0
                                  : static_cast<unsigned>(std::strtoul(a.c_str() + second + 1, nullptr, 10));
            discimage::Mode m;
            if (kind == "audio") m = discimage::Mode::Audio;
            else if (kind == "mode1") m = discimage::Mode::Mode1_2048;
            else if (kind == "raw1") m = discimage::Mode::Mode1_2352;
            else if (kind == "raw2") m = discimage::Mode::Mode2_2352;
            else {
                std::fprintf(stderr, "bad track kind %s\n", kind.c_str());
                return 2;
            }
            disc.addTrack(m, sectors, pregap);
        }
    }
    // Options alone, such as a single --iso, pass the argument count above but leave the disc
    // without tracks.
    if (disc.tracks().empty()) {
        std::fprintf(stderr, "no tracks\n");
        return 2;
    }
    try {
        // writeIso throws unless the disc is one mode1 track without pregap; --per-track has no
        // effect on it.
        std::string path = iso ? discimage::writeIso(disc, argv[1], argv[2])
                               : discimage::writeCue(disc, argv[1], argv[2], files);
        std::printf("%s\n", path.c_str());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
