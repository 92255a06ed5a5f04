// The core names files in its own form, "C:\home\u\pcfx\pcfx.ini": '\' separators
// and one drive letter, C: (or c:), standing for the POSIX root. Other letters
// name CD-ROM drives and are not paths.
#pragma once
#include <cstddef>

// Longest POSIX path the host builds, with its NUL.
constexpr std::size_t kHostPathMax = 4096;

// "C:\a\b" -> "/a/b" ('/' in the core text is kept as a separator too).
// False when the text is not an absolute path on C:, or when the result,
// with its NUL, would not fit in outSize bytes: a path is never cut.
bool corePathToPosix(const char *corePath, char *out, std::size_t outSize);

// "/a/b/" -> "C:\a\b\". False for a relative path, a name holding '\'
// (the core would read it as a separator) or a result that would not fit.
bool posixPathToCore(const char *posixPath, char *out, std::size_t outSize);
