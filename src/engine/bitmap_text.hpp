// Text drawn from a bitmap font: lines split at "\n" only, laid out as soon
// as the text or a layout property changes (so the size can be read right
// away), drawn as a sprite (position, colour tint, alpha, scroll factor).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/bitmap_font.hpp"
#include "engine/sprite.hpp"

namespace engine {

enum class TextAlign { LEFT, CENTER, RIGHT };

class BitmapText : public Sprite {
public:
    // No font: the default font.
    explicit BitmapText(std::shared_ptr<BitmapFont> font = nullptr);

    // Larger texts are cut to this many pixels a side when drawn.
    static constexpr int MAX_SIZE = 4096;

    const std::string& text() const { return text_; }
    // Stores the text and lays it out; the same text again changes nothing.
    virtual void setText(const std::string& value);

    const std::shared_ptr<BitmapFont>& font() const { return font_; }
    void setFont(std::shared_ptr<BitmapFont> font);

    TextAlign alignment() const { return alignment_; }
    void setAlignment(TextAlign a);
    // On (the default): the width follows the widest line; off: fieldWidth.
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    int fieldWidth() const { return fieldWidth_; }
    void setFieldWidth(int w);
    int letterSpacing() const { return letterSpacing_; }
    void setLetterSpacing(int s);
    int lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(int s);
    int padding() const { return padding_; }
    void setPadding(int p);
    int numSpacesInTab() const { return numSpacesInTab_; }
    void setNumSpacesInTab(int n);

    // The text's lines (a text ending in "\n" has an empty last line).
    const std::vector<std::string>& lines() const { return lines_; }
    int numLines() const { return static_cast<int>(lines_.size()); }
    // Width of a line as laid out, in pixels: the font's left overhang plus
    // each character's advance and the letter spacing between them.
    int lineWidth(int index) const;
    int stringWidth(const std::string& line) const;
    // The widest line.
    int textWidth() const { return textWidth_; }

    // Drawn at whole view pixels (the position itself keeps its fraction).
    bool pixelPerfectPosition = true;

    void draw(Renderer& renderer, const Camera& camera) override;
    // The laid-out text as drawn (white glyphs, before tint and alpha).
    std::shared_ptr<Image> renderedImage();

protected:
    // Splits the text into lines and computes the frame size at once.
    void layout();
    void render();

    std::shared_ptr<BitmapFont> font_;
    std::string text_;
    std::vector<std::string> lines_{""};
    TextAlign alignment_ = TextAlign::LEFT;
    bool autoSize_ = true;
    int fieldWidth_ = 0;
    int letterSpacing_ = 0, lineSpacing_ = 0, padding_ = 0;
    int numSpacesInTab_ = 4;
    int textWidth_ = 0;
    bool dirty_ = true;
};

}  // namespace engine
