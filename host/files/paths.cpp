/*
 * Converts path text between the core's form and POSIX by swapping separators and dropping or
 * adding "C:". No file is touched, and "." and ".." parts pass through unchanged.
 */
#include "files/paths.h"

#include <cstring>

bool corePathToPosix(const char *corePath, char *out, std::size_t outSize) {
    if (!corePath || !out || outSize == 0) return false;
    if ((corePath[0] != 'C' && corePath[0] != 'c') || corePath[1] != ':') return false;
    const char *rest = corePath + 2;
    // "C:" alone is the root; "C:name" (relative to a current folder) is not a path here.
    if (*rest == 0) rest = "\\";
    if (*rest != '\\' && *rest != '/') return false;
    std::size_t length = std::strlen(rest);
    if (length + 1 > outSize) return false;
    // The loop runs to i == length so that the NUL is copied too.
    for (std::size_t i = 0; i <= length; ++i) out[i] = rest[i] == '\\' ? '/' : rest[i];
    return true;
}

bool posixPathToCore(const char *posixPath, char *out, std::size_t outSize) {
    if (!posixPath || !out || posixPath[0] != '/') return false;
    if (std::strchr(posixPath, '\\')) return false;
    std::size_t length = std::strlen(posixPath);
    // Two bytes for "C:" and one for the NUL: "/a/b" needs 7.
    if (length + 3 > outSize) return false;
    out[0] = 'C';
    out[1] = ':';
    for (std::size_t i = 0; i <= length; ++i) out[2 + i] = posixPath[i] == '/' ? '\\' : posixPath[i];
    return true;
}
