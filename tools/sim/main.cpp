// korvenal-sim: runs the real game headless, step by step, with scripted
// input, screenshots, a JSON-lines trace and timings. It draws only after the
// steps that write a screenshot (or every N steps with --draw-every N): the
// game's state never depends on drawing, so the trace is the same either way.
#define SDL_MAIN_HANDLED
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "enemies/BossMachine.hpp"
#include "enemies/Fighter.hpp"
#include "engine/game.hpp"
#include "engine/audio_recording.hpp"
#include "engine/gamepad.hpp"
#include "engine/log.hpp"
#include "engine/platform/headless/headless_platform.hpp"
#include "engine/renderer.hpp"
#include "engine/save.hpp"
#include "engine/sound.hpp"
#include "level/Enemy.hpp"
#include "level/EnemyCatalogue.hpp"
#include "level/PlayState.hpp"
#include "level/Player.hpp"
#include "level/Room.hpp"
#include "level/RoomDef.hpp"
#include "shell/ApplicationMain.hpp"
#include "shell/Globals.hpp"
#include "shell/Main.hpp"
#include "startup/StartPoints.hpp"
#include "startup/Startup.hpp"
#include "options.hpp"
#include "serve.hpp"
#include "sim_script.hpp"
#include "soak.hpp"
#include "window_platform.hpp"

namespace {

// Enters room R of the running level: at its start cell, or at its first
// door when it has no start cell. False with the reason when the game is not
// in a level, the room is not one of the level's, or it has neither.
bool enterRoom(engine::Game& game, int room, std::string& error) {
    auto* level = dynamic_cast<PlayState*>(game.state());
    if (!level) {
        error = "the game is not in a level after the first step";
        return false;
    }
    const auto& rooms = PlayState::rooms;
    if (std::size_t(room) >= rooms.size() || !rooms[std::size_t(room)]) {
        error = "not a room of this level";
        return false;
    }
    const RoomDef& def = *rooms[std::size_t(room)];
    if (def.pStartX >= 0 && def.pStartY >= 0) level->SwitchRooms(room, -1);
    else if (!def.DoorDefs.empty()) level->SwitchRooms(room, 0);
    else {
        error = "the room has no start cell and no door";
        return false;
    }
    // The room left at once may have been a boss's whose entrance holds the
    // agent (the boss rush starts in one); that hold ends with its room.
    Globals::PFreeze = false;
    return true;
}

// --hit-boss: a hit on the room's boss as a player's shot lands it (so its
// hurt time, invulnerable states and damage rules apply), or on the part
// through which the boss takes damage. Only while the level plays on, as
// the agent's shots only hit then: no sub-state open, nothing frozen.
void hitBoss(engine::Game& game, double damage) {
    auto* level = dynamic_cast<PlayState*>(game.state());
    if (!level || level->subState() || Globals::Freeze || Globals::PFreeze) return;
    const RoomDef* def = PlayState::currentDef();
    if (!def || def->Boss == -1 || !PlayState::_room || PlayState::_room->enemies.empty()) return;
    // The room lists its boss first.
    Enemy* boss = PlayState::_room->enemies.front().get();
    if (!boss) return;
    auto* fight = dynamic_cast<BossFight*>(boss);
    Enemy* target = fight ? fight->hitTarget() : boss;
    if (target) level->hitEnemy(*target, damage);
}

// The sounds and tracks started on the recording output since the last
// call, one event each: {"type":"sound","id":"assets/sounds/roar.wav","stream":false}.
void traceSounds(engine::RecordingAudioOutput& out) {
    for (const auto& c : out.calls()) {
        if (c.kind != engine::RecordingAudioOutput::Call::PLAY_EFFECT &&
            c.kind != engine::RecordingAudioOutput::Call::PLAY_STREAM)
            continue;
        engine::EventLog::emit("sound", {{"id", c.id},
                                         {"stream", c.kind == engine::RecordingAudioOutput::Call::PLAY_STREAM}});
    }
    out.clearCalls();
}

// Where the agent is, for whoever writes a script: its box's top-left in
// room pixels (rounded), its cell, speed and health, and the nearest living
// enemy of the room (its class and box's top-left) when there is one.
void traceAgent(const Player& p) {
    auto whole = [](double v) { return engine::toInt(std::round(v)); };
    const Enemy* nearest = nullptr;
    double best = 0;
    if (PlayState::_room)
        for (const auto& e : PlayState::_room->enemies) {
            if (!e || !e->alive || !e->exists) continue;
            const double d = std::abs(e->x - p.x) + std::abs(e->y - p.y);
            if (!nearest || d < best) {
                nearest = e.get();
                best = d;
            }
        }
    engine::EventLog::emit("agent", {{"room", PlayState::_current_room},
                                     {"x", whole(p.x)},
                                     {"y", whole(p.y)},
                                     {"column", engine::toInt(p.x / 8)},
                                     {"row", engine::toInt(p.y / 8)},
                                     {"vx", whole(p.velocity.x)},
                                     {"vy", whole(p.velocity.y)},
                                     {"health", p.health},
                                     {"enemy", nearest ? nearest->className() : std::string()},
                                     {"enemyX", nearest ? whole(nearest->x) : 0},
                                     {"enemyY", nearest ? whole(nearest->y) : 0}});
}

// The words of --serve's state line after "S" (see serve.hpp).
std::string serveState(engine::Game& game, const ServeSession& serve, long step) {
    std::string screen = "-";
    for (const engine::State* s = game.state(); s; s = s->subState().get()) screen = s->className();
    const bool level = dynamic_cast<PlayState*>(game.state()) != nullptr;
    const Player* p = level ? PlayState::_p.get() : nullptr;
    // The room's boss (listed first) and the box its hits land on, so a
    // fight's search can tell where to stand.
    std::string bossState = "-";
    const Enemy* target = nullptr;
    const RoomDef* def = level ? PlayState::currentDef() : nullptr;
    if (def && def->Boss != -1 && PlayState::_room && !PlayState::_room->enemies.empty()) {
        Enemy* boss = PlayState::_room->enemies.front().get();
        if (auto* fight = dynamic_cast<BossFight*>(boss)) {
            bossState = fight->bossStateName();
            target = fight->hitTarget();
        } else {
            target = boss;
        }
        if (target && (!target->alive || !target->exists)) target = nullptr;
    }
    char buf[640];
    std::snprintf(buf, sizeof buf, "%ld %d %.2f %.2f %.2f %.2f %g %ld %ld %ld %ld %.2f %d %s %s %.2f %.2f %.2f %.2f",
                  step, PlayState::_current_room, p ? p->x : 0.0, p ? p->y : 0.0, p ? p->velocity.x : 0.0,
                  p ? p->velocity.y : 0.0, p ? double(p->health) : 0.0, serve.deaths, serve.hurts, serve.kills,
                  serve.clears, Globals::boss_health,
                  p && ((p->touching | p->wasTouching) & engine::side::FLOOR) ? 1 : 0, screen.c_str(),
                  bossState.c_str(), target ? target->x : 0.0, target ? target->y : 0.0,
                  target ? target->width : 0.0, target ? target->height : 0.0);
    return buf;
}

// A fighting enemy held still for --still-enemies: drawn from its class's
// own sheet with its hit box, facing left, blind, and felled by one hit or
// stomp. It runs the real Enemy update (counters, bounds, water, touch
// events), standing still.
class StillEnemy : public Enemy {
public:
    StillEnemy(int code, double X, double Y, const std::string& image, int frameW, int frameH)
        : Enemy(X, Y, image, code, frameW, frameH) {
        health = 1;
        sight_range = -1;
        changeface = false;
        setFacing(engine::side::LEFT);
    }
};

// The rooms' fighting enemies held still: each drawn from its own
// sheet with its own box, blind and motionless, and felled by one hit or
// stomp. Scripts that test the level itself (doors, elevators, a death and
// its restart, the agents' hits) then do not depend on how enemies fight.
void installStillEnemies() {
    EnemyCatalogue::EnemyMaker real = EnemyCatalogue::enemies();
    EnemyCatalogue::install(
        [real](int code, double X, double Y) -> std::shared_ptr<Enemy> {
            std::shared_ptr<Enemy> e = real ? real(code, X, Y) : nullptr;
            auto* fighter = dynamic_cast<Fighter*>(e.get());
            if (!fighter) return e;
            const Fighter::Body& body = fighter->body();
            auto still = std::make_shared<StillEnemy>(code, X, Y, body.image, body.frameW, body.frameH);
            still->width = fighter->width;
            still->height = fighter->height;
            still->offset = fighter->offset;
            still->setPosition(fighter->x, fighter->y);
            e->destroy();
            return still;
        },
        EnemyCatalogue::bosses());
}

// A fault a soak found: traced, and said on stderr.
void soakFault(const std::string& what) {
    engine::EventLog::emit("soak_fault", {{"what", what}});
    std::fprintf(stderr, "korvenal-sim: soak: %s\n", what.c_str());
}

// The totals of a soak run: traced as `soak` and printed as one line of
// NAME=VALUE words, which scripts/soak.sh adds up.
void soakSummary(std::uint64_t seed, long steps, long levelSteps, const soak::Checker& checker,
                 const soak::Tally& tally, const std::string& answered) {
    const soak::Peaks& p = checker.peaks();
    engine::EventLog::emit("soak", {{"seed", std::int64_t(seed)},
                                    {"steps", std::int64_t(steps)},
                                    {"level_steps", std::int64_t(levelSteps)},
                                    {"rooms", std::int64_t(tally.rooms)},
                                    {"deaths", std::int64_t(tally.deaths)},
                                    {"layer_members", p.layerMembers},
                                    {"layer_members_at", p.layerMembersAt},
                                    {"layer_slots", p.layerSlots},
                                    {"layer_slots_at", p.layerSlotsAt},
                                    {"state_members", p.stateMembers},
                                    {"room_enemies", p.roomEnemies},
                                    {"tweens", p.tweens},
                                    {"timers", p.timers},
                                    {"sounds", p.sounds},
                                    {"voices", p.voices},
                                    {"answered", answered}});
    std::printf("soak seed=%llu steps=%ld level_steps=%ld rooms=%ld deaths=%ld layer_members=%d(%s) "
                "layer_slots=%d(%s) state_members=%d room_enemies=%d tweens=%d timers=%d sounds=%d voices=%d "
                "answered=%s\n",
                static_cast<unsigned long long>(seed), steps, levelSteps, tally.rooms, tally.deaths,
                p.layerMembers, p.layerMembersAt.c_str(), p.layerSlots, p.layerSlotsAt.c_str(), p.stateMembers,
                p.roomEnemies, p.tweens, p.timers, p.sounds, p.voices, answered.c_str());
}

// Puts the save text in place as the slot's file in the run's storage
// folder, under the slot's lock (a game playing from the same folder owns
// its file); an error message, or "" when done.
std::string installSave(engine::Platform& platform, const std::string& text) {
    platform.setPackage(ApplicationMain::package());
    const std::string folder = platform.storagePath();
    if (folder.empty()) return "no storage folder for the save";
    // The game keeps this lock when it binds the slot.
    engine::Save::setStorageFolder(folder);
    std::string why;
    if (!engine::Save::claim(Globals::SAVE_NAME, "", why)) return "--save: the save slot is in use: " + why;
    const std::string to = folder + (folder.back() == '/' ? "" : "/") + Globals::SAVE_NAME + ".sol";
    // Never waits on what stands in the file's place (a FIFO would block).
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    struct stat st {};
    bool ok = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) == 0;
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (!ok) return "cannot write the save \"" + to + "\"";
    return "";
}

// Beside a real window's shot FILE.png, FILE.resampled: the view rectangles of
// the images drawn rotated or scaled in it, one "x y w h" a line.
bool writeResampled(const std::vector<engine::IntRect>& rects, const std::string& shot) {
    std::ofstream out(std::filesystem::path(shot).replace_extension(".resampled"), std::ios::trunc);
    for (const engine::IntRect& r : rects) out << r.x << ' ' << r.y << ' ' << r.w << ' ' << r.h << '\n';
    out.close();
    return bool(out);
}

// Processor time used by the whole process so far, in seconds.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Processor time used by this thread so far, in seconds: what a step or a
// draw costs, which a loaded machine does not inflate as it does the wall clock.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Times of the steady state: every step but the first and those that switch
// the state or the room (they build a whole room), and the draws after them.
struct Timing {
    std::vector<double> samples;
    // "median M ms, 99th percentile P ms, worst W ms" (or "none").
    std::string summary() {
        if (samples.empty()) return "none";
        std::sort(samples.begin(), samples.end());
        auto at = [&](double q) {
            const size_t i = static_cast<size_t>(q * double(samples.size() - 1) + 0.5);
            return samples[std::min(i, samples.size() - 1)] * 1000.0;
        };
        char buf[160];
        std::snprintf(buf, sizeof buf, "median %.3f ms, 99th percentile %.3f ms, worst %.3f ms", at(0.5), at(0.99),
                      samples.back() * 1000.0);
        return buf;
    }
};


// What a run found, for its end: its failures, how a soak ended, its timings.
struct Outcome {
    bool shotFailed = false, roomFailed = false, soakFailed = false, windowFailed = false;
    long stepsRun = 0;
    // How the soak's end went: "yes" (the game answered a key of its probe),
    // "mouse" (a click on a button, when no key did), "quit" (the game asked
    // to end), "no".
    std::string answered = "no";
    // Steps of the soak's own input played in a level (the end's probe left out).
    long soakLevelSteps = -1;
    Timing stepTime, drawTime;
    long steadySteps = 0, draws = 0;
    double runSeconds = 0, runCpuSeconds = 0;
};

// The steps of one run, phase by phase: the script's (or the server's)
// input, the game's step, the screens that opened, what the options do after
// a step, and the draw with its shots; then a soak's end.
class Stepper {
public:
    using Clock = std::chrono::steady_clock;

    Stepper(Options& opt, const SimScript& script, ServeSession* serve, engine::HeadlessPlatform& platform,
            WindowPlatform* window, engine::Game& game, soak::Checker& checker, engine::RecordingAudioOutput& recorder,
            Outcome& out)
        : opt_(opt), script_(script), serve_(serve), platform_(platform), window_(window), game_(game), checker_(checker),
          recorder_(recorder), out_(out),
          // A script that names pad inputs plugs in one virtual pad before the first step.
          pad_(script.usesPad() ? platform.connectPad() : -1),
          shotsByScreen_(std::any_of(opt.shots.begin(), opt.shots.end(), [](const Shot& s) { return !s.screen.empty(); })) {}

    void run() {
        const auto runStart = Clock::now();
        const double cpuStart = cpuSeconds();
        out_.stepTime.samples.reserve(static_cast<size_t>(opt_.frames));
        lastRoom_ = PlayState::_current_room;
        for (long step = 0; step < opt_.frames; ++step)
            if (!playStep(step)) break;
        if (opt_.soak && !out_.soakFailed && out_.answered != "quit") endSoak();
        out_.runSeconds = std::chrono::duration<double>(Clock::now() - runStart).count();
        out_.runCpuSeconds = cpuSeconds() - cpuStart;
    }

private:
    // One step of the run; false when the run ends with it.
    bool playStep(long step) {
        // The script's step within its current segment.
        const long at = step - segmentStart_;
        if (!feedInput(step, at)) return false;
        const double t0 = threadSeconds();
        game_.step();
        out_.stepsRun = step + 1;
        if (shotsByScreen_ || !script_.anchors().empty()) followScreens(step);
        // The game asked to end (the map's close button): the run ends with this step.
        if (game_.quitRequested()) {
            engine::EventLog::emit("quit", {});
            out_.answered = "quit";
            return false;
        }
        if (step == 0 && !afterFirstStep()) return false;
        afterStep(step);
        if (opt_.soak) {
            const std::string fault = checker_.check(game_, step);
            if (!fault.empty()) {
                soakFault(fault);
                out_.soakFailed = true;
                return false;
            }
        }
        const double t1 = threadSeconds();
        // Sounds are decoded ahead of their first use, one a frame, as the game does.
        game_.sound->warmUpOne();
        const bool steady = step > 0 && game_.state() == lastState_ && PlayState::_current_room == lastRoom_;
        lastState_ = game_.state();
        lastRoom_ = PlayState::_current_room;
        if (steady) {
            out_.stepTime.samples.push_back(t1 - t0);
            ++out_.steadySteps;
        }
        drawAndShoot(step, steady);
        return true;
    }

    // The input of a step, as the window would hand it to the game; false
    // when a served run is told to end.
    bool feedInput(long step, long at) {
        std::set<int> now;
        if (!serve_ || !serve_->serving(step)) now = script_.keysHeldAt(at, segment_);
        else if (!serve_->keysFor(step, now)) return false;
        feedKeys(std::move(now));
        if (pad_ >= 0) feedPad(at);
        feedMouse(at);
        events_.clear();
        platform_.pollEvents(events_);
        for (auto& e : events_) game_.handleEvent(e);
        if (!opt_.godRooms.empty()) followGodRooms();
        return true;
    }

    void feedKeys(std::set<int> now) {
        for (int k : held_)
            if (!now.count(k)) game_.handleEvent({engine::InputEvent::KEY_UP, k});
        for (int k : now)
            if (!held_.count(k)) game_.handleEvent({engine::InputEvent::KEY_DOWN, k});
        held_ = std::move(now);
    }

    static int rawButton(const std::string& name) {
        engine::GamepadMapping mapping;
        auto id = engine::pad::fromName(name);
        return id ? mapping.getRawID(*id) : -1;
    }

    void feedPad(long at) {
        std::set<std::string> padNow = script_.padButtonsHeldAt(at, segment_);
        for (auto& n : padHeld_)
            if (!padNow.count(n) && rawButton(n) >= 0) platform_.padButton(pad_, rawButton(n), false);
        for (auto& n : padNow)
            if (!padHeld_.count(n) && rawButton(n) >= 0) platform_.padButton(pad_, rawButton(n), true);
        const double x = (padNow.count("STICK_RIGHT") ? 1.0 : 0.0) - (padNow.count("STICK_LEFT") ? 1.0 : 0.0);
        const double y = (padNow.count("STICK_DOWN") ? 1.0 : 0.0) - (padNow.count("STICK_UP") ? 1.0 : 0.0);
        if (x != stickX_) platform_.padAxis(pad_, engine::pad::axis::LEFT_X, x);
        if (y != stickY_) platform_.padAxis(pad_, engine::pad::axis::LEFT_Y, y);
        stickX_ = x;
        stickY_ = y;
        padHeld_ = std::move(padNow);
    }

    // View pixel to the middle of its window pixels, so the game reads it back exactly.
    double windowX(int vx) const { return game_.viewOffsetX() + (vx + 0.5) * game_.viewZoom(); }
    double windowY(int vy) const { return game_.viewOffsetY() + (vy + 0.5) * game_.viewZoom(); }

    void feedMouse(long at) {
        int px = 0, py = 0;
        if (script_.pointerAt(at, px, py, segment_) && (px != pointerX_ || py != pointerY_)) {
            pointerX_ = px;
            pointerY_ = py;
            game_.handleEvent({engine::InputEvent::MOUSE_MOVE, 0, 0, windowX(px), windowY(py)});
        }
        const bool down = script_.mouseLeftHeldAt(at, segment_);
        if (down != mouseDown_) {
            mouseDown_ = down;
            game_.handleEvent({down ? engine::InputEvent::MOUSE_DOWN : engine::InputEvent::MOUSE_UP, 0, 0,
                               windowX(std::max(pointerX_, 0)), windowY(std::max(pointerY_, 0))});
        }
    }

    // --god-rooms: god mode in the rooms listed, each change traced.
    void followGodRooms() {
        const bool god = opt_.godRooms.count(PlayState::_current_room) > 0 && PlayState::_p &&
                         dynamic_cast<PlayState*>(game_.state());
        if (god != Globals::GodMode) engine::EventLog::emit("god", {{"room", PlayState::_current_room}, {"on", god}});
        Globals::GodMode = god;
    }

    // The screens open after the step (a state and its overlays): the step
    // each class first showed, for the shots taken after one, and the
    // script's next segment, which begins after its screen opens.
    void followScreens(long step) {
        std::vector<std::pair<const engine::State*, std::string>> chain;
        for (const engine::State* screen = game_.state(); screen; screen = screen->subState().get())
            chain.emplace_back(screen, screen->className());
        for (const auto& screen : chain) {
            opened_.emplace(screen.second, step);
            const bool isNew = std::find(lastChain_.begin(), lastChain_.end(), screen) == lastChain_.end();
            if (isNew && std::size_t(segment_) < script_.anchors().size() &&
                screen.second == script_.anchors()[std::size_t(segment_)]) {
                ++segment_;
                segmentStart_ = step + 1;
            }
        }
        lastChain_ = std::move(chain);
    }

    // --room and --place, once the level stands; false (said on stderr) when
    // the run cannot do what they ask.
    bool afterFirstStep() {
        // A level run may begin in another room of the level: entered at its
        // start cell, or at its first door when it has none.
        if (opt_.room) {
            std::string error;
            if (!enterRoom(game_, *opt_.room, error)) {
                std::fprintf(stderr, "korvenal-sim: --room %d: %s\n", *opt_.room, error.c_str());
                out_.roomFailed = true;
                return false;
            }
        }
        // The agent moved into a cell of the room (its feet on the cell's floor line).
        if (opt_.place) {
            if (!PlayState::_p || !dynamic_cast<PlayState*>(game_.state())) {
                std::fprintf(stderr, "korvenal-sim: --place: the game is not in a level after the first step\n");
                out_.roomFailed = true;
                return false;
            }
            const auto [column, row] = *opt_.place;
            const Room* room = PlayState::_room.get();
            const int roomNo = PlayState::_current_room;
            if (room && (column >= room->mapWidth || row >= room->mapHeight)) {
                std::fprintf(stderr, "korvenal-sim: --place %d,%d: outside room %d, which is %d by %d cells\n", column,
                             row, roomNo, room->mapWidth, room->mapHeight);
                out_.roomFailed = true;
                return false;
            }
            Player& p = *PlayState::_p;
            p.setPosition(column * 8.0, (row + 1) * 8.0 - p.height);
            if (room && room->mapWalls && room->mapWalls->overlaps(p)) {
                std::fprintf(stderr, "korvenal-sim: --place %d,%d: the agent would stand inside a wall of room %d\n",
                             column, row, roomNo);
                out_.roomFailed = true;
                return false;
            }
            p.last = {p.x, p.y};  // no sweep from where it stood through the walls
            p.velocity = {0, 0};
            // The view and the world bounds go with it at once, as after a
            // room entry: bounds left behind would take it for fallen out.
            engine::G::camera().snapToTarget();
            PlayState::fixWorldBounds();
        }
        return true;
    }

    // What the options do after every step.
    void afterStep(long step) {
        // As a screen that saves would: the slot is written and the records posted.
        if (opt_.flushes.count(step)) Globals::flushSave();
        if (opt_.recordAudio) traceSounds(recorder_);
        if (opt_.hitEvery > 0 && (step + 1) % opt_.hitEvery == 0) hitBoss(game_, opt_.hitDamage);
        if (opt_.agentEvery > 0 && step % opt_.agentEvery == 0 && PlayState::_p && dynamic_cast<PlayState*>(game_.state()))
            traceAgent(*PlayState::_p);
    }

    bool shotDue(const Shot& s, long step) const {
        if (s.screen.empty()) return s.step == step || (s.step == -1 && step == opt_.frames - 1);
        const auto it = opened_.find(s.screen);
        return !s.taken && it != opened_.end() && step == it->second + s.step;
    }

    // Draws after the steps that take a shot (or every N-th with
    // --draw-every) and writes the shots due.
    void drawAndShoot(long step, bool steady) {
        bool shot = false;
        for (auto& s : opt_.shots)
            if (shotDue(s, step)) shot = true;
        if (!shot && !(opt_.drawEvery > 0 && step % opt_.drawEvery == 0)) return;
        // A real window's shot says where images were drawn rotated or
        // scaled: each renderer picks their pixels its own way.
        std::vector<engine::IntRect> resampled;
        if (window_ && shot) window_->renderer().recordResampled(&resampled);
        const double t2 = threadSeconds();
        game_.render();
        ++out_.draws;
        if (steady) out_.drawTime.samples.push_back(threadSeconds() - t2);
        if (window_) window_->renderer().recordResampled(nullptr);
        if (shot) takeShots(step, resampled);
        if (window_) platform_.present();
    }

    void takeShots(long step, const std::vector<engine::IntRect>& resampled) {
        // The view as the window shows it: at 1x, or the window's view at the
        // zoom (a real window's at its own zoom, read before it is shown).
        auto& renderer = platform_.renderer();
        const int zoom = window_ ? static_cast<int>(game_.viewZoom()) : opt_.zoom;
        std::shared_ptr<engine::Image> img = window_ ? nullptr : renderer.readView();
        if (!img || img->width() != game_.width() * zoom)
            img = renderer.readWindow()->sub(static_cast<int>(game_.viewOffsetX()), static_cast<int>(game_.viewOffsetY()),
                                             game_.width() * zoom, game_.height() * zoom);
        for (auto& s : opt_.shots) {
            if (!shotDue(s, step)) continue;
            s.taken = true;
            if (!engine::writePngFile(*img, s.file)) {
                std::fprintf(stderr, "korvenal-sim: cannot write the screenshot \"%s\"\n", s.file.c_str());
                out_.shotFailed = true;
            }
            if (window_ && !writeResampled(resampled, s.file)) {
                std::fprintf(stderr, "korvenal-sim: cannot write the resampled places of \"%s\"\n", s.file.c_str());
                out_.shotFailed = true;
            }
        }
    }

    // Lets go of every key, pad input and the mouse button.
    void letGo() {
        for (int k : held_) game_.handleEvent({engine::InputEvent::KEY_UP, k});
        held_.clear();
        if (pad_ >= 0) {
            for (auto& n : padHeld_)
                if (rawButton(n) >= 0) platform_.padButton(pad_, rawButton(n), false);
            platform_.padAxis(pad_, engine::pad::axis::LEFT_X, 0);
            platform_.padAxis(pad_, engine::pad::axis::LEFT_Y, 0);
        }
        if (mouseDown_)
            game_.handleEvent({engine::InputEvent::MOUSE_UP, 0, 0, windowX(std::max(pointerX_, 0)),
                               windowY(std::max(pointerY_, 0))});
    }

    // The end of a soak: every input let go, and the game must still answer
    // one of the usual keys by changing its screen or overlay.
    void endSoak() {
        letGo();
        long step = opt_.frames;
        auto advance = [&] {
            events_.clear();
            platform_.pollEvents(events_);
            for (auto& e : events_) game_.handleEvent(e);
            game_.step();
            if (game_.quitRequested()) {
                out_.answered = "quit";
                return false;
            }
            const std::string fault = checker_.check(game_, step++);
            if (!fault.empty()) {
                soakFault(fault);
                out_.soakFailed = true;
                return false;
            }
            return true;
        };
        out_.soakLevelSteps = checker_.levelSteps();
        const soak::Answer answer = soak::probe(game_, advance);
        if (answer == soak::Answer::KEYS) out_.answered = "yes";
        else if (answer == soak::Answer::MOUSE) out_.answered = "mouse";
        else if (out_.answered != "quit" && !out_.soakFailed) {
            std::fprintf(stderr, "korvenal-sim: soak: the game did not answer the keys after its run\n");
            out_.soakFailed = true;
        }
    }

    Options& opt_;
    const SimScript& script_;
    ServeSession* serve_;
    engine::HeadlessPlatform& platform_;
    WindowPlatform* window_;  // the real window the run draws in, or none
    engine::Game& game_;
    soak::Checker& checker_;
    engine::RecordingAudioOutput& recorder_;
    Outcome& out_;

    std::set<int> held_;
    const int pad_;
    std::set<std::string> padHeld_;
    double stickX_ = 0, stickY_ = 0;
    // The pointer in view pixels (-1: never put anywhere) and the left button.
    int pointerX_ = -1, pointerY_ = -1;
    bool mouseDown_ = false;
    std::vector<engine::InputEvent> events_;
    const engine::State* lastState_ = nullptr;
    int lastRoom_ = 0;
    // The step each state or overlay class first showed, for the shots taken after one.
    std::map<std::string, long> opened_;
    // The script's segment now played and the step it began; the screens
    // open after the last step (a state and its overlays).
    int segment_ = 0;
    long segmentStart_ = 0;
    std::vector<std::pair<const engine::State*, std::string>> lastChain_;
    const bool shotsByScreen_;
};

// The options that cannot go together, and the script the run plays (a
// soak's random one); a serve session when one is asked for.
SimScript prepareInput(Options& opt, std::unique_ptr<ServeSession>& serve) {
    SimScript script;
    if (!opt.script.empty()) {
        try {
            script = SimScript::parse(opt.scriptText);
        } catch (const std::exception& e) {
            usageError(e.what());
        }
    }
    if (opt.soak) {
        if (!opt.script.empty()) usageError("--soak plays random input: it takes no --script");
        script = soak::randomScript(*opt.soak, opt.frames, opt.soakInputs);
        // The game's own chances vary with the soak too, unless a seed is given.
        if (!opt.seed) opt.seed = *opt.soak;
    }
    if (opt.serve) {
        if (opt.soak) usageError("--serve takes its keys from standard input: it takes no --soak");
        // Its answers are the standard output: a trace there would break in between.
        if (opt.trace == "-") usageError("--serve answers on standard output: give --trace a file");
        serve = std::make_unique<ServeSession>(*opt.serve);
        // Served runs end when the search says so.
        opt.frames = 100000000;
    }
    return script;
}

// Where the trace goes (nothing when there is no --trace), with what a soak
// or a serve session counts from it.
void openTrace(const Options& opt, std::unique_ptr<std::ofstream>& traceFile, soak::Tally& tally,
               std::unique_ptr<ServeSession>& serve) {
    engine::EventLog::Sink write;
    if (!opt.trace.empty()) {
        if (opt.trace == "-") {
            write = [](const std::string& line) {
                std::fwrite(line.data(), 1, line.size(), stdout);
                std::fputc('\n', stdout);
                std::fflush(stdout);
            };
        } else {
            traceFile = std::make_unique<std::ofstream>(opt.trace, std::ios::binary | std::ios::trunc);
            if (!*traceFile) usageError("cannot write the trace \"" + opt.trace + "\"");
            std::ofstream* out = traceFile.get();
            write = [out](const std::string& line) { *out << line << '\n' << std::flush; };
        }
    }
    // A soak counts the rooms entered and the deaths from the trace's events.
    if (opt.soak)
        engine::EventLog::setSink([&tally, write](const std::string& line) {
            tally.count(line);
            if (write) write(line);
        });
    else if (serve)
        engine::EventLog::setSink([&serve, write](const std::string& line) {
            serve->count(line);
            if (write) write(line);
        });
    else if (write)
        engine::EventLog::setSink(write);
}

// The run's exit code, after what it must still say: the shots never taken
// and, with --bench, the timings.
int finish(const Options& opt, int rc, Outcome& out) {
    if (rc != 0 || out.roomFailed || out.soakFailed || out.windowFailed) return 1;
    for (auto& s : opt.shots)
        if (!s.screen.empty() && !s.taken) {
            std::fprintf(stderr, "korvenal-sim: no shot \"%s\": %s did not open %ld steps before the end\n",
                         s.file.c_str(), s.screen.c_str(), s.step);
            out.shotFailed = true;
        } else if (s.screen.empty() && s.step >= opt.frames) {
            std::fprintf(stderr, "korvenal-sim: shot step %ld is past the last step %ld\n", s.step, opt.frames - 1);
            out.shotFailed = true;
        }
    if (opt.bench) {
        // The processor time too: on a busy machine the wall clock mostly
        // measures the wait for a core.
        auto perSecond = [&](double seconds) { return seconds > 0 ? double(opt.frames) / seconds : 0.0; };
        std::printf("run: %ld steps and %ld draws in %.3f s (%.0f steps per second), %.3f s of processor time (%.0f "
                    "steps per second)\n",
                    opt.frames, out.draws, out.runSeconds, perSecond(out.runSeconds), out.runCpuSeconds,
                    perSecond(out.runCpuSeconds));
        std::printf("steady steps (%ld, thread processor time): %s\n", out.steadySteps, out.stepTime.summary().c_str());
        std::printf("steady draws (%zu, thread processor time): %s\n", out.drawTime.samples.size(),
                    out.drawTime.summary().c_str());
    }
    return out.shotFailed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt = parseArgs(argc, argv);
    try {
        StartPoints::select(opt.start);
    } catch (const std::exception& e) {
        usageError(e.what());
    }
    Enemy::bossHealthOverride = opt.bossHealth;
    std::unique_ptr<ServeSession> serve;
    const SimScript script = prepareInput(opt, serve);

    // --window draws in the game's own window, at that window's zoom.
    if (!opt.window.empty() && opt.zoom != 1) usageError("--window draws at the window's own zoom: it takes no --zoom");
    std::unique_ptr<engine::HeadlessPlatform> platformOwner;
    WindowPlatform* window = nullptr;
    try {
        if (opt.window.empty())
            platformOwner = std::make_unique<engine::HeadlessPlatform>(opt.zoom);
        else
            platformOwner = std::unique_ptr<engine::HeadlessPlatform>(window = new WindowPlatform(opt.window));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvenal-sim: %s\n", e.what());
        return 1;
    }
    engine::HeadlessPlatform& platform = *platformOwner;
    // The run starts from a given save: its text becomes the slot's file
    // before the game reads it (the same reader as any start).
    if (!opt.save.empty()) {
        std::string error = installSave(platform, opt.saveText);
        if (!error.empty()) usageError(error);
    }
    std::unique_ptr<std::ofstream> traceFile;
    soak::Tally tally;
    openTrace(opt, traceFile, tally, serve);

    engine::RecordingAudioOutput recorder;
    soak::Checker checker;
    Outcome out;
    int rc = Startup::run(platform, [&](DocumentClass& root) {
        engine::Game& game = root.game();
        if (window) {
            if (const std::string problem = window->rendererProblem(); !problem.empty()) {
                std::fprintf(stderr, "korvenal-sim: --window %s: %s\n", opt.window.c_str(), problem.c_str());
                out.windowFailed = true;
                return;
            }
        }
        if (opt.seed) game.random.setSeed(*opt.seed);
        // The agent takes no damage; hits are still traced.
        Globals::GodMode = opt.god;
        if (opt.stillEnemies) installStillEnemies();
        if (opt.recordAudio) game.sound->setOutput(&recorder);
        if (serve) serve->describe = [&game, &serve](long step) { return serveState(game, *serve, step); };
        Stepper(opt, script, serve.get(), platform, window, game, checker, recorder, out).run();
    });
    if (opt.soak)
        soakSummary(*opt.soak, out.stepsRun, out.soakLevelSteps >= 0 ? out.soakLevelSteps : checker.levelSteps(),
                    checker, tally, out.answered);
    engine::EventLog::setSink(nullptr);
    if (opt.recordAudio && engine::G::hasGame()) engine::G::sound().setOutput(nullptr);
    return finish(opt, rc, out);
}
