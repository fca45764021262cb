// The eye boss's fight at its heaviest, per step and per step with its draw:
// the real chamber of level 4 with the eye near death (easy), so it summons
// a mini eye every quarter second or so, each trailing its after-image, and
// held open, turning and firing its three-way shots. A step has 16.7 ms in all.
#include <benchmark/benchmark.h>

#include <memory>

#include "boss_room.hpp"
#include "enemies/EnemyBoss4.hpp"
#include "enemies/EnemyMiniEye.hpp"
#include "engine/group.hpp"
#include "level/PlayState.hpp"
#include "shell/Globals.hpp"

namespace {

constexpr int EYE_LEVEL = 3;
constexpr int CHAMBER = 21;
// Near death: the summons come 0.26 to 0.32 s apart.
constexpr double LOW_HEALTH = 12;
// Long enough for the first summoned eyes to reach the far wall, so as
// many live as ever will.
constexpr int WARM_UP_STEPS = 600;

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

void run(benchmark::State& state, bool draw) {
    BossRoom room(EYE_LEVEL, CHAMBER, 0);
    engine::Game& game = room.game();
    auto eye = room.boss<EnemyBoss4>();
    eye->health = LOW_HEALTH;
    eye->initialized = true;
    Globals::PFreeze = false;
    for (int i = 0; i < WARM_UP_STEPS; ++i) {
        holdOpen(*eye);
        game.step();
    }

    for (auto _ : state) {
        holdOpen(*eye);
        game.step();
        if (draw) game.render();
    }
    int alive = 0;
    eye->_eyes->forEachOf<EnemyMiniEye>([&](EnemyMiniEye& e) { alive += e.alive ? 1 : 0; });
    state.counters["mini_eyes"] = alive;
    state.counters["pool"] = eye->_eyes->length();
    state.counters["shots"] = PlayState::lyrBullets ? PlayState::lyrBullets->countLiving() : 0;
}

void BM_EyeFightStep(benchmark::State& s) { run(s, false); }
void BM_EyeFightStepAndDraw(benchmark::State& s) { run(s, true); }

}  // namespace

BENCHMARK(BM_EyeFightStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EyeFightStepAndDraw)->Unit(benchmark::kMicrosecond);
