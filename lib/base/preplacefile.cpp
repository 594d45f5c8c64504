/*
 * Writes a file's new contents beside it and then swaps them in. Create resolves a symbolic link
 * and takes the permission bits from the existing file, or 0666 less the umask when there is none.
 * It then makes a hidden ".<name>.XXXXXX" file in the same folder and hands out m_file on it.
 * Commit flushes, fsyncs, closes, renames the file over the target and syncs the folder.
 * m_tempPath stays set until that rename succeeds, so the destructor unlinks any leftover file,
 * and a second Create returns nullptr.
 */
#include "base/preplacefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Parses the octal number after "Umask:", so "Umask:\t0002" gives 02; 022 when the file or the
// line is missing.
mode_t CurrentUmask() {
    // Read without changing it: umask() itself would set it, if only for a moment.
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (std::strncmp(line, "Umask:", 6) == 0) {
                std::fclose(f);
                return static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8) & 0777);
            }
        }
        std::fclose(f);
    }
    return 022;
}

void SplitPath(const std::string& path, std::string& dir, std::string& base) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        dir = ".";
        base = path;
    } else {
        dir = slash == 0 ? "/" : path.substr(0, slash);
        base = path.substr(slash + 1);
    }
}

void SyncDirectory(const std::string& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

PFileReplacement::PFileReplacement(const std::string& target) : m_target(target) {}

PFileReplacement::~PFileReplacement() {
    if (m_open) m_file.Close();
    if (!m_tempPath.empty()) unlink(m_tempPath.c_str());
}

PFileStdio* PFileReplacement::Create() {
    if (m_target.empty() || !m_tempPath.empty()) return nullptr;
    // A symbolic link stays a link: the file it points at gets the new contents.
    struct stat st;
    if (lstat(m_target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(m_target.c_str(), resolved)) m_target = resolved;
    }
    mode_t mode;
    if (stat(m_target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return nullptr;
        mode = st.st_mode & 07777;
    } else {
        mode = 0666 & ~CurrentUmask();
    }

    std::string base;
    SplitPath(m_target, m_dir, base);
    // Example: "/etc/app.ini" gives "/etc/.app.ini.XXXXXX". The root folder is special-cased so
    // "/x" gives "/.x.XXXXXX" rather than "//.x.XXXXXX". mkostemp rewrites the X's in place, hence
    // the writable vector.
    std::string pattern = (m_dir == "/" ? std::string() : m_dir) + "/." + base + ".XXXXXX";
    std::vector<char> tempName(pattern.begin(), pattern.end());
    tempName.push_back('\0');
    int fd = mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0) return nullptr;
    m_tempPath = tempName.data();
    m_fd = fd;
    fchmod(fd, mode);
    FILE* stream = fdopen(fd, "w+b");
    if (!stream) {
        close(fd);
        return nullptr;
    }
    if (m_file.Attach(stream) != PFILE_OK) {
        std::fclose(stream);
        return nullptr;
    }
    m_open = true;
    return &m_file;
}

bool PFileReplacement::Commit() {
    if (!m_open) return false;
    bool ok = m_file.Flush() == PFILE_OK;
    if (ok && fsync(m_fd) != 0) ok = false;
    // Cleared before Close so the destructor never closes the stream a second time, even when
    // Close fails.
    m_open = false;
    if (m_file.Close() != PFILE_OK) ok = false;
    if (!ok || rename(m_tempPath.c_str(), m_target.c_str()) != 0) return false;
    m_tempPath.clear();
    SyncDirectory(m_dir);
    return true;
}
