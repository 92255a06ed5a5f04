/*
 * Loads a whole file into a string. Type and size are checked on the open descriptor, not on the
 * path, so the file that passes the checks is the one that is read.
 */
#include "files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace linuxhost {

bool readInputFile(const std::string &path, std::size_t limit, const char *what, std::string *bytes, std::string *error) {
    auto fail = [&](const std::string &why) {
        if (error) *error = path + ": " + why;
        return false;
    };
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(std::string("cannot open the ") + what + " (" + std::strerror(errno) + ")");
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(std::string("the ") + what + " is not a regular file");
    }
    if (static_cast<unsigned long long>(info.st_size) > limit) {
        ::close(fd);
        return fail(std::string("the ") + what + " is larger than " + std::to_string(limit) + " bytes, its limit");
    }
    bytes->assign(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t got = 0;
    // read may give fewer bytes than asked, so each pass goes on from got, and an interrupted call
    // is repeated. A file that shrank after fstat ends the loop early and is reported as an error,
    // not returned with zeros at its end.
    while (got < bytes->size()) {
        ssize_t n = ::read(fd, bytes->data() + got, bytes->size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got != bytes->size()) return fail(std::string("cannot read the ") + what);
    return true;
}

}  // namespace linuxhost
