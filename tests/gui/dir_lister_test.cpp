// The directory lister: order, drives, navigation, filter passes, resuming.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/dir_lister.h"
#include "gui/gui_message.h"
#include "gui/widgets/file_list.h"
#include "support/fake_host.h"

namespace {

// Runs the directory lister against a scripted host and checks what it lists, in what order, and
// how it behaves on navigation, filtering, an abort and failed allocation. The fixture's host
// table supplies two drives and a few folders, and its thread hooks call the worker procedure
// inside the post itself. A relist has therefore finished or stopped by the time it returns, and
// tests can read state and entries without waiting. These globals carry the worker procedure, its
// context and the abort flag from thread creation to each post.
WorkerProc gProc;
void *gContext;
volatile int gAbort;

class DirListerTest : public ::testing::Test {
protected:
    FakeHost host;
    DirLister *lister = nullptr;

    void SetUp() override {
        // The mask and the root hook must agree: drive 2 is E and any other index answers G, so
        // bit 4 becomes G.
        host.table.hostGetDriveMask = []() -> u32 { return 0x14; };  // bits 2 and 4
        host.table.hostGetDriveType = [](int) { return 3; };
        host.table.hostGetDriveRoot = [](int drive, char *buffer, int) {
            std::strcpy(buffer, drive == 2 ? "E:\\" : "G:\\");
            return 1;
        };
        // The buffer is filled for both drives, but only drive 4 reports success. A lister that
        // ignored the return value would show DISC on E as well.
        host.table.hostGetDriveLabel = [](int drive, char *buffer, int) {
            std::strcpy(buffer, "DISC");
            return drive == 4 ? 1 : 0;
        };
        // A worker that runs each posted message at once.
        host.table.hostThreadCreate = [](int, WorkerProc proc, void *context) -> u32 {
            gProc = proc;
            gContext = context;
            return 5;
        };
        host.table.hostThreadBusy = [](u32) { return 0; };
        // The worker's result goes straight back to the poster, and the worker sees the shared
        // abort flag, so a filter can stop the listing it is being called from.
        host.table.hostThreadPost = [](u32, int message, int) { return gProc(gContext, message, &gAbort); };
        host.install();
        gAbort = 0;
        // The entries are deliberately out of order, with a folder between two files of differing
        // case, so a correct listing has to come from sorting.
        host.folders["E:\\GAMES\\"] = {file("b.TXT", 1), file("Zed", 2, FIND_ATTR_FOLDER), file("A.txt", 3)};
        host.folders["E:\\"] = {file("GAMES", 9, FIND_ATTR_FOLDER)};
        lister = new DirLister();
        ASSERT_NE(lister, nullptr);
        ASSERT_EQ(lister->start(), 1);
    }
    void TearDown() override {
        // The delete must come before the block count, which then proves that the lister gave back
        // everything it took from the host. Locals of the test body are already gone by now.
        delete lister;
        EXPECT_EQ(host.liveBlocks, 0);
    }

    static FindEntry file(const char *name, u32 id, u32 attributes = FIND_ATTR_FILE) {
        FindEntry e{};
        e.attributes = attributes;
        e.hashKey = id;
        // The entry was zeroed above, so copying one byte less than the array leaves a terminator
        // even for a name that is too long.
        std::strncpy(e.name, name, sizeof e.name - 1);
        return e;
    }

    // Reads the listing through count and entry, as a caller would. A null name becomes "?",
    // because building a std::string from null is undefined.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (int i = 0; i < lister->count(); ++i) {
            FsNode *node = nullptr;
            EXPECT_EQ(lister->entry(&node, i), 1);
            const char *text = nullptr;
            node->nameText(&text);
            out.push_back(text ? text : "?");
        }
        return out;
    }
};

TEST_F(DirListerTest, FoldersFirstThenFilesIgnoringCaseWithDotDotFirst) {
    ASSERT_EQ(lister->relist("E:\\GAMES\\"), 1);
    EXPECT_EQ(lister->state(), 1u);
    EXPECT_EQ(names(), (std::vector<std::string>{"..", "Zed", "A.txt", "b.TXT"}));
    String path;
    ASSERT_EQ(lister->currentPath(&path), 1);
    EXPECT_STREQ(path.text(), "E:\\GAMES\\");
    FsNode *node = nullptr;
    // Four entries use indexes 0 to 3, so 4 is the first one out of range.
    EXPECT_EQ(lister->entry(&node, 4), 0);
    EXPECT_EQ(node, nullptr);
}

TEST_F(DirListerTest, DriveListKeepsHostOrderAndHasNoDotDot) {
    ASSERT_EQ(lister->driveCount(), 2u);
    // Entering the ".." node before anything has been listed leads to the drive list.
    FsNode *dot = lister->dotNode;
    ASSERT_EQ(lister->enter(dot), 1);
    // The first literal is split because a hex escape takes every hex digit that follows, and E is
    // one. G is not, so the second needs no split.
    EXPECT_EQ(names(), (std::vector<std::string>{"[\x10"
                                                 "E\x1f:]",
                                                 "[\x10G\x1f:]  DISC"}));
    FsNode *drive = nullptr;
    ASSERT_EQ(lister->driveAt(&drive, 0), 1);
    ASSERT_EQ(lister->enter(drive), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"..", "GAMES"}));
}

TEST_F(DirListerTest, EnteringAndLeavingFolders) {
    ASSERT_EQ(lister->relist("E:\\"), 1);
    FsNode *games = nullptr;
    ASSERT_EQ(lister->entry(&games, 1), 1);
    ASSERT_EQ(lister->enter(games), 1);
    String path;
    lister->currentPath(&path);
    EXPECT_STREQ(path.text(), "E:\\GAMES\\");
    // Index 2 is A.txt, after ".." and Zed.
    FsNode *file = nullptr;
    ASSERT_EQ(lister->entry(&file, 2), 1);
    EXPECT_EQ(lister->enter(file), 0);  // not a folder
    FsNode *up = nullptr;
    ASSERT_EQ(lister->entry(&up, 0), 1);
    ASSERT_EQ(lister->enter(up), 1);
    lister->currentPath(&path);
    EXPECT_STREQ(path.text(), "E:\\");
    lister->goUp();  // from a drive's top: the drive list
    FsNode *folder = nullptr;
    lister->currentFolder(&folder);
    EXPECT_EQ(folder, lister->root);
    EXPECT_EQ(lister->count(), 2);
}

// Answering 0 in pass 1 puts a file off to pass 2, where 1 keeps it.
struct DeferAll : DirFilter {
    int secondPass = 0;
    int classify(FsNode *, int pass) override {
        if (pass == 2) ++secondPass;
        return pass == 1 ? 0 : 1;
    }
};

// Uses all three answers in pass 1: 2 hides A.txt, 0 defers b.TXT and 1 keeps anything else. Each
// call is logged with its pass.
struct HideA : DirFilter {
    std::vector<std::string> seen;
    int classify(FsNode *file, int pass) override {
        const char *name = nullptr;
        file->nameText(&name);
        seen.push_back(std::string(name) + (pass == 1 ? "/1" : "/2"));
        if (pass == 2) return 1;
        if (std::strcmp(name, "A.txt") == 0) return 2;
        return std::strcmp(name, "b.TXT") == 0 ? 0 : 1;
    }
};

TEST_F(DirListerTest, FilterPasses) {
    DeferAll defer;
    lister->setFilter(&defer);
    ASSERT_EQ(lister->relist("E:\\GAMES\\"), 1);
    // The total is 2, not 4, since the folder and ".." are not put to the filter.
    int done = -1, total = -1;
    EXPECT_EQ(lister->progress(&done, &total), 0);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(total, 2);
    EXPECT_EQ(defer.secondPass, 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"..", "Zed", "A.txt", "b.TXT"}));

    HideA hide;
    lister->setFilter(&hide);
    ASSERT_EQ(lister->relist("E:\\GAMES\\"), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"..", "Zed", "b.TXT"}));
    // Pass 1 follows the host's order, b.TXT before A.txt, not the sorted one. Hidden A.txt gets
    // no second call.
    EXPECT_EQ(hide.seen, (std::vector<std::string>{"b.TXT/1", "A.txt/1", "b.TXT/2"}));
}

struct AbortAfter : DirFilter {
    int left;
    explicit AbortAfter(int n) : left(n) {}
    int classify(FsNode *, int) override {
        // Raises the flag exactly once, on the nth call. Later calls take the counter below zero,
        // so a resumed listing is not stopped again.
        if (--left == 0) gAbort = 1;
        return 1;
    }
};

TEST_F(DirListerTest, AbortedListingResumesWithoutDuplicates) {
    AbortAfter filter(1);
    lister->setFilter(&filter);
    // An aborted listing still returns 1; only state 0 tells it from a finished one.
    ASSERT_EQ(lister->relist("E:\\GAMES\\"), 1);
    EXPECT_EQ(lister->state(), 0u);  // stopped half way
    EXPECT_LT(lister->count(), 4);
    // The worker is handed this same flag on resume, so it has to be lowered first.
    gAbort = 0;
    ASSERT_EQ(lister->resume(false), 1);
    EXPECT_EQ(lister->state(), 1u);
    EXPECT_EQ(names(), (std::vector<std::string>{"..", "Zed", "A.txt", "b.TXT"}));
    EXPECT_EQ(lister->resume(false), 1);  // nothing left to resume
    EXPECT_EQ(lister->count(), 4);
}

TEST_F(DirListerTest, EntryArrayGrowsInSteps) {
    std::vector<FindEntry> many;
    for (int i = 0; i < 100; ++i) many.push_back(file(("f" + std::to_string(i)).c_str(), i));
    host.folders["E:\\MANY\\"] = many;
    ASSERT_EQ(lister->relist("E:\\MANY\\"), 1);
    // 100 files and ".." make 101 entries in an array of 168.
    EXPECT_EQ(lister->capacity, 168);
    EXPECT_EQ(lister->count(), 101);
    DirEntry *array = lister->entries;
    // 166 files and ".." make 167, one short of the capacity, so the larger listing must fit
    // without a new array.
    many.resize(166);
    for (int i = 100; i < 166; ++i) many[i] = file(("g" + std::to_string(i)).c_str(), i);
    host.folders["E:\\MANY\\"] = many;
    ASSERT_EQ(lister->relist("E:\\MANY\\"), 1);
    EXPECT_EQ(lister->entries, array);  // reused
    EXPECT_EQ(lister->count(), 167);
    FsNode *node = nullptr;
    // The walk starts from a null node and ends when nextEntry returns 0.
    int seen = 0;
    while (lister->nextEntry(&node)) ++seen;
    EXPECT_EQ(seen, 167);
}

TEST_F(DirListerTest, SortEntriesOrdersTheArray) {
    ASSERT_EQ(lister->relist("E:\\GAMES\\"), 1);
    // Both bounds are inclusive, hence the count less one.
    lister->sortEntries(0, lister->entryCount - 1);
    const char *first = nullptr, *last = nullptr;
    lister->entries[0].node->nameText(&first);
    lister->entries[lister->entryCount - 1].node->nameText(&last);
    EXPECT_STREQ(first, "..");
    EXPECT_STREQ(last, "b.TXT");
}

TEST_F(DirListerTest, FailuresEmptyTheList) {
    host.failAllAllocs = true;
    EXPECT_EQ(lister->relist("E:\\GAMES\\"), 0);
    host.failAllAllocs = false;
    EXPECT_EQ(lister->count(), 0);
    // State 1 means that a failed listing counts as ended, not as one waiting to be resumed.
    EXPECT_EQ(lister->state(), 1u);
    EXPECT_EQ(lister->relist(static_cast<const char *>(nullptr)), 0);
    // Starts non-empty so that the last check proves a failed currentPath clears its output.
    String out("x");
    lister->current = nullptr;
    EXPECT_EQ(lister->currentPath(&out), 0);
    EXPECT_STREQ(out.text(), "");
}

// The file list's letter keys (64 is A, 89 is Z) pick the next file whose
// name starts with the letter, in either case, skipping folders and wrapping.
TEST_F(DirListerTest, FileListLettersFindTheNextFileOfThatLetter) {
    host.folders["E:\\LETTERS\\"] = {file("b.TXT", 1), file("Zed", 2, FIND_ATTR_FOLDER), file("A.txt", 3),
                                     file("apple", 4), file("Core", 5)};
    ASSERT_EQ(lister->relist("E:\\LETTERS\\"), 1);
    ASSERT_EQ(names(), (std::vector<std::string>{"..", "Zed", "A.txt", "apple", "b.TXT", "Core"}));
    FileList list(nullptr);
    list.lister = lister;
    struct Step {
        i32 key, selection;
    } steps[] = {
        {KEY_LETTER_A, 2},      // A.txt
        {KEY_LETTER_A, 3},      // apple
        {KEY_LETTER_A, 2},      // wrapped round to A.txt
        {KEY_LETTER_A + 2, 5},  // C: Core
        {KEY_LETTER_A + 1, 4},  // B: b.TXT
        {KEY_LETTER_Z, 4},      // Z: only the folder Zed, which a letter never picks
        {KEY_LETTER_A - 1, 4},  // not a letter
        {KEY_LETTER_Z + 1, 4},  // not a letter
    };
    // The steps share one list, and each search starts from the selection the previous step left,
    // so their order matters. Keys that find nothing still return 1 and leave the selection alone.
    for (const Step &step : steps) {
        EXPECT_EQ(list.onKeyDown(step.key), 1);
        EXPECT_EQ(list.selection, step.selection) << "key " << step.key;
    }
    list.lister = nullptr;  // the fixture's
}

}  // namespace
