// A headless game whose state holds the level layers the room effects use
// (and nothing else of a level), so each effect runs on its own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/game.hpp"
#include "engine/group.hpp"
#include "engine/state.hpp"
#include "level/PlayState.hpp"
#include "shell/EmbeddedAssets.hpp"
#include "test_support.hpp"

// The effect layers in their drawing order, published through PlayState's
// statics as a level does.
class LayerState : public engine::State {
public:
    explicit LayerState(bool withLayers) : withLayers_(withLayers) {}
    void create() override {
        if (!withLayers_) return;
        for (auto* layer : {&PlayState::lyrEffectsBack, &PlayState::lyrRainbow, &PlayState::lyrWater,
                            &PlayState::lyrSplashes, &PlayState::lyrEffectsFront}) {
            *layer = std::make_shared<engine::Group>();
            add(*layer);
        }
    }

private:
    bool withLayers_;
};

inline void clearLevelStatics() {
    PlayState::lyrEffectsBack = PlayState::lyrRainbow = PlayState::lyrWater = PlayState::lyrSplashes =
        PlayState::lyrEffectsFront = nullptr;
    PlayState::_room = nullptr;
    PlayState::wind = 0;
    PlayState::hasWind = false;
}

class EffectsFixture : public ::testing::Test {
protected:
    explicit EffectsFixture(bool withLayers = true)
        : hg_([withLayers] {
              clearLevelStatics();
              return std::make_shared<LayerState>(withLayers);
          }) {
        registerEmbeddedAssets();
        hg_.steps(1);  // the state becomes current
        game().random.setSeed(1234);
    }
    ~EffectsFixture() override { clearLevelStatics(); }

    engine::Game& game() { return hg_.game(); }
    engine::State& state() { return *hg_.game().state(); }
    engine::Camera& camera() { return hg_.game().camera; }
    void steps(int n) { hg_.steps(n); }
    testing_support::HeadlessGame& headless() { return hg_; }

    template <class T>
    static std::vector<std::shared_ptr<T>> membersOf(const engine::Group& group) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& m : group.members)
            if (auto t = std::dynamic_pointer_cast<T>(m)) out.push_back(t);
        return out;
    }

private:
    testing_support::HeadlessGame hg_;
};

// The same game without any level layer (a cut-scene's situation).
class NoLevelFixture : public EffectsFixture {
protected:
    NoLevelFixture() : EffectsFixture(false) {}
};
