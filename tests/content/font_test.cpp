// The three bitmap fonts as the build compiled them: each descriptor parses
// as AngelCode XML with its glyph set and line height, its page holds every
// glyph where the descriptor says, and every glyph reads as itself: no two
// alike, and the letters that fonts this small tend to merge kept apart.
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
        {"nokia-font-8-export", nokia, 64, 32},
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
        // The nokia counters carry a black edge, one pixel left of the digits.
        const bool edged = fc.name == "nokia-font-8-export";
        for (auto& [id, c] : f.chars) {
            SCOPED_TRACE(id);
            EXPECT_GE(c.xoffset, edged ? -1 : 0);
            EXPECT_GE(c.yoffset, 0);
            EXPECT_LE(c.yoffset + c.height, 8);
            EXPECT_LE(c.x + c.width, fc.pageW);
            EXPECT_LE(c.y + c.height, fc.pageH);
            EXPECT_GT(c.xadvance, 0);
            if (id == 32 || id == 9) {
                EXPECT_EQ(c.width, 0);
                continue;
            }
            // Every visible glyph is lit on the page inside its box, in white
            // (with its edge in black, where the font has one).
            int lit = 0;
            for (int y = c.y; y < c.y + c.height; ++y)
                for (int x = c.x; x < c.x + c.width; ++x)
                    if (engine::alphaOf(f.page->get(x, y))) {
                        const engine::Color px = f.page->get(x, y);
                        lit += px == 0xFFFFFFFFu;
                        if (edged)
                            EXPECT_TRUE(px == 0xFFFFFFFFu || px == 0xFF0B0B12u) << std::hex << px;
                        else
                            EXPECT_EQ(px, 0xFFFFFFFFu);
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
    // Zepto letters and digits advance 5, but for M and W (m and w) that
    // need a middle stroke to read; the separators of score rows are narrow.
    const std::set<int> wide{'M', 'W', 'm', 'w'};
    for (int c = 'A'; c <= 'Z'; ++c) EXPECT_EQ(zepto.chars[c].xadvance, wide.count(c) ? 6 : 5) << char(c);
    for (int c = 'a'; c <= 'z'; ++c) EXPECT_EQ(zepto.chars[c].xadvance, wide.count(c) ? 6 : 5) << char(c);
    for (int c = '0'; c <= '9'; ++c) EXPECT_EQ(zepto.chars[c].xadvance, 5) << char(c);
    for (int c : {' ', '.', ':'}) EXPECT_LE(zepto.chars[c].xadvance, 3) << char(c);
    // Counters do not jitter: every nokia digit has the same advance, and
    // "100%" at x 137 ends inside the 160-pixel view.
    for (int c = '0'; c <= '9'; ++c) EXPECT_EQ(nokia.chars[c].xadvance, nokia.chars['0'].xadvance);
    int width = 3 * nokia.chars['0'].xadvance + nokia.chars['%'].xoffset + nokia.chars['%'].width;
    EXPECT_LE(137 + width, 160);
    // 22 intro characters fit the 100-pixel text box: every glyph advances
    // 4 at most but for the wide M and W, which still leave a line of 22 with
    // six of them inside it.
    for (auto& [id, c] : intro.chars) {
        if (id != 9) {
            EXPECT_LE(c.xadvance, wide.count(id) ? 6 : 4) << id;
        }
    }
    EXPECT_LE(16 * 4 + 6 * 6 - 1, 100);
}

namespace {

// A glyph as it stands in its cell: the white pixels of its page box placed
// at its offsets (the edge of an edged font left out, so it is the letter
// itself that is compared).
using Cell = std::set<std::pair<int, int>>;

Cell cellOf(const Font& f, int id) {
    Cell cell;
    const CharInfo& c = f.chars.at(id);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (f.page->get(c.x + x, c.y + y) == 0xFFFFFFFFu) cell.insert({c.xoffset + x, c.yoffset + y});
    return cell;
}

int differingPixels(const Cell& a, const Cell& b) {
    int n = 0;
    for (const auto& p : a) n += !b.count(p);
    for (const auto& p : b) n += !a.count(p);
    return n;
}

}  // namespace

TEST(BitmapFonts, EveryGlyphIsDistinctAndLookalikeLettersStayApart) {
    // Groups of characters that a font of 3-5 pixel letters easily draws
    // alike, with the fewest pixels by which any two of a group must differ.
    struct Group {
        std::string chars;
        int least;
    } const groups[] = {
        {"HMNW", 2}, {"hmnw", 2}, {"HMW", 3}, {"hmw", 3}, {"OD0", 2}, {"I1l", 2}, {"S5", 2}, {"B8", 2},
    };
    for (const char* name : {"zepto-font-8-export", "nokia-font-8-export", "intro_font-export"}) {
        SCOPED_TRACE(name);
        Font f;
        load(f, name);
        std::map<int, Cell> cells;
        for (auto& [id, c] : f.chars)
            if (c.width > 0) cells[id] = cellOf(f, id);
        for (auto a = cells.begin(); a != cells.end(); ++a)
            for (auto b = std::next(a); b != cells.end(); ++b)
                EXPECT_GT(differingPixels(a->second, b->second), 0)
                    << "'" << char(a->first) << "' and '" << char(b->first) << "' are drawn alike";
        for (const Group& g : groups)
            for (size_t i = 0; i < g.chars.size(); ++i)
                for (size_t j = i + 1; j < g.chars.size(); ++j) {
                    const int a = g.chars[i], b = g.chars[j];
                    if (!cells.count(a) || !cells.count(b)) continue;
                    EXPECT_GE(differingPixels(cells[a], cells[b]), g.least)
                        << "'" << char(a) << "' and '" << char(b) << "' differ in too few pixels";
                }
    }
}
