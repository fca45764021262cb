// Memory over a long session in a real window: the game tours every room of
// every level and of the boss rush (300 frames each, drawn and presented at
// the window's size, the agent unhurtable) N times, and prints the process's
// anonymous memory and resident set after each tour. A renderer that keeps
// something per room grows from tour to tour; the game should hold flat (the
// second and later tours within 10 % of the first).
//
// Run it with scripts/window-tour.sh [TOURS] [opengl|software], which starts
// Xvfb; by hand: DISPLAY=... SDL_RENDER_DRIVER=opengl KORVENAL_TOURS=3
// build-rel/benchmarks/bench_window_tour
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/game.hpp"
#include "engine/renderer.hpp"
#include "level/PlayState.hpp"
#include "level/RoomTable.hpp"
#include "shell/Globals.hpp"
#include "shell/Main.hpp"
#include "startup/StartPoints.hpp"
#include "startup/Startup.hpp"
#include "window_support.hpp"

namespace {

constexpr int LEVELS = 7;  // six levels and the boss rush
constexpr int FRAMES_PER_ROOM = 300;

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : fallback;
}

void BM_WindowTour(benchmark::State& state) {
    if (!window_bench::haveDisplay()) {
        state.SkipWithError("no X display (scripts/window-tour.sh starts one)");
        return;
    }
    window_bench::useTemporaryDataHome();
    const int tours = envInt("KORVENAL_TOURS", 3);
    const int frames = envInt("KORVENAL_TOUR_FRAMES", FRAMES_PER_ROOM);
    StartPoints::select({"level:0", 0, 0});
    engine::SdlPlatform platform;
    for (auto _ : state) {
        Startup::run(platform, [&](DocumentClass& root) {
            engine::Game& game = root.game();
            Globals::GodMode = true;
            std::vector<engine::InputEvent> events;
            auto frame = [&] { window_bench::frame(platform, game, events); };
            std::printf("renderer %s, %d tours of %d frames a room\n", window_bench::rendererName().c_str(), tours,
                        frames);
            double first = 0;
            for (int tour = 1; tour <= tours; ++tour) {
                int rooms = 0;
                for (int level = 0; level < LEVELS; ++level) {
                    Globals::StartLevel = level;
                    game.switchState(std::make_shared<PlayState>());
                    frame();
                    auto* play = dynamic_cast<PlayState*>(game.state());
                    if (!play) continue;
                    const auto range = roomtable::levelRooms(level);
                    for (int room = range.first; room <= range.last; ++room) {
                        play->SwitchRooms(room, -1);
                        for (int i = 0; i < frames; ++i) frame();
                        ++rooms;
                    }
                }
                const auto m = window_bench::memoryNow();
                if (tour == 1) first = m.anonMb;
                std::printf("tour %d: %d rooms, anonymous %.1f MB, RSS %.1f MB, %zu textures cached\n", tour, rooms,
                            m.anonMb, m.rssMb, platform.renderer().cachedTextures());
                std::fflush(stdout);
                state.counters["anon_tour" + std::to_string(tour)] = m.anonMb;
                state.counters["rss_tour" + std::to_string(tour)] = m.rssMb;
            }
            const auto last = window_bench::memoryNow();
            if (first > 0) state.counters["anon_last_vs_first"] = last.anonMb / first;
            Globals::GodMode = false;
        });
    }
    StartPoints::select(StartOptions{});
}

}  // namespace

BENCHMARK(BM_WindowTour)->Iterations(1)->Unit(benchmark::kSecond);
