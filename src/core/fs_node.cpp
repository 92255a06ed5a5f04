/*
 * Gives a file-tree node its host file operations, its texts and its comparisons, and opens
 * temporary files for savers. A node holds at most one open host handle, which the read and write
 * calls pass straight to the host layer. Its location is put together on demand by fullPath, from
 * its own path text or the chain of parents, and exists and openByPath build on that. Name and
 * path texts are created on first use and freed by release or the destructor.
 */
#include "core/fs_node.h"

#include <cstring>

#include "core/format.h"
#include "core/text_utils.h"

FsNode::~FsNode() {
    // The result of this close is lost, so a writer that must know whether it succeeded has to
    // call close() itself first.
    if (handle) {
        hostFileClose(handle);
        handle = 0;
    }
    deleteTexts();
}

void FsNode::deleteTexts() {
    delete nameString;
    nameString = nullptr;
    delete pathName;
    pathName = nullptr;
}

int FsNode::open(const char *path, const char *mode) {
    // A node never holds two handles: the earlier file is closed even if the new open then fails
    // or gets a null argument.
    if (handle) close();
    handle = (path && mode) ? hostFileOpen(path, mode) : 0;
    return handle != 0;
}

u32 FsNode::size() { return hostFileSize(handle); }

int FsNode::gets(char *buffer, int size) {
    if (!buffer || size <= 0) return 0;
    if (!hostFileGets(handle, buffer, size)) {
        buffer[0] = 0;
        return 0;
    }
    // Guarantees an end within the buffer before strlen runs.
    buffer[size - 1] = 0;
    // Strips any run of line-end characters, so "abc\r\n" becomes "abc". A blank line yields an
    // empty text and still returns 1; only a failed read returns 0.
    std::size_t n = std::strlen(buffer);
    while (n && (buffer[n - 1] == '\r' || buffer[n - 1] == '\n')) buffer[--n] = 0;
    return 1;
}

int FsNode::puts(const char *text) { return hostFilePuts(handle, text); }

u32 FsNode::read(void *buffer, u32 size) { return hostFileRead(handle, buffer, size); }

u32 FsNode::write(const void *data, u32 size) { return hostFileWrite(handle, data, size); }

u32 FsNode::readCompressed(void *buffer, u32 size, u32 option) {
    return hostFileReadCompressed(handle, buffer, size, option);
}

u32 FsNode::writeCompressed(const void *data, u32 size, u32 *storedSize) {
    return hostFileWriteCompressed(handle, data, size, storedSize);
}

int FsNode::seek(i32 offset, int origin) { return hostFileSeek(handle, offset, origin); }

int FsNode::close() {
    if (!handle) return 0;
    // The handle is dropped even when the host reports a failure, so a second call returns 0 and
    // does not close it again.
    int whole = hostFileClose(handle);
    handle = 0;
    return whole ? 1 : 0;
}

// Returns 1 whatever close() reported. The node can be given a new name and path afterwards.
int FsNode::release() {
    close();
    deleteTexts();
    return 1;
}

int FsNode::listChildren(u32) { return 1; }

// Passes on the host's path type, or 0 when the path cannot be built.
int FsNode::exists() {
    String path;
    if (!fullPath(&path)) return 0;
    return hostPathType(path.text());
}

int FsNode::openByPath(const char *mode) {
    String path;
    if (!fullPath(&path)) return 0;
    return open(path.text(), mode);
}

// Recurses upwards until a node has its own pathName or no parent, then each level adds its name
// on the way back. A start of "C:\" with folder "a" and file "b.txt" gives "C:\a\b.txt". On
// failure out may hold part of the path.
int FsNode::fullPath(String *out) const {
    if (!out) return 0;
    if (pathName) {
        if (!out->assign(*pathName)) return 0;
    } else if (parent) {
        if (!parent->fullPath(out)) return 0;
    } else {
        out->clear();
    }
    // The name is joined on directly, so the text before it must already end in a separator.
    // Folders add theirs here, while a node marked FS_ATTR_NO_NAME adds neither name nor
    // separator.
    if (!(attributes & FS_ATTR_NO_NAME) && nameString) {
        if (!out->append(*nameString)) return 0;
        if ((attributes & FS_ATTR_FOLDER) && !out->append(pathSeparatorText())) return 0;
    }
    return 1;
}

static String *ensureString(String *&field) {
    if (!field) field = new String();
    return field;
}

int FsNode::setName(const char *text) {
    if (!ensureString(nameString)) return 0;
    return nameString->assign(text);
}

int FsNode::setInfo(const FindEntry *entry) {
    // A name that fills the host's field without its NUL may be cut: refused.
    if (!entry || !std::memchr(entry->name, 0, sizeof entry->name)) return 0;
    // The name is set before the other fields, so if this fails they keep their old values.
    if (!setName(entry->name)) return 0;
    // Replaces all the bits, including one set by markFolder, so a folder's entry has to carry
    // FS_ATTR_FOLDER itself. kind is not changed.
    attributes = entry->attributes;
    for (int i = 0; i < 3; ++i) info[i] = entry->unread[i];
    key = entry->hashKey;
    return 1;
}

void FsNode::getInfo(FindEntry *out) const {
    if (!out) return;
    for (int i = 0; i < 3; ++i) out->unread[i] = info[i];
}

int FsNode::setPathText(const char *text) {
    if (!pathName) pathName = new PathName();
    if (!pathName) return 0;
    return pathName->assign(text);
}

// Stores the whole path first, then splitLast moves its last component into nameString, leaving
// fullPath to join the two again.
int FsNode::setPath(const char *text) {
    if (!setPathText(text)) return 0;
    if (!ensureString(nameString)) return 0;
    return pathName->splitLast(nameString);
}

// The String handed out still belongs to the node and is gone after release().
int FsNode::name(String **out) const {
    if (out) *out = nameString;
    return nameString != nullptr;
}

int FsNode::nameText(const char **out) const {
    if (out) *out = nameString ? nameString->text() : nullptr;
    return nameString != nullptr;
}

int FsNode::copyName(char *buffer, int size) const {
    if (!nameString || !buffer || size <= 0) return 0;
    return copyText(buffer, static_cast<u32>(size), nameString->text());
}

// Points into the name, at the last dot and including it: "a.tar.gz" gives ".gz". A dot in first
// place does not count, so ".cfg" has no extension.
int FsNode::extension(const char **out) const {
    const char *dot = nullptr;
    if (nameString && nameString->length()) {
        const char *text = nameString->text();
        const char *last = std::strrchr(text, '.');
        if (last && last != text) dot = last;
    }
    if (out) *out = dot;
    return dot != nullptr;
}

int FsNode::isDot() const { return nameString && nameString->compare(".") == 0; }

int FsNode::isDotDot() const { return nameString && nameString->compare("..") == 0; }

int FsNode::getUserData(String **out) const {
    if (out) *out = displayName;
    return displayName != nullptr;
}

static int sameName(const String *a, const char *b) {
    // A missing name and an empty one count as the same.
    if (!a) return b == nullptr || *b == 0;
    return a->compare(b) == 0;
}

int FsNode::equals(const FsNode *other) const {
    if (!other) return 0;
    if (other == this) return 1;
    for (int i = 0; i < 3; ++i)
        if (info[i] != other->info[i]) return 0;
    if (attributes != other->attributes || pathName != other->pathName) return 0;
    return sameName(nameString, other->nameString ? other->nameString->text() : nullptr);
}

int FsNode::matches(const FindEntry *entry) const {
    if (!entry) return 0;
    for (int i = 0; i < 3; ++i)
        if (info[i] != entry->unread[i]) return 0;
    // The NUL check must come before the name comparison, which reads entry->name as a terminated
    // text.
    if (attributes != entry->attributes || !std::memchr(entry->name, 0, sizeof entry->name)) return 0;
    return nameString && nameString->compare(entry->name) == 0;
}

int FsNode::compare(const FsNode *other) const {
    if (!other) return -1;
    if (other == this) return 0;
    bool folder = isFolder(), otherFolder = other->isFolder();
    // Folders sort ahead of files whatever their names are.
    if (folder != otherFolder) return folder ? -1 : 1;
    if (displayName) {
        const String *theirs = other->displayName ? other->displayName : other->nameString;
        return displayName->compareNoCase(theirs ? theirs->text() : "");
    }
    if (!nameString) return other->nameString ? static_cast<int>(other->nameString->length()) : 0;
    return nameString->compareNoCase(other->nameString ? other->nameString->text() : "");
}

u32 openTempFor(const char *finalName, char *temp, u32 size) {
    if (!finalName || !temp) return 0;
    for (u32 n = 0; n < 64; ++n) {
        u32 length = n ? coreFormat(temp, size, "%s.%u.TMP", finalName, n) : coreFormat(temp, size, "%s.TMP", finalName);
        // The name was cut to fit. Numbered names are longer still, so trying on is pointless:
        // "a.dat.TMP" has 9 characters and needs a size of 10.
        if (length >= size) break;
        // Relies on the "wbx" open failing when the name is taken; the loop then moves on to the
        // next number, up to 63.
        if (u32 handle = hostFileOpen(temp, "wbx")) return handle;
    }
    // Leaves no stale name behind that a caller might rename or delete.
    temp[0] = 0;
    return 0;
}
