// The bitmap font descriptor reader on any text, over a small glyph page: it
// gives a usable font or throws its clear message, and every glyph it keeps
// with a picture lies on the page (an empty one draws nothing, wherever it is).
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/bitmap_font.hpp"
#include "engine/image.hpp"
#include "fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto page = std::make_shared<engine::Image>(128, 64);  // as large as the game's largest page
    const std::string xml(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<engine::BitmapFont> font;
    try {
        font = engine::BitmapFont::parseAngelCode(page, xml, "fuzz");
    } catch (const std::runtime_error& e) {
        FUZZ_CHECK(*e.what() != '\0', "a refusal has a message");
        return 0;
    }
    FUZZ_CHECK(font && font->lineHeight() > 0, "a font has a line height");
    FUZZ_CHECK(font->glyphCount() <= engine::BitmapFont::MAX_GLYPHS, "the glyphs kept are bounded");
    for (std::uint32_t code = 0; code < 256; ++code) {
        if (const engine::Glyph* g = font->glyph(code)) {
            FUZZ_CHECK(g->x >= 0 && g->y >= 0 && g->width >= 0 && g->height >= 0, "a glyph has a place");
            if (g->width > 0 && g->height > 0)
                FUZZ_CHECK(g->x + g->width <= page->width() && g->y + g->height <= page->height(),
                           "a glyph lies on the page");
        }
    }
    return 0;
}
