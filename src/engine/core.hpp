// Basic types and helpers shared by the whole engine.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

// One fixed simulation step. Every timer, velocity and position is a double.
constexpr double STEP = 1.0 / 60.0;

// The only float-to-int conversion the game uses: truncates toward zero,
// maps NaN and infinities to 0 and saturates at the int range, so a bad
// value can never turn into undefined behaviour.
inline int toInt(double v) {
    if (!std::isfinite(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// An angle in degrees brought into [-180, 180] by whole turns (180 and -180
// stay as they are); NaN and infinities give 0.
inline double wrapAngle(double degrees) {
    if (!std::isfinite(degrees)) return 0;
    if (degrees > 180 || degrees < -180) {
        degrees = std::fmod(degrees, 360.0);
        if (degrees > 180) degrees -= 360;
        else if (degrees < -180) degrees += 360;
    }
    return degrees;
}

struct Point {
    double x = 0, y = 0;
    void set(double nx, double ny) { x = nx; y = ny; }
    bool operator==(const Point&) const = default;
};

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    // Strict overlap: rectangles that only touch at an edge do not overlap.
    bool overlaps(const Rect& o) const {
        return o.x < x + width && x < o.x + o.width && o.y < y + height && y < o.y + o.height;
    }
    bool contains(double px, double py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

// Colours are 0xAARRGGBB.
using Color = std::uint32_t;
namespace colors {
constexpr Color TRANSPARENT = 0x00000000;
constexpr Color BLACK = 0xFF000000;
constexpr Color WHITE = 0xFFFFFFFF;
constexpr Color RED = 0xFFFF0000;
constexpr Color GREEN = 0xFF008000;
constexpr Color LIME = 0xFF00FF00;
constexpr Color BLUE = 0xFF0000FF;
constexpr Color YELLOW = 0xFFFFFF00;
constexpr Color CYAN = 0xFF00FFFF;
constexpr Color MAGENTA = 0xFFFF00FF;
constexpr Color GRAY = 0xFF808080;
}  // namespace colors
inline std::uint8_t alphaOf(Color c) { return static_cast<std::uint8_t>(c >> 24); }
inline std::uint8_t redOf(Color c) { return static_cast<std::uint8_t>(c >> 16); }
inline std::uint8_t greenOf(Color c) { return static_cast<std::uint8_t>(c >> 8); }
inline std::uint8_t blueOf(Color c) { return static_cast<std::uint8_t>(c); }
inline Color argb(unsigned a, unsigned r, unsigned g, unsigned b) {
    return (Color(a & 255) << 24) | (Color(r & 255) << 16) | (Color(g & 255) << 8) | Color(b & 255);
}

// Side bits for collisions and facing.
namespace side {
constexpr int NONE = 0x0000;
constexpr int LEFT = 0x0001;
constexpr int RIGHT = 0x0010;
constexpr int UP = 0x0100;
constexpr int DOWN = 0x1000;
constexpr int CEILING = UP;
constexpr int FLOOR = DOWN;
constexpr int WALL = LEFT | RIGHT;
constexpr int ANY = LEFT | RIGHT | UP | DOWN;
}  // namespace side

}  // namespace engine
