/*
 * Checks that cpuClockChoices merges the current clock into 7, 10, 14 and 21 in ascending order
 * without repeating a standard one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "screens/config/fx_options_page.h"

TEST(FxClock, AnOwnClockJoinsTheStandardChoicesInOrder) {
    struct Case {
        i32 current;
        std::vector<i32> want;
    } cases[] = {
        {12, {7, 10, 12, 14, 21}}, {21, {7, 10, 14, 21}},     {7, {7, 10, 14, 21}},
        {8, {7, 8, 10, 14, 21}},   {20, {7, 10, 14, 20, 21}},
    };
    for (const Case &c : cases) {
        // Four standard clocks and one own clock fill this.
        i32 out[5];
        int n = cpuClockChoices(c.current, out);
        EXPECT_EQ(std::vector<i32>(out, out + n), c.want) << c.current;
    }
}
