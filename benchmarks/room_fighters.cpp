// The cost of the busiest room of soldiers, turrets and drones: room 31 of
// the sixth level (five rifle soldiers, two grenadiers, three robots, three
// flame troopers, three pop-up turrets, two dome guns, three drones and a
// drone bomber) with the agent standing at its start between a soldier, a
// robot and a turret, after four seconds in which they have seen it, closed
// in and filled the shot pool. Per step and per step with its draw; a step
// has 16.7 ms in all.
#include <benchmark/benchmark.h>

#include "engine/game.hpp"
#include "engine/platform/headless/headless_platform.hpp"
#include "level/PlayState.hpp"
#include "level/Player.hpp"
#include "shell/Globals.hpp"
#include "shell/Main.hpp"
#include "startup/StartPoints.hpp"
#include "startup/Startup.hpp"

namespace {

constexpr int LEVEL = 5;
constexpr int ROOM = 31;
// Steps run before measuring, so the fighters have met the agent and the pool holds their shots.
constexpr int WARM_UP = 240;

void run(benchmark::State& state, bool draw) {
    StartPoints::select({"level:" + std::to_string(LEVEL), 0, 0});
    engine::HeadlessPlatform platform(1);
    Startup::run(platform, [&](DocumentClass& root) {
        engine::Game& game = root.game();
        game.random.setSeed(1);
        // The agent stays for the whole run, whatever hits it.
        Globals::GodMode = true;
        game.step();
        auto* level = dynamic_cast<PlayState*>(game.state());
        if (!level) {
            state.SkipWithError("the level did not start");
            return;
        }
        level->SwitchRooms(ROOM, -1);
        for (int i = 0; i < WARM_UP; ++i) game.step();
        for (auto _ : state) {
            game.step();
            if (draw) game.render();
        }
        Globals::GodMode = false;
    });
}

void BM_FighterRoomStep(benchmark::State& s) { run(s, false); }
void BM_FighterRoomStepAndDraw(benchmark::State& s) { run(s, true); }

}  // namespace

BENCHMARK(BM_FighterRoomStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FighterRoomStepAndDraw)->Unit(benchmark::kMicrosecond);
