/*
 * Builds shared font objects from an XML descriptor and a glyph page, and splits UTF-8 text into
 * code points for looking glyphs up. fromAngelCode checks the cache, loads both assets and hands
 * them to parseAngelCode, which checks the values, fills the glyph map and ends with finish() for
 * the measures derived from it. A failure on that path is thrown, caught in fromAngelCode and
 * answered with the font of getDefault, which draws its own page.
 */
#include "engine/bitmap_font.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>

#include "engine/assets.hpp"
#include "engine/default_font.hpp"
#include "engine/log.hpp"

namespace engine {

namespace {
std::map<std::string, std::shared_ptr<BitmapFont>>& fontCache() {
    static std::map<std::string, std::shared_ptr<BitmapFont>> cache;
    return cache;
}

// Bounds position and size alike, so x + width is at most 32768 and the page check cannot overflow
// an int.
constexpr int MAX_COORD = 16384;

// A whole attribute as a bounded integer; a missing one takes its default.
int intAttr(const pugi::xml_node& node, const char* attr, int def, int lo, int hi, const std::string& where) {
    pugi::xml_attribute a = node.attribute(attr);
    // The default skips the range check, so a caller can pass one outside lo to hi to detect a
    // missing attribute, as the id does with -1.
    if (!a) return def;
    const char* s = a.value();
    const char* end = s + std::strlen(s);
    int v = 0;
    auto [p, ec] = std::from_chars(s, end, v);
    // from_chars stops at the first character it cannot use, so p != end refuses "12px" and
    // "12.5"; an empty value fails through ec.
    if (ec != std::errc() || p != end || v < lo || v > hi)
        throw std::runtime_error(where + ": attribute " + attr + "=\"" + s + "\" is not a whole number from " +
                                 std::to_string(lo) + " to " + std::to_string(hi));
    return v;
}
}  // namespace

std::vector<std::uint32_t> decodeUtf8(const std::string& text) {
    std::vector<std::uint32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned c = s[i];
        // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray
        // continuation byte such as 0x82 matches none and gets 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + static_cast<size_t>(len) > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask drops the length bits and each further byte adds six: E2 82 AC gives 2, then
        // 130, then 8364, which is U+20AC.
        std::uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const unsigned cc = s[i + static_cast<size_t>(k)];
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Four bytes can hold more than 0x10FFFF. Stepping on by one byte keeps a good character
        // after a broken lead: C3 41 gives U+FFFD and then A.
        if (!ok || cp > 0x10FFFF) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

const Glyph* BitmapFont::glyph(std::uint32_t code) const {
    auto it = glyphs_.find(code);
    return it == glyphs_.end() ? nullptr : &it->second;
}

std::optional<int> BitmapFont::charAdvance(std::uint32_t code) const {
    const Glyph* g = glyph(code);
    if (!g) return std::nullopt;
    return g->xadvance;
}

// Needs the glyphs and lineHeight_ in place, so both builders call it last.
void BitmapFont::finish() {
    minOffsetX_ = 0;
    for (auto& [code, g] : glyphs_) minOffsetX_ = std::min(minOffsetX_, g.xoffset);
    const Glyph* space = glyph(32);
    spaceWidth_ = space ? space->xadvance : std::max(1, lineHeight_ / 2);
}

std::shared_ptr<BitmapFont> BitmapFont::parseAngelCode(std::shared_ptr<Image> page, const std::string& xml,
                                                       const std::string& name) {
    if (!page) throw std::runtime_error(name + ": the glyph page could not be read");
    if (xml.size() > MAX_DESCRIPTOR_BYTES)
        throw std::runtime_error(name + ": the descriptor is larger than " + std::to_string(MAX_DESCRIPTOR_BYTES) +
                                 " bytes");
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!res)
        throw std::runtime_error(name + ": not well-formed XML (" + res.description() + " at byte " +
                                 std::to_string(res.offset) + ")");
    pugi::xml_node font = doc.child("font");
    if (!font) throw std::runtime_error(name + ": no <font> element");
    pugi::xml_node common = font.child("common");
    // Presence is tested here because intAttr would return its default of 0 for a missing
    // lineHeight, below the least height of 1.
    if (!common || !common.attribute("lineHeight")) throw std::runtime_error(name + ": no <common lineHeight=...>");

    auto f = std::make_shared<BitmapFont>();
    f->name_ = name;
    f->page_ = std::move(page);
    f->lineHeight_ = intAttr(common, "lineHeight", 0, 1, 1024, name + " <common>");
    if (intAttr(common, "pages", 1, 0, 255, name + " <common>") > 1)
        throw std::runtime_error(name + ": more than one glyph page");

    const int pw = f->page_->width(), ph = f->page_->height();
    for (pugi::xml_node c : font.child("chars").children("char")) {
        if (f->glyphs_.size() >= MAX_GLYPHS) throw std::runtime_error(name + ": too many glyphs");
        const std::string where = name + " <char>";
        const int id = intAttr(c, "id", -1, 0, 0x10FFFF, where);
        if (id < 0) throw std::runtime_error(where + ": no id");
        if (intAttr(c, "page", 0, 0, 255, where) != 0)
            throw std::runtime_error(where + " " + std::to_string(id) + ": lies on a page other than the first");
        Glyph g;
        g.x = intAttr(c, "x", 0, 0, MAX_COORD, where);
        g.y = intAttr(c, "y", 0, 0, MAX_COORD, where);
        g.width = intAttr(c, "width", 0, 0, MAX_COORD, where);
        g.height = intAttr(c, "height", 0, 0, MAX_COORD, where);
        g.xoffset = intAttr(c, "xoffset", 0, -1024, 1024, where);
        g.yoffset = intAttr(c, "yoffset", 0, -1024, 1024, where);
        g.xadvance = intAttr(c, "xadvance", 0, -1024, 1024, where);
        // A glyph without area may have any position, as BitmapText copies nothing for it. On a
        // page 256 wide, x 248 with width 8 just fits and x 250 does not.
        if (g.width > 0 && g.height > 0 && (g.x + g.width > pw || g.y + g.height > ph))
            throw std::runtime_error(where + " " + std::to_string(id) + ": its picture lies outside the " +
                                     std::to_string(pw) + "x" + std::to_string(ph) + " page");
        f->glyphs_[static_cast<std::uint32_t>(id)] = g;
    }
    f->finish();
    return f;
}

std::shared_ptr<BitmapFont> BitmapFont::fromAngelCode(const std::string& imageId, const std::string& descriptorId) {
    auto& cache = fontCache();
    auto it = cache.find(imageId);
    if (it != cache.end()) return it->second;
    std::shared_ptr<BitmapFont> font;
    try {
        auto text = Assets::getText(descriptorId);
        if (!text) throw std::runtime_error("the descriptor \"" + descriptorId + "\" does not exist");
        std::shared_ptr<Image> page = Assets::getImage(imageId);
        if (!page) throw std::runtime_error("the glyph page \"" + imageId + "\" does not exist");
        font = parseAngelCode(std::move(page), *text, descriptorId);
    } catch (const std::exception& e) {
        trace(std::string("Bitmap font unusable, the default font stands in: ") + e.what());
        font = getDefault();
    }
    // The default font is cached here too, so a failed font is not loaded or traced again until
    // clearCache. The descriptor is not part of the key: the first one used with an image stays in
    // force.
    cache[imageId] = font;
    return font;
}

// Built once, on the first call, and kept outside the cache, so clearCache does not touch it.
std::shared_ptr<BitmapFont> BitmapFont::getDefault() {
    static const std::shared_ptr<BitmapFont> def = [] {
        auto f = std::make_shared<BitmapFont>();
        f->name_ = "default";
        // Printable ASCII on a 16 by 6 grid of cells.
        constexpr int cw = DefaultFont::CELL_W, ch = DefaultFont::CELL_H;
        auto page = std::make_shared<Image>(16 * cw, 6 * ch);
        for (int code = 32; code < 127; ++code) {
            const int cx = ((code - 32) % 16) * cw, cy = ((code - 32) / 16) * ch;
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 3; ++x)
                    if (DefaultFont::pixel(static_cast<char>(code), x, y)) page->set(cx + x, cy + y, colors::WHITE);
            Glyph g;
            // The space keeps a zero-sized picture but still gets an advance, from which finish()
            // takes the space width.
            if (code != 32) {
                g.x = cx;
                g.y = cy;
                g.width = 3;
                g.height = 5;
            }
            g.xadvance = cw;
            f->glyphs_[static_cast<std::uint32_t>(code)] = g;
        }
        page->touch();
        f->page_ = page;
        f->lineHeight_ = ch;
        f->finish();
        return f;
    }();
    return def;
}

// Fonts still held elsewhere live on through their shared pointers; the next request for an image
// reads its assets again.
void BitmapFont::clearCache() { fontCache().clear(); }

}  // namespace engine
