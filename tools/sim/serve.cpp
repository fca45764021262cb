#include "serve.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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
// take in commands meant for a child forked after this one. A line longer
// than MAX_LINE is read to its end and kept as its first MAX_LINE bytes and
// a mark, which no command matches.
bool ServeSession::readLine(std::string& line) {
    line.clear();
    bool cut = false;
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(0, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return !line.empty() || cut;
        if (c == '\n') return true;
        if (line.size() < MAX_LINE) line.push_back(c);
        else if (!cut) {
            cut = true;
            line += "...";
        }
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
        std::set<int> named;
        if (names != "-") {
            try {
                const SimScript one = SimScript::parse("0 " + names + "\n");
                const ScriptEntry& entry = one.entries().front();
                // The served run plays keys only: a pad or the mouse named here
                // would be dropped without a word.
                if (!entry.padButtons.empty() || entry.mouseLeft || entry.hasPointer)
                    throw std::runtime_error("\"" + names + "\": only keys are served, not the pad or the mouse");
                named.insert(entry.keys.begin(), entry.keys.end());
            } catch (const std::exception& e) {
                std::printf("E %s\n", e.what());
                std::fflush(stdout);
                continue;
            }
        }
        keys_ = std::move(named);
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
