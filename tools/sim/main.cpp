// korvenal-sim: runs the real game headless, step by step, with scripted
// input, screenshots, a JSON-lines trace and timings. It draws only after the
// steps that write a screenshot (or every N steps with --draw-every N): the
// game's state never depends on drawing, so the trace is the same either way.
#define SDL_MAIN_HANDLED
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <cerrno>
#include <filesystem>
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
#include "sim_script.hpp"
#include "serve.hpp"
#include "soak.hpp"

namespace {

const char* USAGE =
    "usage: korvenal-sim [--start splash|menu|map|level:L|rush|intro|halfway|credits] [--character 0|1] [--difficulty 0|1]\n"
    "                    [--frames N] [--seed S] [--script FILE] [--shot STEP:FILE.png]... [--zoom Z]\n"
    "                    [--trace FILE|-] [--bench] [--draw-every N] [--flush-save STEP]... [--room R]\n"
    "                    [--boss-health H] [--god] [--save FILE] [--hit-boss DAMAGE:EVERY]\n"
    "                    [--trace-agent N] [--still-enemies] [--place C,R] [--audio none|recording]\n"
    "                    [--soak SEED] [--soak-inputs play|all] [--god-rooms R,R,...] [--serve STEP]\n";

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
    std::string script;
    std::vector<Shot> shots;
    int zoom = 1;
    std::string trace;
    bool bench = false;
    long drawEvery = 0;  // 0: only for screenshots
    std::set<long> flushes;
    std::optional<double> bossHealth;
    std::optional<int> room;
    std::string save;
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
};

[[noreturn]] void usageError(const std::string& msg) {
    std::fprintf(stderr, "korvenal-sim: %s\n%s", msg.c_str(), USAGE);
    std::exit(2);
}

long parseNumber(const std::string& s, const char* what, long lo, long hi) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || errno || v < lo || v > hi) usageError(std::string("bad ") + what + " \"" + s + "\"");
    return v;
}

// A random seed: any whole number that fits 64 bits.
std::uint64_t parseSeed(const std::string& s, const char* what) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (s.empty() || *end || errno) usageError(std::string("bad ") + what + " \"" + s + "\"");
    return v;
}

Options parseArgs(int argc, char** argv) {
    Options o;
    auto need = [&](int& i) -> std::string {
        if (i + 1 >= argc) usageError(std::string("missing value after ") + argv[i]);
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--start") o.start.start = need(i);
        else if (a == "--character") o.start.character = static_cast<int>(parseNumber(need(i), "character", 0, 1));
        else if (a == "--difficulty") o.start.difficulty = static_cast<int>(parseNumber(need(i), "difficulty", 0, 1));
        else if (a == "--frames") o.frames = parseNumber(need(i), "frame count", 0, 100000000);
        else if (a == "--seed") o.seed = parseSeed(need(i), "seed");
        else if (a == "--script") o.script = need(i);
        else if (a == "--shot") {
            std::string s = need(i);
            auto colon = s.find(':');
            if (colon == std::string::npos || colon + 1 >= s.size()) usageError("bad shot \"" + s + "\" (STEP:FILE.png)");
            std::string st = s.substr(0, colon), screen;
            // NAME+N: N steps after the state or overlay NAME first opened.
            if (const auto plus = st.find('+'); plus != std::string::npos && plus > 0 && std::isalpha(static_cast<unsigned char>(st[0]))) {
                screen = st.substr(0, plus);
                st = st.substr(plus + 1);
            }
            // Relative to where the simulator was started: the game moves into
            // its own folder when it starts.
            std::error_code ec;
            std::filesystem::path file = std::filesystem::absolute(s.substr(colon + 1), ec);
            if (ec) usageError("bad shot file \"" + s.substr(colon + 1) + "\"");
            if (!screen.empty() && st == "end") usageError("bad shot \"" + s + "\" (NAME+STEPS:FILE.png)");
            o.shots.push_back({st == "end" ? -1 : parseNumber(st, "shot step", 0, 100000000), file.string(), screen});
        } else if (a == "--zoom") o.zoom = static_cast<int>(parseNumber(need(i), "zoom", 1, 16));
        else if (a == "--trace") o.trace = need(i);
        else if (a == "--bench") o.bench = true;
        else if (a == "--draw-every") o.drawEvery = parseNumber(need(i), "draw interval", 1, 100000000);
        else if (a == "--flush-save") o.flushes.insert(parseNumber(need(i), "flush step", 0, 100000000));
        else if (a == "--room") o.room = static_cast<int>(parseNumber(need(i), "room", 0, 41));
        else if (a == "--save") o.save = need(i);
        else if (a == "--boss-health") o.bossHealth = double(parseNumber(need(i), "boss health", 2, 100000));
        else if (a == "--god") o.god = true;
        else if (a == "--god-rooms") {
            std::stringstream list(need(i));
            for (std::string r; std::getline(list, r, ',');)
                o.godRooms.insert(static_cast<int>(parseNumber(r, "god room", 0, 41)));
        }
        else if (a == "--hit-boss") {
            std::string s = need(i);
            auto colon = s.find(':');
            if (colon == std::string::npos) usageError("bad boss hits \"" + s + "\" (DAMAGE:EVERY)");
            o.hitDamage = double(parseNumber(s.substr(0, colon), "boss hit damage", 1, 100000));
            o.hitEvery = parseNumber(s.substr(colon + 1), "boss hit interval", 1, 100000000);
        }
        else if (a == "--still-enemies") o.stillEnemies = true;
        else if (a == "--place") {
            const std::string v = need(i);
            const std::size_t comma = v.find(',');
            if (comma == std::string::npos) usageError("bad place \"" + v + "\" (COLUMN,ROW)");
            o.place = {static_cast<int>(parseNumber(v.substr(0, comma), "place column", 0, 1000)),
                       static_cast<int>(parseNumber(v.substr(comma + 1), "place row", 0, 1000))};
        }
        else if (a == "--soak") o.soak = parseSeed(need(i), "soak seed");
        else if (a == "--serve") o.serve = parseNumber(need(i), "serve step", 0, 100000000);
        else if (a == "--soak-inputs") {
            std::string s = need(i);
            if (s == "play") o.soakInputs = soak::Inputs::PLAY;
            else if (s == "all") o.soakInputs = soak::Inputs::ALL;
            else usageError("bad soak inputs \"" + s + "\" (play or all)");
        } else if (a == "--audio") {
            std::string s = need(i);
            if (s != "none" && s != "recording") usageError("bad audio output \"" + s + "\" (none|recording)");
            o.recordAudio = s == "recording";
        }
        else if (a == "--trace-agent") o.agentEvery = parseNumber(need(i), "agent trace period", 1, 100000000);
        else if (a == "--help" || a == "-h") {
            std::fputs(USAGE, stdout);
            std::exit(0);
        } else usageError("unknown option \"" + a + "\"");
    }
    return o;
}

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

// Copies the save text at `from` into the slot's file in the run's storage
// folder; an error message, or "" when done.
std::string installSave(engine::Platform& platform, const std::string& from) {
    std::ifstream in(from, std::ios::binary);
    if (!in) return "cannot read the save \"" + from + "\"";
    std::stringstream text;
    text << in.rdbuf();
    platform.setPackage(ApplicationMain::package());
    const std::string folder = platform.storagePath();
    if (folder.empty()) return "no storage folder for the save";
    const std::string to = folder + (folder.back() == '/' ? "" : "/") + Globals::SAVE_NAME + ".sol";
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << text.str();
    out.close();
    if (!out) return "cannot write the save \"" + to + "\"";
    return "";
}

// Processor time used by the whole process so far, in seconds.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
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

}  // namespace

int main(int argc, char** argv) {
    Options opt = parseArgs(argc, argv);
    try {
        StartPoints::select(opt.start);
    } catch (const std::exception& e) {
        usageError(e.what());
    }
    Enemy::bossHealthOverride = opt.bossHealth;
    SimScript script;
    if (!opt.script.empty()) {
        try {
            script = SimScript::load(opt.script);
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
    std::unique_ptr<ServeSession> serve;
    if (opt.serve) {
        if (opt.soak) usageError("--serve takes its keys from standard input: it takes no --soak");
        // Its answers are the standard output: a trace there would break in between.
        if (opt.trace == "-") usageError("--serve answers on standard output: give --trace a file");
        serve = std::make_unique<ServeSession>(*opt.serve);
        // Served runs end when the search says so.
        opt.frames = 100000000;
    }

    engine::HeadlessPlatform platform(opt.zoom);
    // The run starts from a given save: its text becomes the slot's file
    // before the game reads it (the same reader as any start).
    if (!opt.save.empty()) {
        std::string error = installSave(platform, opt.save);
        if (!error.empty()) usageError(error);
    }

    std::unique_ptr<std::ofstream> traceFile;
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
    soak::Tally tally;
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

    engine::RecordingAudioOutput recorder;
    bool shotFailed = false, roomFailed = false, soakFailed = false;
    soak::Checker checker;
    long stepsRun = 0;
    // How the soak's end went: "yes" (the game answered its probe), "quit"
    // (the game asked to end), "no".
    std::string answered = "no";
    // Steps of the soak's own input played in a level (the end's probe left out).
    long soakLevelSteps = -1;
    Timing stepTime, drawTime;
    long steadySteps = 0, draws = 0;
    double runSeconds = 0, runCpuSeconds = 0;
    int rc = Startup::run(platform, [&](DocumentClass& root) {
        engine::Game& game = root.game();
        if (opt.seed) game.random.setSeed(*opt.seed);
        // The agent takes no damage; hits are still traced.
        Globals::GodMode = opt.god;
        if (opt.stillEnemies) installStillEnemies();
        if (opt.recordAudio) game.sound->setOutput(&recorder);
        if (serve) serve->describe = [&game, &serve](long step) { return serveState(game, *serve, step); };
        std::set<int> held;
        // A script that names pad inputs plugs in one virtual pad before the first step.
        const int pad = script.usesPad() ? platform.connectPad() : -1;
        std::set<std::string> padHeld;
        double stickX = 0, stickY = 0;
        // The pointer in view pixels (-1: never put anywhere) and the left button.
        int pointerX = -1, pointerY = -1;
        bool mouseDown = false;
        // View pixel to the middle of its window pixels, so the game reads it back exactly.
        auto windowX = [&](int vx) { return game.viewOffsetX() + (vx + 0.5) * game.viewZoom(); };
        auto windowY = [&](int vy) { return game.viewOffsetY() + (vy + 0.5) * game.viewZoom(); };
        std::vector<engine::InputEvent> events;
        using clock = std::chrono::steady_clock;
        const auto runStart = clock::now();
        const double cpuStart = cpuSeconds();
        stepTime.samples.reserve(static_cast<size_t>(opt.frames));
        const engine::State* lastState = nullptr;
        int lastRoom = PlayState::_current_room;
        // The step each state or overlay class first showed, for the shots taken after one.
        std::map<std::string, long> opened;
        // The script's segment now played and the step it began; the
        // screens open after the last step (a state and its overlays).
        int segment = 0;
        long segmentStart = 0;
        std::vector<std::pair<const engine::State*, std::string>> lastChain;
        const bool shotsByScreen = std::any_of(opt.shots.begin(), opt.shots.end(), [](const Shot& s) { return !s.screen.empty(); });
        auto shotDue = [&](const Shot& s, long step) {
            if (s.screen.empty()) return s.step == step || (s.step == -1 && step == opt.frames - 1);
            const auto it = opened.find(s.screen);
            return !s.taken && it != opened.end() && step == it->second + s.step;
        };
        for (long step = 0; step < opt.frames; ++step) {
            // The script's step within its current segment.
            const long at = step - segmentStart;
            std::set<int> now;
            if (!serve || !serve->serving(step)) now = script.keysHeldAt(at, segment);
            else if (!serve->keysFor(step, now)) break;
            for (int k : held)
                if (!now.count(k)) game.handleEvent({engine::InputEvent::KEY_UP, k});
            for (int k : now)
                if (!held.count(k)) game.handleEvent({engine::InputEvent::KEY_DOWN, k});
            held = std::move(now);
            if (pad >= 0) {
                std::set<std::string> padNow = script.padButtonsHeldAt(at, segment);
                engine::GamepadMapping mapping;
                auto rawOf = [&](const std::string& n) {
                    auto id = engine::pad::fromName(n);
                    return id ? mapping.getRawID(*id) : -1;
                };
                for (auto& n : padHeld)
                    if (!padNow.count(n) && rawOf(n) >= 0) platform.padButton(pad, rawOf(n), false);
                for (auto& n : padNow)
                    if (!padHeld.count(n) && rawOf(n) >= 0) platform.padButton(pad, rawOf(n), true);
                const double x = (padNow.count("STICK_RIGHT") ? 1.0 : 0.0) - (padNow.count("STICK_LEFT") ? 1.0 : 0.0);
                const double y = (padNow.count("STICK_DOWN") ? 1.0 : 0.0) - (padNow.count("STICK_UP") ? 1.0 : 0.0);
                if (x != stickX) platform.padAxis(pad, engine::pad::axis::LEFT_X, x);
                if (y != stickY) platform.padAxis(pad, engine::pad::axis::LEFT_Y, y);
                stickX = x;
                stickY = y;
                padHeld = std::move(padNow);
            }
            int px = 0, py = 0;
            if (script.pointerAt(at, px, py, segment) && (px != pointerX || py != pointerY)) {
                pointerX = px;
                pointerY = py;
                game.handleEvent({engine::InputEvent::MOUSE_MOVE, 0, 0, windowX(px), windowY(py)});
            }
            const bool down = script.mouseLeftHeldAt(at, segment);
            if (down != mouseDown) {
                mouseDown = down;
                game.handleEvent({down ? engine::InputEvent::MOUSE_DOWN : engine::InputEvent::MOUSE_UP, 0, 0,
                                  windowX(std::max(pointerX, 0)), windowY(std::max(pointerY, 0))});
            }
            events.clear();
            platform.pollEvents(events);
            for (auto& e : events) game.handleEvent(e);
            if (!opt.godRooms.empty()) {
                const bool god = opt.godRooms.count(PlayState::_current_room) > 0 && PlayState::_p &&
                                 dynamic_cast<PlayState*>(game.state());
                if (god != Globals::GodMode)
                    engine::EventLog::emit("god", {{"room", PlayState::_current_room}, {"on", god}});
                Globals::GodMode = god;
            }
            auto t0 = clock::now();
            game.step();
            stepsRun = step + 1;
            if (shotsByScreen || !script.anchors().empty()) {
                std::vector<std::pair<const engine::State*, std::string>> chain;
                for (const engine::State* screen = game.state(); screen; screen = screen->subState().get())
                    chain.emplace_back(screen, screen->className());
                for (const auto& screen : chain) {
                    opened.emplace(screen.second, step);
                    // The script's next segment begins after its screen opens.
                    const bool isNew = std::find(lastChain.begin(), lastChain.end(), screen) == lastChain.end();
                    if (isNew && std::size_t(segment) < script.anchors().size() &&
                        screen.second == script.anchors()[std::size_t(segment)]) {
                        ++segment;
                        segmentStart = step + 1;
                    }
                }
                lastChain = std::move(chain);
            }
            // The game asked to end (the map's close button): the run ends with this step.
            if (game.quitRequested()) {
                engine::EventLog::emit("quit", {});
                answered = "quit";
                break;
            }
            // A level run may begin in another room of the level: entered
            // at its start cell once the level stands, or at its first door
            // when it has none.
            if (step == 0 && opt.room) {
                std::string error;
                if (!enterRoom(game, *opt.room, error)) {
                    std::fprintf(stderr, "korvenal-sim: --room %d: %s\n", *opt.room, error.c_str());
                    roomFailed = true;
                    break;
                }
            }
            // The agent moved into a cell of the room (its feet on the cell's floor line).
            if (step == 0 && opt.place) {
                if (!PlayState::_p || !dynamic_cast<PlayState*>(game.state())) {
                    std::fprintf(stderr, "korvenal-sim: --place: the game is not in a level after the first step\n");
                    roomFailed = true;
                    break;
                }
                Player& p = *PlayState::_p;
                p.setPosition(opt.place->first * 8.0, (opt.place->second + 1) * 8.0 - p.height);
                p.last = {p.x, p.y};  // no sweep from where it stood through the walls
                p.velocity = {0, 0};
                // The view and the world bounds go with it at once, as after a
                // room entry: bounds left behind would take it for fallen out.
                engine::G::camera().snapToTarget();
                PlayState::fixWorldBounds();
            }
            // As a screen that saves would: the slot is written and the records posted.
            if (opt.flushes.count(step)) Globals::flushSave();
            if (opt.recordAudio) traceSounds(recorder);
            if (opt.hitEvery > 0 && (step + 1) % opt.hitEvery == 0) hitBoss(game, opt.hitDamage);
            if (opt.agentEvery > 0 && step % opt.agentEvery == 0 && PlayState::_p && dynamic_cast<PlayState*>(game.state()))
                traceAgent(*PlayState::_p);
            if (opt.soak) {
                const std::string fault = checker.check(game, step);
                if (!fault.empty()) {
                    soakFault(fault);
                    soakFailed = true;
                    break;
                }
            }
            auto t1 = clock::now();
            const bool steady = step > 0 && game.state() == lastState && PlayState::_current_room == lastRoom;
            lastState = game.state();
            lastRoom = PlayState::_current_room;
            if (steady) {
                stepTime.samples.push_back(std::chrono::duration<double>(t1 - t0).count());
                ++steadySteps;
            }
            bool shot = false;
            for (auto& s : opt.shots)
                if (shotDue(s, step)) shot = true;
            if (!shot && !(opt.drawEvery > 0 && step % opt.drawEvery == 0)) continue;
            game.render();
            ++draws;
            if (steady) drawTime.samples.push_back(std::chrono::duration<double>(clock::now() - t1).count());
            if (!shot) continue;
            // The view as the window shows it: at 1x, or the window's view at the zoom.
            auto& renderer = platform.renderer();
            std::shared_ptr<engine::Image> img = renderer.readView();
            if (img->width() != game.width() * opt.zoom)
                img = renderer.readWindow()->sub(static_cast<int>(game.viewOffsetX()), static_cast<int>(game.viewOffsetY()),
                                                 game.width() * opt.zoom, game.height() * opt.zoom);
            for (auto& s : opt.shots) {
                if (shotDue(s, step)) {
                    s.taken = true;
                    if (!engine::writePngFile(*img, s.file)) {
                        std::fprintf(stderr, "korvenal-sim: cannot write the screenshot \"%s\"\n", s.file.c_str());
                        shotFailed = true;
                    }
                }
            }
        }
        // The end of a soak: every input let go, and the game must still
        // answer one of the usual keys by changing its screen or overlay.
        if (opt.soak && !soakFailed && answered != "quit") {
            for (int k : held) game.handleEvent({engine::InputEvent::KEY_UP, k});
            held.clear();
            if (pad >= 0) {
                engine::GamepadMapping mapping;
                for (auto& n : padHeld)
                    if (auto id = engine::pad::fromName(n); id && mapping.getRawID(*id) >= 0)
                        platform.padButton(pad, mapping.getRawID(*id), false);
                platform.padAxis(pad, engine::pad::axis::LEFT_X, 0);
                platform.padAxis(pad, engine::pad::axis::LEFT_Y, 0);
            }
            if (mouseDown)
                game.handleEvent({engine::InputEvent::MOUSE_UP, 0, 0, windowX(std::max(pointerX, 0)),
                                  windowY(std::max(pointerY, 0))});
            long step = opt.frames;
            auto advance = [&] {
                events.clear();
                platform.pollEvents(events);
                for (auto& e : events) game.handleEvent(e);
                game.step();
                if (game.quitRequested()) {
                    answered = "quit";
                    return false;
                }
                const std::string fault = checker.check(game, step++);
                if (!fault.empty()) {
                    soakFault(fault);
                    soakFailed = true;
                    return false;
                }
                return true;
            };
            soakLevelSteps = checker.levelSteps();
            if (soak::probe(game, advance)) answered = "yes";
            else if (answered != "quit" && !soakFailed) {
                std::fprintf(stderr, "korvenal-sim: soak: the game did not answer the keys after its run\n");
                soakFailed = true;
            }
        }
        runSeconds = std::chrono::duration<double>(clock::now() - runStart).count();
        runCpuSeconds = cpuSeconds() - cpuStart;
    });
    if (opt.soak)
        soakSummary(*opt.soak, stepsRun, soakLevelSteps >= 0 ? soakLevelSteps : checker.levelSteps(), checker, tally,
                    answered);
    engine::EventLog::setSink(nullptr);
    if (opt.recordAudio && engine::G::hasGame()) engine::G::sound().setOutput(nullptr);
    if (rc != 0 || roomFailed || soakFailed) return 1;
    for (auto& s : opt.shots)
        if (!s.screen.empty() && !s.taken) {
            std::fprintf(stderr, "korvenal-sim: no shot \"%s\": %s did not open %ld steps before the end\n",
                         s.file.c_str(), s.screen.c_str(), s.step);
            shotFailed = true;
        } else if (s.screen.empty() && s.step >= opt.frames) {
            std::fprintf(stderr, "korvenal-sim: shot step %ld is past the last step %ld\n", s.step, opt.frames - 1);
            shotFailed = true;
        }
    if (opt.bench) {
        // The processor time too: on a busy machine the wall clock mostly
        // measures the wait for a core.
        auto perSecond = [&](double seconds) { return seconds > 0 ? double(opt.frames) / seconds : 0.0; };
        std::printf("run: %ld steps and %ld draws in %.3f s (%.0f steps per second), %.3f s of processor time (%.0f "
                    "steps per second)\n",
                    opt.frames, draws, runSeconds, perSecond(runSeconds), runCpuSeconds, perSecond(runCpuSeconds));
        std::printf("steady steps (%ld): %s\n", steadySteps, stepTime.summary().c_str());
        std::printf("steady draws (%zu): %s\n", drawTime.samples.size(), drawTime.summary().c_str());
    }
    return shotFailed ? 1 : 0;
}
