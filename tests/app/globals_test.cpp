// Every CoreGlobal defined in the core is built by coreEntry: a global left
// out would be used unconstructed by the start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

namespace {

// A path that cannot be opened gives an empty string, so a globals.cpp that was moved would fail
// each lookup below.
std::string readFile(const std::filesystem::path &path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(CoreGlobals, EveryDefinitionIsConstructedAndDestroyedByTheEntry) {
    const std::filesystem::path src = std::filesystem::path(PCFX_SOURCE_DIR) / "src";
    // The match is tied to the start of a line and needs the semicolon right after the name:
    // "CoreGlobal<X> gFoo;" gives gFoo, while an extern declaration or an indented one gives
    // nothing.
    const std::regex definition(R"(^CoreGlobal<[\w:]+>\s+(g\w+)\s*;)", std::regex::multiline);
    std::set<std::string> defined;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(src)) {
        if (entry.path().extension() != ".cpp") continue;
        std::string text = readFile(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), definition), end; it != end; ++it)
            defined.insert((*it)[1]);
    }
    // Without one known name, a pattern that matches nothing would leave the set empty and the
    // loop below would pass without checking anything.
    ASSERT_TRUE(defined.count("gCoreApp"));
    const std::string globals = readFile(src / "app" / "globals.cpp");
    for (const std::string &name : defined) {
        EXPECT_NE(globals.find(name + ".construct()"), std::string::npos) << name;
        EXPECT_NE(globals.find(name + ".destroy()"), std::string::npos) << name;
    }
}

}  // namespace
