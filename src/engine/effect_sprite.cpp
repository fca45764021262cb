/*
 * Builds a sprite's picture by passing another sprite's frame through a chain of effects. On
 * update the effects advance first and raise their version when their output will differ; refresh
 * then compares a signature of target and effects with the one last shown and runs the chain only
 * on a difference. Each effect writes into a buffer it re-uses, so the sprite copies the final
 * picture into an image of its own. follow places the sprite last, because it needs the offset
 * that refresh has summed up.
 */
#include "engine/effect_sprite.hpp"

#include <algorithm>
#include <cmath>

#include "engine/color.hpp"
#include "engine/game.hpp"
#include "engine/random.hpp"

namespace engine {

// ---- Glitch ----

GlitchEffect::GlitchEffect(int strength, int size, double delay, Direction direction, Random* random)
    : delay(delay), strength_(std::max(0, strength)), size_(std::max(1, size)), direction_(direction), random_(random) {}

Random& GlitchEffect::rng() { return random_ ? *random_ : G::random(); }

// An unchanged value returns early, so setting the same strength repeatedly causes no new shifts
// and no new picture. A real change only marks the shifts as stale; apply draws them.
void GlitchEffect::setStrength(int value) {
    value = std::max(0, value);
    if (value == strength_) return;
    strength_ = value;
    dirty_ = true;
    changed();
}

void GlitchEffect::setSize(int value) {
    value = std::max(1, value);
    if (value == size_) return;
    size_ = value;
    dirty_ = true;
    changed();
}

int GlitchEffect::shiftOf(int band) const {
    if (band < 0 || band >= static_cast<int>(shifts_.size())) return 0;
    return shifts_[static_cast<size_t>(band)];
}

void GlitchEffect::update(double elapsed) {
    if (!active || strength_ == 0) return;
    timer_ += elapsed;
    // A small tolerance keeps a delay of three steps at three steps.
    if (timer_ + 1e-9 >= delay) {
        // Time beyond the delay is dropped, not carried over: at 1/60 s steps a delay of 0.06
        // fires every fourth step.
        timer_ = 0;
        dirty_ = true;
        changed();
    }
}

void GlitchEffect::reroll(int bands) {
    shifts_.assign(static_cast<size_t>(bands), 0);
    for (int& s : shifts_) s = rng().intIn(-strength_, strength_);
    dirty_ = false;
}

// The pass-through case also clears offset, or the sprite would still be moved by the margin of an
// earlier glitched picture.
std::shared_ptr<Image> GlitchEffect::apply(const std::shared_ptr<Image>& source) {
    if (!active || strength_ == 0 || !source) {
        offset = {};
        return source;
    }
    const bool rows = direction_ == Direction::HORIZONTAL;
    const int w = source->width(), h = source->height(), s = strength_;
    const int lines = rows ? h : w;
    // Rounds up so a partial last band counts: 10 lines in bands of 4 give (10 + 3) / 4 = 3 bands,
    // the last one 2 lines thick.
    const int bands = (lines + size_ - 1) / size_;
    // A source of another size can change the band count, which forces a reroll even when the
    // delay has not run out.
    if (dirty_ || static_cast<int>(shifts_.size()) != bands) reroll(bands);
    const int ow = rows ? w + 2 * s : w, oh = rows ? h : h + 2 * s;
    if (!out_ || out_->width() != ow || out_->height() != oh) out_ = std::make_shared<Image>(ow, oh);
    // The buffer still holds the previous shifts, and the copies below do not cover the margins.
    out_->fill(colors::TRANSPARENT);
    for (int b = 0; b < bands; ++b) {
        const int first = b * size_, count = std::min(size_, lines - first);
        const int shift = shifts_[static_cast<size_t>(b)];
        // s + shift lies in 0..2s, so a band always fits the widened picture: with s = 4, shift -4
        // starts at column 0 and shift 4 at column 8.
        if (rows)
            out_->copyFrom(*source, 0, first, w, count, s + shift, first);
        else
            out_->copyFrom(*source, first, 0, count, h, first, s + shift);
    }
    out_->touch();
    offset = rows ? Point{double(-s), 0} : Point{0, double(-s)};
    return out_;
}

// ---- Rainbow ----

RainbowEffect::RainbowEffect(double alpha, double brightness, double speed, double startHue)
    : alpha(alpha), brightness(brightness), speed(speed), hue_(startHue) {}

void RainbowEffect::update(double) {
    if (!active) return;
    hue_ = std::fmod(hue_ + speed, 360.0);
    // fmod keeps the sign of its first operand, so a negative speed needs this: hue 2 with speed
    // -5 gives -3, then 357.
    if (hue_ < 0) hue_ += 360.0;
    changed();
}

std::shared_ptr<Image> RainbowEffect::apply(const std::shared_ptr<Image>& source) {
    offset = {};
    if (!active || !source) return source;
    if (!out_ || out_->width() != source->width() || out_->height() != source->height())
        out_ = std::make_shared<Image>(source->width(), source->height());
    const Color tint = fromHSB(hue_, 1, std::clamp(brightness, 0.0, 1.0));
    const double a = std::clamp(alpha, 0.0, 1.0);
    // Converting to double before subtracting avoids unsigned wrap-around when the target is
    // darker: from 200 to 100 at a = 0.5 gives 150. Fractions are cut off.
    auto mix = [a](unsigned from, unsigned to) { return static_cast<unsigned>(from + (double(to) - from) * a); };
    const auto& src = source->pixels();
    auto& dst = out_->pixels();
    for (size_t i = 0; i < src.size(); ++i) {
        const Color c = src[i];
        dst[i] = alphaOf(c) == 0 ? c
                                 : argb(alphaOf(c), mix(redOf(c), redOf(tint)), mix(greenOf(c), greenOf(tint)),
                                        mix(blueOf(c), blueOf(tint)));
    }
    out_->touch();
    return out_;
}

// ---- The sprite ----

EffectSprite::EffectSprite(std::shared_ptr<Sprite> target, std::vector<std::shared_ptr<SpriteEffect>> effects)
    : Sprite(target ? target->x : 0, target ? target->y : 0), effects(std::move(effects)), target_(target) {
    // The picture is its own: it is re-made, never shared through the graphic cache.
    moves = false;
}

EffectSprite::Signature EffectSprite::signature(const Sprite& t) const {
    Signature s;
    if (auto img = t.pixels()) {
        s.image = img->id();
        s.imageVersion = img->version();
    }
    s.frame = t.frame();
    s.flipX = t.flipX;
    s.flipY = t.flipY;
    s.color = t.color;
    // A null effect still takes a slot with version 0, so adding or removing any entry changes the
    // signature.
    for (auto& e : effects) s.effects.push_back(e ? e->version() : 0);
    return s;
}

// The early returns leave the last picture and shown_ untouched, so a later call tries again.
void EffectSprite::refresh() {
    std::shared_ptr<Sprite> t = target_.get();
    if (!t || !t->pixels()) return;
    Signature sig = signature(*t);
    if (made_ && sig == shown_) return;
    std::shared_ptr<Image> picture = t->updateFramePixels();
    if (!picture) return;
    Point shift;
    for (auto& e : effects) {
        if (!e) continue;
        picture = e->apply(picture);
        if (!picture) return;
        shift.x += e->offset.x;
        shift.y += e->offset.y;
    }
    // The chain's last picture may be the target's own frame copy or an
    // effect's buffer, both re-used: the sprite keeps a copy of its own.
    auto mine = pixels();
    // Equal sizes overwrite the existing image in place; only a new size loads a fresh clone.
    if (!mine || mine->width() != picture->width() || mine->height() != picture->height())
        loadImage(picture->clone());
    else {
        mine->copyFrom(*picture, 0, 0, picture->width(), picture->height(), 0, 0);
        mine->touch();
    }
    effectOffset_ = shift;
    shown_ = std::move(sig);
    made_ = true;
}

// With target x = 100, target offset 3 and a glitch of strength 4, x becomes 100 - 3 - 4 = 93.
// Without a target the position stays put.
void EffectSprite::follow() {
    if (auto t = target_.get()) {
        x = t->x - t->offset.x + effectOffset_.x;
        y = t->y - t->offset.y + effectOffset_.y;
    }
}

// follow runs even while passive, so a frozen picture still moves with its target.
void EffectSprite::update(double elapsed) {
    Sprite::update(elapsed);
    if (!passive) {
        for (auto& e : effects)
            if (e) e->update(elapsed);
        refresh();
    }
    follow();
}

void EffectSprite::draw(Renderer& renderer, const Camera& camera) {
    // Covers a draw before the first update, and a passive sprite, whose update never makes a
    // picture.
    if (!made_) refresh();
    // The target may have moved after this sprite's update.
    follow();
    Sprite::draw(renderer, camera);
}

void EffectSprite::onDestroy() {
    effects.clear();
    target_.reset();
    Sprite::onDestroy();
}

}  // namespace engine
