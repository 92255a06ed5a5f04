// The host's CD-ROM drives: disc images (.cue with .bin tracks, .iso) and real
// drives (/dev/sr*). Drive ids are the 1-based positions in the list; drive
// letters run from D: in the same order. Safe to call from any thread.
#pragma once
#include <string>
#include <vector>

struct CdromDriveEntry {
    int id;               // host drive id, 1-based
    char letter;          // 'D' upward
    bool real;            // a /dev/sr* drive
    bool hasDisc;         // an image is loaded (real drives: always true)
    std::string source;   // image path or device
    std::string label;    // ISO 9660 volume id, trimmed; empty when none
    unsigned mediaStamp;  // changes with every disc change
};

constexpr int kCdromMaxDrives = 15;

// Adds a drive holding the image; its id, or 0 with a message naming the file and line.
int cdromAddImage(const std::string &path, std::string *error);
// Adds every .cue and .iso of a folder, in name order; the count added, or -1.
// Images that fail are skipped and their messages joined into error.
int cdromAddImageFolder(const std::string &folder, std::string *error);
// A command-line argument: a folder of images, a /dev/ device, or one image;
// the count of drives added (0 with a message).
int cdromAddPath(const std::string &path, std::string *error);
// Loads an image into an existing drive (replacing its disc); false with a message.
bool cdromInsertImage(int id, const std::string &path, std::string *error);
// The image is removed; the drive stays, empty. Real drives open their tray.
bool cdromEject(int id);
// Takes the drive out of the list; later drives move down one id.
bool cdromRemoveDrive(int id);
// Adds a real drive; its id, or 0 with a message.
int cdromAddRealDrive(const std::string &device, std::string *error);
// Adds every /dev/srN that opens as a CD-ROM drive; the count added.
int cdromAddRealDrives();
void cdromRemoveAllDrives();
std::vector<CdromDriveEntry> cdromDrives();
