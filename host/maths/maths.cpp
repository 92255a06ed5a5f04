// Maths slots: the C library's functions, so results match the platform's libm.
#include <cmath>

#include "host_groups.h"

using namespace linuxhost;

namespace {
double tanSlot(double x) { return std::tan(x); }
double powSlot(double x, double y) { return std::pow(x, y); }
double sqrtSlot(double x) { return std::sqrt(x); }
double fabsSlot(double x) { return std::fabs(x); }
}  // namespace

void linuxhost::mathsFill(HostServices &table) {
    table.hostTan = tanSlot;
    table.hostPow = powSlot;
    table.hostSqrt = sqrtSlot;
    table.hostFabs = fabsSlot;
}
