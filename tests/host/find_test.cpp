// Folder searches: five at once, '*' and '?', names compared ignoring ASCII case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "core/host.h"
#include "files/find.h"
#include "support/test_host.h"

namespace fs = std::filesystem;

namespace {

// Runs one search from start to close and returns the names as a set, so callers needn't care
// about listing order. A search that finds nothing, or can't start, gives an empty set.
std::set<std::string> listAll(int search, const std::string &folder, const char *pattern) {
    std::set<std::string> names;
    FindEntry entry{};
    // Each nonzero result means entry holds a fresh name, so it is stored before the next call
    // overwrites it.
    for (int more = hostFindFirst(search, &entry, folder.c_str(), pattern); more; more = hostFindNext(search, &entry))
        names.insert(entry.name);
    hostFindClose(search);
    return names;
}

}  // namespace

TEST(Find, WildcardsIgnoreAsciiCase) {
    struct Case {
        const char *pattern;
        const char *name;
        bool matches;
    } cases[] = {
        {"*.ppf", "GAME_1234abcd.PPF", true},
        {"*_%08x.ppf", "x_%08x.ppf", true},  // '%' is an ordinary character
        {"state?.sav", "STATE3.SAV", true},
        {"state?.sav", "state10.sav", false},
        {"*", "", true},
        {"*.*", "NODOT", true},  // the file tree lists everything with "*.*"
        {"*.*x", "NODOT", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"*a", "banana", true},
        {"?", "", false},
        {"caf\xc3\xa9", "CAF\xc3\xa9", true},  // only ASCII letters fold
        {"caf\xc3\xa9", "CAF\xc3\x89", false},
    };
    // The pattern and name are printed on failure because all rows share this one line.
    for (const Case &c : cases) EXPECT_EQ(findNameMatches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(Find, ListsFilesAndFoldersWithTheirAttributes) {
    TestHost host;
    fs::create_directory(host.posixPath("GAMES"));
    std::ofstream(host.posixPath("pcfx.ini")) << "x";
    std::string longName(151, 'n');
    std::ofstream(host.posixPath(longName)) << "x";
    std::ofstream(host.posixPath(longName + "x")) << "x";  // 152 bytes: cannot be delivered

    FindEntry entry{};
    std::set<std::string> seen;
    std::string base = hostBaseDir();
    for (int more = hostFindFirst(1, &entry, base.c_str(), "*.*"); more; more = hostFindNext(1, &entry)) {
        seen.insert(entry.name);
        // These attribute checks run only if the name turns up; the set comparison after the loop
        // proves that it did.
        if (std::string(entry.name) == "GAMES") {
            EXPECT_EQ(entry.attributes, 0x200u);
        }
        if (std::string(entry.name) == "pcfx.ini") {
            EXPECT_EQ(entry.attributes, 0x100u);
        }
    }
    hostFindClose(1);
    // Exact equality also shows that "." and ".." are not reported and that the 152-byte name is
    // skipped without ending the search.
    EXPECT_EQ(seen, (std::set<std::string>{"GAMES", "pcfx.ini", longName}));
    // The folder may be given without its trailing separator.
    EXPECT_EQ(listAll(1, base.substr(0, base.size() - 1), "*.INI"), std::set<std::string>{"pcfx.ini"});
}

TEST(Find, FiveSearchesRunAtOnce) {
    TestHost host;
    for (int folder = 1; folder <= 5; ++folder) {
        fs::create_directory(host.posixPath("f" + std::to_string(folder)));
        for (int file = 0; file < 3; ++file)
            std::ofstream(host.posixPath("f" + std::to_string(folder) + "/F" + std::to_string(folder) + "_" +
                                         std::to_string(file) + ".Dat"))
                << "x";
    }
    // Six entries let search numbers 1 to 5 index directly; element 0 stays unused.
    FindEntry entries[6]{};
    for (int s = 1; s <= 5; ++s) {
        std::string folder = host.corePath("f" + std::to_string(s) + "\\");
        // Must succeed, because the rounds below read the entry filled here.
        ASSERT_TRUE(hostFindFirst(s, &entries[s], folder.c_str(), "f?_*.dAT")) << s;
    }
    std::set<std::string> names[6];
    // Every search advances one step before any takes its second, so state shared between searches
    // would mix up their names.
    for (int round = 0; round < 3; ++round) {
        for (int s = 1; s <= 5; ++s) {
            names[s].insert(entries[s].name);
            // The first of three names came from hostFindFirst, so the next call succeeds in
            // rounds 0 and 1 and fails in round 2.
            EXPECT_EQ(hostFindNext(s, &entries[s]) != 0, round < 2) << s;
        }
    }
    for (int s = 1; s <= 5; ++s) {
        hostFindClose(s);
        // Three distinct names mean no file was returned twice; the prefix check then ties each to
        // its own folder.
        EXPECT_EQ(names[s].size(), 3u);
        for (const std::string &n : names[s]) EXPECT_EQ(n.substr(0, 2), "F" + std::to_string(s));
    }
    FindEntry e{};
    EXPECT_FALSE(hostFindNext(1, &e));  // closed
    // Valid search numbers run from 1 to 5, so 0 and 6 are refused even for a folder that exists.
    EXPECT_FALSE(hostFindFirst(0, &e, hostBaseDir(), "*"));
    EXPECT_FALSE(hostFindFirst(6, &e, hostBaseDir(), "*"));
    EXPECT_FALSE(hostFindFirst(1, &e, host.corePath("missing\\").c_str(), "*"));
    EXPECT_FALSE(hostFindFirst(1, &e, "D:\\", "*"));
    // The folder exists but holds only .Dat files, so no name matches.
    EXPECT_TRUE(listAll(2, host.corePath("f1"), "*.ppf").empty());
}
