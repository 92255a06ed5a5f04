// The core's one file object (every loader and saver goes through it) and the
// node of the small file-system tree that the directory lister builds.
// Files: fs_node.cpp (file operations, node data), fs_tree.cpp (paths, folders, drives).
#pragma once
#include "core/host.h"
#include "core/list.h"
#include "core/text_string.h"

enum : u32 {
    FS_ATTR_FOLDER = 0x200,   // its path gets a trailing separator
    FS_ATTR_NO_NAME = 0x400,  // the name is not part of the path (drives)
    FS_ATTR_ROOT = 0x1000,
};

enum : u32 {
    FS_KIND_FILE = 0,
    FS_KIND_FOLDER = 1,
    FS_KIND_DRIVE = 4,
    FS_KIND_DRIVE_TYPE4 = 5,
    FS_KIND_DRIVE_TYPE2 = 6,
};

// A path text in the core's own form ('\' separators, ':' after a drive letter).
class PathName : public String {
public:
    PathName() = default;
    ~PathName() override = default;

    int appendSeparator();
    // Moves the last component into out (when given) and cuts it off.
    int splitLast(String *out);
    // Cuts just after the second separator from the end; 0 with fewer than two.
    int toParent();
};

class FsNode : public HashNode {
public:
    FsNode *parent = nullptr;
    String *nameString = nullptr;
    PathName *pathName = nullptr;
    String *displayName = nullptr;  // set by an owner; not deleted by the node
    u32 attributes = 0;
    u32 info[3] = {};
    u32 handle = 0;
    u32 kind = FS_KIND_FILE;

    FsNode() = default;
    explicit FsNode(FsNode *parentNode) : parent(parentNode) {}
    ~FsNode() override;

    virtual int exists();
    virtual int openByPath(const char *mode);
    virtual int open(const char *path, const char *mode);
    virtual u32 size();
    virtual int gets(char *buffer, int size);
    virtual int puts(const char *text);
    virtual u32 read(void *buffer, u32 size);
    virtual u32 read2(void *buffer, u32 size) { return read(buffer, size); }
    virtual u32 write(const void *data, u32 size);
    virtual u32 write2(const void *data, u32 size) { return write(data, size); }
    virtual u32 readCompressed(void *buffer, u32 size, u32 option);
    virtual u32 writeCompressed(const void *data, u32 size, u32 *storedSize);
    virtual int seek(i32 offset, int origin);
    virtual int close();
    virtual int release();
    virtual int listChildren(u32 flags);
    virtual int compare(const FsNode *other) const;

    int isOpen() const { return handle != 0; }

    int fullPath(String *out) const;
    int setInfo(const FindEntry *entry);
    void getInfo(FindEntry *out) const;
    int setPath(const char *text);
    int setPath(const String &text) { return setPath(text.text()); }
    int setName(const char *text);
    int setPathText(const char *text);
    int setPathText(const String &text) { return setPathText(text.text()); }
    int name(String **out) const;
    int nameText(const char **out) const;
    int copyName(char *buffer, int size) const;
    int extension(const char **out) const;
    int isDot() const;
    int isDotDot() const;
    int getUserData(String **out) const;
    void setUserData(String *text) { displayName = text; }
    int equals(const FsNode *other) const;
    int matches(const FindEntry *entry) const;
    int hasPath() const { return pathName != nullptr; }
    void markFolder() {
        attributes |= FS_ATTR_FOLDER;
        kind = FS_KIND_FOLDER;
    }
    int isFolder() const { return (attributes & FS_ATTR_FOLDER) != 0; }

protected:
    void deleteTexts();
};

class FsDirectory : public FsNode {
public:
    HashList children;

    FsDirectory() { markFolder(); }
    explicit FsDirectory(FsNode *parentNode) : FsNode(parentNode) { markFolder(); }
    ~FsDirectory() override;

    int release() override;
    int listChildren(u32 flags) override;

    u32 childCount() const { return children.count; }
    void getChildren(HashList **out) {
        if (out) *out = &children;
    }
    int childAt(FsNode **out, u32 index) const;
    int findChild(FsNode **out, const FindEntry *entry) const;
};

class FsDrive : public FsDirectory {
public:
    String *label = nullptr;
    u32 hostDriveType = 0;

    FsDrive() {
        attributes |= FS_ATTR_NO_NAME;
        kind = FS_KIND_DRIVE;
    }
    explicit FsDrive(FsNode *parentNode) : FsDirectory(parentNode) {
        attributes |= FS_ATTR_NO_NAME;
        kind = FS_KIND_DRIVE;
    }
    ~FsDrive() override;

    int release() override;
    // Fills the node from host drive index 0..31; 0 when the drive is unusable.
    int fill(int driveIndex);
};

class FsRoot : public FsDirectory {
public:
    FsRoot() { attributes |= FS_ATTR_ROOT; }
    ~FsRoot() override = default;

    int release() override { return 1; }
    int listChildren(u32) override { return 1; }
    int listDrives();
};

// A new file that will replace finalName when whole: "<final>.TMP", or
// "<final>.<n>.TMP" while another writer (another run) holds that name, so
// two writers never share a temporary. Its name goes to temp; 0 when none
// can be created.
u32 openTempFor(const char *finalName, char *temp, u32 size);
