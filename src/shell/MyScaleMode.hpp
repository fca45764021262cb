// Whole-pixel scaling of the 160x120 view, centred in the window, with the
// border redrawn after every measurement (installation, every resize and
// every switch to or from full screen).
#pragma once

#include <memory>

#include "engine/scale_mode.hpp"

class ScreenBorder;

class MyScaleMode : public engine::PixelPerfectScaleMode {
public:
    explicit MyScaleMode(std::shared_ptr<ScreenBorder> border);
    void onMeasure(engine::Game& game, int width, int height) override;

private:
    std::shared_ptr<ScreenBorder> _border;
};
