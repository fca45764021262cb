// A slider bound to a value: a body with a handle, horizontal (the handle
// moves along x) or vertical (along y). It reads the value through its
// getter every update and places the handle for it; while the left mouse
// button is held with the pointer on the body, the value follows the pointer
// and is handed to the setter.
//
// The range runs from `minValue` (handle at the start: left or top) to
// `maxValue` (handle at the end); it may run downward (a scroll bar over a
// list: 0 at the top, a negative y at the bottom). The handle's place is the
// value's fraction of the range, clamped to 0..1, times the free track (body
// length minus handle length). Dragging holds the handle by its middle: the
// pointer (the centre of the pixel under it) is the handle's middle, so the
// handle stays under the pointer and both ends of the range are reached
// within half a handle of the body's ends. A range of no width (a list no
// taller than its view) holds the handle at the start and sets nothing. A
// handle longer than the body is cut to the body.
#pragma once

#include <functional>

#include "engine/core.hpp"
#include "engine/object.hpp"

namespace engine {

class Slider : public Object {
public:
    enum class Orientation { HORIZONTAL, VERTICAL };

    struct Style {
        Color body = 0xFF333333;
        Color handle = 0xFFFFFFFF;
        // Drawn over both colours' own alpha.
        double alpha = 1.0;
    };

    // length runs along the orientation, thickness across it; handleLength
    // is the handle's extent along the orientation (it is as thick as the body).
    Slider(double x, double y, Orientation orientation, double length, double thickness, double handleLength,
           std::function<double()> getValue, std::function<void(double)> setValue, double minValue, double maxValue,
           Style style);

    const Orientation orientation;
    const double minValue, maxValue;
    Style style;

    double length() const { return orientation == Orientation::HORIZONTAL ? width : height; }
    double handleLength() const { return handleLength_; }
    // The handle's start along the orientation, in view pixels (x or y).
    double handlePosition() const { return handlePos_; }
    // The value's fraction of the range, 0 at the start, 1 at the end.
    double fraction(double value) const;
    // The value at a pointer position along the orientation (view pixels).
    double valueAt(double pointer) const;
    // True while the mouse is moving the value.
    bool dragging() const { return dragging_; }

    void update(double elapsed) override;
    void draw(Renderer& renderer, const Camera& camera) override;

private:
    void placeHandle();

    std::function<double()> getValue_;
    std::function<void(double)> setValue_;
    double handleLength_;
    double handlePos_ = 0;
    bool dragging_ = false;
};

}  // namespace engine
