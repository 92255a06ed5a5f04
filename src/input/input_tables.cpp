/*
 * Clears the pad words and key configuration and restores both axis thresholds.
 */
#include "input/input.h"

void clearPadTables() {
    clearPadWords();
    clearKeyConfig();
    gAxisLowThreshold = -500;
    gAxisHighThreshold = 500;
}
