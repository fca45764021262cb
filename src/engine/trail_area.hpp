// The trail area: a canvas over a region of the world into which sprites
// leave fading after-images.
//
// - The canvas is the area's size (a whole room, up to a few hundred by a
//   couple of thousand pixels) and is drawn at the area's position like any
//   sprite.
// - Every `delay` updates the area paints: first every canvas pixel's alpha
//   is multiplied by alphaMultiplier and truncated (so after-images reach 0
//   and vanish), then every member that still exists hands its current look
//   (its updateFramePixels(); none skips it) and that image is drawn onto the
//   canvas at (member.x - member.offset.x - area.x, member.y - member.offset.y
//   - area.y), rounded to whole pixels, with the member's alpha, blended
//   normally. Painting happens in update, once per step, so trails do not
//   depend on the display rate.
// - The area does not own its members: it keeps weak references, never
//   destroys them, and forgets members that are gone.
// - Only the part of the canvas that can still hold something is faded: the
//   canvas is kept in cells of CELL x CELL pixels, and a cell is faded only
//   from the paint that touched it until it has faded out, so after-images
//   spread over a room cost what they cover, not the rectangle around them.
//   An empty canvas is not drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/sprite.hpp"

namespace engine {

class TrailArea : public Sprite {
public:
    static constexpr int CELL = 16;

    TrailArea(double x, double y, int width, int height, double alphaMultiplier = 0.8, int delay = 2);

    double alphaMultiplier;
    int delay;

    void add(const std::shared_ptr<Sprite>& member);
    void remove(const Sprite* member);
    bool contains(const Sprite* member) const;
    int memberCount() const;

    // One paint now (update calls it every `delay` updates).
    void paint();
    std::shared_ptr<Image> canvas() const { return image_; }

    void update(double elapsed) override;
    void draw(Renderer& renderer, const Camera& camera) override;

protected:
    void onDestroy() override;

private:
    void fade();
    // Marks the cells under a canvas rectangle as holding something.
    void markCells(int x0, int y0, int x1, int y1);
    std::vector<std::weak_ptr<Sprite>> members_;
    int counter_ = 0;
    // The canvas rectangle that holds every pixel of non-zero alpha (empty
    // when w <= 0).
    int dx0_ = 0, dy0_ = 0, dx1_ = 0, dy1_ = 0;
    // Cells that may hold non-zero alpha: a flag per cell and their list.
    int cellsX_ = 0, cellsY_ = 0;
    std::vector<std::uint8_t> marked_;
    std::vector<int> cells_;
};

}  // namespace engine
