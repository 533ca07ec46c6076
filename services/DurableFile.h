#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Whole-file reads and writes that survive a crash or a full disk mid-write: a write goes to a
// temporary file beside the target, is synced, and is renamed over the target, so the target
// always holds either its old bytes or the new ones.
class DurableFile {
public:
    using Bytes = std::vector<unsigned char>;

    static bool Exists(const std::string& path);
    // Anything at all at `path`: a file, a directory, a link.
    static bool Occupied(const std::string& path);
    // Renames whatever is at `path` to a name beside it that nothing else writes:
    // "<path>.<tag>-<UTC date and time>", numbered when that name is taken. The new path is
    // given in `keptAs`.
    static bool KeepAside(const std::string& path, const std::string& tag, std::string& keptAs,
                          std::string& error);
    // False, with the reason in `error`, when the file cannot be read.
    static bool Read(const std::string& path, Bytes& bytes, std::string& error);
    // Tells whether a file's content is sound enough to be kept as the backup.
    using BackupCheck = std::function<bool(const Bytes&)>;

    // When `backupPath` is not empty, the target's previous content is kept there; with
    // `mayBecomeBackup`, only content it accepts replaces the backup (a damaged target must not
    // push out the good copy that a load may still need), and otherwise the backup stays as it is.
    static bool Write(const std::string& path, const unsigned char* data, std::size_t size,
                      const std::string& backupPath, std::string& error,
                      const BackupCheck& mayBecomeBackup = {});
    static std::string TempPathFor(const std::string& path) { return path + ".tmp"; }
};
