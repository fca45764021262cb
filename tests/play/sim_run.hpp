// A simulator run of a real level and its trace, for the play tests.
#pragma once

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace sim_run {

inline const std::string SCRIPTS = std::string(KORVENAL_SOURCE_DIR) + "/tests/fixtures/play/";

struct Event {
    long step = 0;
    std::string type;
    std::string line;

    long number(const std::string& name) const {
        std::smatch m;
        if (!std::regex_search(line, m, std::regex("\"" + name + "\":(-?[0-9]+)"))) return -999;
        return std::stol(m[1]);
    }
    std::string text(const std::string& name) const {
        std::smatch m;
        if (!std::regex_search(line, m, std::regex("\"" + name + "\":\"([^\"]*)\""))) return "";
        return m[1];
    }
};

struct SimRun {
    int exitCode = -1;
    std::string err;
    std::vector<Event> events;

    std::vector<Event> of(const std::string& type) const {
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.type == type) out.push_back(e);
        return out;
    }
    std::string trace() const {
        std::string s;
        for (const Event& e : events)
            if (e.type != "step") s += e.line + "\n";
        return s;
    }
};

// Level L from its start with the agent of character, a script from
// tests/fixtures/play and any further simulator arguments.
inline SimRun level(int level, int character, const std::string& script, long frames, const std::string& extra = "") {
    const std::string dir = testing_support::makeTempDir();
    const std::string trace = dir + "/trace.jsonl";
    std::string cmd = "XDG_DATA_HOME='" + dir + "' '" + testing_support::simPath() + "' --start level:" +
                      std::to_string(level) + " --character " + std::to_string(character) + " --frames " +
                      std::to_string(frames) + " --trace '" + trace + "' " + extra;
    if (!script.empty()) cmd += " --script '" + SCRIPTS + script + "'";
    testing_support::ProcessResult r = testing_support::runProcess(cmd);
    SimRun run;
    run.exitCode = r.exitCode;
    run.err = r.err;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        Event e;
        e.line = line;
        e.step = e.number("step");
        e.type = e.text("type");
        run.events.push_back(e);
    }
    return run;
}

}  // namespace sim_run
