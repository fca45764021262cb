// The bitmap font compiler: glyph drawings, cropping, packing, descriptor.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

#include "bmfont.hpp"
#include "common.hpp"

namespace {

// Parses small font sources written inline and checks what the compiler makes of them. Apart from
// one refusal case, a source is this header of eight command lines, then a page line, then glyphs
// drawn side by side in columns. Parsing already settles boxes, advances and places on the page,
// so tests read those from the FontSource and then pass it to renderPage, descriptorXml or
// drawText. The height of 4 gives each drawing four rows, and derived advances add the spacing of
// 1.
const char* HEADER = R"(name tiny
image assets/bmfonts/tiny.png
descriptor assets/bmfonts/tiny.xml
lineHeight 8
base 6
height 4
spacing 1
padding 1
)";

// The page text may carry further commands on lines of their own, which then come before the
// glyphs.
artkit::FontSource font(const std::string& page, const std::string& glyphs) {
    return artkit::parseFont(std::string(HEADER) + page + "\n" + glyphs, "tiny.txt");
}

// Returns the message of a refused source, or an empty string if it parses, so that a search for
// the expected words then fails.
std::string error(const std::string& text) {
    try {
        artkit::parseFont(text, "tiny.txt");
    } catch (const artkit::Error& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(FontCompiler, CropsGlyphsAndDerivesAdvances) {
    artkit::FontSource f = font("page 16 8\nadvance space 3", R"(glyphs A . space
  .##. .. ...
  #..# .. ...
  #### #. ...
  #..# .. ...
)");
    ASSERT_EQ(f.glyphs.size(), 3u);
    const artkit::Glyph* a = f.find('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->boxX, 0);
    EXPECT_EQ(a->boxY, 0);
    EXPECT_EQ(a->boxW, 4);
    EXPECT_EQ(a->boxH, 4);
    EXPECT_EQ(a->advance, 5);
    const artkit::Glyph* dot = f.find('.');
    EXPECT_EQ(dot->boxX, 0);
    EXPECT_EQ(dot->boxY, 2);
    EXPECT_EQ(dot->boxW, 1);
    EXPECT_EQ(dot->boxH, 1);
    EXPECT_EQ(dot->advance, 3);  // drawn two wide, plus spacing
    const artkit::Glyph* sp = f.find(' ');
    // Drawn three wide, the space would advance 4; the 'advance' command sets 3 instead. With no
    // lit pixel its box is empty.
    EXPECT_EQ(sp->boxW, 0);
    EXPECT_EQ(sp->advance, 3);
    // The spacing after the last glyph is dropped: 13 - 1 = 12.
    EXPECT_EQ(artkit::textWidth(f, "A.A"), 5 + 3 + 5 - 1);
}

TEST(FontCompiler, PacksGlyphsInsideThePageWithoutOverlap) {
    // With one pixel of padding two glyphs take 4 + 1 + 4 = 9 pixels and three take 14, so this
    // page holds them only as two rows of two, which fill its height exactly.
    artkit::FontSource f = font("page 11 9", R"(glyphs A B C D
  #### #### #### ####
  #### #### #### ####
  #### #### #### ####
  #### #### #### ####
)");
    artkit::Canvas page = artkit::renderPage(f);
    int lit = 0;
    for (auto p : page.pixels()) lit += p != 0;
    EXPECT_EQ(lit, 4 * 16);  // nothing overlaps: every glyph pixel is on the page once
    for (const auto& g : f.glyphs) {
        EXPECT_LE(g.pageX + g.boxW, f.pageW);
        EXPECT_LE(g.pageY + g.boxH, f.pageH);
    }
    // Without padding the two glyphs would fill 8x4 exactly; the gap between them makes the row 9
    // wide, so parsing refuses it.
    std::string e = error(std::string(HEADER) + "page 8 4\n" + "glyphs A B\n  #### ####\n  #### ####\n  #### ####\n  #### ####\n");
    EXPECT_NE(e.find("do not fit on a 8x4 page"), std::string::npos) << e;
}

TEST(FontCompiler, FaultsNameTheLine) {
    std::string h = std::string(HEADER) + "page 16 16\n";  // 9 lines
    struct Case {
        std::string body, message;
    } cases[] = {
        {"glyphs A\n  #\n  #\n", ":10: the glyph drawing ends early"},
        {"glyphs A\n  ##\n  #\n  #\n  #\n", ":12: glyph 'A' changes width"},
        {"glyphs A\n  x\n  #\n  #\n  #\n", ":11: glyph pixels are '#' or '.'"},
        {"glyphs A B\n  # #\n  #\n  # #\n  # #\n", ":12: expected 2 glyph rows"},
        {"glyphs AB\n", ":10: bad glyph name 'AB'"},
        {"advance Q 3\nglyphs A\n  #\n  #\n  #\n  #\n", ":10: 'advance' for a glyph that is not drawn"},
        {"glyphs A\n  #\n  #\n  #\n  #\nglyphs A\n  #\n  #\n  #\n  #\n", "drawn twice"},
        {"wiggle 2\n", ":10: unknown command 'wiggle'"},
        {"edge black\n", ":10: 'edge' takes a colour as RRGGBB"},
    };
    for (const Case& c : cases) {
        std::string e = error(h + c.body);
        EXPECT_NE(e.find(c.message), std::string::npos) << c.body << " -> " << e;
    }
    EXPECT_NE(error("size 8\n").find("needs 'name'"), std::string::npos);
}

TEST(FontCompiler, DescriptorIsAngelCodeXml) {
    // The "-" keeps the tab's place in each row without drawing anything, so its width is 0 and
    // its advance comes from the command.
    artkit::FontSource f = font("page 16 8\nadvance tab 12", R"(glyphs A tab
  .#. -
  #.# -
  ### -
  #.# -
)");
    std::string xml = artkit::descriptorXml(f, "tiny.png");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    auto root = doc.child("font");
    EXPECT_EQ(root.child("common").attribute("lineHeight").as_int(), 8);
    EXPECT_EQ(root.child("common").attribute("scaleW").as_int(), 16);
    EXPECT_EQ(root.child("pages").child("page").attribute("file").as_string(), std::string("tiny.png"));
    EXPECT_EQ(root.child("chars").attribute("count").as_int(), 2);
    auto a = root.child("chars").find_child_by_attribute("char", "id", "65");
    ASSERT_TRUE(a);
    EXPECT_EQ(a.attribute("width").as_int(), 3);
    EXPECT_EQ(a.attribute("xadvance").as_int(), 4);
    auto tab = root.child("chars").find_child_by_attribute("char", "id", "9");
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab.attribute("width").as_int(), 0);
    EXPECT_EQ(tab.attribute("xadvance").as_int(), 12);
}

TEST(FontCompiler, AnEdgeSurroundsEveryGlyphWithinItsRows) {
    // A 1x2 bar in the middle of a 3-wide cell, and one touching the cell's
    // left side: the edge reaches one column outside the drawing (x offset
    // -1) and the rows above and below, but never beyond the drawing's rows.
    artkit::FontSource f = font("page 16 8\nedge 102030", R"(glyphs i l
  ... #..
  .#. #..
  .#. ...
  ... ...
)");
    const artkit::Glyph* i = f.find('i');
    const artkit::Glyph* l = f.find('l');
    ASSERT_TRUE(i && l);
    // The pixels at (1,1) and (1,2) gain neighbours on all sides, diagonals included: columns 0 to
    // 2, rows 0 to 3.
    EXPECT_EQ(i->boxX, 0);
    EXPECT_EQ(i->boxY, 0);
    EXPECT_EQ(i->boxW, 3);
    EXPECT_EQ(i->boxH, 4);
    EXPECT_EQ(l->boxX, -1);  // the edge left of the drawing
    EXPECT_EQ(l->boxY, 0);   // no row above the drawing's first
    EXPECT_EQ(l->boxW, 3);
    EXPECT_EQ(l->boxH, 3);
    EXPECT_EQ(i->advance, 4);  // the advance stays the drawing's

    artkit::Canvas page = artkit::renderPage(f);
    int white = 0, edge = 0;
    for (auto p : page.pixels()) {
        white += p == 0xFFFFFFFFu;
        edge += p == 0xFF102030u;
    }
    EXPECT_EQ(white, 4);
    // Edge and glyph fill each box completely: 12 - 2 = 10 edge pixels for 'i' and 9 - 2 = 7 for
    // 'l'.
    EXPECT_EQ(edge, 3 * 4 - 2 + 3 * 3 - 2);
    std::string xml = artkit::descriptorXml(f, "tiny.png");
    EXPECT_NE(xml.find("xoffset=\"-1\""), std::string::npos);

    // Drawn as text, the edge takes the font's colour and the glyph the text's.
    artkit::Canvas c(8, 4);
    // The pen at x 1 puts the box's left side at 0, so the edge column lands on the canvas. The
    // box is three wide and ends at x 2, which leaves x 3 untouched.
    artkit::drawText(c, f, 1, 0, "l", 0xFF00FF00u);
    EXPECT_EQ(c.get(1, 0), 0xFF00FF00u);
    EXPECT_EQ(c.get(0, 0), 0xFF102030u);
    EXPECT_EQ(c.get(2, 2), 0xFF102030u);
    EXPECT_EQ(c.get(3, 0), 0u);
}
