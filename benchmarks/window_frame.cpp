// The processor time of a frame in a real window against a bare SDL frame
// doing the same presents, at 1280x960 and 1440x1080: the game's frame is
// the rocket room's step, draw and present; the bare frame clears a
// view-sized target, copies it into the window at the view's zoom and
// presents, in a window of the same size on the same renderer. Both are
// timed by the process's processor time (a GL driver's threads count), and
// the ratio game / bare is printed; it should stay within 1.5.
//
// Run it with scripts/window-frame.sh [opengl|software], which starts Xvfb;
// by hand: DISPLAY=... SDL_RENDER_DRIVER=software build-rel/benchmarks/bench_window_frame
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/game.hpp"
#include "level/PlayState.hpp"
#include "shell/Globals.hpp"
#include "shell/Main.hpp"
#include "startup/StartPoints.hpp"
#include "startup/Startup.hpp"
#include "window_support.hpp"

namespace {

constexpr int FRAMES = 600;
constexpr int WARM_UP = 200;
constexpr int VIEW_W = 160, VIEW_H = 120;

// Seconds of processor time per bare frame in a window of w x h.
double bareFrame(int w, int h) {
    SDL_Window* win = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
    if (!win) return 0;
    SDL_Renderer* r = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    double spent = 0;
    if (r) {
        SDL_Texture* view = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, VIEW_W, VIEW_H);
        const int zoom = std::max(1, std::min(w / VIEW_W, h / VIEW_H));
        const SDL_Rect dst{(w - VIEW_W * zoom) / 2, (h - VIEW_H * zoom) / 2, VIEW_W * zoom, VIEW_H * zoom};
        auto frame = [&](int i) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            SDL_SetRenderTarget(r, view);
            SDL_SetRenderDrawColor(r, Uint8(i), 0x11, 0x22, 255);
            SDL_RenderClear(r);
            SDL_SetRenderTarget(r, nullptr);
            SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
            SDL_RenderClear(r);
            SDL_RenderCopy(r, view, nullptr, &dst);
            SDL_RenderPresent(r);
        };
        for (int i = 0; i < WARM_UP; ++i) frame(i);
        const double t0 = window_bench::processSeconds();
        for (int i = 0; i < FRAMES; ++i) frame(i);
        spent = (window_bench::processSeconds() - t0) / FRAMES;
        SDL_DestroyTexture(view);
        SDL_DestroyRenderer(r);
    }
    SDL_DestroyWindow(win);
    return spent;
}

void BM_WindowFrame(benchmark::State& state) {
    if (!window_bench::haveDisplay()) {
        state.SkipWithError("no X display (scripts/window-frame.sh starts one)");
        return;
    }
    window_bench::useTemporaryDataHome();
    const int w = int(state.range(0)), h = int(state.range(1));
    StartPoints::select({"level:3", 0, 0});  // the rocket room
    window_bench::SizedSdlPlatform platform(w, h);
    double game = 0, bare = 0;
    for (auto _ : state) {
        Startup::run(platform, [&](DocumentClass& root) {
            engine::Game& game_ = root.game();
            Globals::GodMode = true;
            std::vector<engine::InputEvent> events;
            auto frame = [&] { window_bench::frame(platform, game_, events); };
            for (int i = 0; i < WARM_UP; ++i) frame();
            const double t0 = window_bench::processSeconds();
            for (int i = 0; i < FRAMES; ++i) frame();
            game = (window_bench::processSeconds() - t0) / FRAMES;
            Globals::GodMode = false;
            // The bare frame runs while SDL is up, in a window of its own.
            bare = bareFrame(w, h);
        });
        state.SetIterationTime(game);
    }
    state.counters["game_ms"] = game * 1e3;
    state.counters["bare_ms"] = bare * 1e3;
    state.counters["ratio"] = bare > 0 ? game / bare : 0;
    std::printf("%dx%d on %s: game %.3f ms, bare SDL %.3f ms a frame, ratio %.2f\n", w, h,
                window_bench::rendererName().c_str(), game * 1e3, bare * 1e3, bare > 0 ? game / bare : 0.0);
    std::fflush(stdout);
    StartPoints::select(StartOptions{});
}

}  // namespace

BENCHMARK(BM_WindowFrame)->Args({1280, 960})->Args({1440, 1080})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
