// The real game's cost per step and per draw in a running level, measured
// apart (manual time: a "Step" benchmark times the steps and draws nothing,
// a "Draw" one times only the draw after each step):
// - the rocket room (room 19: 50 flames, 80 stars, wind and the sky),
// - a snowy room (room 0, the first of level 1: snow and wind over the trees),
// - the fights of the play tests: the gun agent's (shots, explosions,
//   grenades) and the melee agent's (combos and the after-image trail,
//   whose canvas covers the room).
// The view is drawn at 1x on the headless back end, one core. A step has
// 16.7 ms in all. The counter "allocs" is the heap allocations per measured
// step or draw.
#include <benchmark/benchmark.h>

#include <chrono>
#include <set>
#include <string>

#include <cstdlib>
#include <new>

#include "engine/game.hpp"
#include "engine/platform/headless/headless_platform.hpp"
#include "engine/platform/sdl/sdl_platform.hpp"
#include "level/PlayState.hpp"
#include "startup/Startup.hpp"
#include "shell/Main.hpp"
#include "startup/StartPoints.hpp"
#include "sim_script.hpp"
#include "window_support.hpp"

// Every allocation of the process is counted (the benchmark reads the
// difference around what it measures).
namespace {
std::size_t g_allocations = 0;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using Clock = std::chrono::steady_clock;

enum class Measure { STEP, DRAW };

struct Scene {
    int level;      // level index (6: the boss rush)
    int room;       // -1: the level's first room
    int character;  // 0 gun agent, 1 melee agent
    const char* script;  // from tests/fixtures/play, or nullptr
    long warmup;    // steps before the measured ones
};

const Scene ROCKET{3, -1, 0, nullptr, 200};
const Scene SNOW{0, -1, 0, nullptr, 200};
const Scene GUN_FIGHT{0, -1, 0, "gun_fight.txt", 0};
const Scene MELEE_FIGHT{0, -1, 1, "melee_fight.txt", 0};

// Feeds the script's keys of a step to the game, as the simulator does.
void applyKeys(engine::Game& game, const SimScript& script, long step, std::set<int>& held) {
    std::set<int> now = script.keysHeldAt(step);
    for (int k : held)
        if (!now.count(k)) game.handleEvent({engine::InputEvent::KEY_UP, k});
    for (int k : now)
        if (!held.count(k)) game.handleEvent({engine::InputEvent::KEY_DOWN, k});
    held = std::move(now);
}

// The runs keep their save apart from the player's.
// Drives the platform's game through a scene: the warm-up steps, then one
// measured step and draw per iteration (a real window also presents).
void runScene(benchmark::State& state, engine::Platform& platform, const Scene& scene, Measure measure) {
    window_bench::useTemporaryDataHome();
    StartOptions start;
    start.start = scene.level == 6 ? "rush" : "level:" + std::to_string(scene.level);
    start.character = scene.character;
    StartPoints::select(start);
    SimScript script;
    if (scene.script) script = SimScript::load(std::string(KORVENAL_SOURCE_DIR) + "/tests/fixtures/play/" + scene.script);
    Startup::run(platform, [&](DocumentClass& root) {
        engine::Game& game = root.game();
        std::set<int> held;
        long step = 0;
        auto advance = [&] {
            applyKeys(game, script, step, held);
            game.step();
            if (step == 0 && scene.room >= 0)
                if (auto* level = dynamic_cast<PlayState*>(game.state())) level->SwitchRooms(scene.room, -1);
            ++step;
        };
        while (step < scene.warmup + 1) advance();
        std::size_t allocations = 0;
        for (auto _ : state) {
            const std::size_t a0 = g_allocations;
            auto t0 = Clock::now();
            advance();
            auto t1 = Clock::now();
            if (measure == Measure::STEP) {
                state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
                allocations += g_allocations - a0;
                continue;
            }
            const std::size_t a1 = g_allocations;
            game.render();
            if (!platform.headless()) platform.present();
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t1).count());
            allocations += g_allocations - a1;
        }
        state.counters["allocs"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
    });
    StartPoints::select(StartOptions{});
}

void runScene(benchmark::State& state, const Scene& scene, Measure measure) {
    engine::HeadlessPlatform platform(1);
    runScene(state, platform, scene, measure);
}

// The rocket room in a real window with SDL's software renderer (what the
// game falls back to without a GPU driver), drawing and presenting at the
// window's own size: run under an X server, e.g.
//   xvfb-run -s "-screen 0 1280x960x24" build/benchmarks/bench_level_play --benchmark_filter=Window
void BM_RocketRoomWindowDraw(benchmark::State& s) {
    if (!std::getenv("DISPLAY")) {
        s.SkipWithError("no X display");
        return;
    }
    setenv("SDL_RENDER_DRIVER", "software", 1);
    engine::SdlPlatform platform;
    runScene(s, platform, ROCKET, Measure::DRAW);
}

void BM_RocketRoomStep(benchmark::State& s) { runScene(s, ROCKET, Measure::STEP); }
void BM_RocketRoomDraw(benchmark::State& s) { runScene(s, ROCKET, Measure::DRAW); }
void BM_SnowRoomStep(benchmark::State& s) { runScene(s, SNOW, Measure::STEP); }
void BM_SnowRoomDraw(benchmark::State& s) { runScene(s, SNOW, Measure::DRAW); }
void BM_GunFightStep(benchmark::State& s) { runScene(s, GUN_FIGHT, Measure::STEP); }
void BM_GunFightDraw(benchmark::State& s) { runScene(s, GUN_FIGHT, Measure::DRAW); }
void BM_MeleeFightStep(benchmark::State& s) { runScene(s, MELEE_FIGHT, Measure::STEP); }
void BM_MeleeFightDraw(benchmark::State& s) { runScene(s, MELEE_FIGHT, Measure::DRAW); }

}  // namespace

// A fight is its script's steps, once each: the iteration count is the script's length.
BENCHMARK(BM_RocketRoomStep)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RocketRoomDraw)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnowRoomStep)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnowRoomDraw)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GunFightStep)->UseManualTime()->Iterations(1310)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GunFightDraw)->UseManualTime()->Iterations(1310)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeleeFightStep)->UseManualTime()->Iterations(1100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeleeFightDraw)->UseManualTime()->Iterations(1100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RocketRoomWindowDraw)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);
