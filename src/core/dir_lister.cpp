/*
 * Lists a folder or the drives into an array of entries, and links those that pass the filter into
 * a list the caller can walk while a worker thread is still adding to it. Navigation calls set
 * current and post a restart; run then reads the children and judges them in two passes, leaving
 * undecided files to the second. A pass can be stopped after any entry and continued, since flags
 * on the entries record what is done. start comes before navigation, and shutdown stops the worker
 * before freeing what it uses.
 */
#include "core/dir_lister.h"

#include "core/text_utils.h"

namespace {

bool aborted(volatile int *abort) { return abort && *abort; }

int compareTexts(const String *a, const String *b) {
    if (a == b) return 0;
    if (!a) return 1;  // a missing text sorts after any text
    if (!b) return -1;
    return compareNoCase(a->text(), b->text());
}

}  // namespace

// On failure, whatever was already made stays in its field for shutdown to delete.
int DirLister::start() {
    root = new FsRoot();
    if (!root || !root->listDrives()) return 0;
    dotNode = new FsDirectory();
    dotDotNode = new FsDirectory();
    folderNode = new FsDirectory();
    if (!dotNode || !dotDotNode || !folderNode) return 0;
    if (!dotNode->setName(".") || !dotDotNode->setName("..")) return 0;
    thread = hostThreadCreate(0, &DirLister::workerProc, this);
    return thread != 0;
}

// The worker has to be gone first, as it uses the nodes and entries deleted below. The linked list
// lives inside the entries block, so head, tail and cursor are cleared with it.
int DirLister::shutdown() {
    if (thread) {
        if (hostThreadBusy(thread)) hostThreadAbort(thread, 1);
        hostThreadDestroy(thread);
        thread = 0;
    }
    delete dotNode;
    delete dotDotNode;
    delete folderNode;
    delete root;
    dotNode = dotDotNode = folderNode = nullptr;
    root = nullptr;
    current = nullptr;
    hostFree(entries);
    entries = nullptr;
    entryCount = listedCount = capacity = 0;
    head = tail = cursor = nullptr;
    return 1;
}

// Walks from the head, so the cost grows with index. A negative or too large index gives null and
// 0.
int DirLister::entry(FsNode **out, int index) const {
    if (!out) return 0;
    DirEntry *e = head;
    for (int i = 0; e && i < index; ++i) e = e->next;
    *out = (e && index >= 0) ? e->node : nullptr;
    return *out != nullptr;
}

int DirLister::currentPath(String *out) const {
    if (!out) return 0;
    if (!current) {
        out->clear();
        return 0;
    }
    return current->fullPath(out);
}

int DirLister::currentFolder(FsNode **out) const {
    if (out) *out = current;
    return current != nullptr;
}

// done and total count only the files left to the second pass; the result is how many of them
// remain.
i32 DirLister::progress(int *done, int *total) const {
    if (done) *done = doneCount;
    if (total) *total = deferredTotal;
    return deferredLeft;
}

int DirLister::driveAt(FsNode **out, int index) const {
    FsNode *node = nullptr;
    if (root && index >= 0) root->childAt(&node, static_cast<u32>(index));
    if (out) *out = node;
    return node != nullptr;
}

// At the end the cursor stays on the last entry, so a later call can return one that has since
// been linked after it.
int DirLister::nextEntry(FsNode **out) {
    // A cursor reset by a restart starts again at the head.
    DirEntry *following = cursor ? cursor->next : head;
    if (!following) {
        if (out) *out = nullptr;
        return 0;
    }
    cursor = following;
    if (out) *out = following->node;
    return 1;
}

// Without a thread the whole job runs inside this call and cannot be aborted. Otherwise a running
// pass is stopped first, so two never work on the entries at once.
int DirLister::post(int message, bool wait) {
    if (!thread) return run(message, nullptr);
    if (hostThreadBusy(thread)) hostThreadAbort(thread, 1);
    return hostThreadPost(thread, message, wait);
}

int DirLister::restart(bool wait) { return post(DIR_MSG_RESTART, wait); }

// A finished listing is not posted again.
int DirLister::resume(bool wait) {
    if (state_ == 1) return 1;
    return post(DIR_MSG_CONTINUE, wait);
}

// Entries already judged keep their flags, so resume goes on from there.
int DirLister::cancel(bool wait) {
    if (!thread || !hostThreadBusy(thread)) return 1;
    hostThreadAbort(thread, wait);
    return 1;
}

int DirLister::relist(const char *path) {
    if (!path) return 0;
    // The worker must stop before folderNode is released, since it may be listing that very node.
    // If setPath fails, current stays null and no folder is shown.
    if (thread && hostThreadBusy(thread)) hostThreadAbort(thread, 1);
    current = nullptr;
    if (!folderNode) return 0;
    folderNode->release();
    if (!folderNode->setPath(path)) return 0;
    current = folderNode;
    return restart(false);
}

int DirLister::relist(const String *path) {
    if (!path || !path->buffer()) return 0;
    return relist(path->text());
}

int DirLister::relist(const FsNode *node) {
    if (!node || !node->pathName) return 0;
    return relist(node->pathName->text());
}

int DirLister::showRoot() {
    current = root;
    return restart(false);
}

// A folder without a path or a parent leads to the drive list.
int DirLister::openParentOf(const FsNode *folder) {
    PathName path;
    if (!path.reserve(256, 0)) return 0;
    if (!folder || !folder->fullPath(&path) || !path.toParent()) return showRoot();
    return relist(path.text());
}

// "." leads to the drive list, not to the same folder. For other folders the path is copied to a
// local first, because relist releases folderNode, to which node may belong.
int DirLister::enter(FsNode *node) {
    if (!node || !node->isFolder()) return 0;
    if (node->isDot()) return showRoot();
    if (node->isDotDot()) return openParentOf(current);
    PathName path;
    if (!node->fullPath(&path)) return 0;
    return relist(path.text());
}

void DirLister::goUp() { openParentOf(current); }

// Folders come before files and are compared by name alone. Files use the display name if option
// is set and they have one.
int DirLister::compareNodes(const FsNode *a, const FsNode *b) const {
    if (a == b) return 0;
    if (!a) return 1;
    if (!b) return -1;
    bool folderA = a->isFolder(), folderB = b->isFolder();
    if (folderA != folderB) return folderA ? -1 : 1;
    if (folderA) return compareTexts(a->nameString, b->nameString);
    const String *textA = (option && a->displayName) ? a->displayName : a->nameString;
    const String *textB = (option && b->displayName) ? b->displayName : b->nameString;
    return compareTexts(textA, textB);
}

int DirLister::insertEntry(DirEntry *e, bool inOrder) {
    if (!e) return 1;
    e->next = nullptr;
    if (!head) {
        head = tail = e;
    } else if (!inOrder) {
        tail->next = e;
        tail = e;
    } else {
        DirEntry *before = nullptr;
        DirEntry *at = head;
        // Going past equal entries keeps them in order of arrival.
        while (at && compareNodes(at->node, e->node) <= 0) {
            before = at;
            at = at->next;
        }
        // Link completely before publishing: readers may walk the list meanwhile.
        e->next = at;
        if (before) before->next = e;
        else head = e;
        if (!at) tail = e;
    }
    ++listedCount;
    return 1;
}

// The pivot is held as a node pointer, so swapping entries does not change it. Looping on the
// larger side keeps the recursion depth logarithmic.
void DirLister::sortEntries(int low, int high) {
    while (low < high) {
        const FsNode *pivot = entries[low + (high - low) / 2].node;
        int i = low, j = high;
        while (i <= j) {
            while (compareNodes(entries[i].node, pivot) < 0) ++i;
            while (compareNodes(entries[j].node, pivot) > 0) --j;
            if (i <= j) {
                DirEntry swap = entries[i];
                entries[i] = entries[j];
                entries[j] = swap;
                ++i;
                --j;
            }
        }
        // Recurse into the smaller side, loop on the larger.
        if (j - low < high - i) {
            sortEntries(low, j);
            low = i;
        } else {
            sortEntries(i, high);
            high = j;
        }
    }
}

int DirLister::workerProc(void *context, int message, volatile int *abort) {
    return static_cast<DirLister *>(context)->run(message, abort);
}

int DirLister::run(int message, volatile int *abort) {
    if (message == DIR_MSG_RESTART) {
        // The old list is dropped before anything else, so that head and cursor do not point into
        // the block that may be freed below.
        entryCount = listedCount = 0;
        head = tail = cursor = nullptr;
        sorted = 1;
        doneCount = deferredTotal = deferredLeft = 0;
        phase = 0;
        listFlags = 3;
        if (!current) {
            state_ = 1;
            return 1;
        }
        state_ = 0;
        if (!current->listChildren(3)) {
            state_ = 1;
            return 0;
        }
        i32 n = static_cast<i32>(current->childCount());
        // The block is reused while it is large enough. Ten children ask for ((10 + 7) & ~7) + 64
        // = 80 entries, which leaves room for "..".
        if (capacity < n + 2) {
            hostFree(entries);
            entries = nullptr;
            entryCount = capacity = 0;
            i32 wanted = ((n + 7) & ~7) + 64;
            entries = static_cast<DirEntry *>(hostAlloc(static_cast<u32>(wanted) * sizeof(DirEntry)));
            if (!entries) {
                state_ = 1;
                return 0;
            }
            capacity = wanted;
        }
        i32 limit = n;
        i32 filled = 0;
        if ((listFlags & 2) && current->hasPath()) {
            entries[filled++] = DirEntry{nullptr, dotDotNode, 0};
            // ".." takes one place, so the limit rises by one to leave room for all n children.
            limit = n + 1;
        }
        for (HashNode *h = current->children.firstNode; h && filled < limit; h = h->next) {
            FsNode *child = static_cast<FsNode *>(h);
            if (child->isFolder() || !filter || !filter->exclude(child))
                entries[filled++] = DirEntry{nullptr, child, 0};
        }
        entryCount = filled;
        // The drives keep the order they were listed in; other folders are sorted as entries are
        // inserted.
        sorted = (current->attributes & FS_ATTR_ROOT) ? 0 : 1;
        message = DIR_MSG_CONTINUE;
    }
    if (message != DIR_MSG_CONTINUE) return 1;
    // 0x40 marks an entry seen by this pass, 0x80 one that is decided and 0x01 one that is shown.
    // If files A, B and C classify as 1, 0 and 1, A and C are linked at once and B keeps only
    // 0x40, with deferredLeft at 1.
    if (phase == 0) {
        for (i32 i = 0; i < entryCount; ++i) {
            DirEntry &e = entries[i];
            if (e.flags & 0x40) continue;
            e.flags |= 0x40;
            int show = 1;
            if (!e.node->isFolder() && filter) {
                int r = filter->classify(e.node, 1);
                if (r == 0) {
                    show = 0;
                    ++deferredLeft;
                    ++deferredTotal;
                } else if (r != 1) {
                    show = 0;
                    e.flags |= 0x80;
                }
            }
            if (show) {
                e.flags |= 0x81;
                insertEntry(&e, sorted != 0);
            }
            // Tested after the entry is fully handled, so a stop neither loses nor repeats one.
            if (aborted(abort)) return 1;
        }
        phase = 1;
    }
    if (phase == 1) {
        // Only entries without 0x80 are left. Here any nonzero answer shows the file; B from the
        // example is asked again with 2, and deferredLeft falls to 0.
        if (deferredLeft) {
            for (i32 i = 0; i < entryCount; ++i) {
                DirEntry &e = entries[i];
                if (e.flags & 0x80) continue;
                e.flags |= 0x80;
                if (e.node->isFolder() || !filter || filter->classify(e.node, 2)) {
                    e.flags |= 0x01;
                    insertEntry(&e, sorted != 0);
                }
                if (doneCount < deferredTotal) ++doneCount;
                if (deferredLeft) --deferredLeft;
                if (aborted(abort)) return 1;
            }
        }
        state_ = 1;
        return 1;
    }
    return 1;
}
