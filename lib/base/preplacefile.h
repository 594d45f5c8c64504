#pragma once
// Saving through a temporary file: the new contents are written beside the target and put in its
// place only once they are all on the disk, so a failed or abandoned save leaves the old file as it
// was. A symbolic link stays a link (the file it points at gets the new contents); the new file keeps
// the old one's permission bits, or gets 0666 less the umask when there was none.
#include <string>

#include "base/pfile.h"

class PFileReplacement {
public:
    explicit PFileReplacement(const std::string& target);
    // Removes the temporary file unless Commit put it in place.
    ~PFileReplacement();
    PFileReplacement(const PFileReplacement&) = delete;
    PFileReplacement& operator=(const PFileReplacement&) = delete;

    // Creates the temporary file and returns the file to write, owned by this object; nullptr when
    // it cannot be created or the target exists but is not a regular file.
    PFileStdio* Create();
    // Flushes the written bytes to the disk, closes the file and renames it over the target (the
    // folder's entry is synced too). False on any failure; the target is then untouched.
    bool Commit();

private:
    std::string m_target;
    std::string m_dir;
    std::string m_tempPath;
    PFileStdio m_file;
    int m_fd = -1;
    bool m_open = false;
};
