/*
 * Reads and writes whole files in binary mode, so that the bytes pass through unchanged, and
 * reports a failure as false with the system's reason.
 */
#include "app/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace brindle_app {

bool ReadText(const std::string& path, std::string& text, std::string& error) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        error = std::strerror(errno);
        return false;
    }
    // The file is added to whatever `text` already holds, so it should come in empty.
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) text.append(buf, n);
    const bool ok = !std::ferror(in);
    // Taken before fclose, which may change errno.
    if (!ok) error = std::strerror(errno);
    std::fclose(in);
    return ok;
}

bool WriteTextFile(const std::string& path, const std::string& text, std::string& error) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (!ok) error = std::strerror(errno);
    // Closes in either case, but keeps the write's reason if that failed first.
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        error = std::strerror(errno);
    }
    return ok;
}

}  // namespace brindle_app
