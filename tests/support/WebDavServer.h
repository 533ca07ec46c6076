#pragma once

// A real WebDAV server for the cloud tests: nginx with its WebDAV methods and basic
// authentication on 127.0.0.1, from a configuration written into a temporary prefix, started by
// the test and stopped with it. Also the two servers that do not answer: a port where nothing
// listens, and one that takes the connection and never replies.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

namespace webdav_test {

namespace fs = std::filesystem;

// A port that was free a moment ago.
inline int FreePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    close(s);
    return ntohs(addr.sin_port);
}

inline bool Accepts(int port) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(s);
    return ok;
}

inline std::string NginxBinary() {
    for (const char* p : {"/usr/sbin/nginx", "/usr/bin/nginx"})
        if (access(p, X_OK) == 0) return p;
    return "";
}

inline void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A netrc file with one machine entry.
inline void WriteNetrc(const fs::path& path, const std::string& user, const std::string& password) {
    WriteFile(path, "machine 127.0.0.1\nlogin " + user + "\npassword " + password + "\n");
    chmod(path.c_str(), 0600);
}

class NginxWebDav {
public:
    static constexpr const char* USER = "player";
    // The apr1 hash of PASSWORD, fixed so the test needs no tool to make it.
    static constexpr const char* PASSWORD = "brindle-test";

    // Starts the server in a fresh prefix; the test fails when it does not come up.
    explicit NginxWebDav(const fs::path& prefix) : prefix_(prefix), port_(FreePort()) {
        const std::string nginx = NginxBinary();
        if (nginx.empty()) {
            ADD_FAILURE() << "nginx is not installed (scripts/deps.sh installs nginx-light)";
            return;
        }
        for (const char* d : {"root", "logs", "tmp"}) {
            fs::create_directories(prefix_ / d);
            // nginx's workers may run as another user when the test runs as root.
            chmod((prefix_ / d).c_str(), 0777);
        }
        WriteFile(prefix_ / "htpasswd",
                  std::string(USER) + ":$apr1$brindle$/BEPS9qjaOEe6itYZUePM/\n");
        const std::string p = prefix_.string();
        WriteFile(prefix_ / "nginx.conf",
                  "daemon off;\nmaster_process off;\npid " + p + "/nginx.pid;\nerror_log " + p +
                      "/logs/error.log;\nevents {}\nhttp {\n  access_log off;\n"
                      "  client_body_temp_path " +
                      p + "/tmp/body;\n  proxy_temp_path " + p +
                      "/tmp/proxy;\n  fastcgi_temp_path " + p +
                      "/tmp/fastcgi;\n  uwsgi_temp_path " + p + "/tmp/uwsgi;\n  scgi_temp_path " +
                      p + "/tmp/scgi;\n  server {\n" +
                      "    listen 127.0.0.1:" + std::to_string(port_) + ";\n    root " + p +
                      "/root;\n    location / {\n      dav_methods PUT DELETE MKCOL;\n"
                      "      dav_access user:rw group:rw all:rw;\n      auth_basic \"brindle\";\n"
                      "      auth_basic_user_file " +
                      p + "/htpasswd;\n    }\n  }\n}\n");
        const std::string conf = p + "/nginx.conf";
        const std::string errors = p + "/logs/error.log";
        char* argv[] = {const_cast<char*>(nginx.c_str()),  const_cast<char*>("-p"),
                        const_cast<char*>(p.c_str()),      const_cast<char*>("-c"),
                        const_cast<char*>(conf.c_str()),   const_cast<char*>("-e"),
                        const_cast<char*>(errors.c_str()), nullptr};
        if (posix_spawn(&pid_, nginx.c_str(), nullptr, nullptr, argv, environ) != 0) {
            ADD_FAILURE() << "nginx did not start";
            pid_ = 0;
            return;
        }
        for (int i = 0; i < 200 && !Accepts(port_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        if (!Accepts(port_)) ADD_FAILURE() << "nginx did not come up; see " << errors;
    }
    ~NginxWebDav() { Stop(); }
    NginxWebDav(const NginxWebDav&) = delete;
    NginxWebDav& operator=(const NginxWebDav&) = delete;

    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
    }

    int port() const { return port_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/brindle/"; }
    // Where the server keeps the file of `relative` (under the cloud folder).
    fs::path FileOf(const std::string& relative) const {
        return prefix_ / "root/brindle" / relative;
    }

private:
    fs::path prefix_;
    int port_;
    pid_t pid_ = 0;
};

// Takes connections and never answers them (the kernel completes the handshake on listen).
class SilentServer {
public:
    SilentServer() {
        socket_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        bind(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(socket_, 16);
        socklen_t len = sizeof addr;
        getsockname(socket_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~SilentServer() { close(socket_); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/brindle/"; }

private:
    int socket_ = -1;
    int port_ = 0;
};

}  // namespace webdav_test
