// Every boss fight at its busiest against the rocket room, in one run: the
// update and draw of a step at 1x on the headless back end, one core, timed
// by the thread's processor time. Each fight's counter "vs_rocket" is its
// time over the rocket room's (run first); the goal is 1.5 at most. A step
// has 16.7 ms in all. Each fight is also timed without its draw ("Step").
//
// The busiest moments, held for the whole measure:
// - the beast (level 1) near death, sinking after every volley;
// - the snake (level 2, hard: 40 segments) chasing and spraying flames after
//   a whole run underground, every wave of babies homing in;
// - the black hand (level 3) fighting from the start, soldiers coming;
// - the mech (level 3) a minute into its second phase: a long trail of wall
//   blocks, comets every 1.5 s, the arm firing its burst (a shot and a shot
//   sound every step, each shot with its after-image);
// - the eye (level 4) near death, open and summoning mini eyes with trails;
// - the shark (level 5) with its fish passes;
// - the final boss (level 6) near death in its second phase, breathing flame,
//   the rider firing, mini eyes from both walls, the stinger's chain solved.
#include <benchmark/benchmark.h>

#include <ctime>

#include <functional>
#include <memory>

#include "boss_room.hpp"
#include "enemies/EnemyBoss1.hpp"
#include "enemies/EnemyBoss4.hpp"
#include "enemies/EnemyBoss5.hpp"
#include "enemies/blackhand/EnemyBlackHand.hpp"
#include "enemies/boss2/EnemyBoss2.hpp"
#include "enemies/boss3/EnemyBoss3.hpp"
#include "enemies/boss6/EnemyBoss6.hpp"
#include "engine/group.hpp"
#include "engine/tileblock.hpp"
#include "level/PlayState.hpp"
#include "shell/Globals.hpp"

namespace {

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A fight: where it is, how it is brought to its busiest, and what holds it
// there before every measured step.
struct Fight {
    int level, room, difficulty;
    int warmUp;
    std::function<void(BossRoom&)> setUp;
    std::function<void(BossRoom&)> hold;
};

// The rocket room's step and draw (the yardstick), set by the first benchmark.
double g_rocket = 0;

constexpr int MEASURED_STEPS = 1200;

// Returns the mean time of a measured step.
double measure(benchmark::State& state, const Fight& f, bool draw) {
    BossRoom room(f.level, f.room, f.difficulty);
    engine::Game& game = room.game();
    if (f.setUp) f.setUp(room);
    for (int i = 0; i < f.warmUp; ++i) {
        if (f.hold) f.hold(room);
        game.step();
        if (draw) game.render();
    }
    double total = 0;
    long n = 0;
    for (auto _ : state) {
        if (f.hold) f.hold(room);
        const double t0 = threadSeconds();
        game.step();
        if (draw) game.render();
        const double t = threadSeconds() - t0;
        state.SetIterationTime(t);
        total += t;
        ++n;
    }
    const double perStep = n > 0 ? total / double(n) : 0;
    state.counters["shots"] = PlayState::lyrBullets ? PlayState::lyrBullets->countLiving() : 0;
    if (draw && g_rocket > 0) state.counters["vs_rocket"] = perStep / g_rocket;
    return perStep;
}

const Fight ROCKET{3, 19, 0, 200, nullptr, nullptr};

// The beast below the health where it sinks after every volley.
const Fight BEAST{0, 5, 0, 600, [](BossRoom& r) { r.boss<EnemyBoss1>()->health = 15; }, nullptr};

const Fight SNAKE{1, 11, 1, 120,
                  [](BossRoom& r) {
                      auto head = r.boss<EnemyBoss2>();
                      // A whole run underground: every wave of babies is out.
                      head->health = 150;
                      head->machine.enter(EnemyBoss2::State::Underground);
                      while (head->machine.in(EnemyBoss2::State::Underground)) r.game().step();
                      head->machine.enter(EnemyBoss2::State::Chase);
                      Globals::PFreeze = false;
                  },
                  [](BossRoom& r) {
                      // Held in the chase, the phase with the most flames in the air.
                      auto head = r.boss<EnemyBoss2>();
                      if (!head->machine.in(EnemyBoss2::State::Chase)) head->machine.enter(EnemyBoss2::State::Chase);
                  }};

// Below the health at which it fights at once.
const Fight BLACK_HAND{2, 17, 0, 900, [](BossRoom& r) { r.boss<EnemyBlackHand>()->health = 60; },
                       [](BossRoom&) { Globals::PFreeze = false; }};

const Fight MECH{2, 18, 0, 3600,
                 [](BossRoom& r) {
                     // The second phase: comets every 1.5 s at the agent.
                     r.boss<EnemyBoss3>()->health = 100;
                     Globals::PFreeze = false;
                 },
                 // Inside the burst's second: one bullet per step.
                 [](BossRoom& r) { r.boss<EnemyBoss3>()->_shot_count = 9.5; }};

// Keeps the eye in its shell and open for good: turning, shooting, summoning.
void holdOpen(EnemyBoss4& eye) {
    if (!eye.machine.in(EnemyBoss4::State::Open)) {
        eye.angle = 0;
        eye.y = eye._baseY;
        eye.velocity = {0, 0};
        eye.noWallCollide = true;
        eye.vulnerable = true;
        eye.machine.enter(EnemyBoss4::State::Open);
    }
    eye._timer = 100;
    eye._fallTimer = 100;
}

const Fight EYE{3, 21, 0, 600,
                [](BossRoom& r) {
                    // Near death: the summons come 0.26 to 0.32 s apart.
                    auto eye = r.boss<EnemyBoss4>();
                    eye->health = 12;
                    eye->initialized = true;
                    Globals::PFreeze = false;
                },
                [](BossRoom& r) { holdOpen(*r.boss<EnemyBoss4>()); }};

const Fight SHARK{4, 26, 0, 600, nullptr, [](BossRoom&) { Globals::PFreeze = false; }};

const Fight FINAL{5, 34, 0, 600,
                  [](BossRoom& r) {
                      // Near death, out of the floor with the walls gone, as after the roar.
                      auto boss = r.boss<EnemyBoss6>();
                      boss->health = 70;
                      boss->y = EnemyBoss6::FLOOR_Y - boss->height;
                      for (const auto& wall : {boss->_wall, boss->_wall2}) wall->kill();
                  },
                  [](BossRoom& r) {
                      // In the open, the head breathing flame.
                      auto boss = r.boss<EnemyBoss6>();
                      if (!boss->machine.in(EnemyBoss6::State::SecondPhase))
                          boss->machine.enter(EnemyBoss6::State::SecondPhase);
                      if (!boss->_flaming) boss->_fireballTimer = 0;
                      Globals::PFreeze = false;
                  }};

void BM_RocketRoomStepAndDraw(benchmark::State& s) { g_rocket = measure(s, ROCKET, true); }
void BM_BeastFightStep(benchmark::State& s) { measure(s, BEAST, false); }
void BM_BeastFightStepAndDraw(benchmark::State& s) { measure(s, BEAST, true); }
void BM_SnakeFightStep(benchmark::State& s) { measure(s, SNAKE, false); }
void BM_SnakeFightStepAndDraw(benchmark::State& s) { measure(s, SNAKE, true); }
void BM_BlackHandFightStep(benchmark::State& s) { measure(s, BLACK_HAND, false); }
void BM_BlackHandFightStepAndDraw(benchmark::State& s) { measure(s, BLACK_HAND, true); }
void BM_MechFightStep(benchmark::State& s) { measure(s, MECH, false); }
void BM_MechFightStepAndDraw(benchmark::State& s) { measure(s, MECH, true); }
void BM_EyeFightStep(benchmark::State& s) { measure(s, EYE, false); }
void BM_EyeFightStepAndDraw(benchmark::State& s) { measure(s, EYE, true); }
void BM_SharkFightStep(benchmark::State& s) { measure(s, SHARK, false); }
void BM_SharkFightStepAndDraw(benchmark::State& s) { measure(s, SHARK, true); }
void BM_FinalFightStep(benchmark::State& s) { measure(s, FINAL, false); }
void BM_FinalFightStepAndDraw(benchmark::State& s) { measure(s, FINAL, true); }

}  // namespace

// The rocket room first: the fights' "vs_rocket" divide by it.
#define KORVENAL_FIGHT(name) \
    BENCHMARK(name)->UseManualTime()->Iterations(MEASURED_STEPS)->Unit(benchmark::kMicrosecond)
KORVENAL_FIGHT(BM_RocketRoomStepAndDraw);
KORVENAL_FIGHT(BM_BeastFightStep);
KORVENAL_FIGHT(BM_BeastFightStepAndDraw);
KORVENAL_FIGHT(BM_SnakeFightStep);
KORVENAL_FIGHT(BM_SnakeFightStepAndDraw);
KORVENAL_FIGHT(BM_BlackHandFightStep);
KORVENAL_FIGHT(BM_BlackHandFightStepAndDraw);
KORVENAL_FIGHT(BM_MechFightStep);
KORVENAL_FIGHT(BM_MechFightStepAndDraw);
KORVENAL_FIGHT(BM_EyeFightStep);
KORVENAL_FIGHT(BM_EyeFightStepAndDraw);
KORVENAL_FIGHT(BM_SharkFightStep);
KORVENAL_FIGHT(BM_SharkFightStepAndDraw);
KORVENAL_FIGHT(BM_FinalFightStep);
KORVENAL_FIGHT(BM_FinalFightStepAndDraw);
