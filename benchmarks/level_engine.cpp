// The per-step costs that level play adds: drawing room tilemaps, colliding
// bodies with the walls, painting a room-sized trail canvas and running
// particle bursts. A step has 16.7 ms in all.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/camera.hpp"
#include "engine/collision.hpp"
#include "engine/emitter.hpp"
#include "engine/platform/headless/headless_platform.hpp"
#include "engine/random.hpp"
#include "engine/renderer.hpp"
#include "engine/tileblock.hpp"
#include "engine/tilemap.hpp"
#include "engine/trail_area.hpp"

using namespace engine;

namespace {

// Each channel stays within a byte (x * 2 peaks at 254, y * 4 at 252). Cut into 8 x 8 tiles the
// sheet holds 16 x 8 = 128, enough for every index roomText writes.
std::shared_ptr<Image> tileset() {
    auto img = std::make_shared<Image>(128, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) img->set(x, y, argb(255, x * 2, y * 4, (x ^ y) & 255));
    return img;
}

// A room of the largest kind: 140 x 24 cells, floor and walls solid.
std::string roomText(int cols, int rows) {
    // A fixed seed, made anew on each call, gives the same text for the same size, so runs compare
    // and both layers of BM_DrawRoomLayers share one map.
    Random rnd(1);
    std::string s;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            int v = rnd.intIn(0, 40);
            // Border cells start at 60, above the interior's range, so a threshold of 60 splits
            // walls from open space. With 24 rows the floor is rows 21 to 23.
            if (r >= rows - 3 || c == 0 || c == cols - 1) v = 60 + rnd.intIn(0, 50);
            s += std::to_string(v);
            if (c + 1 < cols) s += ',';
        }
        s += "\r\n";
    }
    return s;
}

void BM_DrawRoomLayers(benchmark::State& state) {
    HeadlessPlatform platform(4);
    platform.createWindow(WindowSpec{});
    Renderer& r = platform.renderer();
    auto tiles = tileset();
    Tilemap back, walls;
    back.loadMapFromCSV(roomText(140, 24), tiles, 8, 8, 0, 999, "back");
    walls.loadMapFromCSV(roomText(140, 24), tiles, 8, 8, 20, 60, "walls");
    Camera cam;
    double sx = 0;
    for (auto _ : state) {
        cam.scroll = {sx, 30};
        // Scrolls 1.5 pixels a frame and returns to 0 after passing 900, so the visible columns
        // keep changing inside the 1120-pixel room.
        sx = sx > 900 ? 0 : sx + 1.5;
        r.beginFrame(colors::BLACK);
        back.draw(r, cam);
        walls.draw(r, cam);
        r.endFrame();
    }
}
BENCHMARK(BM_DrawRoomLayers)->Unit(benchmark::kMillisecond);

void BM_CollideBodiesWithWalls(benchmark::State& state) {
    worldBounds() = {-1000, -1000, 5000, 5000};
    auto walls = std::make_shared<Tilemap>();
    walls->loadMapFromCSV(roomText(140, 24), tileset(), 8, 8, 0, 60, "walls");
    Group bodies;
    Random rnd(2);
    for (int i = 0; i < state.range(0); ++i) {
        // Bodies start clear of the walls: the side columns end at x = 8 and begin again at 1112,
        // and the floor's top is at 21 * 8 = 168.
        auto o = std::make_shared<Object>(rnd.floatIn(16, 1100), rnd.floatIn(0, 150), 8, 12);
        o->acceleration.y = 400;
        o->velocity.x = rnd.floatIn(-60, 60);
        bodies.add(o);
    }
    for (auto _ : state) {
        // Bodies move first, then collide pushes them out of the walls; gravity drives them into
        // the floor again on the next step.
        bodies.update(STEP);
        collide(bodies, *walls);
    }
}
BENCHMARK(BM_CollideBodiesWithWalls)->Arg(10)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_PaintRoomTrailArea(benchmark::State& state) {
    TrailArea area(0, 0, 384, 1600, 0.9, 1);
    std::vector<std::shared_ptr<Sprite>> runners;
    for (int i = 0; i < state.range(0); ++i) {
        auto s = std::make_shared<Sprite>(20.0 + 30 * i, 800);
        s->makeGraphic(16, 24, 0xFFFF8040, true);
        area.add(s);
        runners.push_back(s);
    }
    double t = 0;
    for (auto _ : state) {
        t += STEP;
        for (size_t i = 0; i < runners.size(); ++i) {
            // The fraction of t sweeps each runner 100 pixels a second, then jumps it back. With
            // eight runners the furthest right edge is 20 + 210 + 100 + 16 = 346, inside the
            // 384-pixel canvas.
            runners[i]->x = 20 + 30 * double(i) + 100 * (t - static_cast<int>(t));
            runners[i]->y = 700 + 40 * double(i % 3);
        }
        area.paint();
    }
}
BENCHMARK(BM_PaintRoomTrailArea)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_SparkBursts(benchmark::State& state) {
    Random rnd(3);
    std::vector<std::shared_ptr<Emitter>> emitters;
    for (int i = 0; i < 8; ++i) {
        auto e = std::make_shared<Emitter>(80, 60);
        // The emitters hold a plain pointer to one shared generator, so rnd is declared before
        // them and outlives them.
        e->random = &rnd;
        e->loadParticles(std::make_shared<Image>(4, 2, colors::WHITE), 20, 16, true);
        e->lifespan.set(0.45);
        e->drag.set(50, 50, 50, 50);
        e->acceleration.set(0, 90, 0, 90);
        emitters.push_back(e);
    }
    int n = 0;
    for (auto _ : state) {
        // One emitter bursts every tenth step, in turn: step 10 starts emitter 1, step 80 emitter
        // 0. Each waits 80 steps between bursts, longer than its particles' 0.45 s life, so bursts
        // of different emitters overlap.
        if (++n % 10 == 0) emitters[static_cast<size_t>(n / 10) % emitters.size()]->start(true);
        for (auto& e : emitters) e->update(STEP);
    }
}
BENCHMARK(BM_SparkBursts)->Unit(benchmark::kMicrosecond);

void BM_BigTileBlockDraw(benchmark::State& state) {
    HeadlessPlatform platform(4);
    platform.createWindow(WindowSpec{});
    Renderer& r = platform.renderer();
    Random rnd(4);
    TileBlock block(0, 0, 2400, 3200);
    // Tiles are laid once, before timing starts; the loop measures only drawing as the view moves
    // down the block.
    block.loadTiles(tileset(), 16, 16, 4, &rnd);
    Camera cam;
    double sy = 0;
    for (auto _ : state) {
        cam.scroll = {1000, sy};
        sy = sy > 3000 ? 0 : sy + 2;
        r.beginFrame(colors::BLACK);
        block.draw(r, cam);
        r.endFrame();
    }
}
BENCHMARK(BM_BigTileBlockDraw)->Unit(benchmark::kMillisecond);

}  // namespace
