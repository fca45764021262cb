/*
 * Builds nine empty sprites and four tiles, then gives the sprites their geometry each time the
 * scale mode reports a layout. Drawing and the revision both walk the pieces in the same order,
 * fill first, so the edges and corners land on top of it.
 */
#include "shell/ScreenBorder.hpp"

#include "engine/assets.hpp"
#include "engine/core.hpp"

ScreenBorder::ScreenBorder(Main& /*host*/) : ScreenBorder() {}

ScreenBorder::ScreenBorder() {
    _fillTile = engine::Graphics::get(FILL_TILE);
    _vTile = engine::Graphics::get(V_TILE);
    _hTile = engine::Graphics::get(H_TILE);
    _cTile = engine::Graphics::get(CORNER_TILE);
    for (auto* p : {&_fillBorder, &_leftBorder, &_rightBorder, &_topBorder, &_bottomBorder, &_corner0, &_corner1,
                    &_corner2, &_corner3})
        *p = std::make_shared<engine::StageSprite>();
}

std::vector<std::shared_ptr<engine::StageSprite>> ScreenBorder::pieces() const {
    return {_fillBorder, _leftBorder, _rightBorder, _topBorder, _bottomBorder, _corner0, _corner1, _corner2, _corner3};
}

void ScreenBorder::updateBorder() {
    if (!engine::G::hasGame()) return;
    if (engine::ScaleMode* mode = engine::G::game().scaleMode()) updateBorder(*mode);
}

void ScreenBorder::updateBorder(const engine::ScaleMode& mode) {
    // In an 800x600 window a 640x480 view has its offset at 80,60: the left edge then starts at
    // 48, the right at 720, the top at 28 and the bottom at 540.
    const int W = engine::toInt(mode.deviceSize.x), H = engine::toInt(mode.deviceSize.y);
    const int gw = engine::toInt(mode.gameSize.x), gh = engine::toInt(mode.gameSize.y);
    const int ox = engine::toInt(mode.offset.x), oy = engine::toInt(mode.offset.y);
    auto paint = [](engine::StageSprite& piece, const std::shared_ptr<engine::Image>& tile, int w, int h, int x,
                    int y) {
        // Without the clear, rectangles from earlier layouts would stay in the piece.
        piece.clear();
        piece.beginBitmapFill(tile);
        piece.drawRect(0, 0, w, h);
        piece.endFill();
        piece.x = x;
        piece.y = y;
    };
    paint(*_fillBorder, _fillTile, W, H, 0, 0);
    paint(*_rightBorder, _vTile, DEPTH, gh, ox + gw, oy);
    paint(*_leftBorder, _vTile, DEPTH, gh, ox - DEPTH, oy);
    paint(*_topBorder, _hTile, gw, DEPTH, ox, oy - DEPTH);
    paint(*_bottomBorder, _hTile, gw, DEPTH, ox, oy + gh);
    paint(*_corner0, _cTile, DEPTH, DEPTH, ox - DEPTH, oy - DEPTH);
    paint(*_corner1, _cTile, DEPTH, DEPTH, ox + gw, oy - DEPTH);
    paint(*_corner2, _cTile, DEPTH, DEPTH, ox - DEPTH, oy + gh);
    paint(*_corner3, _cTile, DEPTH, DEPTH, ox + gw, oy + gh);
}

void ScreenBorder::drawWindow(engine::Renderer& renderer) {
    for (const auto* p : {&_fillBorder, &_leftBorder, &_rightBorder, &_topBorder, &_bottomBorder, &_corner0,
                          &_corner1, &_corner2, &_corner3})
        if (*p) (*p)->drawWindow(renderer);
}

std::uint64_t ScreenBorder::revision() const {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const auto* p : {&_fillBorder, &_leftBorder, &_rightBorder, &_topBorder, &_bottomBorder, &_corner0,
                          &_corner1, &_corner2, &_corner3}) {
        const std::uint64_t r = *p ? (*p)->revision() : 0;
        // One piece that cannot be cached makes the whole border uncached.
        if (r == UNCACHED) return UNCACHED;
        // Multiplying after each xor makes the result depend on which piece changed, not just on
        // the set of values.
        h = (h ^ r) * 0x100000001b3ull;
    }
    // The mix could land on the UNCACHED value by chance, so that one result is swapped for 0.
    return h == UNCACHED ? 0 : h;
}
