// Input scripts for the simulator: one line per held input,
//   FROM[-TO] NAME[+NAME...]     # comment
// keys (LEFT, X, ENTER, ...), pad buttons (PAD_A, PAD_START, PAD_DPAD_UP,
// ...) or the pad's left stick pushed all the way (PAD_STICK_LEFT,
// PAD_STICK_RIGHT, PAD_STICK_UP, PAD_STICK_DOWN) held for steps FROM..TO
// inclusive; the mouse's left button (MOUSE_LEFT) likewise. MOUSE@X,Y puts
// the pointer on view pixel (X, Y) for steps FROM..TO; outside every such
// range it stays where it was last put (a later line wins where ranges meet).
// A line "@SCREEN" (a state or overlay class, e.g. @VictoryScreen) starts a
// segment whose steps count from the first step after that screen next
// opens (once the segment before it has begun), so a script can wait for a
// fight or a menu however long it takes; until then the segment before it
// goes on.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

// The whole of a file named from outside (`what` names it in the message:
// "script", "save"): a regular file of at most `limit` bytes, read without
// ever waiting on it. Throws std::runtime_error saying what is wrong with it
// (missing, not a regular file, too large, unreadable).
std::string readInputFile(const std::string& path, const char* what, std::size_t limit);

struct ScriptEntry {
    long from = 0, to = 0;
    std::vector<int> keys;                // legacy key codes
    std::vector<std::string> padButtons;  // PAD_ names, without the prefix
    bool mouseLeft = false;
    bool hasPointer = false;
    int pointerX = 0, pointerY = 0;  // view pixels
    int segment = 0;                 // 0 before the first @SCREEN line
};

class SimScript {
public:
    // The longest script file taken: far longer than any written one.
    static constexpr std::size_t MAX_BYTES = 1u << 20;

    // Throws std::runtime_error naming the line on a malformed script.
    static SimScript parse(const std::string& text);
    // The script in a file (see readInputFile); throws std::runtime_error.
    static SimScript load(const std::string& path);

    // What is held at a step of a segment (counted from the segment's start).
    std::set<int> keysHeldAt(long step, int segment = 0) const;
    std::set<std::string> padButtonsHeldAt(long step, int segment = 0) const;
    bool usesPad() const;
    bool mouseLeftHeldAt(long step, int segment = 0) const;
    // The pointer's place for the step, when a MOUSE@ line covers it.
    bool pointerAt(long step, int& x, int& y, int segment = 0) const;
    // The screens that start segments 1, 2, ...
    const std::vector<std::string>& anchors() const { return anchors_; }
    // Pad names without the PAD_ prefix: input ids ("A", "START", ...) and the stick's four directions.
    static bool isPadInputName(const std::string& name);
    static const char* const STICK_NAMES[4];
    const std::vector<ScriptEntry>& entries() const { return entries_; }

private:
    std::vector<ScriptEntry> entries_;
    std::vector<std::string> anchors_;
};
