// File objects, paths and the file-system tree.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/fs_node.h"
#include "support/fake_host.h"

namespace {

class FsTest : public ::testing::Test {
protected:
    FakeHost host;
    void SetUp() override { host.install(); }
    // Nodes and strings made in a test have to be freed by the end of its body, as the fixture
    // counts the blocks still alive.
    void TearDown() override { EXPECT_EQ(host.liveBlocks, 0); }
};

FindEntry entry(const char *name, u32 attributes, u32 id) {
    // The zeroed struct and the size minus one in strncpy together guarantee a terminated name.
    // Equal arguments give equal entries, which the findChild test relies on.
    FindEntry e{};
    e.attributes = attributes;
    e.hashKey = id;
    e.unread[0] = id * 3;
    std::strncpy(e.name, name, sizeof e.name - 1);
    return e;
}

TEST_F(FsTest, GetsStripsLineEndsAndReadsOverLongLinesInBoundedPieces) {
    std::string text = "first\r\n\nsecond line that is long\nlast";
    host.files["C:\\t.ini"].assign(text.begin(), text.end());
    FsNode node;
    ASSERT_EQ(node.open("C:\\t.ini", "rb"), 1);
    // The buffer is two bytes larger than the size passed to gets, so the Z at index 10 shows any
    // write past the limit.
    char buffer[12];
    std::memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(node.gets(buffer, 10), 1);
    EXPECT_STREQ(buffer, "first");
    // An empty line also returns 1; only the return value 0 means the end of the file.
    EXPECT_EQ(node.gets(buffer, 10), 1);
    EXPECT_STREQ(buffer, "");
    // A size of 10 leaves nine characters and the terminator, so the long line is split after
    // "second li".
    EXPECT_EQ(node.gets(buffer, 10), 1);
    EXPECT_STREQ(buffer, "second li");
    EXPECT_EQ(buffer[10], 'Z');  // nothing past the given size
    // The test does not fix how the rest of the long line arrives. It reads on until the last
    // line, which is returned although no line end follows it.
    while (node.gets(buffer, 10) && std::strcmp(buffer, "last") != 0) {
    }
    EXPECT_STREQ(buffer, "last");
    EXPECT_EQ(node.gets(buffer, 10), 0);
    EXPECT_EQ(node.close(), 1);
}

TEST_F(FsTest, CloseTwiceAndReopenCloseTheOldFileFirst) {
    host.files["C:\\a"] = {1};
    host.files["C:\\b"] = {2, 3};
    FsNode node;
    ASSERT_EQ(node.open("C:\\a", "rb"), 1);
    // Opening again closes the first file, so the host counts one open file and not two.
    ASSERT_EQ(node.open("C:\\b", "rb"), 1);
    EXPECT_EQ(host.open.size(), 1u);
    EXPECT_EQ(node.size(), 2u);
    EXPECT_EQ(node.close(), 1);
    long calls = host.calls;
    EXPECT_EQ(node.close(), 0);
    EXPECT_EQ(host.calls, calls);  // no host slot for the second close
    // A failed open leaves the node closed, so it needs no close of its own.
    EXPECT_EQ(node.open("C:\\missing", "rb"), 0);
    EXPECT_EQ(node.isOpen(), 0);
}

TEST_F(FsTest, PathOperations) {
    // A separator at the end does not produce an empty last part: GAMES is taken from the first
    // row. The path keeps its own separator, so path and last part can simply be joined again.
    struct Split {
        const char *in, *path, *last;
    } splits[] = {
        {"E:\\GAMES\\", "E:\\", "GAMES"},
        {"E:\\GAMES\\X.BIN", "E:\\GAMES\\", "X.BIN"},
        {"E:", "E:", ""},
        {"E:NAME", "E:", "NAME"},
        {"plain", "", "plain"},
    };
    for (const Split &s : splits) {
        PathName path;
        ASSERT_EQ(path.assign(s.in), 1);
        String last;
        EXPECT_EQ(path.splitLast(&last), 1);
        EXPECT_STREQ(path.text(), s.path) << s.in;
        EXPECT_STREQ(last.text(), s.last) << s.in;
    }
    // At a drive's root there is no parent: toParent returns 0 and leaves the text as it was.
    struct Parent {
        const char *in;
        int ok;
        const char *out;
    } parents[] = {{"E:\\A\\B\\", 1, "E:\\A\\"}, {"D:\\", 0, "D:\\"}, {"E:\\A\\", 1, "E:\\"}};
    for (const Parent &p : parents) {
        PathName path;
        path.assign(p.in);
        EXPECT_EQ(path.toParent(), p.ok) << p.in;
        EXPECT_STREQ(path.text(), p.out);
    }
}

TEST_F(FsTest, FullPathsOfTreeNodes) {
    FsDrive drive;
    ASSERT_EQ(drive.setPathText("D:\\"), 1);
    ASSERT_EQ(drive.setName("[D:] label"), 1);
    // The constructor argument links the node to its parent, which fullPath follows upwards, and
    // children.add makes the parent own the node. Nothing here deletes the two heap nodes; the
    // drive's destructor has to free them.
    FsDirectory *data = new FsDirectory(&drive);
    ASSERT_EQ(data->setName("DATA"), 1);
    drive.children.add(data);
    FsNode *file = new FsNode(data);
    ASSERT_EQ(file->setName("X.BIN"), 1);
    data->children.add(file);
    String out;
    ASSERT_EQ(data->fullPath(&out), 1);
    EXPECT_STREQ(out.text(), "D:\\DATA\\");
    ASSERT_EQ(file->fullPath(&out), 1);
    EXPECT_STREQ(out.text(), "D:\\DATA\\X.BIN");
    ASSERT_EQ(drive.fullPath(&out), 1);
    EXPECT_STREQ(out.text(), "D:\\");  // a drive's name is no part of its path
    EXPECT_EQ(file->fullPath(nullptr), 0);

    // A node without a parent takes its full path from setPath alone. Marked as a folder, it gives
    // the path with the final separator.
    FsNode games;
    ASSERT_EQ(games.setPath("E:\\GAMES\\"), 1);
    games.markFolder();
    ASSERT_EQ(games.fullPath(&out), 1);
    EXPECT_STREQ(out.text(), "E:\\GAMES\\");
}

TEST_F(FsTest, NodeQueries) {
    FsNode node;
    // The pointer starts non-null to prove that a miss sets it to null.
    const char *ext = "x";
    EXPECT_EQ(node.extension(&ext), 0);
    EXPECT_EQ(ext, nullptr);
    node.setName(".hidden");
    EXPECT_EQ(node.extension(&ext), 0);  // a leading dot is no extension
    node.setName("disc.cue");
    EXPECT_EQ(node.extension(&ext), 1);
    EXPECT_STREQ(ext, ".cue");
    char small[4];
    EXPECT_EQ(node.copyName(small, sizeof small), 0);  // too long: fails, no cut
    char big[16];
    EXPECT_EQ(node.copyName(big, sizeof big), 1);
    EXPECT_STREQ(big, "disc.cue");
    node.setName("..");
    EXPECT_EQ(node.isDotDot(), 1);
    EXPECT_EQ(node.isDot(), 0);
}

TEST_F(FsTest, CompareSortsFoldersFirstThenNamesIgnoringCase) {
    FsNode a, b;
    FsDirectory folder;
    a.setName("b.TXT");
    b.setName("A.txt");
    folder.setName("Zed");
    EXPECT_GT(a.compare(&b), 0);
    // The folder sorts first although Zed comes after b.TXT by name.
    EXPECT_LT(folder.compare(&a), 0);
    EXPECT_GT(a.compare(&folder), 0);
    EXPECT_EQ(a.compare(&a), 0);
    EXPECT_EQ(a.compare(nullptr), -1);
    // By file name a sorts after b. The text 0aaa puts it in front, as a digit comes before a
    // letter, and b, without a display name, is compared by its file name.
    String shown("0aaa");
    a.setUserData(&shown);
    EXPECT_LT(a.compare(&b), 0);  // the display name wins
    // The string is destroyed before the node, so the node must drop the pointer first.
    a.setUserData(nullptr);
}

TEST_F(FsTest, ListChildrenBuildsNodesFromTheFolderSearch) {
    host.folders["E:\\GAMES\\"] = {entry("Zed", FIND_ATTR_FOLDER, 70), entry("A.txt", FIND_ATTR_FILE, 6),
                                   entry("b.TXT", FIND_ATTR_FILE, 7)};
    FsDirectory games;
    ASSERT_EQ(games.setPath("E:\\GAMES\\"), 1);
    // The argument selects what is listed: 3 takes files and folders, 2 folders only.
    ASSERT_EQ(games.listChildren(3), 1);
    ASSERT_EQ(games.childCount(), 3u);
    FsNode *child = nullptr;
    ASSERT_EQ(games.childAt(&child, 0), 1);
    EXPECT_EQ(child->isFolder(), 1);
    FindEntry wanted = entry("b.TXT", FIND_ATTR_FILE, 7);
    ASSERT_EQ(games.findChild(&child, &wanted), 1);
    String out;
    child->fullPath(&out);
    EXPECT_STREQ(out.text(), "E:\\GAMES\\b.TXT");
    // The id equals that of b.TXT but the name differs, so no child matches and the result pointer
    // is cleared.
    FindEntry other = entry("c.TXT", FIND_ATTR_FILE, 7);
    EXPECT_EQ(games.findChild(&child, &other), 0);
    EXPECT_EQ(child, nullptr);

    ASSERT_EQ(games.listChildren(2), 1);  // folders only; the old children go
    EXPECT_EQ(games.childCount(), 1u);
    // The first allocation from here is the path text and the second is the child node. Failing
    // the second still returns 1 with an empty list, while failing the first returns 0.
    host.failAllocAt = host.allocCount + 2;  // the first child node: ends the listing
    EXPECT_EQ(games.listChildren(3), 1);
    EXPECT_EQ(games.childCount(), 0u);
    host.failAllocAt = 0;
    host.failAllAllocs = true;  // no path text: nothing changes
    ASSERT_EQ(games.listChildren(0), 0);
    host.failAllAllocs = false;
}

TEST_F(FsTest, NamesTheHostCouldNotEndAreRefusedNotCut) {
    FindEntry e{};
    std::memset(e.name, 'n', sizeof e.name);  // no terminator from the host
    FsNode node;
    EXPECT_EQ(node.setInfo(&e), 0);
    EXPECT_EQ(node.matches(&e), 0);
    // One bad entry must not end the listing, so a good one follows it.
    host.folders["E:\\"] = {e, entry("ok.bin", FIND_ATTR_FILE, 4)};
    FsDirectory folder;
    ASSERT_EQ(folder.setPathText("E:\\"), 1);
    ASSERT_EQ(folder.listChildren(3), 1);
    ASSERT_EQ(folder.childCount(), 1u);  // the unterminated one is skipped
    FsNode *child = nullptr;
    folder.childAt(&child, 0);
    const char *name = nullptr;
    child->nameText(&name);
    EXPECT_STREQ(name, "ok.bin");
}

}  // namespace
