#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Whole-file reads and writes that survive a crash or a full disk mid-write: a write goes to a
// temporary file beside the target, is synced, and is renamed over the target, so the target
// always holds either its old bytes or the new ones.
class DurableFile {
public:
    using Bytes = std::vector<unsigned char>;

    static bool Exists(const std::string& path);
    // False, with the reason in `error`, when the file cannot be read.
    static bool Read(const std::string& path, Bytes& bytes, std::string& error);
    // When `backupPath` is not empty, the target's previous content is kept there.
    static bool Write(const std::string& path, const unsigned char* data, std::size_t size,
                      const std::string& backupPath, std::string& error);
    static std::string TempPathFor(const std::string& path) { return path + ".tmp"; }
};
