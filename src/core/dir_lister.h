// Lists one host folder at a time for a file-choosing widget, on a worker
// thread of its own: drives at the top, folders before files, each group in
// case-blind name order, with an optional two-pass filter. An aborted pass
// resumes where it stopped.
#pragma once
#include "core/fs_node.h"

struct DirEntry {
    DirEntry *next;
    FsNode *node;
    u32 flags;  // 0x01 listed, 0x40 seen by the first pass, 0x80 by the second (or hidden)
};

class DirFilter : public HostObject {
public:
    virtual ~DirFilter() = default;
    // Nonzero hides the file.
    virtual int exclude(FsNode *file) {
        (void)file;
        return 0;
    }
    // Pass 1: 1 show, 0 defer to pass 2, other hide. Pass 2: nonzero show.
    virtual int classify(FsNode *file, int pass) {
        (void)file, (void)pass;
        return 1;
    }
};

enum : int { DIR_MSG_RESTART = 0x10, DIR_MSG_CONTINUE = 0x11 };

class DirLister : public HostObject {
public:
    FsRoot *root = nullptr;
    DirEntry *entries = nullptr;
    i32 entryCount = 0;
    i32 listedCount = 0;
    i32 capacity = 0;
    DirFilter *filter = nullptr;
    u32 option = 0;
    u32 thread = 0;
    DirEntry *head = nullptr, *tail = nullptr;
    DirEntry *cursor = nullptr;
    FsDirectory *dotNode = nullptr, *dotDotNode = nullptr;
    FsDirectory *folderNode = nullptr;
    FsDirectory *current = nullptr;
    u32 sorted = 1;
    i32 doneCount = 0, deferredTotal = 0, deferredLeft = 0;
    u32 phase = 0;
    u32 listFlags = 3;
    u32 state_ = 1;

    DirLister() = default;
    DirLister(const DirLister &) = delete;
    DirLister &operator=(const DirLister &) = delete;
    virtual ~DirLister() { shutdown(); }

    int start();
    int setFilter(DirFilter *newFilter) {
        filter = newFilter;
        return 1;
    }
    void setOption(u32 value) { option = value; }
    u32 state() const { return state_; }
    i32 count() const { return listedCount; }
    int entry(FsNode **out, int index) const;
    int currentPath(String *out) const;
    int currentFolder(FsNode **out) const;
    i32 progress(int *done, int *total) const;
    u32 driveCount() const { return root ? root->childCount() : 0; }
    int driveAt(FsNode **out, int index) const;
    int nextEntry(FsNode **out);
    int relist(const char *path);
    int relist(const String *path);
    int relist(const FsNode *node);
    int enter(FsNode *node);
    void goUp();
    int restart(bool wait);
    int resume(bool wait);
    int cancel(bool wait);
    int insertEntry(DirEntry *newEntry, bool inOrder);
    int compareNodes(const FsNode *a, const FsNode *b) const;
    void sortEntries(int low, int high);
    int shutdown();
    static int workerProc(void *context, int message, volatile int *abort);

private:
    int run(int message, volatile int *abort);
    int post(int message, bool wait);
    int openParentOf(const FsNode *folder);
    int showRoot();
};
