// Bitmap fonts from descriptors (and what happens to bad ones), text sizes
// and line counts, fractional line measures, and the game's real fonts.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/bitmap_text.hpp"
#include "shell/MyBitmapText.hpp"
#include "ui_fixture.hpp"

using namespace engine;
using ui_fixture::FONT_XML;

namespace {
std::shared_ptr<BitmapFont> fixtureFont() { return BitmapFont::parseAngelCode(ui_fixture::fontPage(), FONT_XML); }

// Changes the first match only. Without a match the text comes back unchanged and still parses, so
// a pattern that no longer fits the descriptor shows up below as an accepted row.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    auto at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}
}  // namespace

TEST(BitmapFont, ReadsTheDescriptor) {
    auto f = fixtureFont();
    EXPECT_EQ(f->lineHeight(), 8);
    EXPECT_EQ(f->spaceWidth(), 3);
    EXPECT_EQ(f->minOffsetX(), 0);
    EXPECT_EQ(f->glyphCount(), 5u);
    ASSERT_NE(f->glyph('b'), nullptr);
    EXPECT_EQ(f->glyph('b')->x, 4);
    EXPECT_EQ(f->glyph('b')->height, 7);
    // The advance is optional: a character without a glyph has no value, which differs from an
    // advance of 0.
    EXPECT_EQ(f->charAdvance('W'), 37);
    EXPECT_FALSE(f->charAdvance('z').has_value());
}

TEST(BitmapFont, BadDescriptorsAreRefusedWithAClearMessage) {
    const struct {
        std::string xml;
        const char* says;
    } rows[] = {
        {"<font><common lineHeight=\"8\"", "well-formed"},
        {"<fnt/>", "<font>"},
        {replaced(FONT_XML, "lineHeight=\"8\"", ""), "lineHeight"},
        {replaced(FONT_XML, "lineHeight=\"8\"", "lineHeight=\"eight\""), "lineHeight"},
        {replaced(FONT_XML, "lineHeight=\"8\"", "lineHeight=\"0\""), "lineHeight"},
        {replaced(FONT_XML, "pages=\"1\"", "pages=\"2\""), "more than one"},
        {replaced(FONT_XML, "x=\"8\" y=\"0\" width=\"36\"", "x=\"40\" y=\"0\" width=\"36\""), "outside"},
        {replaced(FONT_XML, "xadvance=\"37\"", "xadvance=\"37px\""), "xadvance"},
        {replaced(FONT_XML, "id=\"98\"", "id=\"-98\""), "id"},
        {replaced(FONT_XML, "width=\"3\" height=\"7\"", "width=\"3\" height=\"99999999999\""), "height"},
        {replaced(FONT_XML, "xadvance=\"4\" page=\"0\"", "xadvance=\"4\" page=\"1\""), "page"},
        {std::string(BitmapFont::MAX_DESCRIPTOR_BYTES + 1, ' '), "larger"},
    };
    // Each row breaks one thing. The glyph moved to x 40 with width 36 would reach column 76,
    // beyond the page; the huge height does not fit a 32-bit int; the last row is one byte over
    // the size limit.
    for (auto& r : rows) {
        try {
            BitmapFont::parseAngelCode(ui_fixture::fontPage(), r.xml, "test.xml");
            // This does not throw, so the remaining rows still run. The cut to 200 characters
            // keeps the oversized row from flooding the output.
            ADD_FAILURE() << "accepted: " << r.xml.substr(0, 200);
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(r.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("test.xml"), std::string::npos) << e.what();
        }
    }
}

TEST(BitmapFont, AnUnusableFontIsReplacedByTheDefaultAndFontsAreSharedByImage) {
    testing_support::ScopedAssets assets;
    // A font cached earlier under one of these image names would be returned instead of one built
    // from the assets below.
    BitmapFont::clearCache();
    assets->addImage("good.png", ui_fixture::fontPage());
    assets->addText("good.xml", FONT_XML);
    assets->addText("broken.xml", "<font><common");
    auto good = BitmapFont::fromAngelCode("good.png", "good.xml");
    EXPECT_EQ(good->glyphCount(), 5u);
    // No "other.xml" was added: the image name alone finds the cached font, so the descriptor is
    // not needed.
    EXPECT_EQ(BitmapFont::fromAngelCode("good.png", "other.xml"), good);
    // The failing calls need image names not cached yet, since "good.png" would return its font
    // whatever the descriptor.
    EXPECT_EQ(BitmapFont::fromAngelCode("good2.png", "broken.xml"), BitmapFont::getDefault());
    EXPECT_EQ(BitmapFont::fromAngelCode("missing.png", "good.xml"), BitmapFont::getDefault());
    EXPECT_EQ(BitmapFont::fromAngelCode("good3.png", "missing.xml"), BitmapFont::getDefault());
    BitmapFont::clearCache();
}

TEST(BitmapText, SizesAndLines) {
    // Width is the widest line plus padding on both sides, height the lines plus the gaps between
    // them: "a\nb\n" with line spacing 2 gives 3 * 8 + 2 * 2 = 28. A missing code point has no
    // advance but still takes letter spacing, so the last row is 4 + 1 + 0 + 1 + 4 = 10.
    const struct {
        std::string text;
        int letterSpacing, lineSpacing, padding;
        int lines, width, height;
    } rows[] = {
        {"", 0, 0, 0, 1, 1, 8},             // an empty text still has a one-pixel frame
        {"ab", 0, 0, 0, 1, 8, 8},
        {"ab", 2, 0, 0, 1, 10, 8},          // spacing between letters, not after the last
        {"a b", 1, 0, 0, 1, 13, 8},         // 4 + 1 + 3 + 1 + 4
        {"a\nbab", 0, 0, 0, 2, 12, 16},
        {"a\nb\n", 0, 2, 0, 3, 4, 28},      // a final "\n" makes an empty last line
        {"ab\r\nb", 0, 0, 0, 2, 8, 16},     // only "\n" splits; "\r" is a missing glyph
        {"a", 0, 0, 2, 1, 8, 12},
        {"W", 0, 0, 0, 1, 37, 8},
        {"a\tb", 0, 0, 0, 1, 20, 8},        // a tab is four spaces
        {"a?b", 0, 0, 0, 1, 8, 8},          // a missing character adds nothing
        {"a\xC3\xA9" "b", 1, 0, 0, 1, 10, 8},  // one missing code point, not two bytes
    };
    for (auto& r : rows) {
        BitmapText t(fixtureFont());
        t.setLetterSpacing(r.letterSpacing);
        t.setLineSpacing(r.lineSpacing);
        t.setPadding(r.padding);
        t.setText(r.text);
        EXPECT_EQ(t.numLines(), r.lines) << r.text;
        EXPECT_EQ(t.frameWidth(), r.width) << r.text;
        EXPECT_EQ(t.frameHeight(), r.height) << r.text;
        EXPECT_EQ(t.width, r.width) << r.text;
    }
}

TEST(BitmapText, FieldWidthAlignmentAndTint) {
    BitmapText t(fixtureFont());
    t.setText("a\nab");
    t.setAutoSize(false);
    // With auto size off the frame keeps this width instead of shrinking to the text's 8, which
    // leaves 16 free pixels beside "a" and 12 beside "ab" for the alignment to distribute.
    t.setFieldWidth(20);
    EXPECT_EQ(t.frameWidth(), 20);
    // Finds the first column with a visible pixel in a row, or -1 if there is none. The image is
    // fetched on each call, so that it reflects the alignment set just before.
    auto leftmost = [&](int row) {
        auto img = t.renderedImage();
        for (int x = 0; x < img->width(); ++x)
            if (alphaOf(img->get(x, row)) != 0) return x;
        return -1;
    };
    // Row 3 crosses "a" of the first line; row 11 the second line.
    EXPECT_EQ(leftmost(3), 0);
    t.setAlignment(TextAlign::CENTER);
    EXPECT_EQ(leftmost(3), 8);   // (20 - 4) / 2
    EXPECT_EQ(leftmost(11), 6);  // (20 - 8) / 2
    t.setAlignment(TextAlign::RIGHT);
    EXPECT_EQ(leftmost(3), 16);
    // The glyph's own offsets place it: "%" sits one pixel right, three down.
    BitmapText p(fixtureFont());
    p.setText("%");
    auto img = p.renderedImage();
    EXPECT_EQ(alphaOf(img->get(0, 3)), 0);
    EXPECT_EQ(img->get(1, 3), colors::WHITE);
}

TEST(GameFont, SizeIsReadyAtOnceAndUnknownFontsTakeTheDefault) {
    ui_fixture::UiGame g;
    GameFont time("a b", GameFont::FONT_NOKIA);
    EXPECT_EQ(time.frameHeight(), 8);
    // The advances alone, 4 + 3 + 4: this font object adds no letter spacing.
    EXPECT_EQ(time.frameWidth(), 11);
    time.set_text("ab\nb");
    EXPECT_EQ(time.frameHeight(), 16);
    time.set_text("ab\nb");
    EXPECT_EQ(time.text(), "ab\nb");
    GameFont other("AB", 5);
    EXPECT_EQ(other.font(), BitmapFont::getDefault());
    EXPECT_EQ(other.frameHeight(), BitmapFont::getDefault()->lineHeight());
    GameFont plain;
    EXPECT_EQ(plain.text(), "");
    EXPECT_EQ(plain.font(), GameFont::fontFor(GameFont::FONT_ZEPTO));
}

TEST(MyBitmapText, FractionalMeasures) {
    // A font whose glyphs reach left of the pen.
    auto f = BitmapFont::parseAngelCode(
        ui_fixture::fontPage(), replaced(FONT_XML, "xoffset=\"1\" yoffset=\"3\"", "xoffset=\"-2\" yoffset=\"3\""));
    ASSERT_EQ(f->minOffsetX(), -2);
    MyBitmapText t(f);
    // The measure starts from the font's smallest x offset, whichever characters the text holds,
    // so even an empty text gives -2.
    EXPECT_DOUBLE_EQ(t.getStringWidthFloat(""), -2);
    t.setLetterSpacing(1);
    EXPECT_DOUBLE_EQ(t.getStringWidthFloat("a b"), -2 + 4 + 1 + 3 + 1 + 4);
    EXPECT_DOUBLE_EQ(t.getStringWidthFloat("a?"), -2 + 4 + 1 + 0);  // a missing character adds only the spacing
    // A tab counts as four spaces, with no letter spacing between them although it is set to 1.
    EXPECT_DOUBLE_EQ(t.getStringWidthFloat("\t"), -2 + 3 * 4);
    t.setText("ab\nW");
    EXPECT_DOUBLE_EQ(t.getLineWidthFloat(0), -2 + 4 + 1 + 4);
    EXPECT_DOUBLE_EQ(t.getLineWidthFloat(1), -2 + 37);
    // A line index out of range gives plain 0, without the offset that an empty line would
    // include.
    EXPECT_EQ(t.getLineWidthFloat(-1), 0);
    EXPECT_EQ(t.getLineWidthFloat(2), 0);
}

// The compiled fonts of the game: the HUD's digits are equal-width, every
// line is 8 pixels high, and a time's size is known at once.
TEST(GameFont, TheGameFontsReadAsDescribed) {
    testing_support::ScopedAssets assets;
    // Fonts are found by image name, so one cached by an earlier test would hide the compiled font
    // of the same name.
    BitmapFont::clearCache();
    const std::string dir = std::string(KORVENAL_BINARY_DIR) + "/content/";
    // A file that cannot be opened yields an empty string. Binary mode keeps the image bytes from
    // being translated on platforms that convert line ends.
    auto load = [&](const std::string& id) {
        std::ifstream in(dir + id, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    for (auto id : {GameFont::ZEPTO_IMAGE, GameFont::NOKIA_IMAGE}) {
        std::string bytes = load(id);
        ASSERT_FALSE(bytes.empty()) << id;
        assets->addImage(id, decodeImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), id));
    }
    assets->addText(GameFont::ZEPTO_XML, load(GameFont::ZEPTO_XML));
    assets->addText(GameFont::NOKIA_XML, load(GameFont::NOKIA_XML));

    auto zepto = GameFont::fontFor(GameFont::FONT_ZEPTO);
    auto nokia = GameFont::fontFor(GameFont::FONT_NOKIA);
    // A failed load silently yields the default font, so this must be ruled out before the counts
    // and measures mean anything.
    ASSERT_NE(zepto, BitmapFont::getDefault());
    ASSERT_NE(nokia, BitmapFont::getDefault());
    EXPECT_EQ(zepto->glyphCount(), 96u);
    EXPECT_EQ(nokia->glyphCount(), 15u);
    EXPECT_EQ(zepto->lineHeight(), 8);
    EXPECT_EQ(nokia->lineHeight(), 8);
    for (char d = '1'; d <= '9'; ++d) EXPECT_EQ(nokia->charAdvance(d), nokia->charAdvance('0')) << d;

    GameFont time("12:34.5", GameFont::FONT_NOKIA);
    EXPECT_EQ(time.frameHeight(), 8);
    // The counters' black edge reaches a pixel left of the first digit, so a
    // line measures that pixel more than its advances.
    EXPECT_EQ(nokia->minOffsetX(), -1);
    // Starts at 1 because the offset of -1 widens the frame, whereas getStringWidthFloat adds the
    // negative offset and so measures less than the advances.
    int expected = 1;
    // Dereferencing the optional requires the font to have a glyph for each character of this
    // text.
    for (char c : std::string("12:34.5")) expected += *nokia->charAdvance(c);
    EXPECT_EQ(time.frameWidth(), expected);
    BitmapFont::clearCache();
}
