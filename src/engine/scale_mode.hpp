// The standard scale mode: the view enlarged by the largest whole number
// that fits the window (at least 1) and centred, a window smaller than the
// view showing it cut.
#pragma once

#include "engine/game.hpp"

namespace engine {

class PixelPerfectScaleMode : public ScaleMode {
public:
    void onMeasure(Game& game, int windowWidth, int windowHeight) override;
};

}  // namespace engine
