// The first screen. Runs the one-time set-up; until the maker's splash is
// built it shows the game's name.
#pragma once

#include "engine/state.hpp"

class SplashState : public engine::State {
public:
    void create() override;
    void update(double elapsed) override;

private:
    double time_ = 0;
};
