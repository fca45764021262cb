// Whole-pixel scaling of the view inside the border. Stand-in until the
// screen work builds the real one: the largest whole zoom that fits, centred.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/game.hpp"
#include "shell/ScreenBorder.hpp"

class MyScaleMode : public engine::ScaleMode {
public:
    explicit MyScaleMode(std::shared_ptr<ScreenBorder> border) : border_(std::move(border)) {}
    void onMeasure(engine::Game& game, int w, int h) override {
        const int z = std::max(1, std::min(w / game.width(), h / game.height()));
        game.setViewScale(z, std::floor((w - game.width() * z) / 2.0), std::floor((h - game.height() * z) / 2.0));
    }

private:
    std::shared_ptr<ScreenBorder> border_;
};
