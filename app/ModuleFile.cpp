/*
 * Places a file name beside the running executable, found through the /proc/self/exe link.
 */
#include "app/ModuleFile.h"

#include <unistd.h>

namespace brindle_app {

std::string ModuleBesideProgram(const char* file) {
    std::string exe(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    if (n <= 0) return file;
    // readlink adds no terminator, so its count sets the length.
    exe.resize(static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    return (slash == std::string::npos ? std::string() : exe.substr(0, slash + 1)) + file;
}

}  // namespace brindle_app
