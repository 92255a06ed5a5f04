// Helper threads that share the rows of a large primitive with the caller.
// Rows are independent, so the picture is the same with or without them.
#pragma once
#include <functional>

namespace render {

// Helpers besides the calling thread (0 = none, the default); at most 15.
void setHelperThreads(int count);
int helperThreads();

// Calls band(i) for i = 0 .. bands - 1, the caller taking band 0, and returns
// when all are done. bands is cut to the helpers + 1.
void runBands(int bands, const std::function<void(int)> &band);

}  // namespace render
