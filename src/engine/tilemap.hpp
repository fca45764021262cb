// Tilemaps: a grid of tile numbers drawn from a tileset image and, from the
// collide index up, solid for bodies.
//
// - Map text: rows at line breaks (CR LF or LF; blank lines at the end are
//   ignored), cells at commas, each cell a whole number (an optional minus
//   sign, digits; spaces around it are allowed; a run of digits too long for
//   an int saturates). Every row must have the first row's number of cells.
//   Anything else is an error whose message names the source (the asset id),
//   the row and the cell; the map is then left empty (it draws and collides
//   nothing) and the message is traced once. Never a crash.
// - Tile n is the n-th tile-sized cell of the tileset image in reading order
//   (left to right, then top to bottom). Cells below the draw index are not
//   drawn; numbers beyond the tileset draw nothing.
// - Cells at or above the collide index are solid on every side (immovable
//   tile objects for the overlap search, see collision.hpp).
// - The map's position may move (x and y); its hit box is the whole grid.
// - Special tiles: per cell an optional animation (frames of the tileset,
//   frames per second, looping or not). A cell with one draws the animation's
//   current frame instead of its own number. All animations run on the map's
//   one clock (advanced by update), so every cell with the same animation
//   shows the same frame at the same time.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/image.hpp"
#include "engine/object.hpp"

namespace engine {

class Tilemap;

// One solid cell as the overlap search hands it to callbacks: an immovable
// object of the tile's size at the cell's place, moving with its map.
class Tile : public Object {
public:
    Tile() { immovable = true; }
    int index = 0;  // the tile number in the cell
    int column = 0, row = 0;
    Tilemap* map = nullptr;
};

struct SpecialTile {
    int tileId = 0;
    std::vector<int> frames;  // tileset tiles shown in turn; empty: tileId
    double fps = 30;
    bool looped = true;
};

class Tilemap : public Object {
public:
    Tilemap();

    // Loads the grid. `source` names the text in messages (its asset id).
    // False on a malformed text (see error()).
    bool loadMapFromCSV(std::string_view text, std::shared_ptr<Image> tileset, int tileWidth = 8, int tileHeight = 8,
                        int drawIndex = 0, int collideIndex = 1, std::string_view source = "map");
    // The same from the text asset mapId and the image asset tilesetId; a
    // missing text is an error naming its id.
    bool loadMapFromAsset(const std::string& mapId, const std::string& tilesetId, int tileWidth = 8,
                          int tileHeight = 8, int drawIndex = 0, int collideIndex = 1);
    const std::string& error() const { return error_; }

    int widthInTiles() const { return cols_; }
    int heightInTiles() const { return rows_; }
    int tileWidth() const { return tileW_; }
    int tileHeight() const { return tileH_; }
    int drawIndex() const { return drawIndex_; }
    int collideIndex() const { return collideIndex_; }
    std::shared_ptr<Image> tileset() const { return tileset_; }
    // Tiles the tileset holds.
    int tileCount() const;

    // The number in a cell; -1 outside the grid.
    int getTile(int column, int row) const;
    void setTile(int column, int row, int value);
    const std::vector<int>& data() const { return data_; }
    bool isSolid(int column, int row) const { return getTile(column, row) >= collideIndex_; }

    // Tile-accurate: a solid cell strictly overlaps the object's hit box.
    bool overlaps(const Object& object) const;
    bool overlapsRect(const Rect& area) const;
    // Calls fn for each solid cell that strictly overlaps the area, row by
    // row from the top, columns from the left; fn answers false to stop.
    void forEachSolidCell(const Rect& area, const std::function<bool(int column, int row, int index)>& fn) const;

    // One entry per cell in map order (missing entries: none).
    void setSpecialTiles(std::vector<std::optional<SpecialTile>> tiles);
    // The tileset tile a cell shows now (-1: nothing drawn).
    int drawnTile(int column, int row) const;

    void update(double elapsed) override;
    void draw(Renderer& renderer, const Camera& camera) override;
    Tilemap* asTilemap() override { return this; }

protected:
    void onDestroy() override;

private:
    bool fail(std::string message);
    int specialFrame(const SpecialTile& s) const;
    // Draws through a layer the renderer keeps (false: draw tile by tile).
    bool drawLayer(Renderer& renderer, double ox, double oy, int c0, int r0, int c1, int r1);

    std::shared_ptr<Image> tileset_;
    std::vector<int> data_;
    std::vector<std::optional<SpecialTile>> special_;
    int cols_ = 0, rows_ = 0;
    int tileW_ = 8, tileH_ = 8;
    int drawIndex_ = 0, collideIndex_ = 1;
    double clock_ = 0;
    std::string error_;
    // The layer: its id (0: none yet), the tileset picture it was drawn from,
    // the tile each of its cells shows (-1: none) and the cell positions of
    // the last draw.
    std::uint64_t layerId_ = 0;
    std::uint64_t layerTilesetId_ = 0;
    std::uint32_t layerTilesetVersion_ = 0;
    std::vector<int> layerTiles_;
    std::vector<double> colX_, rowY_;
};

}  // namespace engine
