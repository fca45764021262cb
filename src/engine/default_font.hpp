// A small built-in pixel font (3x5 glyphs on a 4x6 cell) for diagnostics
// and for text drawn before any font asset is available.
#pragma once

#include <memory>
#include <string>

#include "engine/image.hpp"

namespace engine {

class DefaultFont {
public:
    static constexpr int CELL_W = 4, CELL_H = 6;
    // Whether the glyph has pixel (x, y), 0 <= x < 3, 0 <= y < 5. Lower-case
    // letters use the capitals; unknown characters draw as a small box.
    static bool pixel(char c, int x, int y);
    // Width of a line in pixels (no trailing gap).
    static int measure(const std::string& line);
    // Renders text (lines split at '\n') in one colour on transparency.
    static std::shared_ptr<Image> render(const std::string& text, Color color);
};

}  // namespace engine
