// The simulator's command line: one table of options (the option, the word
// that follows it, what it is for, and what it sets in Options), read once.
// The usage and --help are made from the table, and a test holds the
// option lists of the README and docs/architecture.md against it.
//
// A new option is one row of OPTIONS (options.cpp) and, when it sets
// something new, one field of Options. A row checks its word as it reads
// it: a file it names is read then, whole, and only when it is a regular
// file within the row's bound (a FIFO or /dev/zero would block the run or
// never end).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "soak.hpp"
#include "startup/StartPoints.hpp"

struct Shot {
    long step;  // -1: the last step; with a screen, steps after it first opened
    std::string file;
    // A state or overlay class (e.g. "VictoryScreen"): the shot is taken
    // `step` steps after it first became the innermost screen.
    std::string screen;
    bool taken = false;
};

struct Options {
    StartOptions start;
    long frames = 60;
    std::optional<unsigned long long> seed;
    // --script: the file named, and its text (read when the option is).
    std::string script, scriptText;
    std::vector<Shot> shots;
    int zoom = 1;
    std::string trace;
    bool bench = false;
    long drawEvery = 0;  // 0: only for screenshots
    std::set<long> flushes;
    std::optional<double> bossHealth;
    std::optional<int> room;
    // --save: the file named, and its text (read when the option is).
    std::string save, saveText;
    bool god = false;
    // --god-rooms: the agent takes no damage in these rooms only; each
    // change is traced (`god`), so a run shows where it could not be hurt.
    std::set<int> godRooms;
    // --hit-boss: damage dealt to the boss every `every` steps.
    double hitDamage = 0;
    long hitEvery = 0;
    // Every this many steps, the agent's place in the trace (0: never).
    long agentEvery = 0;
    bool stillEnemies = false;
    // The agent's cell (column, row) after the first step: standing in it.
    std::optional<std::pair<int, int>> place;
    // --soak: random input from this seed in place of a script, with the
    // soak's checks after every step and its probe at the end.
    std::optional<std::uint64_t> soak;
    // --serve: from this step on, keys come from commands on standard input (serve.hpp).
    std::optional<long> serve;
    soak::Inputs soakInputs = soak::Inputs::PLAY;
    // --audio recording: sounds go to an output that plays nothing and
    // remembers them (each start is traced as `sound`); none: no device.
    bool recordAudio = false;
    // --window: the SDL renderer that draws the run in a real window ("": headless).
    std::string window;
};

// One option of the command line.
struct OptionRow {
    const char* name;      // "--frames"
    const char* argument;  // the word after it as the usage shows it ("N"); nullptr for a flag
    bool repeats;          // may be given again for more ("..." in the usage)
    const char* help;
    // Reads the word after the option (empty for a flag) into the options;
    // a word it cannot take ends the program through usageError.
    void (*set)(Options& options, const std::string& value);
};

// Every option, in the order the usage lists them.
const std::vector<OptionRow>& optionTable();

// "usage: korvenal-sim [--start ...] ...", wrapped, with a line end.
std::string usage();
// The usage, then a line for each option with its help.
std::string help();

// The options of a command line. --help (or -h) prints the help and ends
// the program; a word it cannot take ends it through usageError.
Options parseArgs(int argc, char** argv);

// Says "korvenal-sim: " and the message, then the usage, on stderr and ends
// the program with exit code 2.
[[noreturn]] void usageError(const std::string& message);
