// The three bitmap fonts as the build compiled them: each descriptor parses
// as AngelCode XML with its glyph set and line height, and its page holds
// every glyph where the descriptor says.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/image.hpp"

namespace {

struct CharInfo {
    int x, y, width, height, xoffset, yoffset, xadvance;
};

struct Font {
    pugi::xml_document doc;
    std::map<int, CharInfo> chars;
    std::shared_ptr<engine::Image> page;
};

std::vector<std::uint8_t> readBytes(const std::string& id) {
    std::ifstream in(std::string(KORVENAL_BINARY_DIR) + "/content/" + id, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void load(Font& f, const std::string& name) {
    std::vector<std::uint8_t> xml = readBytes("assets/bmfonts/" + name + ".xml");
    ASSERT_FALSE(xml.empty()) << name;
    ASSERT_TRUE(f.doc.load_buffer(xml.data(), xml.size())) << name;
    for (auto c : f.doc.child("font").child("chars").children("char"))
        f.chars[c.attribute("id").as_int()] = {c.attribute("x").as_int(),       c.attribute("y").as_int(),
                                               c.attribute("width").as_int(),   c.attribute("height").as_int(),
                                               c.attribute("xoffset").as_int(), c.attribute("yoffset").as_int(),
                                               c.attribute("xadvance").as_int()};
    f.page = engine::decodeImage(readBytes("assets/bmfonts/" + name + ".png"), name);
}

std::set<int> printableAndTab() {
    std::set<int> s{9};
    for (int c = 32; c <= 126; ++c) s.insert(c);
    return s;
}

struct FontCase {
    std::string name;
    std::set<int> glyphs;
    int pageW, pageH;
};

}  // namespace

TEST(BitmapFonts, DescriptorsParseWithTheirGlyphSetsOnOnePage) {
    std::set<int> nokia{9, 32, '%', ':', '.'};
    for (char c = '0'; c <= '9'; ++c) nokia.insert(c);
    const FontCase cases[] = {
        {"zepto-font-8-export", printableAndTab(), 128, 32},
        {"nokia-font-8-export", nokia, 64, 16},
        {"intro_font-export", printableAndTab(), 47, 48},
    };
    for (const FontCase& fc : cases) {
        SCOPED_TRACE(fc.name);
        Font f;
        load(f, fc.name);
        auto root = f.doc.child("font");
        EXPECT_EQ(root.child("common").attribute("lineHeight").as_int(), 8);
        EXPECT_EQ(root.child("info").attribute("size").as_int(), 8);
        auto pages = root.child("pages");
        EXPECT_EQ(std::distance(pages.children("page").begin(), pages.children("page").end()), 1);
        EXPECT_EQ(pages.child("page").attribute("id").as_int(), 0);
        EXPECT_EQ(root.child("chars").attribute("count").as_int(), static_cast<int>(fc.glyphs.size()));
        std::set<int> got;
        for (auto& [id, c] : f.chars) got.insert(id);
        EXPECT_EQ(got, fc.glyphs);
        ASSERT_TRUE(f.page);
        EXPECT_EQ(f.page->width(), fc.pageW);
        EXPECT_EQ(f.page->height(), fc.pageH);
        EXPECT_EQ(root.child("common").attribute("scaleW").as_int(), fc.pageW);
        EXPECT_EQ(root.child("common").attribute("scaleH").as_int(), fc.pageH);
        for (auto& [id, c] : f.chars) {
            SCOPED_TRACE(id);
            EXPECT_GE(c.xoffset, 0);
            EXPECT_GE(c.yoffset, 0);
            EXPECT_LE(c.yoffset + c.height, 8);
            EXPECT_LE(c.x + c.width, fc.pageW);
            EXPECT_LE(c.y + c.height, fc.pageH);
            EXPECT_GT(c.xadvance, 0);
            if (id == 32 || id == 9) {
                EXPECT_EQ(c.width, 0);
                continue;
            }
            // Every visible glyph is lit on the page inside its box, in white.
            int lit = 0;
            for (int y = c.y; y < c.y + c.height; ++y)
                for (int x = c.x; x < c.x + c.width; ++x)
                    if (engine::alphaOf(f.page->get(x, y))) {
                        ++lit;
                        EXPECT_EQ(f.page->get(x, y), 0xFFFFFFFFu);
                    }
            EXPECT_GT(lit, 0);
        }
        EXPECT_EQ(f.chars[9].xadvance, 4 * f.chars[32].xadvance);
    }
}

TEST(BitmapFonts, AdvancesFitTheLayoutsThatUseThem) {
    Font zepto, nokia, intro;
    load(zepto, "zepto-font-8-export");
    load(nokia, "nokia-font-8-export");
    load(intro, "intro_font-export");
    // Zepto letters and digits advance 5; the separators of score rows are narrow.
    for (int c = 'A'; c <= 'Z'; ++c) EXPECT_EQ(zepto.chars[c].xadvance, 5) << char(c);
    for (int c = 'a'; c <= 'z'; ++c) EXPECT_EQ(zepto.chars[c].xadvance, 5) << char(c);
    for (int c = '0'; c <= '9'; ++c) EXPECT_EQ(zepto.chars[c].xadvance, 5) << char(c);
    for (int c : {' ', '.', ':'}) EXPECT_LE(zepto.chars[c].xadvance, 3) << char(c);
    // Counters do not jitter: every nokia digit has the same advance, and
    // "100%" at x 137 ends inside the 160-pixel view.
    for (int c = '0'; c <= '9'; ++c) EXPECT_EQ(nokia.chars[c].xadvance, nokia.chars['0'].xadvance);
    int width = 3 * nokia.chars['0'].xadvance + nokia.chars['%'].xoffset + nokia.chars['%'].width;
    EXPECT_LE(137 + width, 160);
    // 22 intro characters fit the 100-pixel text box.
    for (auto& [id, c] : intro.chars) {
        if (id != 9) {
            EXPECT_LE(c.xadvance, 4) << id;
        }
    }
}
