// The first screen. Runs the one-time set-up; until the maker's splash is
// built it shows the game's name for as long as the splash lasts, then fades
// to black and hands over to the menu.
#pragma once

#include "engine/state.hpp"

class SplashState : public engine::State {
public:
    void create() override;
    void update(double elapsed) override;

    static constexpr double SHOW_TIME = 8.5;
    static constexpr double FADE_TIME = 0.5;

private:
    double time_ = 0;
    bool leaving_ = false;
};
