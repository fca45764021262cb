/*
 * Builds the sheet in two passes: the first gives every entry a cell and wraps cells into rows,
 * the second draws labels and pixels into them. The height is known only after the first pass, so
 * the canvas is made in between. Cells match entries by index, and zoom comes last, so layout
 * numbers are unzoomed pixels.
 */
#include "sheet.hpp"

#include <algorithm>

namespace contact {

namespace {
constexpr artkit::Color BACK = 0xFF001122, LABEL = 0xFFF3F5F7, DIM = 0xFF9AA0AD, CHECK_A = 0xFF2A2D3E, CHECK_B = 0xFF3A3E52;
constexpr int GAP = 8;
}  // namespace

artkit::Canvas makeSheet(const std::vector<Entry>& entries, const artkit::FontSource& font, int minWidth, int zoom) {
    struct Cell {
        int x, y, w, h;
    };
    int width = minWidth;
    for (const Entry& e : entries)
        width = std::max({width, e.image.width() + 2 * GAP, artkit::textWidth(font, e.id) + 2 * GAP});
    const int labelH = font.lineHeight + 2;
    std::vector<Cell> cells;
    int x = GAP, y = GAP, rowH = 0;
    for (const Entry& e : entries) {
        std::string size = std::to_string(e.image.width()) + "x" + std::to_string(e.image.height());
        int w = std::max({e.image.width(), artkit::textWidth(font, e.id), artkit::textWidth(font, size)});
        int h = 2 * labelH + e.image.height();
        // x > GAP keeps a row's first cell from wrapping and leaving an empty row. At width 100
        // with two 40-wide cells, the second needs 56 + 40 + 8 = 104, so it wraps.
        if (x + w + GAP > width && x > GAP) {
            x = GAP;
            y += rowH + GAP;
            rowH = 0;
        }
        cells.push_back({x, y, w, h});
        x += w + GAP;
        rowH = std::max(rowH, h);
    }
    // y is still the top of the last row, so rowH is added; with no entries the height is 8 + 0 +
    // 8 = 16.
    artkit::Canvas sheet(width, y + rowH + GAP, BACK);
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const Cell& c = cells[i];
        artkit::drawText(sheet, font, c.x, c.y, e.id, LABEL);
        artkit::drawText(sheet, font, c.x, c.y + labelH, std::to_string(e.image.width()) + "x" + std::to_string(e.image.height()), DIM);
        int top = c.y + 2 * labelH;
        for (int py = 0; py < e.image.height(); ++py)
            for (int px = 0; px < e.image.width(); ++px) {
                artkit::Color base = ((px / 4 + py / 4) & 1) ? CHECK_B : CHECK_A;
                sheet.set(c.x + px, top + py, artkit::blendOver(base, e.image.get(px, py)));
            }
    }
    return artkit::enlarge(sheet, zoom);
}

}  // namespace contact
