// Serving the simulator to a search (--serve STEP): the script plays up to
// STEP, then the run takes its keys from commands on standard input, one per
// line, and can fork itself so that a search tries inputs from one state and
// comes back to it as if they had never been played.
//
//   K KEYS N   hold KEYS (the script's names joined by +, e.g. RIGHT+X, or -
//              for none) for N steps, then answer with the state line
//   F          fork: the child answers "C" and the state line and takes the
//              commands that follow; the parent waits until the child ends,
//              then answers "P" and its own state line, unchanged
//   Q          end this process (a child's parent takes the commands again);
//              the end of the input ends the run as well
//
// The state line, one line of words (room pixels, the agent's box top-left):
//   S STEP ROOM X Y VX VY HEALTH DEATHS HURTS KILLS CLEARS BOSS_HEALTH FLOOR SCREEN
//     BOSS_STATE TX TY TW TH
// DEATHS, HURTS, KILLS and CLEARS count the trace's death, hurt, kill and
// level_clear events since the run began; FLOOR is 1 when the agent stands
// on something; SCREEN is the innermost state or overlay. In a boss's room,
// BOSS_STATE names the state the boss is in and TX TY TW TH is the box its
// hits land on (the boss's own or its part's); otherwise "-" and zeros.
//
// KEYS names keys only (the served run has no pad or mouse): a pad input,
// MOUSE_LEFT or MOUSE@X,Y is refused with "E", as is a line longer than
// MAX_LINE bytes.
//
// The driver must wait for each answer before it sends the next command: a
// forked child reads the same input, so nothing may be read ahead of it.
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>

class ServeSession {
public:
    // What the state line says of the game now, from STEP on (the words after "S").
    using Describe = std::function<std::string(long step)>;

    explicit ServeSession(long from) : from_(from) {}

    // Set once the game stands.
    Describe describe;

    // Counts the trace's events as the run writes them.
    void count(const std::string& traceLine);

    // The keys held for `step`, once the script's steps are done. Reads the
    // next commands when the last one has run its steps; false when the run
    // is to end (Q in the first process, or the input closed). A malformed
    // command, or one naming what is not served, is answered with
    // "E message" and the next one read.
    bool keysFor(long step, std::set<int>& keys);

    // Whether `step` is served rather than scripted.
    bool serving(long step) const { return step >= from_; }

    // The counters, for the state line.
    long deaths = 0, hurts = 0, kills = 0, clears = 0;

    // The longest command line taken whole.
    static constexpr std::size_t MAX_LINE = 4096;

private:
    static bool readLine(std::string& line);
    void answer(const std::string& head, long step);

    long from_;
    long left_ = 0;  // steps the current K command still holds its keys
    std::set<int> keys_;
    bool child_ = false;
};
