// A simulator run of a real level and its trace, for the play tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/serializer.hpp"
#include "engine/value.hpp"
#include "test_support.hpp"

namespace sim_run {

extern const std::string SCRIPTS;  // tests/fixtures/play/

struct Event {
    long step = 0;
    std::string type;
    std::string line;

    // A numeric field (whole or not); -999 when the event has none.
    double number(const std::string& name) const;
    // A text field; empty when the event has none.
    std::string text(const std::string& name) const;
};

struct SimRun {
    int exitCode = -1;
    std::string err;
    // The run's own data folder (XDG_DATA_HOME): its save file lies under it.
    std::string dir;
    std::vector<Event> events;

    std::vector<Event> of(const std::string& type) const;
    // Steps at which a pickup of this key was taken.
    std::vector<long> pickups(const std::string& key) const;
    // The first event of a type, optionally with a text field of the given value.
    const Event* first(const std::string& type, const std::string& field = "", const std::string& value = "") const;
    std::string trace() const;
};

// A run with the given simulator arguments, a script from tests/fixtures/play
// (none when empty) and its own data folder.
SimRun run(const std::string& args, const std::string& script, long frames);

// Level L from its start with the agent of character, a script from
// tests/fixtures/play and any further simulator arguments.
SimRun level(int level, int character, const std::string& script, long frames, const std::string& extra = "");

// A save slot file holding `data` in the folder given, for --save.
std::string saveFile(const std::string& dir, const engine::Value& data, const std::string& name = "fixture.sol");

// A save with the first `easy` levels cleared on easy and the first `hard`
// on hard; with `unlocksShown`, the map has shown every message their
// clears are due (hard mode, the second agent, the boss rush), and with
// `medals` every medal is earned and no power is on.
engine::Value progressSave(int easy, int hard, bool unlocksShown, bool medals = false);

// The save slot's data under a run's data folder (none when it cannot be read).
engine::Value savedData(const std::string& dir);

}  // namespace sim_run
