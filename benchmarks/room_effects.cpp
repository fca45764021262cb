// The room effects' cost per step and per draw, in the heaviest case (the
// rocket room: 50 flames, 80 stars, 10 wind streaks and a 3200-pixel sky)
// and in a snowy room (60 flakes). A step has 16.7 ms in all.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "engine/game.hpp"
#include "engine/group.hpp"
#include "engine/platform/headless/headless_platform.hpp"
#include "engine/state.hpp"
#include "level/PlayState.hpp"
#include "level/RocketEffect.hpp"
#include "level/SnowEmitter.hpp"
#include "shell/EmbeddedAssets.hpp"

using namespace engine;

namespace {

// A state with the two effect layers of a level around one effect object.
class EffectState : public State {
public:
    explicit EffectState(std::function<std::shared_ptr<Basic>()> make) : make_(std::move(make)) {}
    void create() override {
        PlayState::lyrEffectsBack = std::make_shared<Group>();
        PlayState::lyrEffectsFront = std::make_shared<Group>();
        add(PlayState::lyrEffectsBack);
        add(PlayState::lyrEffectsFront);
        add(make_());
    }

private:
    std::function<std::shared_ptr<Basic>()> make_;
};

void run(benchmark::State& state, std::function<std::shared_ptr<Basic>()> make, bool draw, double scrollY) {
    registerEmbeddedAssets();
    HeadlessPlatform platform(1);
    platform.createWindow(WindowSpec{});
    Game game(platform, GameConfig{}, [&] {
        G::camera().scroll = {4, scrollY};
        return std::make_shared<EffectState>(make);
    });
    game.step();
    // The flames near the view are all burning.
    for (int i = 0; i < 200; ++i) game.step();
    for (auto _ : state) {
        game.step();
        if (draw) game.render();
    }
    PlayState::lyrEffectsBack = PlayState::lyrEffectsFront = nullptr;
}

void BM_RocketRoomStep(benchmark::State& s) {
    run(s, [] { return std::make_shared<RocketEffect>(true); }, false, 1476);
}
void BM_RocketRoomStepAndDraw(benchmark::State& s) {
    run(s, [] { return std::make_shared<RocketEffect>(true); }, true, 1476);
}
void BM_SnowRoomStepAndDraw(benchmark::State& s) {
    run(s, [] { return std::make_shared<SnowEmitter>(); }, true, 0);
}

}  // namespace

BENCHMARK(BM_RocketRoomStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RocketRoomStepAndDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnowRoomStepAndDraw)->Unit(benchmark::kMicrosecond);
