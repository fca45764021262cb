#include "engine/stage_sprite.hpp"

#include "engine/renderer.hpp"

namespace engine {

void StageSprite::clear() {
    shapes_.clear();
    fillTile_.reset();
    filling_ = false;
}

void StageSprite::beginBitmapFill(std::shared_ptr<Image> tile) {
    fillTile_ = std::move(tile);
    fillColor_ = colors::TRANSPARENT;
    filling_ = true;
}

void StageSprite::beginFill(Color color) {
    fillTile_.reset();
    fillColor_ = color;
    filling_ = true;
}

void StageSprite::drawRect(int rx, int ry, int w, int h) {
    if (!filling_ || w <= 0 || h <= 0) return;
    shapes_.push_back({fillTile_, fillColor_, rx, ry, w, h});
}

void StageSprite::endFill() {
    fillTile_.reset();
    filling_ = false;
}

void StageSprite::drawWindow(Renderer& renderer) {
    if (!visible) return;
    for (auto& s : shapes_) {
        // The pattern starts at the piece's own top-left, not the window's.
        if (s.tile)
            renderer.tileWindowRect(*s.tile, x + s.x, y + s.y, s.w, s.h, x, y);
        else if (alphaOf(s.color) != 0)
            renderer.fillWindowRect(x + s.x, y + s.y, s.w, s.h, s.color);
    }
}

}  // namespace engine
