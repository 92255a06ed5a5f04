/*
 * Builds lists of drives and folder entries from host calls and edits the path text that leads to
 * them. Listing fills a directory's children, lookups by position or hash key read that list, and
 * releasing it deletes the nodes. A node pointer from a lookup therefore lasts only until the next
 * release or folder listing.
 */
#include <cstring>

#include "core/format.h"
#include "core/fs_node.h"
#include "core/text_utils.h"

int PathName::appendSeparator() { return append(pathSeparatorText()); }

// Moves the last name into out and keeps the path up to the separator or colon before it. With '/'
// as separator, "C:/games/x/" first loses its final '/', then gives "x" and keeps "C:/games/".
int PathName::splitLast(String *out) {
    u32 n = length();
    if (n && text()[n - 1] == pathSeparator()) {
        truncate(n - 1);
        --n;
    }
    u32 from = n;
    while (from > 0 && text()[from - 1] != pathSeparator() && text()[from - 1] != ':') --from;
    if (out && !out->assign(text() + from)) return 0;
    truncate(from);
    return 1;
}

// Cuts after the second separator from the end, so the path must end in one: "C:/games/x/" becomes
// "C:/games/". A root such as "C:/" has only one and returns 0 unchanged.
int PathName::toParent() {
    u32 separators = 0;
    for (u32 i = length(); i > 0; --i) {
        if (text()[i - 1] == pathSeparator() && ++separators == 2) {
            truncate(i);
            return 1;
        }
    }
    return 0;
}

FsDirectory::~FsDirectory() { children.deleteAll(); }

int FsDirectory::release() {
    children.deleteAll();
    return 1;
}

int FsDirectory::childAt(FsNode **out, u32 index) const {
    FsNode *node = static_cast<FsNode *>(children.at(index));
    if (out) *out = node;
    return node != nullptr;
}

int FsDirectory::findChild(FsNode **out, const FindEntry *entry) const {
    FsNode *found = nullptr;
    if (entry) {
        // The mask selects a bucket correctly only while kBuckets is a power of two.
        for (HashNode *node = children.bucket[entry->hashKey & (HashList::kBuckets - 1)]; node; node = node->bucketChain) {
            FsNode *child = static_cast<FsNode *>(node);
            if (child->key == entry->hashKey && child->matches(entry)) {
                found = child;
                break;
            }
        }
    }
    if (out) *out = found;
    return found != nullptr;
}

// Bit 0 of flags asks for files, bit 1 for folders. The path is built first, so a failure there
// keeps the old list.
int FsDirectory::listChildren(u32 flags) {
    String folder(256);
    if (!fullPath(&folder)) return 0;
    children.deleteAll();
    FindEntry entry;
    std::memset(&entry, 0, sizeof entry);
    if (hostFindFirst(1, &entry, folder.text(), "*.*")) {
        do {
            // A name the host could not end within its field may be cut: skipped.
            if (!std::memchr(entry.name, 0, sizeof entry.name)) continue;
            FsNode *child = nullptr;
            if (entry.attributes & FIND_ATTR_FOLDER) {
                if (flags & 2) child = new FsDirectory(this);
                else continue;
            } else {
                if (flags & 1) child = new FsNode(this);
                else continue;
            }
            if (!child) break;
            // The node is not in children yet, so a failure must delete it here; the listing then
            // ends early but still returns 1.
            if (!child->setInfo(&entry)) {
                delete child;
                break;
            }
            children.add(child);
        } while (hostFindNext(1, &entry));
    }
    hostFindClose(1);
    return 1;
}

FsDrive::~FsDrive() {
    delete label;
    label = nullptr;
}

int FsDrive::release() {
    delete label;
    // The NULL keeps the destructor from deleting the same label again.
    label = nullptr;
    return 1;
}

int FsDrive::fill(int driveIndex) {
    if (!pathName) pathName = new PathName();
    if (!nameString) nameString = new String();
    if (!label) label = new String();
    if (!pathName || !nameString || !label) return 0;
    int type = hostGetDriveType(driveIndex);
    if (type == 0) return 0;
    kind = type == 2 ? FS_KIND_DRIVE_TYPE2 : type == 4 ? FS_KIND_DRIVE_TYPE4 : FS_KIND_DRIVE;
    hostDriveType = static_cast<u32>(type);
    char buffer[65] = {};
    // A root path that fills the buffer without its NUL may be cut: no drive.
    if (!hostGetDriveRoot(driveIndex, buffer, 64) || !std::memchr(buffer, 0, 64)) return 0;
    if (!pathName->assign(buffer)) return 0;
    std::memset(buffer, 0, sizeof buffer);
    if (hostGetDriveLabel(driveIndex, buffer, 64)) {
        buffer[64] = 0;
        if (!label->assign(buffer)) return 0;
    }
    char display[96];
    // Index 0 shows the letter C, index 1 the letter D.
    coreFormat(display, sizeof display, "[\x10%c\x1f:]", 'C' + driveIndex);
    if (!nameString->assign(display)) return 0;
    if (!label->empty() && (!nameString->append("  ") || !nameString->append(*label))) return 0;
    return 1;
}

int FsRoot::listDrives() {
    u32 mask = hostGetDriveMask();
    for (int i = 0; i < 32; ++i) {
        // Bit i stands for drive index i: a mask of 5 tries drives 0 and 2.
        if (!(mask & (1u << i))) continue;
        FsDrive *drive = new FsDrive(this);
        if (!drive) return 1;
        if (drive->fill(i)) children.add(drive);
        else delete drive;
    }
    return 1;
}
