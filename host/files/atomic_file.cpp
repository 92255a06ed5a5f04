/*
 * Replaces files by writing a complete temporary, flushing it, and renaming it over the target, so
 * a reader sees either the old content or the new. Both public writers resolve symlinks first, so
 * the rename lands on the real file and the link survives. The folder is flushed last, because the
 * rename itself is a change to the folder.
 */
#include "files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace linuxhost {

namespace {

bool syncPath(const char *posix, int flags) {
    int fd = ::open(posix, flags | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Cuts the path at its last slash: "/x/y" gives "/x", "/y" gives "/", and a bare "y" gives ".".
// The result of the flush is ignored, since the rename has already happened by then.
void syncFolderOf(const std::string &path) {
    std::string folder(path);
    std::size_t slash = folder.rfind('/');
    if (slash == std::string::npos) folder = ".";
    else folder.resize(slash == 0 ? 1 : slash);
    syncPath(folder.c_str(), O_RDONLY | O_DIRECTORY);
}

// write may take only part of the bytes, so the loop advances by what was accepted. An interrupted
// call is repeated; a return of 0 counts as failure, which keeps the loop from spinning forever.
bool writeAll(int fd, const void *data, std::size_t size) {
    const char *p = static_cast<const char *>(data);
    while (size) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A new file with the bytes, on disk. It must not exist yet.
bool writeNew(const std::string &path, const void *data, std::size_t size, int *error) {
    // O_EXCL makes the open fail if the name exists, even as a dangling symlink, so nothing is
    // overwritten or written through a link.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
    if (!ok) *error = errno;
    // Some file systems report a failed write only at close. An earlier error is kept, as it is
    // nearer to the cause.
    if (::close(fd) != 0 && ok) {
        *error = errno;
        ok = false;
    }
    if (!ok) ::unlink(path.c_str());
    return ok;
}

// The source is read whole into memory before the copy is created, so a read error leaves no
// partial file behind.
bool copyFile(const std::string &from, const std::string &to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(in);
            if (n < 0) return false;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    int error = 0;
    return writeNew(to, bytes.data(), bytes.size(), &error);
}

}  // namespace

std::string resolveLinks(const std::string &posixPath) {
    std::string path = posixPath;
    // The bound ends a loop of links such as a -> b -> a; the name reached by then is returned.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info;
        // A name that does not exist is returned as it is, so a dangling link resolves to its
        // missing target and a new file is created there.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        char link[PATH_MAX];
        // readlink adds no terminator, so one byte is held back for it.
        ssize_t n = ::readlink(path.c_str(), link, sizeof link - 1);
        if (n <= 0) return path;
        link[n] = 0;
        if (link[0] == '/') {
            path = link;
        } else {
            // A relative link counts from the folder of the link, not the working directory: /a/b
            // pointing to c becomes /a/c.
            std::size_t slash = path.rfind('/');
            path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + link;
        }
    }
    return path;
}

bool replaceFile(const std::string &tempPath, const std::string &finalPath) {
    struct stat info;
    if (::lstat(tempPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // The content must reach the disk before the name does; otherwise a crash after the rename
    // could leave the final name on an empty or partial file.
    if (!syncPath(tempPath.c_str(), O_RDONLY)) return false;
    std::string target = resolveLinks(finalPath);
    // A missing target passes, since there is nothing to protect.
    if (::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return false;
    if (::rename(tempPath.c_str(), target.c_str()) != 0) {
        // A link into another file system: copy beside the target, then rename there.
        if (errno != EXDEV) return false;
        // rename cannot cross file systems, but a copy in the target's own folder can be renamed
        // atomically. An old file of that name is removed first because copyFile requires a free
        // name. The original temporary goes only after the final rename succeeded.
        std::string beside = target + ".TMP";
        ::unlink(beside.c_str());
        if (!copyFile(tempPath, beside)) return false;
        if (::rename(beside.c_str(), target.c_str()) != 0) {
            ::unlink(beside.c_str());
            return false;
        }
        ::unlink(tempPath.c_str());
    }
    syncFolderOf(target);
    return true;
}

bool writeFileReplacing(const std::string &finalPath, const void *data, std::size_t size, std::string *error) {
    std::string target = resolveLinks(finalPath);
    struct stat info;
    if (::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        if (error) *error = "not a regular file";
        return false;
    }
    // Placed beside the resolved target so that both are normally on one file system, which rename
    // needs.
    std::string temp = target + ".TMP";
    int code = 0;
    // lstat looks at the name itself, so a symlink found here is refused like a folder or device
    // instead of being followed.
    if (::lstat(temp.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            if (error) *error = temp + " is in the way";
            return false;
        }
        ::unlink(temp.c_str());  // left by an earlier run that stopped mid-write
    }
    if (!writeNew(temp, data, size, &code)) {
        if (error) *error = std::strerror(code);
        return false;
    }
    // Until this call succeeds the old file is untouched; on failure only the temporary is
    // removed.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        if (error) *error = std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    syncFolderOf(target);
    return true;
}

}  // namespace linuxhost
