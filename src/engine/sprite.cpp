/*
 * Draws an object from an image cut into equal frames, with hitbox, offset, scale, tint, flips and
 * pre-turned rotations. The loaders all end in loadImage, which cuts the frames through setFrames
 * and resets the hitbox to one frame; whatever a loader adds on top is set after that call. A draw
 * first tests the frame against the camera, then either fills a plain box or hands the renderer
 * the frame's rectangle and the sprite's settings. updateFramePixels makes tinted and flipped
 * copies of frames on request and keeps them until something they depend on changes.
 */
#include "engine/sprite.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets.hpp"
#include "engine/camera.hpp"

namespace engine {

Sprite::Sprite(double nx, double ny, const std::string& graphicId) : Object(nx, ny) {
    if (!graphicId.empty()) loadGraphic(graphicId);
}

// With unique the sprite gets its own clone, so changing its pixels does not change the image that
// Graphics hands out for this id.
Sprite& Sprite::loadGraphic(const std::string& id, bool animated, int frameWidth, int frameHeight, bool unique) {
    auto img = Graphics::get(id);
    if (unique) img = img->clone();
    return loadImage(std::move(img), animated, frameWidth, frameHeight);
}

Sprite& Sprite::loadImage(std::shared_ptr<Image> image, bool animated, int frameWidth, int frameHeight) {
    image_ = std::move(image);
    bakedRotations_ = 0;
    solid_ = false;
    const int iw = image_ ? image_->width() : 0, ih = image_ ? image_->height() : 0;
    int w, h;
    if (!animated) {
        w = iw;
        h = ih;
    } else {
        // Without a frame width the frames are squares as high as the image: a 64x16 strip gives
        // four 16x16 frames. Sizes larger than the image are cut to it.
        w = frameWidth > 0 ? frameWidth : ih;
        w = std::min(w, iw);
        h = frameHeight > 0 ? frameHeight : w;
        h = std::min(h, ih);
    }
    setFrames(w, h);
    width = frameW_;
    height = frameH_;
    offset = {0, 0};
    centerOrigin();
    graphicLoaded();
    return *this;
}

void Sprite::setFrames(int fw, int fh) {
    frameW_ = std::max(0, fw);
    frameH_ = std::max(0, fh);
    const int iw = image_ ? image_->width() : 0, ih = image_ ? image_->height() : 0;
    // At least one column and one row, even for an empty image, because frameRect divides by
    // cols_. Leftover pixels make no frame: 70 pixels at 16 a frame give 4 columns.
    cols_ = frameW_ > 0 ? std::max(1, iw / frameW_) : 1;
    const int rows = frameH_ > 0 ? std::max(1, ih / frameH_) : 1;
    numFrames_ = std::max(1, cols_ * rows);
    animation.setFrameCount(numFrames_);
}

Sprite& Sprite::makeGraphic(int w, int h, Color c, bool unique) {
    auto img = unique ? std::make_shared<Image>(w, h, c) : Graphics::solid(w, h, c);
    loadImage(img, false);
    // Set after loadImage, which clears solid_. The version is kept so that draw stops using the
    // plain fill once the image's version moves on.
    solid_ = true;
    solidColor_ = c;
    solidVersion_ = image_->version();
    return *this;
}

Sprite& Sprite::loadRotatedGraphic(const std::string& id, int rotations) {
    rotations = std::max(1, rotations);
    const std::string key = id + "#turned" + std::to_string(rotations);
    std::shared_ptr<Image> sheet;
    if (Graphics::cached(key)) {
        sheet = Graphics::get(key);
    } else {
        auto src = Graphics::get(id);
        const int side = std::max(src->width(), src->height());
        sheet = std::make_shared<Image>(side * rotations, side);
        const double half = side / 2.0;
        // Centres the source in its square cell: a 10x20 picture has side 20 and sx0 = -5, so
        // lookups can land outside the source.
        const double sx0 = (src->width() - side) / 2.0, sy0 = (src->height() - side) / 2.0;
        for (int k = 0; k < rotations; ++k) {
            const double a = k * 2 * M_PI / rotations;
            const double c = std::cos(a), s = std::sin(a);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    // Back from the turned pixel's centre to the source.
                    const double dx = x + 0.5 - half, dy = y + 0.5 - half;
                    const double ux = c * dx + s * dy + half + sx0, uy = -s * dx + c * dy + half + sy0;
                    const int ix = static_cast<int>(std::floor(ux)), iy = static_cast<int>(std::floor(uy));
                    sheet->set(k * side + x, y, src->get(ix, iy));
                }
        }
        sheet->touch();
        Graphics::add(key, sheet);
    }
    // Cells are square, so the sheet's height is the frame size, also for a sheet taken from the
    // cache. bakedRotations_ comes after because loadImage zeroes it.
    loadImage(sheet, true, sheet->height(), sheet->height());
    bakedRotations_ = rotations;
    return *this;
}

int Sprite::bakedRotationFrame() const {
    if (bakedRotations_ <= 0) return frame();
    const double step = 360.0 / bakedRotations_;
    double a = std::fmod(angle, 360.0);
    if (!std::isfinite(a)) a = 0;
    if (a < 0) a += 360;
    // Rounds to the nearest turn, and the modulo wraps the last half step back to 0: with 16
    // turns, 359 degrees gives 16, hence frame 0, and -90 becomes 270, frame 12.
    return static_cast<int>(std::floor(a / step + 0.5)) % bakedRotations_;
}

// Swaps the image but keeps the frame size, hitbox and offset; only the frame count is worked out
// again.
void Sprite::setPixels(std::shared_ptr<Image> image) {
    image_ = std::move(image);
    solid_ = false;
    setFrames(frameW_, frameH_);
}

IntRect Sprite::frameRect(int index) const {
    if (index < 0 || index >= numFrames_) index = 0;
    // Frames count along a row, then down: with 4 columns of 16x16, index 5 starts at (16, 16).
    return {(index % cols_) * frameW_, (index / cols_) * frameH_, frameW_, frameH_};
}

// NaN would pass through clamp, so it becomes 0 first; infinity gives 0 as well, not 1.
void Sprite::setAlpha(double a) { alpha_ = std::clamp(std::isfinite(a) ? a : 0.0, 0.0, 1.0); }

// A direction without an entry leaves the flips as they were, but is still recorded.
void Sprite::setFacing(int dir) {
    auto it = facingFlip_.find(dir);
    if (it != facingFlip_.end()) {
        flipX = it->second.first;
        flipY = it->second.second;
    }
    facing_ = dir;
}

void Sprite::updateHitbox() {
    width = std::fabs(scale.x) * frameW_;
    height = std::fabs(scale.y) * frameH_;
    // Lays the hitbox over a picture scaled about its middle: a 16 pixel frame at scale 2 gets
    // width 32 and offset -8.
    offset = {-0.5 * (width - frameW_), -0.5 * (height - frameH_)};
    centerOrigin();
}

void Sprite::centerOffsets(bool adjustPosition) {
    offset = {(frameW_ - width) * 0.5, (frameH_ - height) * 0.5};
    // Moving by the new offset cancels it in draw, so a sprite whose offset was 0 stays put on
    // screen while its hitbox moves inward.
    if (adjustPosition) {
        x += offset.x;
        y += offset.y;
    }
}

Sprite& Sprite::screenCenter(int axes, int viewWidth, int viewHeight) {
    // Bit 1 centres x, bit 2 centres y, 3 both; it is the hitbox that is centred, not the frame.
    if (axes & 1) setX((viewWidth - width) / 2);
    if (axes & 2) setY((viewHeight - height) / 2);
    return *this;
}

std::shared_ptr<Image> Sprite::updateFramePixels() {
    if (!image_) {
        if (!framePixels_ || framePixels_->width() != frameW_ || framePixels_->height() != frameH_)
            framePixels_ = std::make_shared<Image>(frameW_, frameH_);
        return framePixels_;
    }
    // A change in any of these drops every copy made so far. Scale, angle and alpha are left out
    // because they are not worked into the pixels.
    const FrameKey key{image_->id(), image_->version(), color, flipX, flipY, frameW_, frameH_};
    if (!(key == framesKey_)) {
        frames_.clear();
        framesKey_ = key;
    }
    int index = frame();
    if (index < 0 || index >= numFrames_) index = 0;
    if (frames_.size() <= static_cast<size_t>(index)) frames_.resize(static_cast<size_t>(index) + 1);
    // The reference is taken after the resize, which could move the elements.
    auto& made = frames_[static_cast<size_t>(index)];
    if (made) return made;
    made = std::make_shared<Image>(frameW_, frameH_);
    IntRect r = frameRect(index);
    auto& dst = made->pixels();
    const double mr = redOf(color) / 255.0, mg = greenOf(color) / 255.0, mb = blueOf(color) / 255.0;
    for (int j = 0; j < frameH_; ++j)
        for (int i = 0; i < frameW_; ++i) {
            // Mirrors within the frame's own cell, so a flip never reads a neighbouring frame.
            int sx = r.x + (flipX ? frameW_ - 1 - i : i);
            int sy = r.y + (flipY ? frameH_ - 1 - j : j);
            Color c = image_->get(sx, sy);
            if (color != colors::WHITE)
                c = argb(alphaOf(c), static_cast<unsigned>(redOf(c) * mr), static_cast<unsigned>(greenOf(c) * mg),
                         static_cast<unsigned>(blueOf(c) * mb));
            dst[static_cast<size_t>(j) * frameW_ + i] = c;
        }
    made->touch();
    return made;
}

void Sprite::update(double elapsed) {
    Object::update(elapsed);
    animation.update(elapsed);
}

bool Sprite::frameOnScreen(const Camera& camera, double margin) const {
    const double px = x - offset.x - scrollFactor.x * camera.scroll.x;
    const double py = y - offset.y - scrollFactor.y * camera.scroll.y;
    double left = px, top = py, w = frameW_, h = frameH_;
    if (angle != 0 || scale.x != 1 || scale.y != 1) {
        // Every point of the frame lies within this radius of the origin,
        // whatever the angle.
        const double hx = std::max(std::fabs(origin.x), std::fabs(frameW_ - origin.x)) * std::fabs(scale.x);
        const double hy = std::max(std::fabs(origin.y), std::fabs(frameH_ - origin.y)) * std::fabs(scale.y);
        // The larger half extent times root 2 reaches at least as far as the corner: a 16x16 frame
        // about its middle gives 11.3. The box may be too large, never too small.
        const double radius = std::max(hx, hy) * std::sqrt(2.0);
        left = px + origin.x - radius;
        top = py + origin.y - radius;
        w = h = 2 * radius;
    }
    return left <= camera.width + margin && left + w >= -margin && top <= camera.height + margin &&
           top + h >= -margin;
}

bool Sprite::isOnScreen(const Camera& camera) const { return frameOnScreen(camera, 0); }

void Sprite::draw(Renderer& renderer, const Camera& camera) {
    if (!image_ || alpha_ <= 0 || frameW_ <= 0 || frameH_ <= 0) return;
    if (!isOnScreen(camera)) return;
    DrawParams p;
    p.x = x - offset.x - camera.scroll.x * scrollFactor.x;
    p.y = y - offset.y - camera.scroll.y * scrollFactor.y;
    // fillRect is given only a box and a colour, so a turn, tint, fade, other blend or edited
    // image has to go through drawImage.
    if (solid_ && angle == 0 && alpha_ >= 1 && color == colors::WHITE && blend == BlendMode::NORMAL &&
        alphaOf(solidColor_) == 255 && image_->version() == solidVersion_) {
        // The same pixels as the image would give: its box, scaled about the origin.
        const double sw = frameW_ * std::fabs(scale.x), sh = frameH_ * std::fabs(scale.y);
        renderer.fillRect({p.x + origin.x - origin.x * scale.x, p.y + origin.y - origin.y * scale.y, sw, sh},
                          solidColor_);
        return;
    }
    p.scaleX = scale.x;
    p.scaleY = scale.y;
    // The chosen frame already shows the turn; passing the angle too would turn it twice.
    p.angle = bakedRotations_ > 0 ? 0 : angle;
    p.originX = origin.x;
    p.originY = origin.y;
    p.flipX = flipX;
    p.flipY = flipY;
    p.alpha = alpha_;
    p.color = color;
    p.blend = blend;
    p.part = drawnPart();
    renderer.drawImage(*image_, frameRect(bakedRotations_ > 0 ? bakedRotationFrame() : frame()), p);
}

void Sprite::onDestroy() {
    // Without an image, draw returns at once.
    image_.reset();
    framePixels_.reset();
    frames_.clear();
    animation.onFrame = nullptr;
    animation.onFinish = nullptr;
}

}  // namespace engine
