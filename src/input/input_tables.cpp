#include "input/input.h"

void clearPadTables() {
    clearPadWords();
    clearKeyConfig();
    axisLowThreshold = -500;
    axisHighThreshold = 500;
}
