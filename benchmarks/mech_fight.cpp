// The mech fight at its heaviest, per step and per step with its draw: the
// real room of the third level after a minute of fighting in the second
// phase, so the zig-zag wall has left a long trail of blocks and comets fly
// every 1.5 s, with the arm held firing its burst (a bullet and a shot
// sound every step). A step has 16.7 ms in all.
#include <benchmark/benchmark.h>

#include <memory>

#include "boss_room.hpp"
#include "enemies/boss3/EnemyBoss3.hpp"
#include "enemies/boss3/EnemyComet.hpp"
#include "engine/group.hpp"
#include "level/Breakables.hpp"
#include "level/PlayState.hpp"
#include "shell/Globals.hpp"

namespace {

constexpr int MECH_LEVEL = 2;
constexpr int MECH_ROOM = 18;
// In the second phase (comets every 1.5 s at the agent).
constexpr double LOW_HEALTH = 100;
// A minute of blocks and comets.
constexpr int WARM_UP_STEPS = 3600;
// Inside the burst's second: one bullet per step.
constexpr double FIRING = 9.5;

void run(benchmark::State& state, bool draw) {
    BossRoom room(MECH_LEVEL, MECH_ROOM, 0);
    engine::Game& game = room.game();
    auto mech = room.boss<EnemyBoss3>();
    mech->health = LOW_HEALTH;
    Globals::PFreeze = false;
    for (int i = 0; i < WARM_UP_STEPS; ++i) game.step();

    for (auto _ : state) {
        mech->_shot_count = FIRING;
        game.step();
        if (draw) game.render();
    }
    int blocks = 0, comets = 0;
    if (PlayState::lyrBreaks)
        PlayState::lyrBreaks->forEachOf<Breakables>([&](Breakables& b) { blocks += b.exists ? 1 : 0; });
    if (PlayState::lyrBossFrontParts)
        PlayState::lyrBossFrontParts->forEachOf<EnemyComet>([&](EnemyComet& c) { comets += c.alive ? 1 : 0; });
    state.counters["blocks"] = blocks;
    state.counters["comets"] = comets;
    state.counters["shots"] = PlayState::lyrBullets ? PlayState::lyrBullets->countLiving() : 0;
}

void BM_MechFightStep(benchmark::State& s) { run(s, false); }
void BM_MechFightStepAndDraw(benchmark::State& s) { run(s, true); }

}  // namespace

BENCHMARK(BM_MechFightStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MechFightStepAndDraw)->Unit(benchmark::kMicrosecond);
