// A library that writes to the console itself: the deny-list check must refuse it.
#include <cstdio>

void plantedPuts() { std::puts("from the core"); }
