#include "serve.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "sim_script.hpp"

void ServeSession::count(const std::string& traceLine) {
    auto is = [&](const char* type) { return traceLine.find(std::string("\"type\":\"") + type + "\"") != std::string::npos; };
    if (is("death")) ++deaths;
    else if (is("hurt")) ++hurts;
    else if (is("kill")) ++kills;
    else if (is("level_clear")) ++clears;
}

// One line of standard input, read a byte at a time: a buffered reader would
// take in commands meant for a child forked after this one.
bool ServeSession::readLine(std::string& line) {
    line.clear();
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(0, &c, 1);
        if (n <= 0) return !line.empty();
        if (c == '\n') return true;
        line.push_back(c);
    }
}

void ServeSession::answer(const std::string& head, long step) {
    if (!head.empty()) std::printf("%s\n", head.c_str());
    std::printf("S %s\n", describe(step).c_str());
    std::fflush(stdout);
}

bool ServeSession::keysFor(long step, std::set<int>& keys) {
    if (left_ > 0) {
        --left_;
        keys = keys_;
        return true;
    }
    answer("", step);
    for (std::string line; readLine(line);) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "Q") break;
        if (command == "F") {
            std::fflush(stdout);
            const pid_t pid = ::fork();
            if (pid < 0) {
                std::printf("E cannot fork\n");
                std::fflush(stdout);
                continue;
            }
            if (pid == 0) {
                child_ = true;
                answer("C", step);
                continue;
            }
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            answer("P", step);
            continue;
        }
        std::string names, extra;
        long steps = 0;
        if (command != "K" || !(words >> names >> steps) || steps < 1 || (words >> extra)) {
            std::printf("E bad command \"%s\" (K KEYS N, F or Q)\n", line.c_str());
            std::fflush(stdout);
            continue;
        }
        keys_.clear();
        if (names != "-") {
            try {
                const SimScript one = SimScript::parse("0 " + names + "\n");
                for (int k : one.entries().front().keys) keys_.insert(k);
            } catch (const std::exception& e) {
                std::printf("E %s\n", e.what());
                std::fflush(stdout);
                continue;
            }
        }
        left_ = steps - 1;
        keys = keys_;
        return true;
    }
    // A child ends here without the run's own end (its trace, its save, its
    // sanitizer's leak check belong to the process that forked it).
    if (child_) {
        std::fflush(stdout);
        ::_exit(0);
    }
    return false;
}
