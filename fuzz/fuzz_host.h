// What every fuzz target runs on: the Linux host with a virtual clock and a
// temporary base folder, set up once per process, and a machine built once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The host table installed, the settings loaded (defaults), the log dropped.
void startHost();
// startHost, then every unit of the machine started and powered on.
void startMachine();

// The POSIX base folder, ending with '/'.
const std::string &baseDir();
// The core's form of a path below the base folder ("C:\tmp\...\name").
std::string corePath(const std::string &relative);
// Writes the bytes to a file below the base folder; returns its POSIX path.
std::string writeFile(const std::string &relative, const uint8_t *data, size_t size);

}  // namespace fuzz
