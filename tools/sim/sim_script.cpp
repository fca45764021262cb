/*
 * Turns script text into a flat list of entries and answers, for a given step and segment, what
 * input is held. Parsing is done once and is strict: the first bad line throws, so a caller gets a
 * whole script or none. Each entry carries the number of its segment, and the queries scan the
 * list for entries of that segment whose range covers the step. They keep no position of their
 * own, so steps may be asked for in any order; tracking the current segment is left to the caller.
 */
#include "sim_script.hpp"

#include <cctype>
#include <sstream>
#include <stdexcept>

#include "engine/file_read.hpp"
#include "engine/gamepad.hpp"
#include "engine/keyboard.hpp"

const char* const SimScript::STICK_NAMES[4] = {"STICK_LEFT", "STICK_RIGHT", "STICK_UP", "STICK_DOWN"};

// The comparison is case-sensitive, and parse passes names already in upper case. A name that maps
// to a negative id is refused like an unknown one.
bool SimScript::isPadInputName(const std::string& name) {
    for (const char* s : STICK_NAMES)
        if (name == s) return true;
    auto id = engine::pad::fromName(name);
    return id && *id >= 0;
}

namespace {
std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// Nine digits at most keeps std::stol in range even where long has 32 bits (999999999 fits). Only
// digits pass, so a sign is refused as well.
long parseStep(const std::string& s, int lineNo) {
    if (s.empty() || s.size() > 9) throw std::runtime_error("script line " + std::to_string(lineNo) + ": bad step \"" + s + "\"");
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            throw std::runtime_error("script line " + std::to_string(lineNo) + ": bad step \"" + s + "\"");
    return std::stol(s);
}
// "X,Y" with X in 0..9999 and Y likewise (a pointer may stand off the view).
bool parsePoint(const std::string& s, int& x, int& y) {
    const auto comma = s.find(',');
    if (comma == std::string::npos) return false;
    // Both halves go through this check, so "1,2,3" fails on the comma left in "2,3". On failure x
    // may already be written; parse throws then and drops the entry.
    auto number = [](const std::string& t, int& out) {
        if (t.empty() || t.size() > 4) return false;
        for (char c : t)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        out = std::stoi(t);
        return true;
    };
    return number(s.substr(0, comma), x) && number(s.substr(comma + 1), y);
}
}  // namespace

SimScript SimScript::parse(const std::string& text) {
    SimScript script;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // The comment goes before the trim, so a line holding only a comment becomes empty and is
        // skipped, though it still counts in lineNo.
        auto hash = line.find('#');
        if (hash != std::string::npos) line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) continue;
        if (line[0] == '@') {
            const std::string name = line.substr(1);
            bool ok = !name.empty() && std::isalpha(static_cast<unsigned char>(name[0]));
            for (char c : name) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
            if (!ok) throw std::runtime_error("script line " + std::to_string(lineNo) + ": expected @SCREEN (a class name)");
            script.anchors_.push_back(name);
            continue;
        }
        std::istringstream ls(line);
        std::string range, names, extra;
        ls >> range >> names;
        // A third word is refused, so names must be joined without spaces: "0-5 LEFT + X" fails.
        if (names.empty() || (ls >> extra))
            throw std::runtime_error("script line " + std::to_string(lineNo) + ": expected FROM[-TO] NAME[+NAME...]");
        ScriptEntry e;
        // The anchors read so far give the number: 0 before any @ line, 1 after the first.
        e.segment = static_cast<int>(script.anchors_.size());
        // Splits at the first dash: "10-20" gives 10 and 20, while "-5", "5-" and "1-2-3" each
        // leave a part that parseStep refuses.
        auto dash = range.find('-');
        if (dash == std::string::npos) {
            e.from = e.to = parseStep(range, lineNo);
        } else {
            e.from = parseStep(range.substr(0, dash), lineNo);
            e.to = parseStep(range.substr(dash + 1), lineNo);
        }
        if (e.to < e.from)
            throw std::runtime_error("script line " + std::to_string(lineNo) + ": the range ends before it starts");
        std::vector<std::string> parts;
        // Empty parts are kept so that the loop below can refuse them: "LEFT++X" gives "LEFT", ""
        // and "X".
        for (size_t start = 0;;) {
            size_t plus = names.find('+', start);
            parts.push_back(names.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
            if (plus == std::string::npos) break;
            start = plus + 1;
        }
        for (const std::string& name : parts) {
            if (name.empty()) throw std::runtime_error("script line " + std::to_string(lineNo) + ": empty input name");
            std::string up;
            // Matching ignores case through this copy; the messages quote the name as it was
            // written.
            for (char c : name) up.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
            if (up == "MOUSE_LEFT") {
                e.mouseLeft = true;
                continue;
            }
            if (up.rfind("MOUSE@", 0) == 0) {
                if (e.hasPointer || !parsePoint(up.substr(6), e.pointerX, e.pointerY))
                    throw std::runtime_error("script line " + std::to_string(lineNo) + ": bad pointer \"" + name +
                                             "\" (MOUSE@X,Y in view pixels, once per line)");
                e.hasPointer = true;
                continue;
            }
            if (up.rfind("PAD_", 0) == 0) {
                std::string padName = up.substr(4);
                if (!isPadInputName(padName))
                    throw std::runtime_error("script line " + std::to_string(lineNo) + ": unknown pad input \"" +
                                             name + "\"");
                e.padButtons.push_back(padName);
                continue;
            }
            auto code = engine::key::fromName(up);
            if (!code) throw std::runtime_error("script line " + std::to_string(lineNo) + ": unknown key \"" + name + "\"");
            e.keys.push_back(*code);
        }
        // Entries stay in the order of the script's lines, which pointerAt relies on.
        script.entries_.push_back(std::move(e));
    }
    return script;
}

// Missing and Unreadable share the last throw: the first sets its own reason, the second keeps
// what the read left in error.
std::string readInputFile(const std::string& path, const char* what, std::size_t limit) {
    std::string text, error;
    const std::string named = std::string(what) + " \"" + path + "\"";
    switch (engine::readRegularFile(path, limit, text, error)) {
        case engine::ReadStatus::Ok: return text;
        case engine::ReadStatus::Missing: error = "no such file"; break;
        case engine::ReadStatus::NotRegular: throw std::runtime_error("the " + named + " is not a regular file");
        case engine::ReadStatus::TooLarge:
            throw std::runtime_error("the " + named + " is larger than " + std::to_string(limit) + " bytes");
        case engine::ReadStatus::Unreadable: break;
    }
    throw std::runtime_error("cannot read the " + named + " (" + error + ")");
}

SimScript SimScript::load(const std::string& path) { return parse(readInputFile(path, "script", MAX_BYTES)); }

// Overlapping entries add up: with "0-10 RIGHT" and "5-8 X", step 6 holds both keys and step 9
// only RIGHT. A key named twice appears once.
std::set<int> SimScript::keysHeldAt(long step, int segment) const {
    std::set<int> held;
    for (auto& e : entries_)
        if (e.segment == segment && step >= e.from && step <= e.to) held.insert(e.keys.begin(), e.keys.end());
    return held;
}

std::set<std::string> SimScript::padButtonsHeldAt(long step, int segment) const {
    std::set<std::string> held;
    for (auto& e : entries_)
        if (e.segment == segment && step >= e.from && step <= e.to) held.insert(e.padButtons.begin(), e.padButtons.end());
    return held;
}

// Looks through every segment, including those the run may not have reached yet.
bool SimScript::usesPad() const {
    for (auto& e : entries_)
        if (!e.padButtons.empty()) return true;
    return false;
}

bool SimScript::mouseLeftHeldAt(long step, int segment) const {
    for (auto& e : entries_)
        if (e.segment == segment && e.mouseLeft && step >= e.from && step <= e.to) return true;
    return false;
}

// The scan goes on after a match so that the last one wins: with "0-20 MOUSE@10,10" then "5-8
// MOUSE@40,30", step 6 gives 40,30 and step 9 gives 10,10 again. Without a match x and y are left
// untouched, so the caller can keep the earlier place.
bool SimScript::pointerAt(long step, int& x, int& y, int segment) const {
    bool found = false;
    for (auto& e : entries_)
        if (e.segment == segment && e.hasPointer && step >= e.from && step <= e.to) {
            x = e.pointerX;
            y = e.pointerY;
            found = true;
        }
    return found;
}
