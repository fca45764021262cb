/*
 * Fills a block with randomly chosen tiles once, at load, and then draws that fixed grid.
 * loadTiles works out the tile size and the grid and stores one tile index per cell, with -1 for a
 * blank. draw finds the range of cells in view, tries to copy them from a prepared layer through
 * drawLayer, and falls back to drawing each tile from the image. A changed image id or version
 * makes drawLayer build a new layer.
 */
#include "engine/tileblock.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets.hpp"
#include "engine/camera.hpp"
#include "engine/color.hpp"
#include "engine/game.hpp"
#include "engine/random.hpp"

namespace engine {

TileBlock::TileBlock(double nx, double ny, int w, int h) : Sprite(nx, ny), blockW_(std::max(0, w)), blockH_(std::max(0, h)) {
    width = blockW_;
    height = blockH_;
    frameW_ = blockW_;
    frameH_ = blockH_;
    centerOrigin();
    immovable = true;
    moves = false;
    active = false;
}

TileBlock& TileBlock::loadTiles(const std::string& imageId, int tileWidth, int tileHeight, int empties,
                                Random* random) {
    return loadTiles(Graphics::get(imageId), tileWidth, tileHeight, empties, random);
}

TileBlock& TileBlock::loadTiles(std::shared_ptr<Image> image, int tileWidth, int tileHeight, int empties,
                                Random* random) {
    image_ = std::move(image);
    ownPixels_ = false;
    cells_.clear();
    // Loading the same image again picks new cells while its id and version stay equal, so only
    // this reset makes drawLayer drop the old picture.
    layerId_ = 0;
    gridCols_ = gridRows_ = 0;
    const int iw = image_ ? image_->width() : 0, ih = image_ ? image_->height() : 0;
    // A tile is never larger than the image. With both sizes 0, a 64 x 16 image gives 16 x 16
    // tiles in four sheet columns.
    tileW_ = std::min(tileWidth > 0 ? tileWidth : ih, iw);
    tileH_ = std::min(tileHeight > 0 ? tileHeight : tileW_, ih);
    // The sprite keeps the block's size as its frame, whatever the image.
    frameW_ = blockW_;
    frameH_ = blockH_;
    numFrames_ = 1;
    width = blockW_;
    height = blockH_;
    centerOrigin();
    // An empty tile or block leaves cells_ empty, which draw tests before it divides by the tile
    // size.
    if (tileW_ <= 0 || tileH_ <= 0 || blockW_ == 0 || blockH_ == 0) return *this;
    sheetCols_ = iw / tileW_;
    const int tileCount = sheetCols_ * (ih / tileH_);
    // Rounds up so that a part cell covers the remainder: a block 20 wide with tiles 8 wide gets
    // (20 + 7) / 8 = 3 columns, the last showing 4 pixels.
    gridCols_ = (blockW_ + tileW_ - 1) / tileW_;
    gridRows_ = (blockH_ + tileH_ - 1) / tileH_;
    Random fallback;
    // A generator passed in comes first, then the game's; the local one serves only when no game
    // exists.
    Random& rnd = random ? *random : (G::hasGame() ? G::random() : fallback);
    const double total = double(tileCount) + std::max(0, empties);
    cells_.assign(static_cast<size_t>(gridCols_) * gridRows_, -1);
    for (auto& cell : cells_) {
        // With 3 tiles and 1 empty the total is 4, so a first draw below 0.25 leaves the cell
        // blank. That draw is made even when empties is 0, and a filled cell takes a second one;
        // changing this would shift the random sequence for whatever draws next.
        if (tileCount > 0 && rnd.unit() * total >= std::max(0, empties)) cell = rnd.intIn(0, tileCount - 1);
    }
    return *this;
}

void TileBlock::colorTransform(double rm, double gm, double bm, double am, double ro, double go, double bo,
                               double ao) {
    if (!image_) return;
    // The image may be shared with other sprites, so the first transform works on a clone. Later
    // transforms build on that same clone until loadTiles brings a new image.
    if (!ownPixels_) {
        image_ = image_->clone();
        ownPixels_ = true;
    }
    applyColorTransform(*image_, ColorTransform{rm, gm, bm, am, ro, go, bo, ao});
}

int TileBlock::cellTile(int column, int row) const {
    if (column < 0 || row < 0 || column >= gridCols_ || row >= gridRows_) return -1;
    return cells_[static_cast<size_t>(row) * gridCols_ + column];
}

std::shared_ptr<Image> TileBlock::compose() const {
    auto out = std::make_shared<Image>(blockW_, blockH_);
    if (!image_) return out;
    for (int r = 0; r < gridRows_; ++r)
        for (int c = 0; c < gridCols_; ++c) {
            const int t = cellTile(c, r);
            if (t < 0) continue;
            const int w = std::min(tileW_, blockW_ - c * tileW_), h = std::min(tileH_, blockH_ - r * tileH_);
            out->copyFrom(*image_, (t % sheetCols_) * tileW_, (t / sheetCols_) * tileH_, w, h, c * tileW_,
                          r * tileH_);
        }
    return out;
}

void TileBlock::draw(Renderer& renderer, const Camera& camera) {
    if (!image_ || alpha_ <= 0 || cells_.empty()) return;
    // The block's top-left in the view, after the offset and the scaled camera scroll.
    const double bx = x - offset.x - camera.scroll.x * scrollFactor.x;
    const double by = y - offset.y - camera.scroll.y * scrollFactor.y;
    const bool plain = angle == 0 && scale.x == 1 && scale.y == 1;
    int c0 = 0, r0 = 0, c1 = gridCols_ - 1, r1 = gridRows_ - 1;
    // A wrapping block repeats its whole cells over the view; the part cells
    // of its right and bottom edges are left out of the pattern.
    const int periodC = std::max(1, blockW_ / std::max(1, tileW_)), periodR = std::max(1, blockH_ / std::max(1, tileH_));
    // When the block is rotated or scaled, wrap is ignored and the full grid is drawn once.
    const bool wrapping = wrap && plain && tileW_ > 0 && tileH_ > 0;
    if (wrapping) {
        // The range is not held to the grid here: with bx = 5 and tiles 8 wide, the first column
        // is floor(-5 / 8) = -1, which the loop maps back into the pattern.
        c0 = toInt(std::floor(-bx / tileW_));
        r0 = toInt(std::floor(-by / tileH_));
        c1 = toInt(std::floor((camera.width - bx) / tileW_));
        r1 = toInt(std::floor((camera.height - by) / tileH_));
    } else if (plain) {
        // Cells out of view are skipped: with bx = -20 and tiles 8 wide, floor(20 / 8) = 2 is the
        // first column, spanning -4 to 4.
        c0 = std::max(c0, toInt(std::floor(-bx / tileW_)));
        r0 = std::max(r0, toInt(std::floor(-by / tileH_)));
        c1 = std::min(c1, toInt(std::floor((camera.width - bx) / tileW_)));
        r1 = std::min(r1, toInt(std::floor((camera.height - by) / tileH_)));
    }
    // The layer holds the block's own cells only: a wrapping block repeats
    // them past its edges, so it draws its tiles one by one.
    if (plain && !wrapping && alpha_ == 1 && color == colors::WHITE && blend == BlendMode::NORMAL && c0 <= c1 &&
        r0 <= r1 && drawLayer(renderer, bx, by, c0, r0, c1, r1))
        return;
    DrawParams p;
    p.scaleX = scale.x;
    p.scaleY = scale.y;
    p.angle = angle;
    p.alpha = alpha_;
    p.color = color;
    p.blend = blend;
    // The remainder of a negative number is negative in C++, so n is added before the second one:
    // wrapped(-1, 4) is (-1 + 4) % 4 = 3.
    auto wrapped = [](int i, int n) { return ((i % n) + n) % n; };
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const int cc = wrapping ? wrapped(c, periodC) : c, rr = wrapping ? wrapped(r, periodR) : r;
            const int t = cells_[static_cast<size_t>(rr) * gridCols_ + cc];
            if (t < 0) continue;
            const int tx = c * tileW_, ty = r * tileH_;
            // The wrapping pattern holds whole cells only, so nothing is clipped there; otherwise
            // the last column and row are cut to the block.
            const int w = wrapping ? tileW_ : std::min(tileW_, blockW_ - tx);
            const int h = wrapping ? tileH_ : std::min(tileH_, blockH_ - ty);
            p.x = bx + tx;
            p.y = by + ty;
            // Scale and rotation stay about the block's own origin.
            p.originX = origin.x - tx;
            p.originY = origin.y - ty;
            renderer.drawImage(*image_, {(t % sheetCols_) * tileW_, (t / sheetCols_) * tileH_, w, h}, p);
        }
}

bool TileBlock::drawLayer(Renderer& renderer, double bx, double by, int c0, int r0, int c1, int r1) {
    // Multiplied in 64 bits so that a large block cannot overflow int before the comparison.
    // Returning false sends draw to its tile-by-tile path.
    if (static_cast<long long>(blockW_) * blockH_ > MAX_LAYER_PIXELS) return false;
    // New pixels in the tile picture (a colour transform) need a new layer.
    if (layerId_ == 0 || image_->id() != layerImageId_ || image_->version() != layerImageVersion_) {
        layerId_ = newTextureId();
        layerImageId_ = image_->id();
        layerImageVersion_ = image_->version();
    }
    bool fresh = false;
    if (!renderer.prepareLayer(layerId_, blockW_, blockH_, tileW_, tileH_, fresh)) return false;
    if (fresh) {
        // The cells never change: the whole block once.
        for (int r = 0; r < gridRows_; ++r)
            for (int c = 0; c < gridCols_; ++c) {
                const int t = cells_[static_cast<size_t>(r) * gridCols_ + c];
                if (t < 0) continue;
                const int tx = c * tileW_, ty = r * tileH_;
                const int w = std::min(tileW_, blockW_ - tx), h = std::min(tileH_, blockH_ - ty);
                renderer.putLayer(layerId_, image_.get(), {(t % sheetCols_) * tileW_, (t / sheetCols_) * tileH_, w, h},
                                  tx, ty);
            }
    }
    // Positions as a cell drawn alone would take them (about the block's origin).
    colX_.clear();
    rowY_.clear();
    for (int c = c0; c <= c1; ++c) {
        const double px = bx + c * tileW_, originX = origin.x - c * tileW_;
        // draw comes here only at scale 1, where the origin terms cancel apart from rounding;
        // keeping the same arithmetic keeps the pixel positions the same.
        colX_.push_back(px + originX - originX * scale.x);
    }
    for (int r = r0; r <= r1; ++r) {
        const double py = by + r * tileH_, originY = origin.y - r * tileH_;
        rowY_.push_back(py + originY - originY * scale.y);
    }
    return renderer.drawLayer(layerId_, tileW_, tileH_, c0, r0, colX_, rowY_);
}

}  // namespace engine
