// Bitmap fonts: a glyph page and, per character, where its picture lies on
// the page, where it is drawn relative to the pen and how far the pen moves.
// Read from AngelCode BMFont XML descriptors (one page), or the built-in
// default font.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/image.hpp"

namespace engine {

struct Glyph {
    int x = 0, y = 0, width = 0, height = 0;  // on the page
    int xoffset = 0, yoffset = 0;             // from the pen and the line's top
    int xadvance = 0;
};

class BitmapFont {
public:
    // The font described by the descriptor asset, drawn from the image
    // asset. Fonts are cached by image id, so every text in one font shares
    // it. A descriptor or page that cannot be read is traced once and the
    // default font stands in.
    static std::shared_ptr<BitmapFont> fromAngelCode(const std::string& imageId, const std::string& descriptorId);
    // Parses a descriptor for a page already decoded. Throws
    // std::runtime_error with a clear message when the descriptor is not a
    // usable BMFont XML (malformed, no common line height, glyphs off the
    // page, values out of range, more than one page in use).
    static std::shared_ptr<BitmapFont> parseAngelCode(std::shared_ptr<Image> page, const std::string& xml,
                                                      const std::string& name = "font");
    // The built-in 3x5 font (capitals stand in for lower case).
    static std::shared_ptr<BitmapFont> getDefault();
    static void clearCache();

    // The largest descriptor read and the most glyphs kept.
    static constexpr size_t MAX_DESCRIPTOR_BYTES = 1 << 20;
    static constexpr size_t MAX_GLYPHS = 65536;

    const std::string& name() const { return name_; }
    std::shared_ptr<Image> page() const { return page_; }
    int lineHeight() const { return lineHeight_; }
    // The advance of a space (the space glyph's, else half the line height).
    int spaceWidth() const { return spaceWidth_; }
    // The smallest glyph x offset, never above 0.
    int minOffsetX() const { return minOffsetX_; }
    const Glyph* glyph(std::uint32_t code) const;
    // The advance of a character that has a glyph.
    std::optional<int> charAdvance(std::uint32_t code) const;
    size_t glyphCount() const { return glyphs_.size(); }

private:
    void finish();
    std::string name_;
    std::shared_ptr<Image> page_;
    int lineHeight_ = 1;
    int spaceWidth_ = 0;
    int minOffsetX_ = 0;
    std::map<std::uint32_t, Glyph> glyphs_;
};

// The code points of UTF-8 text; a malformed byte becomes U+FFFD.
std::vector<std::uint32_t> decodeUtf8(const std::string& text);

}  // namespace engine
