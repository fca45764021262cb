/*
 * Draws the circle once, in the constructor, into an image handed to the sprite; radius and
 * thickness are made valid first because the image's side and both limits derive from them.
 */
#include "engine/shape.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
double nonNegative(double v) { return std::isfinite(v) && v > 0 ? v : 0; }
}  // namespace

ShapeCircle::ShapeCircle(double nx, double ny, double radius, LineStyle line, Color fill)
    : Sprite(nx, ny), radius_(nonNegative(radius)), line_(line), fill_(fill) {
    line_.thickness = nonNegative(line_.thickness);
    const int side = std::max(1, static_cast<int>(std::ceil(2 * radius_ + line_.thickness)));
    auto img = std::make_shared<Image>(side, side);
    const double c = side / 2.0;
    const double inner = radius_ - line_.thickness / 2, outer = radius_ + line_.thickness / 2;
    // Distances are compared squared. With radius 2 and thickness 4 nothing is left inside the
    // outline, and -1 keeps even a pixel at the exact centre from being filled.
    const double inner2 = inner > 0 ? inner * inner : -1, outer2 = outer * outer;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double dx = x + 0.5 - c, dy = y + 0.5 - c, d2 = dx * dx + dy * dy;
            if (d2 <= inner2)
                img->set(x, y, fill_);
            else if (line_.thickness > 0 && d2 <= outer2)
                img->set(x, y, line_.color);
        }
    img->touch();
    loadImage(std::move(img));
}

}  // namespace engine
