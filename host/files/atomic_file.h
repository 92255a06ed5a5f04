// Writing files the user would miss: a new file takes the final name only when
// it is complete and on disk, a symlinked name keeps its link, and only a
// regular file is ever replaced (a device or FIFO given as an output stays).
#pragma once
#include <cstddef>
#include <string>

namespace linuxhost {

// The file a name stands for, following symlinks as far as they go.
std::string resolveLinks(const std::string &posixPath);

// Moves a complete temporary file over the final name (through its links). The
// temporary is flushed to disk first and the folder after. False leaves the final
// file as it was.
bool replaceFile(const std::string &tempPath, const std::string &finalPath);

// Writes the bytes to "<final>.TMP" beside the resolved final name and replaces it.
// On failure nothing but the temporary this call made is removed; error says why.
bool writeFileReplacing(const std::string &finalPath, const void *data, std::size_t size, std::string *error);

}  // namespace linuxhost
