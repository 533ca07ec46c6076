#pragma once

// A private X server for the window tests.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <string>
#include <vector>

extern char** environ;

// A private X server. Xvfb picks a free display itself and, once it takes clients, writes the
// display's number to the pipe that -displayfd names; display() is empty when that did not come
// within the time allowed. `screen` is Xvfb's WIDTHxHEIGHTxDEPTH.
class XServer {
public:
    explicit XServer(const std::string& screen = "1280x720x24", double seconds = 20) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return;
        const std::string writeFd = std::to_string(pipeFds[1]);
        std::vector<std::string> args{"Xvfb", "-displayfd", writeFd,     "-screen",
                                      "0",    screen,       "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addclose(&files, pipeFds[0]);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, "Xvfb", &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
        ::close(pipeFds[1]);
        std::string number;
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (pid_ > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            pollfd ready{pipeFds[0], POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
            char c = 0;
            if (::read(pipeFds[0], &c, 1) != 1) break;  // Xvfb gave up (it closed the pipe)
            if (c == '\n') {
                if (!number.empty()) display_ = ":" + number;
                break;
            }
            if (!std::isdigit(static_cast<unsigned char>(c))) break;
            number += c;
        }
        ::close(pipeFds[0]);
    }
    ~XServer() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};
