// Tile blocks: a sprite of w x h pixels covered with tw x th cells, each
// blank or showing a random tile of an image.
//
// - loadTiles draws, for every cell row by row from the top and columns from
//   the left, one number from the game's generator: the cell is blank with
//   probability empties / (tileCount + empties), otherwise it shows a tile
//   picked uniformly from the image's tiles (a second draw). The same seed
//   gives the same block.
// - Cells at the right and bottom edges are clipped to the block's size.
// - The block is drawn as a grid of tile pieces straight from the tile image;
//   only the cells inside the view are drawn (all of them when the block is
//   rotated or scaled about its origin, which works as for any sprite).
//   flipX and flipY are not applied to a block. A plain block (no rotation,
//   scale, tint, blend, alpha or wrap) of at most MAX_LAYER_PIXELS is drawn once
//   into a layer the renderer keeps and copied from there, with the same
//   pixels.
// - colorTransform changes the block's own pixels (its private copy of the
//   tile image).
// - wrap: the block's whole cells repeat in every direction over the view
//   (the pattern anchored at the block's place; part cells at its right and
//   bottom edges are left out), so a scrolling backdrop never shows a hole.
//   Only for a block drawn unrotated at scale 1.
// - Like a wall piece it starts immovable, not moving and not active.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/sprite.hpp"

namespace engine {

class Random;

class TileBlock : public Sprite {
public:
    TileBlock(double x, double y, int width, int height);

    // tileWidth/tileHeight 0: square tiles of the image height (as an
    // animated sprite sheet). `random` defaults to the game's generator.
    TileBlock& loadTiles(const std::string& imageId, int tileWidth = 0, int tileHeight = 0, int empties = 0,
                         Random* random = nullptr);
    TileBlock& loadTiles(std::shared_ptr<Image> image, int tileWidth = 0, int tileHeight = 0, int empties = 0,
                         Random* random = nullptr);

    // Multiplies the block's colour channels (results clamped to 0..255,
    // truncated) and adds the offsets.
    void colorTransform(double redMult, double greenMult, double blueMult, double alphaMult = 1, double redOffset = 0,
                        double greenOffset = 0, double blueOffset = 0, double alphaOffset = 0);

    bool wrap = false;

    int blockWidth() const { return blockW_; }
    int blockHeight() const { return blockH_; }
    int columns() const { return gridCols_; }
    int rows() const { return gridRows_; }
    int tileWidth() const { return tileW_; }
    int tileHeight() const { return tileH_; }
    // The tile a cell shows; -1 blank or outside.
    int cellTile(int column, int row) const;
    // The block composed into one image (for tests and after-images).
    std::shared_ptr<Image> compose() const;

    void draw(Renderer& renderer, const Camera& camera) override;

private:
    bool drawLayer(Renderer& renderer, double bx, double by, int c0, int r0, int c1, int r1);

    int blockW_, blockH_;
    int tileW_ = 0, tileH_ = 0, gridCols_ = 0, gridRows_ = 0, sheetCols_ = 1;
    std::vector<int> cells_;
    bool ownPixels_ = false;
    // The layer (0: none yet) and the tile picture it was drawn from; the
    // cell positions of the last draw.
    std::uint64_t layerId_ = 0;
    std::uint64_t layerImageId_ = 0;
    std::uint32_t layerImageVersion_ = 0;
    std::vector<double> colX_, rowY_;
};

}  // namespace engine
