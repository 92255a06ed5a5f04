/*
 * Keeps one process-wide list of drives whose ids are their positions plus one, and signals
 * changes through a counter that callers poll. An image or device is opened before the list lock
 * is taken, and addDrive then appends it under gLock. Lookups hand out shared pointers, so a drive
 * taken off the list lives until its last user lets go. A disc change swaps the image under the
 * drive's own lock, then gives the drive a new stamp, then raises the change count.
 */
#include "cdrom/disc_images.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <mutex>

#include "cdrom/cdrom_drives.h"
#include "cdrom/disc_image.h"
#include "cdrom/sg_drive.h"

namespace {

std::mutex gLock;  // guards the list; a drive's disc has its own lock
std::vector<std::shared_ptr<CdromDrive>> gDrives;
std::atomic<int> gChange{1};  // a fresh core's stamp of 0 sees the first list as a change
std::atomic<unsigned> gSerial{0};

// All drives draw from this one counter, so a drive that moves into a freed id does not bring the
// stamp of the one before it. The first value is 1.
unsigned nextStamp() { return ++gSerial; }

void changed() { ++gChange; }

std::string lower(std::string s) {
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The id is the list size after the push, so a third drive gets 3; 0 stays free to mean refusal. A
// refused drive is destroyed once the caller's pointer goes, which also closes its device or
// image.
int addDrive(std::shared_ptr<CdromDrive> drive, std::string *error) {
    std::lock_guard<std::mutex> hold(gLock);
    if (gDrives.size() >= kCdromMaxDrives) {
        if (error) *error = drive->source + ": too many drives (at most " + std::to_string(kCdromMaxDrives) + ")";
        return 0;
    }
    gDrives.push_back(std::move(drive));
    changed();
    return static_cast<int>(gDrives.size());
}

}  // namespace

std::shared_ptr<CdromDrive> cdromDrive(int id) {
    std::lock_guard<std::mutex> hold(gLock);
    // Ids start at 1, so the 0 that a failed add returns is rejected here instead of reaching the
    // index.
    if (id < 1 || id > static_cast<int>(gDrives.size())) return nullptr;
    return gDrives[static_cast<size_t>(id - 1)];
}

int cdromDriveCount() {
    std::lock_guard<std::mutex> hold(gLock);
    return static_cast<int>(gDrives.size());
}

int cdromChangeStamp() {
    // Real drives are asked here, as the scanner polls this every 100 ms.
    std::vector<std::shared_ptr<CdromDrive>> drives;
    {
        std::lock_guard<std::mutex> hold(gLock);
        // Working on a copy keeps gLock free during the device calls: mediaChanged waits for the
        // drive's own lock, which a running command can hold for seconds.
        drives = gDrives;
    }
    for (auto &d : drives)
        if (d->real && d->real->mediaChanged()) {
            // The stamp goes first, so whoever sees the new change count also finds the new stamp
            // on the drive.
            d->stamp = nextStamp();
            changed();
        }
    return gChange.load();
}

// The returned pointer keeps the image alive for a reader even when an eject or insert replaces it
// meanwhile.
std::shared_ptr<DiscImage> CdromDrive::disc() const {
    std::lock_guard<std::mutex> hold(lock);
    return image;
}

int cdromAddImage(const std::string &path, std::string *error) {
    std::string message;
    std::shared_ptr<DiscImage> image = DiscImage::open(path, &message);
    if (!image) {
        if (error) *error = message;
        return 0;
    }
    auto drive = std::make_shared<CdromDrive>();
    // No lock is needed for these fields, as no other thread can reach the drive before addDrive
    // lists it.
    drive->image = image;
    drive->source = path;
    drive->stamp = nextStamp();
    return addDrive(drive, error);
}

int cdromAddImageFolder(const std::string &folder, std::string *error) {
    DIR *dir = ::opendir(folder.c_str());
    if (!dir) {
        if (error) *error = folder + ": cannot open the folder";
        return -1;
    }
    std::vector<std::string> names;
    while (dirent *e = ::readdir(dir)) {
        std::string name = e->d_name;
        // The last four characters are compared in lower case, so GAME.CUE matches; names shorter
        // than four give an empty string and are passed over.
        std::string ext = lower(name.size() >= 4 ? name.substr(name.size() - 4) : "");
        if (ext == ".cue" || ext == ".iso") names.push_back(name);
    }
    ::closedir(dir);
    // readdir promises no order, and ids follow the order of adding. Sorting makes them
    // repeatable; it goes by bytes, so upper case comes before lower case.
    std::sort(names.begin(), names.end());
    int added = 0;
    std::string messages;
    for (const std::string &name : names) {
        std::string message;
        // A full list counts as a failure like any other: with 14 drives present and three good
        // images here, one is added and two messages are collected.
        if (cdromAddImage(folder + "/" + name, &message)) {
            ++added;
        } else {
            if (!messages.empty()) messages += '\n';
            messages += message;
        }
    }
    // Written even when nothing failed, so an empty string tells the caller that no image was
    // skipped.
    if (error) *error = messages;
    return added;
}

int cdromAddPath(const std::string &path, std::string *error) {
    struct stat st;
    // The folder test comes before the /dev/ prefix test. A folder that cannot be opened gives -1,
    // which is raised to 0 to fit this function's count.
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return std::max(0, cdromAddImageFolder(path, error));
    if (path.compare(0, 5, "/dev/") == 0) return cdromAddRealDrive(path, error) ? 1 : 0;
    return cdromAddImage(path, error) ? 1 : 0;
}

bool cdromInsertImage(int id, const std::string &path, std::string *error) {
    std::shared_ptr<CdromDrive> drive = cdromDrive(id);
    if (!drive || drive->real) {
        if (error) *error = "no disc-image drive " + std::to_string(id);
        return false;
    }
    std::string message;
    // Opened before the drive is touched, so a bad path leaves the old disc in place and its stamp
    // unchanged.
    std::shared_ptr<DiscImage> image = DiscImage::open(path, &message);
    if (!image) {
        if (error) *error = message;
        return false;
    }
    {
        std::lock_guard<std::mutex> hold(drive->lock);
        drive->image = image;
        drive->source = path;
    }
    drive->stamp = nextStamp();
    changed();
    return true;
}

// An image drive keeps its source path after the eject; only the image is dropped. A real drive is
// stamped here at once, and the next poll can stamp it again when its status differs.
bool cdromEject(int id) {
    std::shared_ptr<CdromDrive> drive = cdromDrive(id);
    if (!drive) return false;
    if (drive->real) {
        drive->real->eject();
    } else {
        std::lock_guard<std::mutex> hold(drive->lock);
        drive->image.reset();
    }
    drive->stamp = nextStamp();
    changed();
    return true;
}

bool cdromRemoveDrive(int id) {
    std::lock_guard<std::mutex> hold(gLock);
    if (id < 1 || id > static_cast<int>(gDrives.size())) return false;
    // Later drives shift down: removing id 2 of three turns id 3 into 2, and its letter from F to
    // E.
    gDrives.erase(gDrives.begin() + (id - 1));
    changed();
    return true;
}

int cdromAddRealDrive(const std::string &device, std::string *error) {
    std::string message;
    SgDrive *sg = SgDrive::open(device, &message);
    if (!sg) {
        if (error) *error = message;
        return 0;
    }
    auto drive = std::make_shared<CdromDrive>();
    // SgDrive::open hands over a raw pointer that the caller owns; from here the drive object
    // deletes it.
    drive->real.reset(sg);
    drive->source = device;
    drive->stamp = nextStamp();
    return addDrive(drive, error);
}

int cdromAddRealDrives() {
    int added = 0;
    for (int n = 0; n < 16; ++n) {
        std::string device = "/dev/sr" + std::to_string(n);
        struct stat st;
        // A missing number is skipped and does not end the search, since device numbers can have
        // gaps after a drive is unplugged.
        if (::stat(device.c_str(), &st) != 0) continue;
        if (cdromAddRealDrive(device, nullptr)) ++added;
    }
    return added;
}

void cdromRemoveAllDrives() {
    std::lock_guard<std::mutex> hold(gLock);
    // Clearing an empty list changes nothing, so the count stays and pollers are not woken for it.
    if (gDrives.empty()) return;
    gDrives.clear();
    changed();
}

std::vector<CdromDriveEntry> cdromDrives() {
    std::vector<std::shared_ptr<CdromDrive>> drives;
    {
        std::lock_guard<std::mutex> hold(gLock);
        // The lock is released before the loop because std::mutex is not recursive, and any lookup
        // through cdromDrive takes it again.
        drives = gDrives;
    }
    std::vector<CdromDriveEntry> list;
    for (size_t i = 0; i < drives.size(); ++i) {
        const CdromDrive &d = *drives[i];
        CdromDriveEntry e;
        e.id = static_cast<int>(i + 1);
        // Index 0 is D, and the fifteenth and last possible drive, index 14, is R.
        e.letter = static_cast<char>('D' + i);
        e.real = d.real != nullptr;
        std::shared_ptr<DiscImage> image = d.disc();
        e.hasDisc = e.real || image != nullptr;
        {
            std::lock_guard<std::mutex> hold(d.lock);
            e.source = d.source;
        }
        e.label = cdromVolumeLabel(static_cast<int>(i + 1));
        e.mediaStamp = d.stamp;
        list.push_back(e);
    }
    return list;
}
