/*
 * Reads a grid of tile numbers from comma-separated text, answers collision queries on it and
 * draws it. The numbers in data_ decide both what is solid and what is shown, each against its own
 * threshold, while special tiles change only the picture. draw limits the work to the cells in
 * view and prefers a layer kept by the renderer, where layerTiles_ remembers which tile each cell
 * last received. A failed load leaves an empty map with the reason in error_. Special tiles must
 * be set after loading, since a load clears them.
 */
#include "engine/tilemap.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/assets.hpp"
#include "engine/camera.hpp"
#include "engine/log.hpp"
#include "engine/renderer.hpp"

namespace engine {

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t'; }

// Parses one cell; false when it is not a whole number.
bool parseCell(std::string_view s, int& out) {
    size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    // An empty cell is an error, not a zero, so "1,,2" and a row ending in a comma are both
    // refused.
    if (b == e) return false;
    bool neg = false;
    if (s[b] == '-' || s[b] == '+') {
        neg = s[b] == '-';
        ++b;
        // A sign needs at least one digit after it.
        if (b == e) return false;
    }
    long long v = 0;
    for (size_t i = b; i < e; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        // Once past INT_MAX the value stops growing, so long long cannot overflow, yet the
        // remaining characters are still checked. The clamp below then turns 99999999999 into
        // 2147483647.
        if (v <= INT_MAX) v = v * 10 + (s[i] - '0');  // saturates below
    }
    if (neg) v = -v;
    out = static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
    return true;
}
}  // namespace

Tilemap::Tilemap() {
    immovable = true;
    moves = false;
}

// Empties the grid and its size so that queries and drawing find no cells, and returns false so
// that a loader can return the call directly. The tileset is kept.
bool Tilemap::fail(std::string message) {
    error_ = std::move(message);
    data_.clear();
    special_.clear();
    cols_ = rows_ = 0;
    width = height = 0;
    trace(error_);
    return false;
}

bool Tilemap::loadMapFromCSV(std::string_view text, std::shared_ptr<Image> tileset, int tileWidth, int tileHeight,
                             int drawIndex, int collideIndex, std::string_view source) {
    error_.clear();
    // Forces a new layer even when the tileset is the same, because the cells are about to change.
    layerId_ = 0;
    layerTiles_.clear();
    tileset_ = std::move(tileset);
    // At least 1, as the tile size is a divisor throughout.
    tileW_ = std::max(1, tileWidth);
    tileH_ = std::max(1, tileHeight);
    drawIndex_ = drawIndex;
    collideIndex_ = collideIndex;
    special_.clear();
    // Animated tiles start again from their first frame with each load.
    clock_ = 0;

    const std::string name(source);
    std::vector<std::string_view> lines;
    size_t start = 0;
    // The test is <= so that text ending in a line break yields one last empty line, and empty
    // text yields one too. Both are removed below, and empty text is then reported as an empty
    // map.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        // Accepts Windows line endings, whose carriage return would otherwise make the last cell
        // unreadable.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    // Blank lines at the end (a final line break) are not rows.
    auto blank = [](std::string_view l) { return std::all_of(l.begin(), l.end(), isSpace); };
    while (!lines.empty() && blank(lines.back())) lines.pop_back();
    if (lines.empty()) return fail("Map \"" + name + "\" is empty");

    std::vector<int> cells;
    // -1 until the first row has been counted; that row sets the width the others must match.
    int cols = -1;
    for (size_t r = 0; r < lines.size(); ++r) {
        std::string_view line = lines[r];
        int count = 0;
        size_t p = 0;
        while (true) {
            size_t comma = line.find(',', p);
            std::string_view cell = line.substr(p, comma == std::string_view::npos ? std::string_view::npos : comma - p);
            int v = 0;
            // A blank line between rows fails here as well, as its single cell is empty. The
            // message counts rows and cells from 1.
            if (!parseCell(cell, v))
                return fail("Map \"" + name + "\": row " + std::to_string(r + 1) + ", cell " +
                            std::to_string(count + 1) + " is not a whole number");
            cells.push_back(v);
            ++count;
            if (comma == std::string_view::npos) break;
            p = comma + 1;
        }
        if (cols < 0) {
            cols = count;
        } else if (count != cols) {
            return fail("Map \"" + name + "\": row " + std::to_string(r + 1) + " has " + std::to_string(count) +
                        " cells, the first row has " + std::to_string(cols));
        }
    }
    data_ = std::move(cells);
    cols_ = cols;
    rows_ = static_cast<int>(lines.size());
    width = double(cols_) * tileW_;
    height = double(rows_) * tileH_;
    return true;
}

bool Tilemap::loadMapFromAsset(const std::string& mapId, const std::string& tilesetId, int tileWidth, int tileHeight,
                               int drawIndex, int collideIndex) {
    auto text = Assets::getText(mapId);
    if (!text) {
        tileset_ = Graphics::get(tilesetId);
        return fail("Map \"" + mapId + "\" is missing");
    }
    return loadMapFromCSV(*text, Graphics::get(tilesetId), tileWidth, tileHeight, drawIndex, collideIndex, mapId);
}

// Counts whole tiles only: a 20 x 16 image with 8 x 8 tiles has 2 * 2 = 4, and the 4 pixels left
// at the right are ignored.
int Tilemap::tileCount() const {
    if (!tileset_) return 0;
    return (tileset_->width() / tileW_) * (tileset_->height() / tileH_);
}

int Tilemap::getTile(int column, int row) const {
    if (column < 0 || row < 0 || column >= cols_ || row >= rows_) return -1;
    return data_[static_cast<size_t>(row) * cols_ + column];
}

void Tilemap::setTile(int column, int row, int value) {
    if (column < 0 || row < 0 || column >= cols_ || row >= rows_) return;
    // The layer needs no notice: drawLayer compares each cell in view with what it last put there
    // and redraws this one.
    data_[static_cast<size_t>(row) * cols_ + column] = value;
}

// Visits solid cells row by row from the top, left to right, until fn returns false.
void Tilemap::forEachSolidCell(const Rect& area, const std::function<bool(int, int, int)>& fn) const {
    // Written as !(>= 0) so that a NaN size is refused along with a negative one.
    if (cols_ == 0 || rows_ == 0 || !(area.width >= 0) || !(area.height >= 0)) return;
    // Cells whose span strictly overlaps the area.
    const double lx = area.x - x, ly = area.y - y;
    const double c0 = std::floor(lx / tileW_), r0 = std::floor(ly / tileH_);
    // ceil minus 1 leaves out a cell that the area only touches. With tiles 8 wide, an area from 8
    // to 16 gives floor(1) = 1 and ceil(2) - 1 = 1, so column 1 alone.
    const double c1 = std::ceil((lx + area.width) / tileW_) - 1, r1 = std::ceil((ly + area.height) / tileH_) - 1;
    if (!std::isfinite(c0) || !std::isfinite(r0) || !std::isfinite(c1) || !std::isfinite(r1)) return;
    const int cs = static_cast<int>(std::max(0.0, c0)), rs = static_cast<int>(std::max(0.0, r0));
    // An area wholly left of or above the map ends below 0, so the loops do not run.
    const int ce = static_cast<int>(std::min(double(cols_ - 1), c1)), re = static_cast<int>(std::min(double(rows_ - 1), r1));
    for (int r = rs; r <= re; ++r)
        for (int c = cs; c <= ce; ++c) {
            const int idx = data_[static_cast<size_t>(r) * cols_ + c];
            if (idx < collideIndex_) continue;
            const Rect cell{x + double(c) * tileW_, y + double(r) * tileH_, double(tileW_), double(tileH_)};
            // An empty area inside a cell still gets that cell from the range above, so the
            // rectangle test has the last word.
            if (!cell.overlaps(area)) continue;
            if (!fn(c, r, idx)) return;
        }
}

bool Tilemap::overlapsRect(const Rect& area) const {
    bool found = false;
    forEachSolidCell(area, [&](int, int, int) {
        found = true;
        // One solid cell is enough, so the search stops at the first.
        return false;
    });
    return found;
}

bool Tilemap::overlaps(const Object& object) const { return exists && overlapsRect(object.hitbox()); }

void Tilemap::setSpecialTiles(std::vector<std::optional<SpecialTile>> tiles) {
    // One entry per cell, row by row. A short list is padded with ordinary cells and a long one is
    // cut; before a map is loaded that leaves none.
    tiles.resize(data_.size());
    special_ = std::move(tiles);
}

int Tilemap::specialFrame(const SpecialTile& s) const {
    if (s.frames.empty()) return s.tileId;
    const int n = static_cast<int>(s.frames.size());
    // Same tolerance as sprite animations: a frame lasts exactly 1/fps
    // seconds even though sums of 1/60 s steps round a little short.
    const double f = std::floor((clock_ + 1e-9) * std::max(0.0, s.fps));
    // With 3 frames, step 7 shows frame 7 mod 3 = 1 when looped and stays on the last frame, 2,
    // when not.
    int i;
    if (!std::isfinite(f) || f < 0)
        i = 0;
    else if (s.looped)
        i = static_cast<int>(std::fmod(f, double(n)));
    else
        i = static_cast<int>(std::min(f, double(n - 1)));
    return s.frames[static_cast<size_t>(i)];
}

int Tilemap::drawnTile(int column, int row) const {
    const int idx = getTile(column, row);
    // The test for negative values also catches cells outside the map, which getTile reports as
    // -1.
    if (idx < 0 || idx < drawIndex_) return -1;
    const size_t cell = static_cast<size_t>(row) * cols_ + column;
    int tile = idx;
    // Only the picture is replaced; the draw threshold above and collisions still use the number
    // in the map.
    if (cell < special_.size() && special_[cell]) tile = specialFrame(*special_[cell]);
    // A number past the end of the tileset is drawn as blank instead of reading outside the image.
    return tile >= 0 && tile < tileCount() ? tile : -1;
}

void Tilemap::update(double elapsed) {
    Object::update(elapsed);
    // One clock serves all special tiles, so those with equal rates and frame counts stay in step.
    clock_ += elapsed;
}

void Tilemap::draw(Renderer& renderer, const Camera& camera) {
    if (!tileset_ || cols_ == 0 || rows_ == 0) return;
    const int sheetCols = tileset_->width() / tileW_;
    // A tileset narrower than one tile has no columns, and the remainder by sheetCols below would
    // divide by zero.
    if (sheetCols <= 0) return;
    const double ox = x - camera.scroll.x * scrollFactor.x, oy = y - camera.scroll.y * scrollFactor.y;
    // Only the cells inside the view.
    const int c0 = std::max(0, toInt(std::floor(-ox / tileW_)));
    const int r0 = std::max(0, toInt(std::floor(-oy / tileH_)));
    // With ox = -20, a view 160 wide and tiles 8 wide, the last column is floor(180 / 8) = 22, or
    // the map's last if that is smaller.
    const int c1 = std::min(cols_ - 1, toInt(std::floor((camera.width - ox) / tileW_)));
    const int r1 = std::min(rows_ - 1, toInt(std::floor((camera.height - oy) / tileH_)));
    if (c0 > c1 || r0 > r1) return;
    if (drawLayer(renderer, ox, oy, c0, r0, c1, r1)) return;
    DrawParams p;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const int tile = drawnTile(c, r);
            if (tile < 0) continue;
            p.x = ox + double(c) * tileW_;
            p.y = oy + double(r) * tileH_;
            renderer.drawImage(*tileset_, {(tile % sheetCols) * tileW_, (tile / sheetCols) * tileH_, tileW_, tileH_}, p);
        }
}

bool Tilemap::drawLayer(Renderer& renderer, double ox, double oy, int c0, int r0, int c1, int r1) {
    // In 64 bits, since the pixel size of a large map may not fit in int; the casts to int below
    // come after the limit check.
    const long long w = static_cast<long long>(cols_) * tileW_, h = static_cast<long long>(rows_) * tileH_;
    if (w * h > MAX_LAYER_PIXELS) return false;
    // A new tileset picture (or new pixels in it) needs a new layer.
    if (layerId_ == 0 || tileset_->id() != layerTilesetId_ || tileset_->version() != layerTilesetVersion_) {
        layerId_ = newTextureId();
        layerTilesetId_ = tileset_->id();
        layerTilesetVersion_ = tileset_->version();
    }
    bool fresh = false;
    if (!renderer.prepareLayer(layerId_, static_cast<int>(w), static_cast<int>(h), tileW_, tileH_, fresh)) return false;
    const int sheetCols = tileset_->width() / tileW_;
    // Writes one cell of the layer. A negative tile passes no image, for a cell that showed a tile
    // and is now blank.
    auto put = [&](int c, int r, int tile) {
        if (tile >= 0)
            renderer.putLayer(layerId_, tileset_.get(),
                              {(tile % sheetCols) * tileW_, (tile / sheetCols) * tileH_, tileW_, tileH_}, c * tileW_,
                              r * tileH_);
        else
            renderer.putLayer(layerId_, nullptr, {0, 0, tileW_, tileH_}, c * tileW_, r * tileH_);
    };
    // The whole map is put when the renderer reports a fresh layer or when the record does not
    // match the map, as after a load has cleared it.
    if (fresh || layerTiles_.size() != data_.size()) {
        layerTiles_.assign(data_.size(), -1);
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < cols_; ++c) {
                const int tile = drawnTile(c, r);
                // Blank cells need no put in a full fill, but are still recorded as -1 for later
                // comparisons.
                if (tile >= 0) put(c, r, tile);
                layerTiles_[static_cast<size_t>(r) * cols_ + c] = tile;
            }
    } else {
        // Cells in view that changed (a new tile, an animation's next frame)
        // are redrawn; the others are checked when they come into view.
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const int tile = drawnTile(c, r);
                // A reference into the record, so that the assignment below marks the new tile as
                // shown; without it the cell would be put again on each draw.
                int& shown = layerTiles_[static_cast<size_t>(r) * cols_ + c];
                if (tile == shown) continue;
                put(c, r, tile);
                shown = tile;
            }
    }
    // Positions as a tile drawn alone would take them.
    colX_.clear();
    rowY_.clear();
    for (int c = c0; c <= c1; ++c) colX_.push_back(ox + double(c) * tileW_);
    for (int r = r0; r <= r1; ++r) rowY_.push_back(oy + double(r) * tileH_);
    // If this is false, draw goes on to paint the same cells one by one.
    return renderer.drawLayer(layerId_, tileW_, tileH_, c0, r0, colX_, rowY_);
}

void Tilemap::onDestroy() {
    layerTiles_.clear();
    tileset_.reset();
    data_.clear();
    special_.clear();
    // With no columns or rows, later queries and draws return early and do not index the emptied
    // data_.
    cols_ = rows_ = 0;
}

}  // namespace engine
