// A contact sheet: every image laid out on one picture with its id above it,
// on a checkerboard that shows transparency, for reviewing all of the art.
#pragma once

#include <string>
#include <vector>

#include "bmfont.hpp"
#include "canvas.hpp"

namespace contact {

struct Entry {
    std::string id;
    artkit::Canvas image;
};

// Lays the entries out in rows (in the given order) on a sheet at least
// minWidth wide, labels drawn with font, then enlarged by zoom.
artkit::Canvas makeSheet(const std::vector<Entry>& entries, const artkit::FontSource& font, int minWidth, int zoom);

}  // namespace contact
