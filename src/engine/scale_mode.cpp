#include "engine/scale_mode.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void PixelPerfectScaleMode::onMeasure(Game& game, int windowWidth, int windowHeight) {
    const double vw = game.width(), vh = game.height();
    const int zoom = std::max(1, toInt(std::floor(std::min(windowWidth / vw, windowHeight / vh))));
    deviceSize = {double(windowWidth), double(windowHeight)};
    gameSize = {vw * zoom, vh * zoom};
    scale = {double(zoom), double(zoom)};
    // An odd margin puts the extra pixel on the left and top.
    offset = {std::ceil((windowWidth - gameSize.x) * 0.5), std::ceil((windowHeight - gameSize.y) * 0.5)};
    game.setViewScale(zoom, offset.x, offset.y);
}

}  // namespace engine
