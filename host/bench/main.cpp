/*
 * Runs the benchmark groups linked into gGroups, all of them or the one picked on the command
 * line; benchRegister has to link a group before main walks the list, and main sets gWorkload
 * before any group runs so that benchWanted can filter by it.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/bench.h"

static BenchGroup *gGroups = nullptr;
static const char *gWorkload = nullptr;  // the whole "group.workload" name, or null for all

bool benchWanted(const char *workload) { return !gWorkload || !std::strcmp(gWorkload, workload); }

void benchRegister(BenchGroup *group) {
    // Links at the head, so groups run in the reverse order of their registration.
    group->next = gGroups;
    gGroups = group;
}

void benchPrint(const char *name, double value, const char *unit) {
    std::printf("%s: %.1f %s\n", name, value, unit);
    std::fflush(stdout);
}

int main(int argc, char **argv) {
    double seconds = 3.0;
    const char *only = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (!std::strcmp(argv[i], "--help")) {
            std::printf("usage: pcfx-bench [GROUP[.WORKLOAD]] [--seconds S]\ngroups:");
            for (BenchGroup *g = gGroups; g; g = g->next) std::printf(" %s", g->name);
            std::printf("\n");
            return 0;
        } else {
            only = argv[i];
        }
    }
    int ran = 0;
    size_t groupLength = only ? std::strcspn(only, ".") : 0;
    if (only && only[groupLength]) gWorkload = only;
    for (BenchGroup *g = gGroups; g; g = g->next) {
        // Comparing the length as well keeps "cd" from matching a group named "cdrom"; "cd.read"
        // gives groupLength 2 and runs group "cd" with gWorkload set.
        if (only && (std::strlen(g->name) != groupLength || std::strncmp(only, g->name, groupLength))) continue;
        g->run(seconds);
        ++ran;
    }
    if (!ran) {
        std::fprintf(stderr, "pcfx-bench: no benchmark group %s\n", only ? only : "");
        return 2;
    }
    return 0;
}
