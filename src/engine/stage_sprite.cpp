/*
 * Records filled rectangles in a list and paints them into the window in the order they were
 * added. The fill set by beginFill or beginBitmapFill is copied into each rectangle as drawRect
 * adds it, so a later change of fill leaves earlier ones alone. revision folds position,
 * visibility and the list into one number.
 */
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
    // Outside a begin/end pair, or with an empty size, nothing is recorded.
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

std::uint64_t StageSprite::revision() const {
    std::uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 0x100000001b3ull; };
    mix(static_cast<std::uint32_t>(x));
    mix(static_cast<std::uint32_t>(y));
    mix(visible ? 1 : 0);
    for (auto& s : shapes_) {
        mix(s.tile ? s.tile->id() : 0);
        mix(s.tile ? s.tile->version() : 0);
        mix(s.color);
        // Two coordinates share one 64-bit word. The inner cast to 32 bits stops a negative y from
        // spreading its sign bits over x.
        mix((static_cast<std::uint64_t>(static_cast<std::uint32_t>(s.x)) << 32) | static_cast<std::uint32_t>(s.y));
        mix((static_cast<std::uint64_t>(static_cast<std::uint32_t>(s.w)) << 32) | static_cast<std::uint32_t>(s.h));
    }
    // Never the value that means "cannot say".
    return h == UNCACHED ? 0 : h;
}

}  // namespace engine
