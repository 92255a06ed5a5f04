// v810as FILE [-o OUT] [--origin ADDRESS]: writes the raw machine code.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "v810as/v810as.h"

// Parses the arguments, loads the source, runs one assemble call and saves its bytes. Both flags
// consume the argument after them, and when several plain arguments are given the last one becomes
// the input. Usage errors exit with 2, while read, assembly and write failures exit with 1.
int main(int argc, char **argv) {
    const char *input = nullptr;
    const char *output = "a.bin";
    std::uint32_t origin = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-o") && i + 1 < argc) output = argv[++i];
        else if (!std::strcmp(argv[i], "--origin") && i + 1 < argc) origin = std::strtoul(argv[++i], nullptr, 0);
        else input = argv[i];
    }
    if (!input) {
        std::fprintf(stderr, "usage: v810as FILE [-o OUT] [--origin ADDRESS]\n");
        return 2;
    }
    std::ifstream in(input);
    if (!in) {
        std::fprintf(stderr, "v810as: cannot read %s\n", input);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    v810as::Result result = v810as::assemble(text.str(), origin);
    if (!result.ok) {
        std::fprintf(stderr, "%s: %s\n", input, result.error.c_str());
        return 1;
    }
    // Opened after assembly has succeeded, so a source error leaves an existing output file as it
    // was.
    std::ofstream out(output, std::ios::binary);
    out.write(reinterpret_cast<const char *>(result.bytes.data()), static_cast<std::streamsize>(result.bytes.size()));
    if (!out) {
        std::fprintf(stderr, "v810as: cannot write %s\n", output);
        return 1;
    }
    return 0;
}
