// The simulator's soak: seeded random input for a run, fed through the same
// script path as a written script, and the checks made after every step of
// it: no position or speed of anything that exists is NaN or infinite, no
// living body stays far outside its room for long, and no layer, tween or
// timer list, sound list or voice pool grows past a bound a real game never
// nears (a member that is made anew where it should be reused shows as
// growth long before it shows as a slow frame).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core.hpp"
#include "sim_script.hpp"

namespace engine {
class Basic;
class Game;
class Group;
}  // namespace engine

namespace soak {

// What the random input may press.
enum class Inputs {
    PLAY,  // the agent's controls (moves, jump, shoot, up and down) and the volume keys, on keys and pad
    ALL,   // besides those: pause, Enter, Escape, and clicks anywhere on the view
};

// `steps` steps of random input from `seed`: runs of held controls, each for
// 1 to 45 steps, now on the keyboard, now on a plugged-in pad.
SimScript randomScript(std::uint64_t seed, long steps, Inputs inputs);

// The highest counts a soak saw, and the bounds it holds them to.
struct Peaks {
    int layerMembers = 0;  // members that exist, in one draw layer (nested groups counted)
    int layerSlots = 0;    // slots of one draw layer, empty or not (nested groups counted)
    std::string layerMembersAt, layerSlotsAt;  // which layer
    int stateMembers = 0;  // members of a screen outside a level, nested
    int roomEnemies = 0;
    int tweens = 0;
    int timers = 0;
    int sounds = 0;
    int voices = 0;
};

struct Limits {
    static constexpr int LAYER_MEMBERS = 1500;
    static constexpr int LAYER_SLOTS = 3000;
    static constexpr int STATE_MEMBERS = 3000;
    static constexpr int ROOM_ENEMIES = 400;
    static constexpr int TWEENS = 300;
    static constexpr int TIMERS = 300;
    static constexpr int SOUNDS = 200;
    // How far outside its room a living body may be, in pixels, and for how
    // many steps at a time: a bomb that falls through a gap in the floor
    // lives out its few seconds down there, one that flies on for ever is a
    // fault (it never dies, so its pool only grows).
    static constexpr double MARGIN = 480;
    static constexpr long OUTSIDE_STEPS = 600;
};

// What one walk over a group found.
struct GroupCount {
    int members = 0;  // existing, nested
    int slots = 0;    // all slots, nested
    std::string fault;  // the first thing found wrong, or ""
    // The living bodies farther than the margin outside the room, described.
    std::vector<std::pair<const engine::Basic*, std::string>> outside;
};

// Walks a group and every group nested in it: counts its members and slots
// and names the first existing object whose position or speed is not a
// finite number; when `world` has a size, lists the living ones with a
// scroll factor of 1 that lie farther than Limits::MARGIN outside it.
GroupCount walk(engine::Group& group, const engine::Rect& world);

// The checks of a soak run, made after each step.
class Checker {
public:
    // The first fault found this step, or "" when all is well; counts the
    // peaks as it goes.
    std::string check(engine::Game& game, long step);
    const Peaks& peaks() const { return peaks_; }
    long levelSteps() const { return levelSteps_; }

private:
    Peaks peaks_;
    long levelSteps_ = 0;
    // Level steps run with no overlay over the level.
    long runningSteps_ = 0;
    // The bodies now far outside their room, and the running step they went there.
    std::unordered_map<const engine::Basic*, long> outsideSince_;
};

// The rooms entered and the deaths of a run, counted from its trace lines.
struct Tally {
    long rooms = 0;
    long deaths = 0;
    void count(const std::string& jsonLine);
};

// How the game answered at the end of a soak.
enum class Answer {
    NONE,   // not at all (or the run ended first)
    KEYS,   // to a key
    MOUSE,  // to a click on one of the menu's buttons, when no key did
};

// Whether the game still answers after a soak: with nothing held it settles
// for up to ten seconds (a fade, a death, a cut-scene's next picture), then
// the keys bound to pause and jump, Enter, the shoot key, Escape, the up key
// and twice the down key are tapped in turn until the screen or its overlay
// changes, for up to two minutes (the credits read no key until their roll
// has stopped). When no key did it, the menu's buttons are clicked with the
// mouse, from the last to the first: bindings may leave a menu's cursor no
// key to move it, and the mouse is what a player then has. `advance` runs
// one step and says whether the run may go on.
Answer probe(engine::Game& game, const std::function<bool()>& advance);

}  // namespace soak
