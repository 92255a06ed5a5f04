/*
 * Runs foldAccents in place on Latin-1 text and compares the whole result, covering folded
 * letters, untouched bytes and the cut at 79 characters.
 */
#include <gtest/gtest.h>

#include <string>

#include "screens/about_screen.h"

TEST(FoldAccents, LatinOneLowerCaseBecomesPlainAndTheTextIsCut) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"d\xe9sactiv\xe9", "desactive"},
        {"\xe0\xe5\xe7\xe8\xeb\xec\xef\xf1\xf2\xf6\xf9\xfc", "aaceeiinoouu"},
        {"\xe6\xf0\xf7\xf8\xfd\xc9", "\xe6\xf0\xf7\xf8\xfd\xc9"},  // other bytes unchanged
        {std::string(100, 'x'), std::string(79, 'x')},
    };
    for (const Case &c : cases) {
        // A 100-character row fits here, so the cut to 79 comes from foldAccents.
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, "%s", c.in.c_str());
        foldAccents(buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer), c.out);
    }
    char small[4] = "\xe9\xe9\xe9";
    foldAccents(small, sizeof small);
    EXPECT_STREQ(small, "eee");
}
