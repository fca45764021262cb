// The snake boss's fight at its heaviest, per step and per step with its
// draw: the real lair of level 2 with the head chasing and spraying flames,
// its 40-segment body (hard), the babies of a whole run underground homing
// in, and the debris of head and body in the rock. A step has 16.7 ms in all.
#include <benchmark/benchmark.h>

#include <memory>

#include "boss_room.hpp"
#include "enemies/boss2/EnemyBoss2.hpp"
#include "enemies/boss2/MiniSnake.hpp"
#include "engine/group.hpp"
#include "level/PlayState.hpp"
#include "shell/Globals.hpp"

namespace {

constexpr int SNAKE_LEVEL = 1;
constexpr int LAIR = 11;

void run(benchmark::State& state, bool draw) {
    BossRoom room(SNAKE_LEVEL, LAIR, 1);
    engine::Game& game = room.game();
    auto head = room.boss<EnemyBoss2>();
    // A whole run underground: every wave of babies is out.
    head->health = 150;
    head->machine.enter(EnemyBoss2::State::Underground);
    while (head->machine.in(EnemyBoss2::State::Underground)) game.step();
    head->machine.enter(EnemyBoss2::State::Chase);
    Globals::PFreeze = false;
    for (int i = 0; i < 120; ++i) game.step();

    for (auto _ : state) {
        // Held in the chase, the phase with the most flames in the air.
        if (!head->machine.in(EnemyBoss2::State::Chase)) head->machine.enter(EnemyBoss2::State::Chase);
        game.step();
        if (draw) game.render();
    }
    int babies = 0;
    for (auto& b : head->mSnakes) babies += b->alive ? 1 : 0;
    state.counters["segments"] = double(head->body.size());
    state.counters["babies"] = babies;
    state.counters["shots"] = PlayState::lyrBullets ? PlayState::lyrBullets->countLiving() : 0;
}

void BM_SnakeFightStep(benchmark::State& s) { run(s, false); }
void BM_SnakeFightStepAndDraw(benchmark::State& s) { run(s, true); }

}  // namespace

BENCHMARK(BM_SnakeFightStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnakeFightStepAndDraw)->Unit(benchmark::kMicrosecond);
