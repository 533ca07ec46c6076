#pragma once

// Running the real binary (or any command line) from a test: quoting for the shell, and the exit
// status and standard output of one run.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace shell {

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct Result {
    int status = -1;
    std::string out;
};

// Runs `command` through /bin/sh and reads all it writes to stdout.
inline Result Run(const std::string& command) {
    Result run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) run.out.append(buf.data(), n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

}  // namespace shell
