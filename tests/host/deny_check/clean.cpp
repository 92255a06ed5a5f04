// A library that keeps to pure computation: the deny-list check must pass it.
#include <cmath>
#include <cstring>

double cleanWork(double x, char *out, const char *in) {
    std::memcpy(out, in, std::strlen(in) + 1);
    return std::sqrt(x) + std::pow(x, 0.5);
}
