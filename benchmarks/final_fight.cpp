// The final boss's second phase at its heaviest, per step and per step with
// its draw: the real hall of level 6 with the machine near death (easy), so
// the rests between attacks are shortest, swaying and breathing flame without
// a pause, the rider firing aimed bursts, the stinger dropping bombs and mini
// eyes coming from both walls with their after-images; the draw solves the
// stinger's chain of sixteen links. A step has 16.7 ms in all.
#include <benchmark/benchmark.h>

#include <memory>

#include "boss_room.hpp"
#include "enemies/EnemyMiniEye.hpp"
#include "enemies/boss6/EnemyBoss6.hpp"
#include "engine/group.hpp"
#include "engine/tileblock.hpp"
#include "level/PlayState.hpp"
#include "shell/Globals.hpp"

namespace {

constexpr int FINAL_LEVEL = 5;
constexpr int HALL = 34;
// Near death: every rest is a tenth of its full-health length.
constexpr double LOW_HEALTH = 70;
// Long enough for the first eyes to cross the hall and the bursts to overlap.
constexpr int WARM_UP_STEPS = 600;

// Keeps the machine in the open and its head breathing flame.
void holdBreathing(EnemyBoss6& boss) {
    if (!boss.machine.in(EnemyBoss6::State::SecondPhase)) boss.machine.enter(EnemyBoss6::State::SecondPhase);
    if (!boss._flaming) boss._fireballTimer = 0;
    Globals::PFreeze = false;
}

void run(benchmark::State& state, bool draw) {
    BossRoom room(FINAL_LEVEL, HALL, 0);
    engine::Game& game = room.game();
    auto boss = room.boss<EnemyBoss6>();
    boss->health = LOW_HEALTH;
    // Out of the floor, with the walls gone, as after the roar.
    boss->y = EnemyBoss6::FLOOR_Y - boss->height;
    for (const auto& wall : {boss->_wall, boss->_wall2}) wall->kill();
    for (int i = 0; i < WARM_UP_STEPS; ++i) {
        holdBreathing(*boss);
        game.step();
        if (draw) game.render();
    }

    for (auto _ : state) {
        holdBreathing(*boss);
        game.step();
        if (draw) game.render();
    }
    int alive = 0;
    boss->_eyes->forEachOf<EnemyMiniEye>([&](EnemyMiniEye& e) { alive += e.alive ? 1 : 0; });
    state.counters["mini_eyes"] = alive;
    state.counters["shots"] = PlayState::lyrBullets ? PlayState::lyrBullets->countLiving() : 0;
}

void BM_FinalFightStep(benchmark::State& s) { run(s, false); }
void BM_FinalFightStepAndDraw(benchmark::State& s) { run(s, true); }

}  // namespace

BENCHMARK(BM_FinalFightStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FinalFightStepAndDraw)->Unit(benchmark::kMicrosecond);
