// The tiled border around the view: nine pieces in window pixels behind the
// game, each one rectangle filled with a repeating 32x32 tile whose pattern
// starts at the piece's own top-left. The fill covers the whole window; the
// edges and corners frame the view 32 pixels deep (cut by the window edge
// where the margin is narrower, the fill showing beyond where it is wider).
#pragma once

#include <memory>
#include <vector>

#include "engine/game.hpp"
#include "engine/image.hpp"
#include "engine/stage_sprite.hpp"

class Main;

class ScreenBorder : public engine::StagePiece {
public:
    static constexpr const char* FILL_TILE = "assets/images/border_fill.png";
    static constexpr const char* V_TILE = "assets/images/border_v.png";
    static constexpr const char* H_TILE = "assets/images/border_h.png";
    static constexpr const char* CORNER_TILE = "assets/images/corner.png";
    static constexpr int DEPTH = 32;

    // Fetches the four tiles and makes the nine pieces; start-up adds the
    // border to the stage before the game, so it is drawn behind the view.
    explicit ScreenBorder(Main& host);
    ScreenBorder();

    // Redraws every piece from the scale mode's window size, view size on
    // screen and view offset.
    void updateBorder(const engine::ScaleMode& scaleMode);
    // The same from the game's installed scale mode (nothing without one).
    void updateBorder();

    // The pieces in drawing order: fill, left, right, top, bottom, corners
    // top-left, top-right, bottom-left, bottom-right.
    std::vector<std::shared_ptr<engine::StageSprite>> pieces() const;

    void drawWindow(engine::Renderer& renderer) override;
    // The pieces' revisions together: the border is drawn once per layout.
    std::uint64_t revision() const override;

    std::shared_ptr<engine::Image> _vTile;
    std::shared_ptr<engine::StageSprite> _rightBorder, _leftBorder;
    std::shared_ptr<engine::Image> _hTile;
    std::shared_ptr<engine::StageSprite> _topBorder, _bottomBorder;
    std::shared_ptr<engine::Image> _fillTile;
    std::shared_ptr<engine::StageSprite> _fillBorder;
    std::shared_ptr<engine::Image> _cTile;
    std::shared_ptr<engine::StageSprite> _corner0, _corner1, _corner2, _corner3;
};
