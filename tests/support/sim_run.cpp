/*
 * Runs the simulator as a child process and turns the trace it writes into events that play tests
 * can query. level() only builds arguments for run(), which gives each run a fresh data folder,
 * waits for the process to end and then reads the trace line by line. An event keeps its raw line,
 * and number() and text() search that line again on each call instead of parsing the JSON once.
 * progressSave() and saveFile() prepare a save to start from, and savedData() reads back the one a
 * run left.
 */
#include "sim_run.hpp"

#include <cstdlib>

namespace sim_run {

const std::string SCRIPTS = std::string(KORVENAL_SOURCE_DIR) + "/tests/fixtures/play/";

namespace {

// Where the value of the first field `name` of the wanted kind starts in a
// trace line (one flat JSON object; names are never escaped), or npos.
// `accept` tells whether the value at a position is of that kind; a field of
// the same name but another kind is passed over.
template <typename Accept>
std::size_t valueAt(const std::string& line, const std::string& name, Accept accept) {
    // The quotes and the colon belong to the key, so "step" does not match inside a longer name
    // such as "laststep". The value has to follow the colon directly, without a space.
    const std::string key = "\"" + name + "\":";
    for (std::size_t at = line.find(key); at != std::string::npos; at = line.find(key, at + 1)) {
        const std::size_t value = at + key.size();
        if (value < line.size() && accept(line[value])) return value;
    }
    return std::string::npos;
}

bool numberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

}  // namespace

double Event::number(const std::string& name) const {
    const std::size_t at = valueAt(line, name, [](char c) { return numberChar(c); });
    if (at == std::string::npos) return -999;
    // Takes the longest stretch of number characters: in "x":-12.5,"y":3 the value of x ends at
    // the comma and gives -12.5.
    std::size_t end = at;
    while (end < line.size() && numberChar(line[end])) ++end;
    return std::stod(line.substr(at, end - at));
}

std::string Event::text(const std::string& name) const {
    const std::size_t at = valueAt(line, name, [](char c) { return c == '"'; });
    if (at == std::string::npos) return "";
    const std::size_t end = line.find('"', at + 1);
    if (end == std::string::npos) return "";
    return line.substr(at + 1, end - at - 1);
}

std::vector<Event> SimRun::of(const std::string& type) const {
    std::vector<Event> out;
    for (const Event& e : events)
        if (e.type == type) out.push_back(e);
    return out;
}

std::vector<long> SimRun::pickups(const std::string& key) const {
    std::vector<long> out;
    for (const Event& e : of("pickup"))
        if (e.text("key") == key) out.push_back(e.step);
    return out;
}

// The pointer refers into events, so it holds while this run exists and its events are not
// changed. With a field given and an empty value, events that lack the field match too, because
// text() returns "" for them.
const Event* SimRun::first(const std::string& type, const std::string& field, const std::string& value) const {
    for (const Event& e : events)
        if (e.type == type && (field.empty() || e.text(field) == value)) return &e;
    return nullptr;
}

std::string SimRun::trace() const {
    std::string s;
    for (const Event& e : events)
        if (e.type != "step") s += e.line + "\n";
    return s;
}

SimRun run(const std::string& args, const std::string& script, long frames) {
    SimRun run;
    run.dir = testing_support::makeTempDir();
    const std::string trace = run.dir + "/trace.jsonl";
    // The variable is set in front of the command, so it reaches the simulator and not the test
    // process. Paths are quoted to stay single words, while args is left bare so that the shell
    // splits it into separate arguments.
    std::string cmd = "XDG_DATA_HOME='" + run.dir + "' '" + testing_support::simPath() + "' " + args + " --frames " +
                      std::to_string(frames) + " --trace '" + trace + "'";
    if (!script.empty()) cmd += " --script '" + SCRIPTS + script + "'";
    testing_support::ProcessResult r = testing_support::runProcess(cmd);
    run.exitCode = r.exitCode;
    run.err = r.err;
    // The process has ended by now, so the trace is no longer being written. If there is no trace
    // file, the loop reads nothing and events stays empty.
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

SimRun level(int level, int character, const std::string& script, long frames, const std::string& extra) {
    return run("--start level:" + std::to_string(level) + " --character " + std::to_string(character) + " " + extra,
               script, frames);
}

std::string saveFile(const std::string& dir, const engine::Value& data, const std::string& name) {
    const std::string path = dir + "/" + name;
    // The stream is a temporary that closes at the end of this statement, so the data is written
    // out before the path is returned.
    std::ofstream(path, std::ios::binary) << engine::serialize(data);
    return path;
}

engine::Value progressSave(int easy, int hard, bool unlocksShown, bool medals) {
    auto cleared = [](int n) {
        engine::Value::List levels;
        // For n = 2 the six flags are true, true, false, false, false, false; an n of 6 or more
        // sets them all.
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

engine::Value savedData(const std::string& dir) {
    // Searches subfolders as well, since the save lies somewhere below the data folder. A file of
    // the right name that does not decode is passed over and the search goes on.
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
