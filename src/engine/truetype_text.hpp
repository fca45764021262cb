// Text drawn with a TrueType font: a registered font asset (FontRegistry) at
// a point size, rendered once per change into the sprite's own image.
//
// - antialiasing off renders solid (every glyph pixel fully opaque, the
//   rest transparent), so the text scales by whole pixels like the pixel
//   art; on, it renders blended.
// - The glyphs are rendered white and the sprite's colour tints them, so
//   setting the colour costs no new render.
// - The image is the text's measured box (the font's line height times the
//   lines, the widest line's width): the layout is known as soon as the text
//   is set, so callers can stack the text against other pictures.
// - A font id that is not registered, or a font that fails to load or
//   render, is traced once and the built-in pixel font stands in: the text
//   is never missing and nothing throws.
#pragma once

#include <string>

#include "engine/sprite.hpp"

namespace engine {

class TrueTypeText : public Sprite {
public:
    TrueTypeText(double x, double y, const std::string& text, const std::string& fontId, int size,
                 Color textColor = colors::WHITE, bool antialiasing = false);

    const std::string& text() const { return text_; }
    void setText(const std::string& value);
    const std::string& fontId() const { return fontId_; }
    int size() const { return size_; }
    bool antialiasing() const { return antialiasing_; }
    // False while the built-in pixel font stands in for the TrueType font.
    bool usesFont() const { return usesFont_; }

    // Releases every font opened so far (tests; the next text reopens).
    static void closeFonts();

private:
    void render();

    std::string text_, fontId_;
    int size_;
    bool antialiasing_;
    bool usesFont_ = false;
};

}  // namespace engine
