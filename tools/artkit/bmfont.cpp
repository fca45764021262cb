/*
 * Turns a bitmap font drawn as text into a packed page image and its XML descriptor, and also
 * draws text straight from the same glyphs. Parsing reads the commands first, then sorts the
 * glyphs by code, derives edges, boxes and advances, and finally places each visible box on the
 * page. The page and the descriptor both depend on those derived boxes and positions, so they need
 * a font that has been through the whole parse. Text drawing uses the original glyph pixels
 * instead of the page, but the same advances and edge colour.
 */
#include "bmfont.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <sstream>

#include "common.hpp"

namespace artkit {

// Binary search, so the glyphs must be sorted by code with no code twice; parseFont ensures both.
// The pointer refers into the font's own glyph list and is null when the code is not drawn.
const Glyph* FontSource::find(int code) const {
    auto it = std::lower_bound(glyphs.begin(), glyphs.end(), code, [](const Glyph& g, int c) { return g.code < c; });
    return it != glyphs.end() && it->code == code ? &*it : nullptr;
}

// Pixels are stored row by row. Anything outside the drawing counts as unset, which lets
// computeEdge probe neighbours without bounds checks of its own.
bool Glyph::isSet(int x, int y) const {
    return x >= 0 && x < drawW && y >= 0 && y < drawH && bits[static_cast<size_t>(y) * drawW + x];
}

// Each edge row has two more cells than the drawing, so column -1 is stored at index 0 and column
// drawW at index drawW + 1. A glyph without computed edges answers false everywhere.
bool Glyph::isEdge(int x, int y) const {
    return !edge.empty() && x >= -1 && x <= drawW && y >= 0 && y < drawH &&
           edge[static_cast<size_t>(y) * (drawW + 2) + x + 1];
}

namespace {

int glyphCode(const std::string& name, const std::string& where, int line) {
    if (name == "space") return 32;
    if (name == "tab") return 9;
    if (name.size() == 1) {
        // Going through unsigned char keeps bytes above 127 from turning negative before the range
        // test.
        unsigned char c = static_cast<unsigned char>(name[0]);
        if (c < 33 || c > 126) fail(where, line, "glyph names are printable ASCII characters");
        return c;
    }
    if (name.size() > 2 && name[0] == 'U' && name[1] == '+') {
        std::string hex = name.substr(2);
        // At most four hex digits get through, so std::stoul can neither throw nor overflow an
        // int: "U+0041" gives 65.
        if (hex.size() > 4 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            fail(where, line, "bad glyph code '" + name + "'");
        return static_cast<int>(std::stoul(hex, nullptr, 16));
    }
    fail(where, line, "bad glyph name '" + name + "' (one character, space, tab or U+XXXX)");
}

// The edge is every unset pixel next to a set one (8 neighbours), one column
// wider on each side than the drawing but never above or below it: a glyph
// keeps the line height, and its top and bottom rows are where the line's own
// margin is.
void computeEdge(Glyph& g) {
    // A one-pixel glyph "#" of height 1 has w = 3 and ends up with the edge cells 1, 0, 1: both
    // outer columns are edge, and the set pixel itself is not.
    const int w = g.drawW + 2;
    g.edge.assign(static_cast<size_t>(w) * g.drawH, false);
    for (int y = 0; y < g.drawH; ++y)
        for (int x = -1; x <= g.drawW; ++x) {
            if (g.isSet(x, y)) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) near = g.isSet(x + dx, y + dy);
            g.edge[static_cast<size_t>(y) * w + x + 1] = near;
        }
}

void computeBox(Glyph& g) {
    // The starting bounds are inside out, so the first visible pixel replaces all four. x1 starts
    // at -2 because -1 is already a valid column when there is an edge; a value still below -1
    // afterwards means nothing was visible.
    int x0 = g.drawW + 1, y0 = g.drawH, x1 = -2, y1 = -1;
    for (int y = 0; y < g.drawH; ++y)
        for (int x = -1; x <= g.drawW; ++x)
            if (g.isSet(x, y) || g.isEdge(x, y)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < -1) {
        g.boxX = g.boxY = g.boxW = g.boxH = 0;
        return;
    }
    g.boxX = x0;
    g.boxY = y0;
    g.boxW = x1 - x0 + 1;
    g.boxH = y1 - y0 + 1;
}

// Shelf packing, tallest glyphs first (ties by code), so the order and so
// the page bytes depend only on the source.
void pack(FontSource& f, const std::string& where) {
    // Glyphs with an empty box, such as a space, take no room on the page and are left out. The
    // pointers stay good only while the font's glyph list is not resized or reordered.
    std::vector<Glyph*> order;
    for (Glyph& g : f.glyphs)
        if (g.boxW > 0) order.push_back(&g);
    std::stable_sort(order.begin(), order.end(), [](const Glyph* a, const Glyph* b) {
        if (a->boxH != b->boxH) return a->boxH > b->boxH;
        return a->code < b->code;
    });
    int x = 0, y = 0, shelf = 0;
    for (Glyph* g : order) {
        // Padding separates neighbours and shelves but is not added at the left or top of the
        // page. With a page 16 wide, padding 1 and boxes 7 wide, glyphs land at x = 0 and 8; the
        // next would start at 16, so it opens a new shelf.
        if (x + g->boxW > f.pageW) {
            x = 0;
            y += shelf + f.padding;
            shelf = 0;
        }
        // The width is tested again because a glyph wider than the whole page does not fit even at
        // the start of a fresh shelf.
        if (x + g->boxW > f.pageW || y + g->boxH > f.pageH)
            fail(where, 0, "the glyphs do not fit on a " + std::to_string(f.pageW) + "x" + std::to_string(f.pageH) + " page");
        g->pageX = x;
        g->pageY = y;
        x += g->boxW + f.padding;
        shelf = std::max(shelf, g->boxH);
    }
}

}  // namespace

FontSource parseFont(const std::string& text, const std::string& where) {
    FontSource f;
    std::vector<std::string> lines = splitLines(text);
    // Held back until every glyph is read, because an 'advance' line may come before its glyph and
    // the default advance set after the loop would overwrite it. A repeated code keeps its last
    // value.
    std::map<int, int> advances;  // explicit advances by code, with their line
    std::map<int, int> advanceLine;
    for (size_t i = 0; i < lines.size(); ++i) {
        int lineNo = static_cast<int>(i) + 1;
        if (isBlankOrComment(lines[i])) continue;
        auto w = splitPlain(lines[i]);
        const std::string& cmd = w[0];
        auto need = [&](size_t n) {
            if (w.size() != n + 1) fail(where, lineNo, "'" + cmd + "' takes " + std::to_string(n) + " value(s)");
        };
        // Reads word k directly, so need() has to check the word count first.
        auto num = [&](size_t k, int lo, int hi) {
            int v = parseInt(w[k], where, lineNo);
            if (v < lo || v > hi) fail(where, lineNo, "'" + cmd + "' value out of range");
            return v;
        };
        if (cmd == "name") { need(1); f.name = w[1]; }
        else if (cmd == "image") { need(1); f.imageId = w[1]; }
        else if (cmd == "descriptor") { need(1); f.descriptorId = w[1]; }
        else if (cmd == "size") { need(1); f.size = num(1, 1, 64); }
        else if (cmd == "lineHeight") { need(1); f.lineHeight = num(1, 1, 64); }
        else if (cmd == "base") { need(1); f.base = num(1, 0, 64); }
        else if (cmd == "height") { need(1); f.height = num(1, 1, 64); }
        else if (cmd == "spacing") { need(1); f.spacing = num(1, 0, 16); }
        else if (cmd == "padding") { need(1); f.padding = num(1, 0, 16); }
        else if (cmd == "edge") {
            need(1);
            const std::string& hex = w[1];
            if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                fail(where, lineNo, "'edge' takes a colour as RRGGBB");
            // The forced FF alpha makes even a black edge, 000000, nonzero, so it still passes the
            // test that switches edges on.
            f.edgeColor = 0xFF000000u | static_cast<Color>(std::stoul(hex, nullptr, 16));
        }
        else if (cmd == "page") { need(2); f.pageW = num(1, 1, 4096); f.pageH = num(2, 1, 4096); }
        else if (cmd == "advance") {
            need(2);
            int code = glyphCode(w[1], where, lineNo);
            advances[code] = num(2, 0, 256);
            advanceLine[code] = lineNo;
        } else if (cmd == "glyphs") {
            if (w.size() < 2) fail(where, lineNo, "'glyphs' names at least one glyph");
            std::vector<Glyph> block;
            for (size_t k = 1; k < w.size(); ++k) {
                Glyph g;
                g.code = glyphCode(w[k], where, lineNo);
                // The height in force at this line is used, so a 'height' command affects only the
                // glyph blocks after it.
                g.drawH = f.height;
                block.push_back(g);
            }
            for (int row = 0; row < f.height; ++row) {
                // Advances the outer loop's own index, so drawing rows are consumed here and never
                // parsed as commands. They also skip the blank and comment test: every line counts
                // as a row.
                ++i;
                int rowNo = static_cast<int>(i) + 1;
                if (i >= lines.size()) fail(where, lineNo, "the glyph drawing ends early");
                auto cells = splitPlain(lines[i]);
                if (cells.size() != block.size())
                    fail(where, rowNo, "expected " + std::to_string(block.size()) + " glyph rows on this line");
                for (size_t k = 0; k < block.size(); ++k) {
                    Glyph& g = block[k];
                    // A "-" holds the place of a glyph with zero width, since an empty cell could
                    // not be seen between spaces. The width is fixed by the first row, so such a
                    // glyph needs "-" in all its rows.
                    std::string cell = cells[k] == "-" ? "" : cells[k];
                    if (row == 0) {
                        g.drawW = static_cast<int>(cell.size());
                        g.bits.assign(static_cast<size_t>(g.drawW) * g.drawH, false);
                    } else if (static_cast<int>(cell.size()) != g.drawW) {
                        fail(where, rowNo, "glyph '" + w[k + 1] + "' changes width");
                    }
                    for (int x = 0; x < g.drawW; ++x) {
                        char c = cell[x];
                        if (c != '.' && c != '#') fail(where, rowNo, "glyph pixels are '#' or '.'");
                        g.bits[static_cast<size_t>(row) * g.drawW + x] = c == '#';
                    }
                }
            }
            for (Glyph& g : block) {
                // Glyphs are added one at a time, so this catches a repeat within the same block
                // as well as one from an earlier block.
                for (const Glyph& old : f.glyphs)
                    if (old.code == g.code) fail(where, lineNo, "glyph '" + std::to_string(g.code) + "' drawn twice");
                f.glyphs.push_back(std::move(g));
            }
        } else {
            fail(where, lineNo, "unknown command '" + cmd + "'");
        }
    }
    if (f.name.empty() || f.imageId.empty() || f.descriptorId.empty())
        fail(where, 0, "a font needs 'name', 'image' and 'descriptor'");
    if (f.pageW == 0) fail(where, 0, "a font needs 'page W H'");
    if (f.glyphs.empty()) fail(where, 0, "the font has no glyphs");
    std::sort(f.glyphs.begin(), f.glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.code < b.code; });
    // The edge has to exist before the box, which includes it, and the box before packing. The
    // default advance counts drawn columns only: a glyph 5 wide with spacing 1 advances 6, with or
    // without an edge.
    for (Glyph& g : f.glyphs) {
        if (f.edgeColor) computeEdge(g);
        computeBox(g);
        g.advance = g.drawW + f.spacing;
    }
    for (auto& [code, adv] : advances) {
        auto it = std::find_if(f.glyphs.begin(), f.glyphs.end(), [&](const Glyph& g) { return g.code == code; });
        if (it == f.glyphs.end()) fail(where, advanceLine[code], "'advance' for a glyph that is not drawn");
        it->advance = adv;
    }
    pack(f, where);
    return f;
}

FontSource loadFont(const std::string& path) { return parseFont(readFile(path), path); }

// Copies each box to its place on the page, shifting from page to drawing coordinates by boxX and
// boxY. With a boxX of -1, the first column copied is the edge column left of the drawing.
Canvas renderPage(const FontSource& f) {
    Canvas page(f.pageW, f.pageH);
    for (const Glyph& g : f.glyphs)
        for (int y = 0; y < g.boxH; ++y)
            for (int x = 0; x < g.boxW; ++x) {
                if (g.isSet(g.boxX + x, g.boxY + y))
                    page.set(g.pageX + x, g.pageY + y, 0xFFFFFFFFu);
                else if (g.isEdge(g.boxX + x, g.boxY + y))
                    page.set(g.pageX + x, g.pageY + y, f.edgeColor);
            }
    return page;
}

std::string descriptorXml(const FontSource& f, const std::string& pageFile) {
    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    auto font = doc.append_child("font");
    auto info = font.append_child("info");
    info.append_attribute("face") = f.name.c_str();
    info.append_attribute("size") = f.size;
    info.append_attribute("bold") = 0;
    info.append_attribute("italic") = 0;
    info.append_attribute("charset") = "";
    info.append_attribute("unicode") = 1;
    info.append_attribute("stretchH") = 100;
    info.append_attribute("smooth") = 0;
    info.append_attribute("aa") = 1;
    info.append_attribute("padding") = "0,0,0,0";
    // The source's 'padding' is the gap between glyphs on the page, which the descriptor calls
    // spacing. The source's 'spacing' is not written here, as it is already part of the default
    // xadvance.
    std::string sp = std::to_string(f.padding) + "," + std::to_string(f.padding);
    info.append_attribute("spacing") = sp.c_str();
    info.append_attribute("outline") = 0;
    auto common = font.append_child("common");
    common.append_attribute("lineHeight") = f.lineHeight;
    common.append_attribute("base") = f.base;
    common.append_attribute("scaleW") = f.pageW;
    common.append_attribute("scaleH") = f.pageH;
    common.append_attribute("pages") = 1;
    common.append_attribute("packed") = 0;
    auto page = font.append_child("pages").append_child("page");
    page.append_attribute("id") = 0;
    page.append_attribute("file") = pageFile.c_str();
    auto chars = font.append_child("chars");
    chars.append_attribute("count") = static_cast<int>(f.glyphs.size());
    for (const Glyph& g : f.glyphs) {
        auto ch = chars.append_child("char");
        ch.append_attribute("id") = g.code;
        ch.append_attribute("x") = g.pageX;
        ch.append_attribute("y") = g.pageY;
        ch.append_attribute("width") = g.boxW;
        ch.append_attribute("height") = g.boxH;
        // The offsets put the trimmed box back where it sat in the drawing, so trimming does not
        // move the glyph. An edge in the left outer column gives an xoffset of -1.
        ch.append_attribute("xoffset") = g.boxX;
        ch.append_attribute("yoffset") = g.boxY;
        ch.append_attribute("xadvance") = g.advance;
        ch.append_attribute("page") = 0;
        ch.append_attribute("chnl") = 15;
    }
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

// Adds up advances, and bytes without a glyph add nothing. Two glyphs 5 wide with spacing 1
// measure 6 + 6 - 1 = 11, or 22 at scale 2.
int textWidth(const FontSource& f, const std::string& line, int scale) {
    int w = 0;
    for (unsigned char c : line)
        if (const Glyph* g = f.find(c)) w += g->advance;
    // The last glyph's trailing gap is not part of the drawn width.
    if (!line.empty() && f.find(static_cast<unsigned char>(line.back())) && w > 0) w -= f.spacing;
    // A small explicit advance can be less than the spacing just taken off, so the sum is kept
    // from going below zero.
    return std::max(0, w) * scale;
}

// Here x is the first glyph's drawing column 0 and y its top row, so an edge can reach scale
// pixels left of x. Glyphs are blended left to right, so where an edge overlaps the previous
// glyph, the later one lands on top.
void drawText(Canvas& c, const FontSource& f, int x, int y, const std::string& line, Color color, int scale) {
    int pen = x;
    // Each byte is looked up as a code of its own, so glyphs above 255 are not reached from here.
    // A byte without a glyph is skipped and does not move the pen, which agrees with textWidth.
    for (unsigned char ch : line) {
        const Glyph* g = f.find(ch);
        if (!g) continue;
        for (int gy = 0; gy < g->drawH; ++gy)
            for (int gx = -1; gx <= g->drawW; ++gx) {
                const bool set = g->isSet(gx, gy);
                if (!set && !g->isEdge(gx, gy)) continue;
                for (int sy = 0; sy < scale; ++sy)
                    for (int sx = 0; sx < scale; ++sx)
                        c.blend(pen + gx * scale + sx, y + gy * scale + sy, set ? color : f.edgeColor);
            }
        pen += g->advance * scale;
    }
}

}  // namespace artkit
