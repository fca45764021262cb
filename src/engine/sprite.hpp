// An object drawn from an image: sheets of frames, animations, offset,
// origin, scale, rotation, alpha, tint and facing.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation.hpp"
#include "engine/image.hpp"
#include "engine/object.hpp"
#include "engine/renderer.hpp"

namespace engine {

class Sprite : public Object {
public:
    explicit Sprite(double x = 0, double y = 0, const std::string& graphicId = "");

    // Loads the image of the asset id (shared through the graphic cache).
    // animated: frames of frameWidth x frameHeight cut left to right, top to
    // bottom (no width: square frames of the image height; no height: square
    // frames); not animated: the whole image is one frame. unique gives the
    // sprite its own copy of the pixels.
    Sprite& loadGraphic(const std::string& id, bool animated = false, int frameWidth = 0, int frameHeight = 0,
                        bool unique = false);
    Sprite& loadImage(std::shared_ptr<Image> image, bool animated = false, int frameWidth = 0, int frameHeight = 0);
    // A flat rectangle of colour (its own image when unique).
    Sprite& makeGraphic(int width, int height, Color color = colors::WHITE, bool unique = false);
    // The image of the asset id turned in `rotations` even steps, one frame
    // per step (frame k turned clockwise by k * 360 / rotations degrees about
    // the centre, nearest pixel, in a square of the larger side). The sprite
    // then draws the frame nearest its angle, unturned, so a small picture
    // turns in whole pixels like the rest of the view. Shared through the
    // graphic cache.
    Sprite& loadRotatedGraphic(const std::string& id, int rotations = 16);
    // Steps of a rotated graphic (0: an ordinary sprite) and the frame drawn
    // for the current angle.
    int bakedRotations() const { return bakedRotations_; }
    int bakedRotationFrame() const;

    std::shared_ptr<Image> pixels() const { return image_; }
    // Replaces the image and keeps the frame size (for images drawn on).
    void setPixels(std::shared_ptr<Image> image);
    int frameWidth() const { return frameW_; }
    int frameHeight() const { return frameH_; }
    int numFrames() const { return numFrames_; }
    int frame() const { return animation.frameIndex(); }
    void setFrame(int i) { animation.setFrameIndex(i); }
    IntRect frameRect(int index) const;

    AnimationController animation;
    Point offset;
    Point origin;
    Point scale{1, 1};
    Color color = colors::WHITE;
    BlendMode blend = BlendMode::NORMAL;
    bool flipX = false, flipY = false;

    double alpha() const { return alpha_; }
    virtual void setAlpha(double a);

    int facing() const { return facing_; }
    virtual void setFacing(int dir);
    void setFacingFlip(int dir, bool fx, bool fy) { facingFlip_[dir] = {fx, fy}; }

    // Width and height from the frame size times |scale|, offset to match, origin centred.
    void updateHitbox();
    void centerOffsets(bool adjustPosition = false);
    void centerOrigin() { origin = {frameW_ / 2.0, frameH_ / 2.0}; }
    // Centres the sprite in the view (axes: 1 x, 2 y, 3 both).
    Sprite& screenCenter(int axes = 3, int viewWidth = 160, int viewHeight = 120);

    // The current frame as it is drawn (flips and tint applied), for
    // after-images; subclasses may give another picture or none (nullptr).
    // Each frame is made once and kept while the image's pixels, the tint
    // and the flips stay the same: callers only read it.
    virtual std::shared_ptr<Image> updateFramePixels();

    // The drawn frame meets the view widened by `margin` pixels on every
    // side (edges included): the frame itself when it is neither rotated nor
    // scaled, else a square around the origin that holds it at any angle.
    bool frameOnScreen(const Camera& camera, double margin) const;
    // frameOnScreen with no margin. The draw skips a sprite that answers false.
    bool isOnScreen(const Camera& camera) const override;

    void update(double elapsed) override;
    void draw(Renderer& renderer, const Camera& camera) override;
    Sprite* asSprite() override { return this; }

protected:
    void onDestroy() override;
    void setFrames(int frameWidth, int frameHeight);
    // Runs after every image load (a button sets up its status frames here).
    virtual void graphicLoaded() {}

    std::shared_ptr<Image> image_;
    int frameW_ = 0, frameH_ = 0, numFrames_ = 1, cols_ = 1;
    double alpha_ = 1;
    // A flat rectangle of one colour (makeGraphic) while its pixels keep that
    // version: drawn opaque, it is a filled rectangle rather than an image.
    bool solid_ = false;
    Color solidColor_ = 0;
    std::uint32_t solidVersion_ = 0;
    int facing_ = side::RIGHT;
    std::map<int, std::pair<bool, bool>> facingFlip_;
    std::shared_ptr<Image> framePixels_;
    int bakedRotations_ = 0;
    // The part of the frame that draw shows (DrawParams::part), for a
    // picture known to be clear outside it; empty: the whole frame.
    virtual IntRect drawnPart() const { return {}; }

private:
    // The frames updateFramePixels made, by frame index, and what they were
    // made from.
    struct FrameKey {
        std::uint64_t image = 0;
        std::uint32_t version = 0;
        Color color = 0;
        bool flipX = false, flipY = false;
        int w = 0, h = 0;
        bool operator==(const FrameKey&) const = default;
    };
    FrameKey framesKey_;
    std::vector<std::shared_ptr<Image>> frames_;
};

}  // namespace engine
