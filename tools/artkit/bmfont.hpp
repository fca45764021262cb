// Bitmap fonts drawn as text: parsing the glyph source, packing the glyphs
// on one page, the page image, the AngelCode BMFont XML descriptor, and
// drawing text with a font (used by the art compiler and the contact sheet).
#pragma once

#include <string>
#include <vector>

#include "canvas.hpp"

namespace artkit {

struct Glyph {
    int code = 0;
    int drawW = 0, drawH = 0;       // the drawing as written (drawW may be 0)
    std::vector<bool> bits;         // drawW x drawH, row by row
    int advance = 0;
    // Derived, for a font with an edge: the edge pixels around the set ones,
    // (drawW + 2) x drawH, column 0 lying one pixel left of the drawing.
    std::vector<bool> edge;
    // Derived: the tight box of set (and edge) pixels, in drawing
    // coordinates; an edge left of the drawing makes boxX -1.
    int boxX = 0, boxY = 0, boxW = 0, boxH = 0;
    bool isSet(int x, int y) const;
    bool isEdge(int x, int y) const;
    // Derived: where the box sits on the page.
    int pageX = 0, pageY = 0;
};

struct FontSource {
    std::string name;          // short name used by art sources ("zepto")
    std::string imageId;       // asset id of the page image
    std::string descriptorId;  // asset id of the XML descriptor
    int size = 8, lineHeight = 8, base = 6, height = 8, spacing = 1, padding = 1;
    int pageW = 0, pageH = 0;
    // A one-pixel dark edge baked around every glyph (`edge RRGGBB`), so text
    // reads on any background; 0 means none.
    Color edgeColor = 0;
    std::vector<Glyph> glyphs;  // sorted by code after parsing
    const Glyph* find(int code) const;
};

// Parses a font source (format in docs/content.md) and packs its glyphs on
// the page. Throws Error with the source position on any fault, including
// glyphs that do not fit the page.
FontSource parseFont(const std::string& text, const std::string& where);
FontSource loadFont(const std::string& path);

// The page: glyphs in white (and their edge, if any) on transparency.
Canvas renderPage(const FontSource& font);
// The AngelCode BMFont XML descriptor; pageFile is the page's file name.
std::string descriptorXml(const FontSource& font, const std::string& pageFile);

// Width in pixels of one line of text (advances summed; characters the font
// lacks advance nothing), at a whole-number scale.
int textWidth(const FontSource& font, const std::string& line, int scale = 1);
// Draws one line with its top-left corner at (x, y), each glyph pixel as a
// scale x scale block blended in colour (edge pixels in the font's edge colour).
void drawText(Canvas& c, const FontSource& font, int x, int y, const std::string& line, Color color, int scale = 1);

}  // namespace artkit
