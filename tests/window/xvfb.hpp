// A virtual X display for the window tests: Xvfb (and a window manager when a
// test wants one) started by the test and ended with it.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace xvfb {

// The program's path on PATH; "" when it is not installed.
inline std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

// A child process, ended (TERM, then waited for) when the object goes.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    // argv[0] is the program's path; `keepFd` stays open in the child.
    bool start(std::vector<std::string> argv, int keepFd = -1) {
        pid_ = fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            // Gone with the test, however it ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            std::vector<char*> args;
            for (auto& a : argv) args.push_back(a.data());
            args.push_back(nullptr);
            // Quiet: the server and the window manager talk on stderr.
            if (FILE* null = std::freopen("/dev/null", "w", stderr)) (void)null;
            for (int fd = 3; fd < 256; ++fd)
                if (fd != keepFd) close(fd);
            execv(args[0], args.data());
            _exit(127);
        }
        return true;
    }
    ~Child() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }

private:
    pid_t pid_ = -1;
};

// Starts Xvfb with one 1280x960 screen of 24-bit colour on a free display;
// the display's name (":N"), or "" with the reason in `error`.
inline std::string start(Child& server, std::string& error) {
    const std::string program = findProgram("Xvfb");
    if (program.empty()) {
        error = "Xvfb is not installed (./test.sh installs it through scripts/deps.sh)";
        return "";
    }
    // The server picks a free display and writes its number to the pipe.
    int fds[2];
    if (pipe(fds) != 0) {
        error = "no pipe for Xvfb";
        return "";
    }
    const bool started = server.start(
        {program, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x960x24", "-nolisten", "tcp"}, fds[1]);
    close(fds[1]);
    std::string number;
    char c = 0;
    while (started && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        error = "Xvfb did not start";
        return "";
    }
    return ":" + number;
}

}  // namespace xvfb
