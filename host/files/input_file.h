// Reading a whole input file the user names (a script, a sheet): opened without
// waiting on a FIFO or a device, refused unless it is a regular file, and never
// read past its limit.
#pragma once
#include <cstddef>
#include <string>

namespace linuxhost {

// False with "PATH: why" in *error (what names the file's role, as "pad script").
bool readInputFile(const std::string &path, std::size_t limit, const char *what, std::string *bytes, std::string *error);

}  // namespace linuxhost
