/*
 * Keeps a trail sprite aligned with its target and turns the target's current frame into the
 * picture an area paints. Each update first tries to join an area if it has not yet done so, then
 * advances the rainbow hue, then copies the target's position, or kills the trail once the target
 * is gone. updateFramePixels uses the hue that update left and reuses the last silhouette while
 * its inputs are unchanged.
 */
#include "level/Trail.hpp"

#include "engine/color.hpp"
#include "engine/trail_area.hpp"
#include "level/Level.hpp"

Trail::Trail(const std::shared_ptr<engine::Sprite>& t, std::int32_t s, double alpha)
    : engine::Sprite(0, 0), target(t), style(s), alphaMod(alpha) {
    revive();
}

void Trail::revive() {
    added = false;
    timer = 0;
    hue = 0;
    engine::Sprite::revive();
}

void Trail::setArea(const std::shared_ptr<engine::TrailArea>& area) {
    if (auto old = area_.lock(); old && added) old->remove(this);
    area_ = area;
    ownArea_ = true;
    added = false;
}

void Trail::update(double elapsed) {
    if (!alive || !exists) return;
    if (!added && ownArea_) {
        auto area = area_.lock();
        // The lock gives null until a shared_ptr owns the trail, so joining cannot happen in the
        // constructor and is left to update.
        auto self = std::dynamic_pointer_cast<engine::Sprite>(weak_from_this().lock());
        if (area && self) {
            area->add(self);
            added = true;
        }
    } else if (!added && Level::lyrRainbow) {
        // The room's trail area. Outside a level (a cut-scene) there is none:
        // the trail stays unadded and tries again on its next update.
        auto area = std::dynamic_pointer_cast<engine::TrailArea>(Level::lyrRainbow->getFirstExisting());
        auto self = std::dynamic_pointer_cast<engine::Sprite>(weak_from_this().lock());
        if (area && self) {
            area->add(self);
            added = true;
        }
    }
    if (style == STYLE_RAINBOW) {
        timer -= elapsed;
        if (timer <= 0) {
            timer = 0.012;
            // The timer is set anew rather than topped up, so an update makes at most one step. At
            // 60 updates a second each one steps, by about 3.3 degrees.
            hue += 200 * elapsed;
            if (hue > 360) hue -= 360;
        }
    }
    auto t = target.get();
    if (t && t->alive && t->exists) {
        setAlpha(alphaMod);
        // Subtracting the offset turns the target's hit box corner into the corner of its picture.
        x = t->x - t->offset.x;
        y = t->y - t->offset.y;
        engine::Sprite::update(elapsed);
    } else {
        kill();
    }
}

std::shared_ptr<engine::Image> Trail::updateFramePixels() {
    auto t = target.get();
    if (!t || !t->alive || !t->exists) return nullptr;
    auto frame = t->updateFramePixels();
    if (!frame || frame->width() <= 0 || frame->height() <= 0) return nullptr;
    engine::Color tint;
    switch (style) {
        case STYLE_NONE:
            // A plain copy: the target's frame itself, which the area only reads.
            return frame;
        case STYLE_RAINBOW:
            tint = engine::fromHSB(hue, 1, 1);
            break;
        case STYLE_SCARY:
            tint = SCARY_COLOR;
            break;
        default:
            return nullptr;
    }
    // The silhouette is made again only when the frame or the colour changed.
    if (picture_ && frame->id() == pictureFrame_ && frame->version() == pictureVersion_ && tint == pictureTint_)
        return picture_;
    if (!picture_ || picture_->width() != frame->width() || picture_->height() != frame->height())
        picture_ = std::make_shared<engine::Image>(frame->width(), frame->height());
    auto& dst = picture_->pixels();
    const auto& src = frame->pixels();
    // Colour comes from the tint and alpha from the frame: with SCARY_COLOR, a source pixel
    // 0x80123456 becomes 0x80990000.
    for (size_t i = 0; i < dst.size(); ++i) dst[i] = (tint & 0x00FFFFFFu) | (src[i] & 0xFF000000u);
    picture_->touch();
    pictureFrame_ = frame->id();
    pictureVersion_ = frame->version();
    pictureTint_ = tint;
    return picture_;
}
