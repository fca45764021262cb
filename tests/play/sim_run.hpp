// A simulator run of a real level and its trace, for the play tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/serializer.hpp"
#include "engine/value.hpp"
#include "test_support.hpp"

namespace sim_run {

inline const std::string SCRIPTS = std::string(KORVENAL_SOURCE_DIR) + "/tests/fixtures/play/";

struct Event {
    long step = 0;
    std::string type;
    std::string line;

    // A numeric field (whole or not); -999 when the event has none.
    double number(const std::string& name) const {
        std::smatch m;
        if (!std::regex_search(line, m, std::regex("\"" + name + "\":(-?[0-9.eE+-]+)"))) return -999;
        return std::stod(m[1]);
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
    // The run's own data folder (XDG_DATA_HOME): its save file lies under it.
    std::string dir;
    std::vector<Event> events;

    std::vector<Event> of(const std::string& type) const {
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.type == type) out.push_back(e);
        return out;
    }
    // Steps at which a pickup of this key was taken.
    std::vector<long> pickups(const std::string& key) const {
        std::vector<long> out;
        for (const Event& e : of("pickup"))
            if (e.text("key") == key) out.push_back(e.step);
        return out;
    }
    // The first event of a type, optionally with a text field of the given value.
    const Event* first(const std::string& type, const std::string& field = "", const std::string& value = "") const {
        for (const Event& e : events)
            if (e.type == type && (field.empty() || e.text(field) == value)) return &e;
        return nullptr;
    }
    std::string trace() const {
        std::string s;
        for (const Event& e : events)
            if (e.type != "step") s += e.line + "\n";
        return s;
    }
};

// A run with the given simulator arguments, a script from tests/fixtures/play
// (none when empty) and its own data folder.
inline SimRun run(const std::string& args, const std::string& script, long frames) {
    SimRun run;
    run.dir = testing_support::makeTempDir();
    const std::string trace = run.dir + "/trace.jsonl";
    std::string cmd = "XDG_DATA_HOME='" + run.dir + "' '" + testing_support::simPath() + "' " + args + " --frames " +
                      std::to_string(frames) + " --trace '" + trace + "'";
    if (!script.empty()) cmd += " --script '" + SCRIPTS + script + "'";
    testing_support::ProcessResult r = testing_support::runProcess(cmd);
    run.exitCode = r.exitCode;
    run.err = r.err;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        Event e;
        e.line = line;
        e.step = static_cast<long>(e.number("step"));
        e.type = e.text("type");
        run.events.push_back(e);
    }
    return run;
}

// Level L from its start with the agent of character, a script from
// tests/fixtures/play and any further simulator arguments.
inline SimRun level(int level, int character, const std::string& script, long frames, const std::string& extra = "") {
    return run("--start level:" + std::to_string(level) + " --character " + std::to_string(character) + " " + extra,
               script, frames);
}

// A save slot file holding `data` in the folder given, for --save.
inline std::string saveFile(const std::string& dir, const engine::Value& data, const std::string& name = "fixture.sol") {
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << engine::serialize(data);
    return path;
}

// A save with the first `easy` levels cleared on easy and the first `hard`
// on hard; with `unlocksShown`, the map has shown every message their
// clears are due (hard mode, the second agent, the boss rush), and with
// `medals` every medal is earned and no power is on.
inline engine::Value progressSave(int easy, int hard, bool unlocksShown, bool medals = false) {
    auto cleared = [](int n) {
        engine::Value::List levels;
        for (int i = 0; i < 6; ++i) levels.push_back(engine::Value(i < n));
        return engine::Value::list(levels);
    };
    engine::Value data = engine::Value::object();
    data.set("levels", engine::Value::list({cleared(easy), cleared(hard)}));
    if (unlocksShown)
        for (const char* flag : {"unlockedHardMode", "unlockedSting", "unlockedBossRush"}) data.set(flag, engine::Value(true));
    if (medals) {
        engine::Value::List earned, off(12, engine::Value(false));
        for (int id = 0; id < 12; ++id) earned.push_back(engine::Value(id));
        data.set("MedalsEarned", engine::Value::list(earned));
        data.set("enabledPowers", engine::Value::list(off));
    }
    return data;
}

// The save slot's data under a run's data folder (none when it cannot be read).
inline engine::Value savedData(const std::string& dir) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().filename() != "KVDE-userData.sol") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        engine::UnserializeResult r = engine::unserialize(text.str());
        if (r.ok) return r.value;
    }
    return engine::Value();
}

}  // namespace sim_run
