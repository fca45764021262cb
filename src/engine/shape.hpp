// Shapes drawn into a sprite's own image: for now a circle, filled, with an
// outline (the maker splash grows two of them over the view).
//
// - The image is a square of side ceil(2 * radius + thickness), so the whole
//   outline fits; the circle's centre is the image's centre, which is also
//   the sprite's origin, so scaling keeps the circle where it is.
// - A pixel whose centre lies within radius - thickness / 2 of the centre
//   takes the fill colour; one within radius + thickness / 2 takes the line
//   colour; the rest stays transparent. No smoothing: the edge is whole
//   pixels, like the rest of the view.
// - A radius or thickness that is negative or not a number counts as 0.
#pragma once

#include "engine/sprite.hpp"

namespace engine {

struct LineStyle {
    double thickness = 1;
    Color color = colors::WHITE;
};

class ShapeCircle : public Sprite {
public:
    ShapeCircle(double x, double y, double radius, LineStyle line, Color fill);

    double radius() const { return radius_; }
    const LineStyle& lineStyle() const { return line_; }
    Color fillColor() const { return fill_; }

private:
    double radius_;
    LineStyle line_;
    Color fill_;
};

}  // namespace engine
