/*
 * Shows a number as a handle on a track and lets the mouse change it. The value stays with the
 * caller: each update passes a pressed pointer's position to the setter, then asks the getter
 * where the handle belongs, so changes made elsewhere move it too. Positions along the track are
 * kept in the object's own coordinates and converted from and to the screen in update and draw.
 */
#include "engine/slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/camera.hpp"
#include "engine/game.hpp"
#include "engine/renderer.hpp"

namespace engine {

namespace {
// Scales the colour's own alpha instead of replacing it: 128 at 0.5 gives 64.
Color withAlpha(Color c, double alpha) {
    const double a = std::clamp(alphaOf(c) * alpha, 0.0, 255.0);
    return (c & 0x00FFFFFFu) | (Color(std::lround(a)) << 24);
}
}  // namespace

Slider::Slider(double x, double y, Orientation orientation, double length, double thickness, double handleLength,
               std::function<double()> getValue, std::function<void(double)> setValue, double minValue,
               double maxValue, Style style)
    : Object(x, y, orientation == Orientation::HORIZONTAL ? std::max(0.0, length) : std::max(0.0, thickness),
             orientation == Orientation::HORIZONTAL ? std::max(0.0, thickness) : std::max(0.0, length)),
      orientation(orientation),
      minValue(minValue),
      maxValue(maxValue),
      style(style),
      getValue_(std::move(getValue)),
      setValue_(std::move(setValue)),
      handleLength_(std::clamp(handleLength, 0.0, std::max(0.0, length))) {
    moves = false;
    placeHandle();
}

// For a range from 10 down to 0, the value 4 gives -6 / -10 = 0.6. An empty range or a value that
// is not finite puts the handle at the start.
double Slider::fraction(double value) const {
    const double span = maxValue - minValue;
    if (span == 0 || !std::isfinite(span) || !std::isfinite(value)) return 0;
    // Divided by the signed span, so a range that runs downward works alike.
    return std::clamp((value - minValue) / span, 0.0, 1.0);
}

// With length 100 and handle 20 the middle travels 80, so a pointer 50 from the start gives (50 -
// 10) / 80 = 0.5. A handle as long as the track leaves no travel and gives minValue.
double Slider::valueAt(double pointer) const {
    const double start = orientation == Orientation::HORIZONTAL ? x : y;
    // The pointer holds the handle by its middle.
    const double track = length() - handleLength_;
    const double f = track > 0 ? std::clamp((pointer - start - handleLength_ / 2) / track, 0.0, 1.0) : 0.0;
    return minValue + f * (maxValue - minValue);
}

void Slider::placeHandle() {
    const double start = orientation == Orientation::HORIZONTAL ? x : y;
    const double value = getValue_ ? getValue_() : minValue;
    handlePos_ = start + fraction(value) * (length() - handleLength_);
}

void Slider::update(double elapsed) {
    Object::update(elapsed);
    dragging_ = false;
    if (G::hasGame() && maxValue != minValue && setValue_) {
        const Mouse& mouse = G::mouse();
        const Point p = screenPosition(G::camera());
        // The pointer stands at the centre of the view pixel under it.
        const double mx = mouse.x + 0.5, my = mouse.y + 0.5;
        const bool over = mx >= p.x && mx < p.x + width && my >= p.y && my < p.y + height;
        if (mouse.pressed() && over) {
            dragging_ = true;
            // Undoes the camera's shift, since valueAt subtracts x or y itself: with x 200 drawn
            // at 50, a pointer at 70 becomes 220.
            const double along = orientation == Orientation::HORIZONTAL ? mx - (p.x - x) : my - (p.y - y);
            setValue_(valueAt(along));
        }
    }
    // Comes after the setter, so the handle shows the value actually kept, even if the setter
    // adjusted it.
    placeHandle();
}

void Slider::draw(Renderer& renderer, const Camera& camera) {
    const Point p = screenPosition(camera);
    renderer.fillRect({p.x, p.y, width, height}, withAlpha(style.body, style.alpha));
    const double offset = handlePos_ - (orientation == Orientation::HORIZONTAL ? x : y);
    const Rect handle = orientation == Orientation::HORIZONTAL ? Rect{p.x + offset, p.y, handleLength_, height}
                                                               : Rect{p.x, p.y + offset, width, handleLength_};
    renderer.fillRect(handle, withAlpha(style.handle, style.alpha));
}

}  // namespace engine
