// A display piece in window pixels, drawn behind the view: a list of
// rectangles, each filled with a colour or with an image repeated from the
// piece's own top-left (the border around the view is made of these).
#pragma once

#include <memory>
#include <vector>

#include "engine/game.hpp"
#include "engine/image.hpp"

namespace engine {

class StageSprite : public StagePiece {
public:
    // Window position of the piece's top-left.
    int x = 0, y = 0;
    bool visible = true;

    // Vector drawing: clear, begin a fill, draw rectangles, end the fill.
    void clear();
    void beginBitmapFill(std::shared_ptr<Image> tile);
    void beginFill(Color color);
    // A rectangle relative to the piece's top-left, filled with the current fill.
    void drawRect(int rx, int ry, int w, int h);
    void endFill();

    struct Shape {
        std::shared_ptr<Image> tile;  // nullptr: a flat colour
        Color color = colors::TRANSPARENT;
        int x = 0, y = 0, w = 0, h = 0;
    };
    const std::vector<Shape>& shapes() const { return shapes_; }

    void drawWindow(Renderer& renderer) override;
    // A hash of the position, visibility, rectangles, colours and tile
    // pictures (with their pixels' versions).
    std::uint64_t revision() const override;

private:
    std::vector<Shape> shapes_;
    std::shared_ptr<Image> fillTile_;
    Color fillColor_ = colors::TRANSPARENT;
    bool filling_ = false;
};

}  // namespace engine
