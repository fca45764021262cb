/*
 * Lets the base class measure first, then passes itself on so the border reads the new layout.
 */
#include "shell/MyScaleMode.hpp"

#include "shell/ScreenBorder.hpp"

MyScaleMode::MyScaleMode(std::shared_ptr<ScreenBorder> border) : _border(std::move(border)) {}

void MyScaleMode::onMeasure(engine::Game& game, int width, int height) {
    engine::PixelPerfectScaleMode::onMeasure(game, width, height);
    if (_border) _border->updateBorder(*this);
}
