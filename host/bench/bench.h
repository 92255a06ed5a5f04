// pcfx-bench: each group registers itself; results print as "name: value unit".
#pragma once

struct BenchGroup {
    const char *name;             // as given on the command line: pcfx-bench <name>
    void (*run)(double seconds);  // host seconds to spend per workload
    BenchGroup *next;
};

void benchRegister(BenchGroup *group);
void benchPrint(const char *name, double value, const char *unit);
// "GROUP.WORKLOAD" on the command line runs one workload of a group:
// true when a workload of that name should run.
bool benchWanted(const char *workload);

#define PCFX_BENCH_GROUP(ident, groupName, fn)               \
    static BenchGroup ident##_group{groupName, fn, nullptr}; \
    static const bool ident##_registered = (benchRegister(&ident##_group), true)
