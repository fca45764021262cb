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
//   An empty canvas is not drawn, and a canvas is drawn only over the
//   rectangle that holds what was painted.
// - A lay over the same pixels gives the same pixels: a member that stands
//   still (the same picture, image version, place and alpha on the same
//   canvas) has each canvas row under it that is as it was before its last
//   lay set to what that lay made of it, without blending. Under a member
//   that stays put most rows settle once fading and laying balance, and
//   then cost a comparison and a copy.
// - The fade runs without a look-up per pixel when a multiplication and a
//   shift give the truncated alphas exactly (checked over all 256 when the
//   multiplier changes), and a blend is in integers (Image::blendFrom).
#pragma once

#include <array>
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
    IntRect drawnPart() const override;

private:
    void fade();
    // The faded value of every alpha for multiplier m (truncated, as the
    // multiplication gives it) and, when a multiplication by fadeFactor_ and
    // a shift by FADE_SHIFT give all of them (it does for the multipliers the
    // game uses), those: the loop over a row then needs no look-up and the
    // compiler runs it over several pixels at once. Made again only when m
    // changes.
    void prepareFade(double m);
    static constexpr int FADE_SHIFT = 16;
    double fadeFor_ = -1;
    std::array<std::uint8_t, 256> faded_{};
    std::uint32_t fadeFactor_ = 0;
    bool fadeByFactor_ = false;  // else the table is used
    // Marks the cells under a canvas rectangle as holding something.
    void markCells(int x0, int y0, int x1, int y1);
    // Lays a member's picture at (px, py), or repeats its last lay when that
    // was the same picture at the same place over the same pixels.
    struct Member;
    void lay(Member& member, const Image& picture, int px, int py, double alpha);

    // A member and its last lay: what it laid where on which canvas, and,
    // once it lays the same picture at the same place twice running (a
    // member standing still), the canvas rows under it before and after that
    // lay (at most twice its picture; nothing for a member on the move).
    struct Member {
        std::weak_ptr<Sprite> sprite;
        std::uint64_t canvas = 0, image = 0;
        std::uint32_t version = 0;
        int px = 0, py = 0;
        double alpha = -1;
        bool kept = false;  // before and after hold the last lay
        std::vector<Color> before, after;
    };
    std::vector<Member> members_;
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
