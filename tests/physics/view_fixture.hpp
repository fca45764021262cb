// A headless game with an empty state whose view can be drawn and read back,
// for tests of what objects draw.
#pragma once

#include <memory>

#include "engine/game.hpp"
#include "engine/renderer.hpp"
#include "engine/state.hpp"
#include "test_support.hpp"

class ViewFixture {
public:
    ViewFixture() : hg_([] { return std::make_shared<engine::State>(); }) { hg_.steps(1); }
    engine::Game& game() { return hg_.game(); }
    engine::State& state() { return *hg_.game().state(); }
    testing_support::HeadlessGame& headless() { return hg_; }
    // Draws the current frame and reads the 160x120 view back.
    std::shared_ptr<engine::Image> view() {
        hg_.game().render();
        return hg_.platform().renderer().readView();
    }

private:
    testing_support::HeadlessGame hg_;
};
