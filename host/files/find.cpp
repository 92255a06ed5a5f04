/*
 * Serves folder searches from a snapshot. findFirst reads the whole folder, keeps the matching
 * entries in its numbered search and hands out the first; findNext only steps through that list,
 * so files made or removed later do not change a running listing. One mutex guards all the
 * searches and is held while a folder is read.
 */
#include "files/find.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "files/paths.h"

namespace {

constexpr int kSearches = 5;
constexpr std::size_t kNameMax = sizeof(FindEntry::name) - 1;  // 151 bytes and the NUL

struct Search {
    bool open = false;
    std::vector<FindEntry> entries;
    std::size_t next = 0;
};

std::mutex gFindLock;
std::array<Search, kSearches> gSearches;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A '*' first takes nothing; at each later mismatch the match returns to it and lets it take one
// more byte. "*.cue" on "a.b.cue": the star takes "a", then 'c' fails on 'b', so it grows to "a."
// and "a.b", after which ".cue" fits.
bool matchFrom(const char *pattern, const char *name) {
    // Iterative match with one backtrack point: linear in practice, no recursion.
    const char *star = nullptr, *resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || (*pattern && lower(*pattern) == lower(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    // Pattern text left over means the name ended too soon: "a?" does not match "a".
    return *pattern == 0;
}

// The caller holds gFindLock and has checked that search is 1 to 5.
bool take(int search, FindEntry *entry) {
    Search &s = gSearches[search - 1];
    if (!s.open || s.next >= s.entries.size()) return false;
    *entry = s.entries[s.next++];
    return true;
}

// Entries are sorted by name so a listing does not depend on the file system's order.
int findFirst(int search, FindEntry *entry, const char *folder, const char *pattern) {
    if (search < 1 || search > kSearches || !entry || !pattern) return 0;
    char posix[kHostPathMax];
    std::lock_guard<std::mutex> lock(gFindLock);
    Search &s = gSearches[search - 1];
    // The old list goes before the folder is checked, so after a failed findFirst the search is
    // closed and findNext gives 0.
    s = Search{};
    if (!corePathToPosix(folder, posix, sizeof posix)) return 0;
    std::string base(posix);
    if (base.back() != '/') base += '/';
    DIR *dir = ::opendir(base.c_str());
    if (!dir) return 0;
    while (struct dirent *item = ::readdir(dir)) {
        const char *name = item->d_name;
        if (!std::strcmp(name, ".") || !std::strcmp(name, "..")) continue;
        std::size_t length = std::strlen(name);
        // A name too long for the entry is left out, not cut: a cut name would not lead back to
        // its file.
        if (length > kNameMax || !findNameMatches(pattern, name)) continue;
        struct stat info;
        // stat follows links: a link to a folder is listed as a folder, and a dangling link is
        // skipped.
        if (::stat((base + name).c_str(), &info) != 0) continue;
        FindEntry found{};
        if (S_ISDIR(info.st_mode)) found.attributes = FIND_ATTR_FOLDER;
        else if (S_ISREG(info.st_mode)) found.attributes = FIND_ATTR_FILE;
        else continue;  // devices, sockets and pipes are not the core's files
        // The size is split into low and high halves: 5 GiB (0x140000000) gives 0x40000000 and 1.
        u64 size = static_cast<u64>(info.st_size);
        found.unread[0] = static_cast<u32>(size);
        found.unread[1] = static_cast<u32>(size >> 32);
        found.unread[2] = static_cast<u32>(info.st_mtime);
        found.hashKey = static_cast<u32>(info.st_ino);
        std::memcpy(found.name, name, length + 1);
        s.entries.push_back(found);
    }
    ::closedir(dir);
    std::sort(s.entries.begin(), s.entries.end(),
              [](const FindEntry &a, const FindEntry &b) { return std::strcmp(a.name, b.name) < 0; });
    // The search is open even when nothing matched; take then returns false at once, as at the end
    // of a list.
    s.open = true;
    return take(search, entry) ? 1 : 0;
}

int findNext(int search, FindEntry *entry) {
    if (search < 1 || search > kSearches || !entry) return 0;
    std::lock_guard<std::mutex> lock(gFindLock);
    return take(search, entry) ? 1 : 0;
}

void findClose(int search) {
    if (search < 1 || search > kSearches) return;
    std::lock_guard<std::mutex> lock(gFindLock);
    gSearches[search - 1] = Search{};
}

}  // namespace

bool findNameMatches(const char *pattern, const char *name) {
    if (!pattern || !name) return false;
    if (!std::strcmp(pattern, "*.*")) return true;
    return matchFrom(pattern, name);
}

void findReset() {
    std::lock_guard<std::mutex> lock(gFindLock);
    for (Search &s : gSearches) s = Search{};
}

void findFill(HostServices &table) {
    table.hostFindFirst = findFirst;
    table.hostFindNext = findNext;
    table.hostFindClose = findClose;
}
