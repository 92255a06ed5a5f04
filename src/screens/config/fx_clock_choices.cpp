/*
 * Merges the current clock into the ascending standard speeds in one pass, so 12 yields 7, 10, 12,
 * 14, 21.
 */
#include "screens/config/fx_options_page.h"

int cpuClockChoices(i32 current, i32 *out) {
    static const i32 kStandard[4] = {7, 10, 14, 21};
    int n = 0;
    bool placed = false;
    for (i32 mhz : kStandard) {
        if (!placed && current <= mhz) {
            if (current != mhz) out[n++] = current;
            placed = true;
        }
        out[n++] = mhz;
    }
    if (!placed) out[n++] = current;
    return n;
}
