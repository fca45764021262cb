#include "soak.hpp"

#include <array>
#include <cmath>
#include <random>
#include <sstream>

#include "engine/camera.hpp"
#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "engine/group.hpp"
#include "engine/object.hpp"
#include "engine/sound.hpp"
#include "engine/state.hpp"
#include "level/PlayState.hpp"
#include "level/Player.hpp"
#include "level/Room.hpp"
#include "shell/GameFontButton.hpp"
#include "shell/Globals.hpp"
#include "shell/UIControl.hpp"

namespace soak {

namespace {

// The draw layers' names in PlayState::layers() order, for the messages.
constexpr std::array<const char*, PlayState::LAYER_COUNT> LAYER_NAMES = {
    "lyrBackEffects", "lyrEffectsBack", "lyrBack",          "lyrWalls",          "lyrBossWalls",      "lyrBossBack",
    "lyrBossParts",   "lyrBreaks",      "lyrDoors",         "lyrRainbow",        "lyrStuff2",         "lyrBoss",
    "lyrStuff",       "lyrPickups",     "lyrPlayer",        "lyrBullets",        "lyrPBullets",       "lyrGun",
    "lyrBossFront",   "lyrBossFrontParts", "lyrBossWallsFront", "lyrWater",      "lyrSplashes",       "lyrEffectsFront",
    "lyrSparks",      "lyrDust",        "lyrEmitters",      "lyrHUD"};

// Groups nest a few levels deep (a layer, an emitter, its particles); a
// deeper chain would be a group inside itself.
constexpr int MAX_DEPTH = 16;

bool finite(double v) { return std::isfinite(v); }

std::string describe(engine::Basic& b, const engine::Object& o) {
    std::ostringstream s;
    s << b.className() << " at (" << o.x << ", " << o.y << ") moving (" << o.velocity.x << ", " << o.velocity.y
      << ")";
    return s.str();
}

void walkInto(engine::Group& group, const engine::Rect& world, GroupCount& out, int depth) {
    if (depth > MAX_DEPTH) {
        if (out.fault.empty()) out.fault = "groups nested more than " + std::to_string(MAX_DEPTH) + " deep";
        return;
    }
    // By index: nothing here changes the group, but a member's slot may be empty.
    for (std::size_t i = 0; i < group.members.size(); ++i) {
        const std::shared_ptr<engine::Basic> m = group.members[i];
        ++out.slots;
        if (!m) continue;
        if (m->exists) ++out.members;
        if (m->exists && out.fault.empty())
            if (engine::Object* o = m->asObject()) {
                if (!finite(o->x) || !finite(o->y) || !finite(o->velocity.x) || !finite(o->velocity.y))
                    out.fault = "not a number: " + describe(*m, *o);
                else if (world.width > 0 && m->alive && o->scrollFactor == engine::Point{1, 1} &&
                         (o->x + o->width < world.x - Limits::MARGIN || o->x > world.right() + Limits::MARGIN ||
                          o->y + o->height < world.y - Limits::MARGIN || o->y > world.bottom() + Limits::MARGIN))
                    out.outside.emplace_back(m.get(), describe(*m, *o));
            }
        engine::Group* inner = m->asGroup();
        if (!inner) inner = m->collisionMembers();
        if (inner) walkInto(*inner, world, out, depth + 1);
    }
}

std::string over(const char* what, int count, int limit) {
    return std::string(what) + " " + std::to_string(count) + " above " + std::to_string(limit);
}

}  // namespace

SimScript randomScript(std::uint64_t seed, long steps, Inputs inputs) {
    std::mt19937_64 rng(seed);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    auto between = [&](long a, long b) { return std::uniform_int_distribution<long>(a, b)(rng); };
    std::ostringstream text;
    for (long t = 0; t < steps;) {
        // Mostly taps and short holds, now and then a long run or jump.
        long length = chance(0.7) ? between(1, 12) : between(13, 45);
        std::vector<std::string> names;
        const bool pad = chance(0.2);
        if (!chance(0.08)) {
            const double h = std::uniform_real_distribution<double>(0, 1)(rng);
            const double v = std::uniform_real_distribution<double>(0, 1)(rng);
            const bool stick = chance(0.5);
            auto direction = [&](const char* name) {
                if (!pad) names.push_back(name);
                else names.push_back(std::string(stick ? "PAD_STICK_" : "PAD_DPAD_") + name);
            };
            if (h < 0.35) direction("LEFT");
            else if (h < 0.7) direction("RIGHT");
            if (v < 0.15) direction("UP");
            else if (v < 0.3) direction("DOWN");
            if (chance(0.35)) names.push_back(pad ? "PAD_A" : "X");
            if (chance(0.45)) names.push_back(pad ? "PAD_B" : "C");
            if (chance(0.01)) names.push_back("NUMPADPLUS");
            if (chance(0.01)) names.push_back("NUMPADMINUS");
            if (chance(0.005)) names.push_back("NUMPADZERO");
            if (inputs == Inputs::ALL) {
                if (chance(0.03)) names.push_back(pad ? "PAD_START" : "P");
                if (chance(0.02)) names.push_back("ENTER");
                if (chance(0.02)) names.push_back("ESCAPE");
                if (chance(0.04)) {
                    names.push_back("MOUSE@" + std::to_string(between(0, 159)) + "," + std::to_string(between(0, 119)));
                    names.push_back("MOUSE_LEFT");
                    length = between(1, 3);
                }
            }
        }
        const long to = std::min(t + length, steps) - 1;
        if (!names.empty()) {
            text << t << '-' << to << ' ';
            for (std::size_t i = 0; i < names.size(); ++i) text << (i ? "+" : "") << names[i];
            text << '\n';
        }
        t = to + 1;
    }
    return SimScript::parse(text.str());
}

GroupCount walk(engine::Group& group, const engine::Rect& world) {
    GroupCount count;
    walkInto(group, world, count, 0);
    return count;
}

std::string Checker::check(engine::Game& game, long step) {
    std::string fault;
    auto note = [&](const std::string& what) {
        if (fault.empty()) fault = "step " + std::to_string(step) + ": " + what;
    };
    peaks_.tweens = std::max(peaks_.tweens, game.tweens.activeCount());
    peaks_.timers = std::max(peaks_.timers, game.timers.activeCount());
    if (game.sound) {
        peaks_.sounds = std::max(peaks_.sounds, int(game.sound->list().size()));
        peaks_.voices = std::max(peaks_.voices, game.sound->effectVoices());
        if (int(game.sound->list().size()) > Limits::SOUNDS)
            note(over("sounds", int(game.sound->list().size()), Limits::SOUNDS));
        if (game.sound->effectVoices() > engine::SoundSystem::EFFECT_VOICES)
            note(over("effect voices", game.sound->effectVoices(), engine::SoundSystem::EFFECT_VOICES));
    }
    if (game.tweens.activeCount() > Limits::TWEENS) note(over("tweens", game.tweens.activeCount(), Limits::TWEENS));
    if (game.timers.activeCount() > Limits::TIMERS) note(over("timers", game.timers.activeCount(), Limits::TIMERS));

    engine::State* state = game.state();
    if (!state) {
        note("no state");
        return fault;
    }
    const bool inLevel = dynamic_cast<PlayState*>(state) && PlayState::_room;
    if (inLevel) {
        ++levelSteps_;
        // Under an overlay (the pause, a level's result) the level stands
        // still: what flies out of the room then neither moves nor ends, so
        // only the steps the level runs count towards being lost out there.
        if (!state->subState()) ++runningSteps_;
        const Room& room = *PlayState::_room;
        const engine::Rect world{0, 0, room.mapWidth * 8.0, room.mapHeight * 8.0};
        const auto layers = PlayState::layers();
        // An agent that cannot be hurt falls out of the room for ever (only
        // the simulator's god mode lets it), and what it does there (its gun,
        // its strikes, their dust) is out there too: not the game's fault.
        const bool godFall = Globals::GodMode && PlayState::_p && !PlayState::_p->hitbox().overlaps(world);
        std::unordered_map<const engine::Basic*, long> outside;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            if (!*layers[i]) continue;
            const GroupCount c = walk(**layers[i], world);
            if (!c.fault.empty()) note(std::string(LAYER_NAMES[i]) + ": " + c.fault);
            for (const auto& [body, what] : c.outside) {
                const auto was = outsideSince_.find(body);
                const long since = was == outsideSince_.end() ? runningSteps_ : was->second;
                outside[body] = since;
                if (runningSteps_ - since >= Limits::OUTSIDE_STEPS && !godFall)
                    note(std::string(LAYER_NAMES[i]) + ": out of the room for " +
                         std::to_string(runningSteps_ - since) + " steps: " + what);
            }
            if (c.members > peaks_.layerMembers) {
                peaks_.layerMembers = c.members;
                peaks_.layerMembersAt = LAYER_NAMES[i];
            }
            if (c.slots > peaks_.layerSlots) {
                peaks_.layerSlots = c.slots;
                peaks_.layerSlotsAt = LAYER_NAMES[i];
            }
            if (c.members > Limits::LAYER_MEMBERS)
                note(std::string(LAYER_NAMES[i]) + ": " + over("members", c.members, Limits::LAYER_MEMBERS));
            if (c.slots > Limits::LAYER_SLOTS)
                note(std::string(LAYER_NAMES[i]) + ": " + over("slots", c.slots, Limits::LAYER_SLOTS));
        }
        outsideSince_ = std::move(outside);
        const int enemies = int(room.enemies.size());
        peaks_.roomEnemies = std::max(peaks_.roomEnemies, enemies);
        if (enemies > Limits::ROOM_ENEMIES) note(over("enemies in the room", enemies, Limits::ROOM_ENEMIES));
    } else {
        outsideSince_.clear();
        const GroupCount c = walk(*state, engine::Rect{});
        if (!c.fault.empty()) note(state->className() + ": " + c.fault);
        peaks_.stateMembers = std::max(peaks_.stateMembers, c.members);
        if (c.members > Limits::STATE_MEMBERS)
            note(state->className() + ": " + over("members", c.members, Limits::STATE_MEMBERS));
    }
    // The overlays over the state (pause, result screens, messages).
    for (std::shared_ptr<engine::SubState> sub = state->subState(); sub; sub = sub->subState()) {
        const GroupCount c = walk(*sub, engine::Rect{});
        if (!c.fault.empty()) note(sub->className() + ": " + c.fault);
        if (c.members > Limits::STATE_MEMBERS)
            note(sub->className() + ": " + over("members", c.members, Limits::STATE_MEMBERS));
    }
    return fault;
}

void Tally::count(const std::string& jsonLine) {
    if (jsonLine.find("\"type\":\"room\"") != std::string::npos) ++rooms;
    else if (jsonLine.find("\"type\":\"death\"") != std::string::npos) ++deaths;
}

namespace {

// The innermost screen: the state, or the overlay open over it.
const engine::State* innermost(engine::Game& game) {
    const engine::State* top = game.state();
    if (!top) return nullptr;
    for (auto sub = top->subState(); sub; sub = sub->subState()) top = sub.get();
    return top;
}

// What a player has when no key leaves a menu (two directions bound to one
// key leave its cursor nowhere to go, and the key bindings allow that): the
// mouse on the menu's buttons in view, clicked in turn from the last (Back,
// on the options) to the first, until the screen or its overlay changes.
// True when it did.
bool clickButtons(engine::Game& game, const std::function<bool()>& advance, long stepsPerClick) {
    const engine::State* state = game.state();
    const engine::State* top = innermost(game);
    auto changed = [&] { return game.state() != state || innermost(game) != top; };
    // The mouse at view pixel (vx, vy), in the middle of its window pixels
    // as the window reports it.
    auto mouse = [&](engine::InputEvent::Type type, double vx, double vy) {
        game.handleEvent({type, 0, 0, game.viewOffsetX() + (std::floor(vx) + 0.5) * game.viewZoom(),
                          game.viewOffsetY() + (std::floor(vy) + 0.5) * game.viewZoom()});
    };
    const auto buttons = UIControl::controls;
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        const std::shared_ptr<GameFontButton> b = it->get();
        if (!b || !b->visible || !b->active || !b->alive || !b->exists) continue;
        const engine::Point p = b->screenPosition(engine::G::camera());
        const double x = p.x + b->width / 2, y = p.y + b->height / 2;
        // Only what shows: a button scrolled out of the view is not there to click.
        if (x < 0 || y < 0 || x + 1 >= game.width() || y >= game.height()) continue;
        // Two places on the button: the cursor mode ends when the mouse moves
        // from where it stood when the mode began, whichever place that was.
        mouse(engine::InputEvent::MOUSE_MOVE, x, y);
        if (!advance()) return false;
        mouse(engine::InputEvent::MOUSE_MOVE, x + 1, y);
        if (!advance()) return false;
        mouse(engine::InputEvent::MOUSE_DOWN, x + 1, y);
        if (!advance()) return false;
        mouse(engine::InputEvent::MOUSE_UP, x + 1, y);
        for (long i = 0; i < stepsPerClick; ++i) {
            if (!advance()) return false;
            if (changed()) return true;
        }
    }
    return false;
}

}  // namespace

Answer probe(engine::Game& game, const std::function<bool()>& advance) {
    // Two minutes of taps: the credits read no key until their roll has
    // stopped, some 52 s after they open, and a list of buttons needs
    // thirteen rounds of the keys below to bring its cursor to Back.
    constexpr long SETTLE_STEPS = 600, PROBE_STEPS = 7200, STEPS_PER_KEY = 60;
    // The controls as they are bound now (a flow soak may have rebound
    // them in the options), Enter and Escape between. Up once and down
    // twice last: on a list whose rows the other keys only switch (the
    // medals, the volume rows of the options) the cursor goes a row on
    // each round, whichever way the rows wrap, even when a rebinding has
    // given up the key of another control.
    auto bound = [](int control, const char* fallback) {
        if (static_cast<std::size_t>(control) < Globals::KEY_BINDS.size() && Globals::KEY_BINDS[control] > 0)
            return Globals::KEY_BINDS[control];
        return engine::key::fromName(fallback).value_or(0);
    };
    const int KEYS[] = {bound(Globals::KEY_PAUSE, "P"), bound(Globals::KEY_JUMP, "X"),
                        engine::key::fromName("ENTER").value_or(0), bound(Globals::KEY_SHOOT, "C"),
                        engine::key::fromName("ESCAPE").value_or(0), bound(Globals::KEY_UP, "UP"),
                        bound(Globals::KEY_DOWN, "DOWN"), bound(Globals::KEY_DOWN, "DOWN")};
    for (long i = 0; i < SETTLE_STEPS; ++i)
        if (!advance()) return Answer::NONE;
    const engine::State* state = game.state();
    const engine::State* top = innermost(game);
    for (long steps = 0, round = 0; steps < PROBE_STEPS; ++round) {
        const int key = KEYS[round % std::size(KEYS)];
        game.handleEvent({engine::InputEvent::KEY_DOWN, key});
        const bool going = advance();
        game.handleEvent({engine::InputEvent::KEY_UP, key});
        if (!going) return Answer::NONE;
        for (long i = 0; i < STEPS_PER_KEY; ++i, ++steps) {
            if (!advance()) return Answer::NONE;
            if (game.state() != state || innermost(game) != top) return Answer::KEYS;
        }
    }
    return clickButtons(game, advance, STEPS_PER_KEY) ? Answer::MOUSE : Answer::NONE;
}

}  // namespace soak
