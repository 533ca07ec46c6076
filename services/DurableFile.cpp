/*
 * Replaces whole files through synced temporary files and renames, and reads them back whole. A
 * write first puts the new bytes on disk under a temporary name, then secures the old content as
 * the backup, then renames the new file over the target and syncs the directory. That order
 * matters: until the last rename, a failure leaves the target as it was. Failures come back as
 * false with a text built from errno.
 */
#include "services/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace {

// Call it right after the failed system call: a close or unlink in between may overwrite errno.
std::string ErrnoText(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// One write may take only part of the data. If 4096 of 10000 bytes go through, the pointer moves
// on by 4096 and the loop goes round again for the other 5904.
bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A rename lives in the directory, not in the file, so syncing the file alone does not make the
// new name last through a crash. A bare file name has no parent part and means the current
// directory.
bool SyncDirectoryOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    const std::string dir = parent.empty() ? std::string(".") : parent.string();
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool WriteSynced(const std::string& path, const unsigned char* data, std::size_t size,
                 std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = ErrnoText("cannot create " + path);
        return false;
    }
    if (!WriteAll(fd, data, size)) {
        error = ErrnoText("cannot write " + path);
        ::close(fd);
        ::unlink(path.c_str());
        return false;
    }
    if (::fsync(fd) != 0) {
        error = ErrnoText("cannot sync " + path);
        ::close(fd);
        ::unlink(path.c_str());
        return false;
    }
    // Some file systems report a late write error only on close, so its result counts too.
    if (::close(fd) != 0) {
        error = ErrnoText("cannot close " + path);
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

// The previous content becomes the backup without ever leaving the target missing: a hard link
// where the file system has them, else a synced copy. With a check, the backup is a copy of the
// very bytes judged, so a change to the target in between cannot slip in unchecked; content the
// check refuses leaves the backup as it was.
bool KeepBackup(const std::string& path, const std::string& backupPath,
                const DurableFile::BackupCheck& mayBecomeBackup, std::string& error) {
    // Built under its own name so that the old backup stays whole until the rename. A leftover
    // from an interrupted run is removed first, because link refuses a name that exists.
    std::string staging = backupPath + ".tmp";
    ::unlink(staging.c_str());
    if (mayBecomeBackup) {
        DurableFile::Bytes old;
        std::string readError;
        // An unreadable or refused target is not a failure: the old backup stays and the caller
        // goes on with its write.
        if (!DurableFile::Read(path, old, readError) || !mayBecomeBackup(old)) return true;
        if (!WriteSynced(staging, old.data(), old.size(), error)) return false;
    } else if (::link(path.c_str(), staging.c_str()) != 0) {
        DurableFile::Bytes old;
        if (!DurableFile::Read(path, old, error)) return false;
        if (!WriteSynced(staging, old.data(), old.size(), error)) return false;
    }
    if (::rename(staging.c_str(), backupPath.c_str()) != 0) {
        error = ErrnoText("cannot keep backup " + backupPath);
        ::unlink(staging.c_str());
        return false;
    }
    return true;
}

}  // namespace

// Follows links and accepts regular files only, so a directory at the path counts as absent.
bool DurableFile::Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// lstat looks at a link itself, so even a link whose target is gone counts as occupying the name.
bool DurableFile::Occupied(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool DurableFile::KeepAside(const std::string& path, const std::string& tag, std::string& keptAs,
                            std::string& error) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = path + "." + tag + "-" + stamp;
    // Tries the plain name, then "-2" up to "-999". The check matters because rename would
    // silently replace a file already there.
    for (int n = 1; n < 1000; ++n) {
        std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        if (Occupied(candidate)) continue;
        if (::rename(path.c_str(), candidate.c_str()) != 0) {
            error = ErrnoText("cannot keep " + path + " aside as " + candidate);
            return false;
        }
        SyncDirectoryOf(path);
        keptAs = std::move(candidate);
        return true;
    }
    error = "no free name to keep " + path + " aside";
    return false;
}

bool DurableFile::Read(const std::string& path, Bytes& bytes, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = ErrnoText("cannot open " + path);
        return false;
    }
    // A failed open leaves the caller's bytes untouched; a read error further on leaves the part
    // read so far.
    bytes.clear();
    unsigned char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = ErrnoText("cannot read " + path);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return true;
}

bool DurableFile::Write(const std::string& path, const unsigned char* data, std::size_t size,
                        const std::string& backupPath, std::string& error,
                        const BackupCheck& mayBecomeBackup) {
    // The temporary name is in the target's own directory, which keeps the final rename within one
    // file system.
    std::string temp = TempPathFor(path);
    if (!WriteSynced(temp, data, size, error)) return false;
    if (!backupPath.empty() && Exists(path) &&
        !KeepBackup(path, backupPath, mayBecomeBackup, error)) {
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = ErrnoText("cannot replace " + path);
        ::unlink(temp.c_str());
        return false;
    }
    // By now the target holds the new bytes, so false here means only that the rename may not
    // outlast a crash.
    if (!SyncDirectoryOf(path)) {
        error = ErrnoText("cannot sync the directory of " + path);
        return false;
    }
    return true;
}
