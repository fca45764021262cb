/*
 * Turns the simulator's command line into an Options value and builds its usage and help texts.
 * One table, OPTIONS, drives both: parseArgs looks each argument up there and calls the row's
 * handler, while usage and help walk the same rows to print them. Handlers check their value and
 * write straight into the Options they are given, and script and save files are read during
 * parsing. Errors here end in usageError, which leaves the process, so the code after a failed
 * check relies on it not coming back.
 */
#include "options.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/save.hpp"
#include "sim_script.hpp"

namespace {

// The range is inclusive at both ends. Callers that cast the result to int depend on hi being
// small enough to fit.
long parseNumber(const std::string& s, const char* what, long lo, long hi) {
    char* end = nullptr;
    // strtol sets errno on overflow but doesn't clear it on success, so a stale value from an
    // earlier call would reject a good number.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    // An empty string needs its own test: strtol gives 0 for it with end on the terminator, which
    // would otherwise pass as a valid 0. The *end test catches trailing text, so "12x" stops at
    // the x and is refused.
    if (s.empty() || *end || errno || v < lo || v > hi) usageError(std::string("bad ") + what + " \"" + s + "\"");
    return v;
}

// A random seed: any whole number that fits 64 bits.
std::uint64_t parseSeed(const std::string& s, const char* what) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    // There is no range to check here: a value too large for 64 bits shows up only as ERANGE in
    // errno.
    if (s.empty() || *end || errno) usageError(std::string("bad ") + what + " \"" + s + "\"");
    return v;
}

// The longest step count any option takes.
constexpr long MAX_STEPS = 100000000;
// Rooms are numbered 0-41 over the six levels and the boss rush.
constexpr long LAST_ROOM = 41;

// The text of a file named on the command line, read now; a file it cannot
// take ends the run with the reason.
std::string readInput(const std::string& path, const char* what, std::size_t limit) {
    try {
        return readInputFile(path, what, limit);
    } catch (const std::exception& e) {
        // No return follows because usageError exits the process.
        usageError(e.what());
    }
}

// Keeps the path as well as the contents, so an unreadable or oversized script ends the run while
// the arguments are still being parsed.
void setScript(Options& o, const std::string& v) {
    o.script = v;
    o.scriptText = readInput(v, "script", SimScript::MAX_BYTES);
}

void setSave(Options& o, const std::string& v) {
    o.save = v;
    // A save the simulator starts from is one the game would read.
    o.saveText = readInput(v, "save", engine::Save::MAX_FILE_SIZE);
}

// STEP:FILE.png, end:FILE.png or SCREEN+N:FILE.png.
void addShot(Options& o, const std::string& s) {
    // The first colon splits the text, so the file part may hold colons of its own. A missing
    // colon or an empty file part, as in "10:", is refused.
    auto colon = s.find(':');
    if (colon == std::string::npos || colon + 1 >= s.size()) usageError("bad shot \"" + s + "\" (STEP:FILE.png)");
    std::string st = s.substr(0, colon), screen;
    // NAME+N: N steps after the state or overlay NAME first opened.
    if (const auto plus = st.find('+'); plus != std::string::npos && plus > 0 && std::isalpha(static_cast<unsigned char>(st[0]))) {
        // "menu+5:a.png" gives screen "menu" and step text "5". The letter test keeps a step that
        // starts with a digit from being taken for a screen name.
        screen = st.substr(0, plus);
        st = st.substr(plus + 1);
    }
    // Relative to where the simulator was started: the game moves into
    // its own folder when it starts.
    std::error_code ec;
    // Only the path is worked out here; the file need not exist yet. The error_code overload
    // reports failure through ec instead of throwing.
    std::filesystem::path file = std::filesystem::absolute(s.substr(colon + 1), ec);
    if (ec) usageError("bad shot file \"" + s.substr(colon + 1) + "\"");
    // "end" means the last step of the whole run, so it can't be counted from the opening of a
    // screen.
    if (!screen.empty() && st == "end") usageError("bad shot \"" + s + "\" (NAME+STEPS:FILE.png)");
    // -1 marks the last step. It can't clash with a given step, since parseNumber accepts nothing
    // below 0 here.
    o.shots.push_back({st == "end" ? -1 : parseNumber(st, "shot step", 0, MAX_STEPS), file.string(), screen});
}

void setGodRooms(Options& o, const std::string& v) {
    std::stringstream list(v);
    // "3,7" inserts 3 and 7. An empty piece between commas, as in "3,,7", is refused by
    // parseNumber, while a single comma at the end adds no piece.
    for (std::string r; std::getline(list, r, ',');) o.godRooms.insert(static_cast<int>(parseNumber(r, "god room", 0, LAST_ROOM)));
}

// "5:30" means 5 damage every 30 steps. A second colon would stay in the interval text and be
// refused there as trailing text.
void setHitBoss(Options& o, const std::string& s) {
    auto colon = s.find(':');
    if (colon == std::string::npos) usageError("bad boss hits \"" + s + "\" (DAMAGE:EVERY)");
    o.hitDamage = double(parseNumber(s.substr(0, colon), "boss hit damage", 1, 100000));
    o.hitEvery = parseNumber(s.substr(colon + 1), "boss hit interval", 1, MAX_STEPS);
}

// The bounds only limit the numbers themselves; whether the cell lies inside the room isn't
// checked at this point.
void setPlace(Options& o, const std::string& v) {
    const std::size_t comma = v.find(',');
    if (comma == std::string::npos) usageError("bad place \"" + v + "\" (COLUMN,ROW)");
    o.place = {static_cast<int>(parseNumber(v.substr(0, comma), "place column", 0, 1000)),
               static_cast<int>(parseNumber(v.substr(comma + 1), "place row", 0, 1000))};
}

void setSoakInputs(Options& o, const std::string& s) {
    if (s == "play") o.soakInputs = soak::Inputs::PLAY;
    else if (s == "all") o.soakInputs = soak::Inputs::ALL;
    else usageError("bad soak inputs \"" + s + "\" (play or all)");
}

void setAudio(Options& o, const std::string& s) {
    if (s != "none" && s != "recording") usageError("bad audio output \"" + s + "\" (none|recording)");
    // "none" writes false rather than leaving the field alone, so a later "none" undoes an earlier
    // "recording".
    o.recordAudio = s == "recording";
}

void setWindow(Options& o, const std::string& s) {
    // Checks the form of the name, not whether SDL has such a driver. all_of is true for an empty
    // string, hence the separate test, and the casts are needed because the ctype functions are
    // undefined for negative char values.
    const bool name = !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c));
    });
    if (!name) usageError("bad renderer \"" + s + "\" (an SDL render driver, e.g. software or opengl)");
    o.window = s;
}

// Each row holds the name, the argument's form (nullptr for a plain switch), whether it may
// repeat, the help text and the handler. Row order is the order in usage and help. The repeat flag
// only changes those texts: parseArgs doesn't consult it, so a handler that assigns keeps the last
// value given.
const std::vector<OptionRow> OPTIONS = {
    {"--start", "splash|menu|map|level:L|rush|intro|halfway|credits", false,
     "where the run begins (the splash, as the game does)",
     [](Options& o, const std::string& v) { o.start.start = v; }},
    {"--character", "0|1", false, "the agent of a level or the rush: 0 the gun agent, 1 the melee agent",
     [](Options& o, const std::string& v) { o.start.character = static_cast<int>(parseNumber(v, "character", 0, 1)); }},
    {"--difficulty", "0|1", false, "0 easy, 1 hard",
     [](Options& o, const std::string& v) { o.start.difficulty = static_cast<int>(parseNumber(v, "difficulty", 0, 1)); }},
    {"--frames", "N", false, "steps to run (60)",
     [](Options& o, const std::string& v) { o.frames = parseNumber(v, "frame count", 0, MAX_STEPS); }},
    {"--seed", "S", false, "seed of the game's random generator",
     [](Options& o, const std::string& v) { o.seed = parseSeed(v, "seed"); }},
    {"--script", "FILE", false, "input by step: FROM[-TO] NAME[+NAME...], MOUSE@X,Y, @SCREEN", setScript},
    {"--shot", "STEP:FILE.png", true, "the view after STEP (end: the last; SCREEN+N: N steps after SCREEN opened)",
     addShot},
    {"--zoom", "Z", false, "the window's zoom, for the shots (1)",
     [](Options& o, const std::string& v) { o.zoom = static_cast<int>(parseNumber(v, "zoom", 1, 16)); }},
    {"--trace", "FILE|-", false, "one JSON object per line for what happens (-: standard output)",
     [](Options& o, const std::string& v) { o.trace = v; }},
    {"--bench", nullptr, false, "prints the steps per second and the steady state's step and draw times",
     [](Options& o, const std::string&) { o.bench = true; }},
    {"--draw-every", "N", false, "draws every N-th step besides the shots",
     [](Options& o, const std::string& v) { o.drawEvery = parseNumber(v, "draw interval", 1, MAX_STEPS); }},
    {"--flush-save", "STEP", true, "writes the save slot after STEP, as a screen that saves does",
     [](Options& o, const std::string& v) { o.flushes.insert(parseNumber(v, "flush step", 0, MAX_STEPS)); }},
    {"--room", "R", false, "enters room R of the level after the first step",
     [](Options& o, const std::string& v) { o.room = static_cast<int>(parseNumber(v, "room", 0, LAST_ROOM)); }},
    {"--boss-health", "H", false, "every boss starts with H health (2 or more)",
     [](Options& o, const std::string& v) { o.bossHealth = double(parseNumber(v, "boss health", 2, 100000)); }},
    {"--god", nullptr, false, "the agent takes no damage (every hit is still traced)",
     [](Options& o, const std::string&) { o.god = true; }},
    {"--save", "FILE", false, "starts from this save text (it becomes the slot's file)", setSave},
    {"--hit-boss", "DAMAGE:EVERY", false, "hits the room's boss for DAMAGE after every EVERY-th step", setHitBoss},
    {"--trace-agent", "N", false, "traces the agent's place every N steps",
     [](Options& o, const std::string& v) { o.agentEvery = parseNumber(v, "agent trace period", 1, MAX_STEPS); }},
    {"--still-enemies", nullptr, false, "holds the rooms' fighting enemies still, felled by one hit",
     [](Options& o, const std::string&) { o.stillEnemies = true; }},
    {"--place", "C,R", false, "puts the agent in cell (C, R) of the room after the first step", setPlace},
    {"--audio", "none|recording", false, "no sound device (none), or an output that traces every sound", setAudio},
    {"--soak", "SEED", false, "seeded random input with the soak's checks, in place of a script",
     [](Options& o, const std::string& v) { o.soak = parseSeed(v, "soak seed"); }},
    {"--soak-inputs", "play|all", false, "what the soak presses: the agent's controls, or every key and clicks",
     setSoakInputs},
    {"--god-rooms", "R,R,...", false, "--god in these rooms only", setGodRooms},
    {"--serve", "STEP", false, "from STEP on, keys come from commands on standard input",
     [](Options& o, const std::string& v) { o.serve = parseNumber(v, "serve step", 0, MAX_STEPS); }},
    {"--window", "software|opengl", false,
     "draws the run in the game's real window with that SDL renderer (its own zoom: no --zoom)", setWindow},
};

// Matches the whole name, so neither a shortened name nor "--seed=5" is found. The pointer stays
// valid because the table is const and lives as long as the program.
const OptionRow* findOption(const std::string& name) {
    for (const OptionRow& row : OPTIONS)
        if (name == row.name) return &row;
    return nullptr;
}

// "[--name ARG]", with "..." after it when it repeats.
std::string synopsisOf(const OptionRow& row) {
    std::string s = std::string("[") + row.name;
    if (row.argument) s += std::string(" ") + row.argument;
    s += "]";
    if (row.repeats) s += "...";
    return s;
}

}  // namespace

// The table is built during static initialization, so another source file's static initializers
// can't count on it being filled yet.
const std::vector<OptionRow>& optionTable() { return OPTIONS; }

std::string usage() {
    // Lines of at most this many characters, the options lined up after the program's name.
    constexpr std::size_t WIDTH = 120;
    const std::string head = "usage: korvenal-sim ";
    const std::string indent(head.size(), ' ');
    // text gathers the whole result, while line mirrors just the current line so its width can be
    // measured.
    std::string text = head, line = head;
    bool first = true;
    for (const OptionRow& row : OPTIONS) {
        const std::string word = synopsisOf(row);
        // The extra 1 is the space before the word: a line of 105 characters still takes a word of
        // 14, reaching 120, but one of 15 wraps. The first word on a line is never wrapped, so an
        // overlong one can't cause an endless run of blank lines.
        if (!first && line.size() + 1 + word.size() > WIDTH) {
            text += "\n" + indent;
            line = indent;
            first = true;
        }
        if (!first) {
            text += " ";
            line += " ";
        }
        text += word;
        line += word;
        first = false;
    }
    return text + "\n";
}

std::string help() {
    // The help of each option starts in this column, or on a line of its own
    // below an option too long for it.
    constexpr std::size_t COLUMN = 32;
    std::string text = usage() + "\n";
    for (const OptionRow& row : OPTIONS) {
        std::string left = std::string("  ") + row.name;
        if (row.argument) left += std::string(" ") + row.argument;
        // At least two spaces must separate the option from its help, so 30 characters still fit
        // beside it and 31 don't. "  --seed S" is 10 characters long and gets 22 spaces.
        if (left.size() + 2 > COLUMN) text += left + "\n" + std::string(COLUMN, ' ');
        else text += left + std::string(COLUMN - left.size(), ' ');
        text += std::string(row.help) + (row.repeats ? " (may be given again)" : "") + "\n";
    }
    // Added by hand because parseArgs handles help itself and the table has no row for it; 12 is
    // the length of the text before the padding.
    text += "  --help, -h" + std::string(COLUMN - 12, ' ') + "this text\n";
    return text;
}

// Prints the reason and the usage to stderr and exits with status 2, whereas asking for help
// prints to stdout and exits with 0.
void usageError(const std::string& message) {
    std::fprintf(stderr, "korvenal-sim: %s\n%s", message.c_str(), usage().c_str());
    std::exit(2);
}

// Arguments are handled from left to right and each handler runs at once, so the first error or
// help request decides how parsing ends.
Options parseArgs(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(help().c_str(), stdout);
            std::exit(0);
        }
        const OptionRow* row = findOption(a);
        if (!row) usageError("unknown option \"" + a + "\"");
        std::string value;
        if (row->argument) {
            if (i + 1 >= argc) usageError(std::string("missing value after ") + argv[i]);
            // The next argument is taken whatever it looks like, which lets "--trace -" work.
            // Advancing i keeps the value from being read as an option on the next pass.
            value = argv[++i];
        }
        // A plain switch gets an empty value, which its handler ignores.
        row->set(o, value);
    }
    return o;
}
