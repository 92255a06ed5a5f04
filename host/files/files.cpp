// File and folder slots on POSIX files, with the core's paths mapped by files/paths.h.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "files/atomic_file.h"
#include "files/compressed.h"
#include "files/find.h"
#include "files/paths.h"
#include "host_groups.h"

using namespace linuxhost;

namespace {

constexpr int kMaxFiles = 256;

struct OpenFile {
    std::FILE *file = nullptr;
    bool reading = false;
    std::string path;   // POSIX
    bool lock = false;  // a "wbl" lock file: removed by its holder at the close
};

std::mutex gFilesLock;
std::array<OpenFile, kMaxFiles> gFiles;
std::string gBasePosix;
char gBaseCore[kHostPathMax];

std::FILE *fileOf(u32 handle, bool *reading = nullptr) {
    if (handle == 0 || handle > kMaxFiles) return nullptr;
    std::lock_guard<std::mutex> lock(gFilesLock);
    OpenFile &entry = gFiles[handle - 1];
    if (reading) *reading = entry.reading;
    return entry.file;
}

// How long "wbl" waits for another holder of the lock, in real time.
constexpr int kLockWaitMs = 10000;

// Opens the lock file and waits for its exclusive lock. The kernel drops a
// lock when its holder closes the file or ends, so a lock is never broken
// while it is held; the holder removes the name before it lets go, so a lock
// taken on a name already removed is taken again on the new file.
int openLocked(const char *posix) {
    for (int waited = 0; waited <= kLockWaitMs;) {
        int fd = ::open(posix, O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0) return -1;
        struct stat held, named;
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            return -1;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (::stat(posix, &named) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev) return fd;
            ::close(fd);
            ++waited;
            continue;
        }
        int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK && error != EINTR) return -1;
        ::usleep(5000);  // real time: a virtual clock would break the lock at once
        waited += 5;
    }
    return -1;
}

// Files only: a FIFO, a device or a folder is refused before anything waits on it.
// "wbx" creates a new file and fails when the name exists; "wbl" opens or
// creates a lock file, waits for its lock and holds it until the close.
u32 fileOpen(const char *path, const char *mode) {
    char posix[kHostPathMax];
    if (!mode || !corePathToPosix(path, posix, sizeof posix)) return 0;
    bool reading;
    bool locking = false;
    int flags = 0;
    if (!std::strcmp(mode, "rb")) {
        reading = true;
        flags = O_RDONLY;
    } else if (!std::strcmp(mode, "wb") || !std::strcmp(mode, "wt")) {
        reading = false;  // text and binary are the same on this platform
        flags = O_WRONLY | O_CREAT;
    } else if (!std::strcmp(mode, "wbx")) {
        reading = false;
        flags = O_WRONLY | O_CREAT | O_EXCL;
    } else if (!std::strcmp(mode, "wbl")) {
        reading = false;
        locking = true;
    } else {
        return 0;
    }
    int fd = locking ? openLocked(posix) : ::open(posix, flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return 0;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (!reading && !locking && ::ftruncate(fd, 0) != 0)) {
        ::close(fd);
        return 0;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::lock_guard<std::mutex> lock(gFilesLock);
    int slot = 0;
    while (slot < kMaxFiles && gFiles[slot].file) ++slot;
    std::FILE *file = slot < kMaxFiles ? ::fdopen(fd, reading ? "rb" : "wb") : nullptr;
    if (!file) {
        ::close(fd);  // nothing was written through it
        return 0;
    }
    gFiles[slot] = OpenFile{file, reading, posix, locking};
    return static_cast<u32>(slot + 1);
}

// A written file closes whole only when the last buffer reached the disc:
// flush, sync and close are each checked.
int fileClose(u32 handle) {
    if (handle == 0 || handle > kMaxFiles) return 0;
    OpenFile entry;
    {
        std::lock_guard<std::mutex> lock(gFilesLock);
        entry = gFiles[handle - 1];
        gFiles[handle - 1] = OpenFile{};
    }
    std::FILE *file = entry.file;
    bool reading = entry.reading;
    if (!file) return 0;
    if (entry.lock) ::unlink(entry.path.c_str());  // still held: nobody else has it
    bool whole = reading || (std::fflush(file) == 0 && ::fsync(fileno(file)) == 0);
    if (std::fclose(file) != 0) whole = false;
    return whole ? 1 : 0;
}

u32 fileSize(u32 handle) {
    bool reading = false;
    std::FILE *file = fileOf(handle, &reading);
    if (!file) return 0;
    if (!reading) std::fflush(file);  // bytes still in the stdio buffer count
    struct stat info;
    if (::fstat(fileno(file), &info) != 0) return 0;
    return info.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<u32>(info.st_size);
}

char *fileGets(u32 handle, char *buffer, int size) {
    std::FILE *file = fileOf(handle);
    // With room for the NUL alone fgets reads nothing and never reports the end.
    if (!file || !buffer || size < 2) return nullptr;
    return std::fgets(buffer, size, file);
}

int filePuts(u32 handle, const char *text) {
    std::FILE *file = fileOf(handle);
    if (!file || !text) return 0;
    if (std::fputs(text, file) < 0) return 0;
    return std::fputc('\n', file) == '\n' ? 1 : 0;
}

// A file being read cannot be positioned outside its bytes: a damaged length
// field then fails here instead of later.
int fileSeek(u32 handle, i32 offset, int origin) {
    bool reading = false;
    std::FILE *file = fileOf(handle, &reading);
    if (!file) return 0;
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
    if (whence < 0) return 0;
    long base = 0;
    if (whence == SEEK_CUR) base = std::ftell(file);
    if (whence == SEEK_END || reading) {
        long here = std::ftell(file);
        if (std::fseek(file, 0, SEEK_END) != 0) return 0;
        long end = std::ftell(file);
        std::fseek(file, here, SEEK_SET);
        if (whence == SEEK_END) base = end;
        long target = base + offset;
        if (target < 0 || (reading && target > end)) return 0;
        return std::fseek(file, target, SEEK_SET) == 0 ? 1 : 0;
    }
    if (base + offset < 0) return 0;
    return std::fseek(file, base + offset, SEEK_SET) == 0 ? 1 : 0;
}

u32 fileRead(u32 handle, void *buffer, u32 size) {
    std::FILE *file = fileOf(handle);
    if (!file || (!buffer && size)) return 0;
    return static_cast<u32>(std::fread(buffer, 1, size, file));
}

u32 fileWrite(u32 handle, const void *data, u32 size) {
    std::FILE *file = fileOf(handle);
    if (!file || (!data && size)) return 0;
    return static_cast<u32>(std::fwrite(data, 1, size, file));
}

u32 fileReadCompressed(u32 handle, void *buffer, u32 size, u32 /*option*/) {
    std::FILE *file = fileOf(handle);
    if (!file) return 0;
    return compressedRead(file, buffer, size);
}

u32 fileWriteCompressed(u32 handle, const void *data, u32 size, u32 *storedSize) {
    std::FILE *file = fileOf(handle);
    u32 stored = file ? compressedWrite(file, data, size) : 0;
    if (storedSize) *storedSize = stored;
    return stored;
}

int pathType(const char *path) {
    char posix[kHostPathMax];
    if (!corePathToPosix(path, posix, sizeof posix)) return 0;
    struct stat info;
    if (::stat(posix, &info) != 0) return 0;
    return S_ISREG(info.st_mode) ? 1 : 2;
}

int makeDir(const char *path) {
    char posix[kHostPathMax];
    if (!corePathToPosix(path, posix, sizeof posix)) return 0;
    if (::mkdir(posix, 0777) == 0) return 1;
    struct stat info;
    return errno == EEXIST && ::stat(posix, &info) == 0 && S_ISDIR(info.st_mode) ? 1 : 0;
}

void fileDelete(const char *path) {
    char posix[kHostPathMax];
    if (corePathToPosix(path, posix, sizeof posix)) ::unlink(posix);
}


// The temporary file reaches the disk before it takes the final name, and the
// folder entry after, so a crash leaves either the old file or the new one.
int fileReplace(const char *tempPath, const char *finalPath) {
    char temp[kHostPathMax], target[kHostPathMax];
    if (!corePathToPosix(tempPath, temp, sizeof temp) || !corePathToPosix(finalPath, target, sizeof target)) return 0;
    struct stat info;
    if (::lstat(temp, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    // A saver that replaces before closing still gets every byte it wrote.
    {
        std::lock_guard<std::mutex> lock(gFilesLock);
        for (OpenFile &open : gFiles)
            if (open.file && !open.reading && open.path == temp && std::fflush(open.file) != 0) return 0;
    }
    return replaceFile(temp, target) ? 1 : 0;
}

// One drive for the file tree: C:, the POSIX root.
u32 driveMask() { return 1; }
int driveType(int drive) { return drive == 0 ? 3 : 0; }

int driveRoot(int drive, char *buffer, int size) {
    if (drive != 0 || !buffer || size < 4) return 0;
    std::memcpy(buffer, "C:\\", 4);
    return 1;
}

int driveLabel(int, char *, int) { return 0; }

const char *baseDir() { return gBaseCore; }

bool makeFolders(const std::string &path) {
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        std::string part = path.substr(0, at);
        struct stat info;
        if (::stat(part.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) return false;
            continue;
        }
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

bool linuxhost::filesSetBase(const std::string &posixBase) {
    std::string base = posixBase;
    if (base.empty()) return false;
    if (base[0] != '/') {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof cwd)) return false;
        base = std::string(cwd) + "/" + base;
    }
    if (!makeFolders(base)) return false;
    char real[PATH_MAX];
    if (!::realpath(base.c_str(), real)) return false;
    base = real;
    if (base.back() != '/') base += '/';
    if (!posixPathToCore(base.c_str(), gBaseCore, sizeof gBaseCore)) return false;
    gBasePosix = base;
    return true;
}

const char *linuxHostBaseDirPosix() { return gBasePosix.c_str(); }

void linuxhost::filesReset() {
    for (int i = 1; i <= kMaxFiles; ++i) fileClose(static_cast<u32>(i));
    findReset();
}

void linuxhost::filesFill(HostServices &table) {
    table.hostGetDriveMask = driveMask;
    table.hostGetDriveType = driveType;
    table.hostGetDriveRoot = driveRoot;
    table.hostGetDriveLabel = driveLabel;
    table.hostPathType = pathType;
    table.hostMakeDir = makeDir;
    table.hostFileOpen = fileOpen;
    table.hostFileSize = fileSize;
    table.hostFileGets = fileGets;
    table.hostFilePuts = filePuts;
    table.hostFileReplace = fileReplace;
    table.hostFileSeek = fileSeek;
    table.hostFileRead = fileRead;
    table.hostFileWrite = fileWrite;
    table.hostFileReadCompressed = fileReadCompressed;
    table.hostFileWriteCompressed = fileWriteCompressed;
    table.hostFileDelete = fileDelete;
    table.hostFileClose = fileClose;
    table.hostBaseDir = baseDir;
    findFill(table);
}
