// Bitmap text that measures a line in fractional pixels (the story intro
// puts its typing caret at the end of the last line with it).
#pragma once

#include <memory>
#include <string>

#include "engine/bitmap_text.hpp"

class MyBitmapText : public engine::BitmapText {
public:
    using engine::BitmapText::BitmapText;

    // 0 for an index outside the line list.
    double getLineWidthFloat(int lineIndex) const;
    // The font's left overhang (minOffsetX, zero or negative), then each
    // character's advance (a space's width, a tab's spaces, 0 for a
    // character the font lacks) with the letter spacing between characters.
    double getStringWidthFloat(const std::string& str) const;
};
