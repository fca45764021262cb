/*
 * Centres a view on a target and runs the flash, fade and shake effects. update() first calls back
 * for shakes that were replaced, then follows the target, bounds the scroll and advances the
 * effects; drawFX paints flash and fade with the alphas left by that. Starting an effect only
 * stores its state. Completion callbacks are moved out of their fields before they run, so they
 * may start the same effect again.
 */
#include "engine/camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/object.hpp"
#include "engine/random.hpp"
#include "engine/renderer.hpp"

namespace engine {

Camera::Camera(int w, int h) : width(w), height(h) {}

void Camera::follow(const std::shared_ptr<Object>& target, FollowStyle style, double lerp) {
    (void)style;  // LOCKON is the only style: the midpoint is kept centred
    target_ = target;
    // The limit that means full tracking: 1 at 60 updates a second, 2 at 30. A lerp that is NaN or
    // infinite becomes 0, and following then leaves the scroll alone.
    const double maxLerp = 60.0 / std::max(1, updateRate);
    lerp_ = std::isfinite(lerp) ? std::clamp(lerp, 0.0, maxLerp) : 0.0;
    // Without this the first update would take the jump from the old target as movement and lead
    // by it.
    lastTargetPos_.reset();
}

std::shared_ptr<Object> Camera::target() const { return target_.get(); }

void Camera::stopFollow() {
    target_.reset();
    lastTargetPos_.reset();
}

void Camera::setScrollBounds(std::optional<double> minX, std::optional<double> maxX, std::optional<double> minY,
                             std::optional<double> maxY) {
    minX_ = minX;
    maxX_ = maxX;
    minY_ = minY;
    maxY_ = maxY;
}

Point Camera::boundScroll(Point p) const {
    if (minX_ && p.x < *minX_) p.x = *minX_;
    // The maximum is a world edge, so 1000 with a width of 320 stops the scroll at 680. It is
    // applied after the minimum and wins when the area is smaller than the view.
    if (maxX_ && p.x > *maxX_ - width) p.x = *maxX_ - width;
    if (minY_ && p.y < *minY_) p.y = *minY_;
    if (maxY_ && p.y > *maxY_ - height) p.y = *maxY_ - height;
    return p;
}

void Camera::updateFollow() {
    auto t = target_.get();
    if (!t) return;
    const Point mid = t->getMidpoint();
    aim_ = {mid.x - width / 2.0, mid.y - height / 2.0};
    if (!lastTargetPos_) lastTargetPos_ = Point{t->x, t->y};
    // Aims ahead of a moving target: 3 pixels since the last call with a lead of 5 add 15.
    aim_.x += (t->x - lastTargetPos_->x) * lead_.x;
    aim_.y += (t->y - lastTargetPos_->y) * lead_.y;
    lastTargetPos_ = Point{t->x, t->y};
    if (lerp_ >= 60.0 / std::max(1, updateRate)) {
        scroll = aim_;
    } else {
        // The share of the gap closed per call: a lerp of 0.5 at 30 updates gives 0.25, so a gap
        // of 100 shrinks to 75.
        const double k = lerp_ * updateRate / 60.0;
        scroll.x += (aim_.x - scroll.x) * k;
        scroll.y += (aim_.y - scroll.y) * k;
    }
}

void Camera::snapToTarget() {
    if (!target_.get()) return;
    updateFollow();
    scroll = boundScroll(aim_);
}

void Camera::flash(Color color, double duration, Callback onComplete, bool force) {
    if (!force && flashAlpha_ > 0) return;
    flashColor_ = color;
    flashDuration_ = duration <= 0 ? 0.000001 : duration;
    flashComplete_ = std::move(onComplete);
    flashAlpha_ = 1.0;
}

void Camera::fade(Color color, double duration, bool fadeIn, Callback onComplete, bool force) {
    // A finished fade-out keeps its alpha at 1 and so blocks the next fade unless force is set;
    // the refused call's callback is dropped.
    if (!force && fadeAlpha_ > 0) return;
    fadeColor_ = color;
    fadeDuration_ = duration <= 0 ? 0.000001 : duration;
    fadeIn_ = fadeIn;
    fadeComplete_ = std::move(onComplete);
    fadeAlpha_ = fadeIn ? 0.999999 : 0.000001;
    fadeCompleted_ = false;
}

void Camera::shake(double intensity, double duration, Callback onComplete) {
    // The callback of a replaced shake is queued and runs at the start of the next update.
    if (shakeComplete_) replacedShakes_.push_back(std::move(shakeComplete_));
    shakeIntensity_ = intensity;
    shakeDuration_ = duration;
    shakeComplete_ = std::move(onComplete);
    shakeOffset_ = {0, 0};
}

// Drops the pending callbacks without running them.
void Camera::stopFX() {
    flashAlpha_ = 0;
    flashComplete_ = nullptr;
    fadeAlpha_ = 0;
    fadeCompleted_ = true;
    fadeDuration_ = 0;
    fadeComplete_ = nullptr;
    shakeDuration_ = 0;
    shakeOffset_ = {0, 0};
    shakeComplete_ = nullptr;
    replacedShakes_.clear();
}

void Camera::update(double elapsed) {
    if (!replacedShakes_.empty()) {
        // Taken out first: a callback may start another shake.
        auto done = std::move(replacedShakes_);
        replacedShakes_.clear();
        for (auto& cb : done)
            if (cb) cb();
    }
    updateFollow();
    scroll = boundScroll(scroll);
    if (flashAlpha_ > 0) {
        flashAlpha_ -= elapsed / flashDuration_;
        if (flashAlpha_ <= 0) {
            flashAlpha_ = 0;
            // Taken out before the call: the callback may start a new flash.
            Callback cb = std::move(flashComplete_);
            flashComplete_ = nullptr;
            if (cb) cb();
        }
    }
    // The flag decides, not the alpha, which stays at 1 after a finished fade-out.
    if (!fadeCompleted_) {
        bool done = false;
        if (fadeIn_) {
            fadeAlpha_ -= elapsed / fadeDuration_;
            if (fadeAlpha_ <= 0) {
                fadeAlpha_ = 0;
                done = true;
            }
        } else {
            fadeAlpha_ += elapsed / fadeDuration_;
            if (fadeAlpha_ >= 1) {
                fadeAlpha_ = 1;
                done = true;
            }
        }
        if (done) {
            fadeCompleted_ = true;
            Callback cb = std::move(fadeComplete_);
            fadeComplete_ = nullptr;
            if (cb) cb();
        }
    }
    if (shakeDuration_ > 0) {
        shakeDuration_ -= elapsed;
        if (shakeDuration_ <= 0) {
            shakeDuration_ = 0;
            shakeOffset_ = {0, 0};
            Callback cb = std::move(shakeComplete_);
            shakeComplete_ = nullptr;
            if (cb) cb();
        } else {
            // The intensity is a share of the view: 0.05 of a width of 320 shifts by up to 16
            // either way.
            const double ix = std::fabs(shakeIntensity_) * width, iy = std::fabs(shakeIntensity_) * height;
            if (random_) {
                shakeOffset_.x = random_->floatIn(-ix, ix);
                shakeOffset_.y = random_->floatIn(-iy, iy);
            } else {
                static Random local;
                shakeOffset_.x = local.floatIn(-ix, ix);
                shakeOffset_.y = local.floatIn(-iy, iy);
            }
        }
    }
}

void Camera::drawFX(Renderer& r) const {
    auto overlay = [&](Color c, double a) {
        double alpha = alphaOf(c) / 255.0 * a;
        if (alpha <= 0) return;
        unsigned ai = static_cast<unsigned>(std::lround(std::min(1.0, alpha) * 255));
        // Oversized so a shaking view stays covered; the view clip trims it.
        r.fillRect({-double(width), -double(height), 3.0 * width, 3.0 * height},
                   argb(ai, redOf(c), greenOf(c), blueOf(c)));
    };
    // The fade is painted last and so lies over the flash.
    overlay(flashColor_, flashAlpha_);
    overlay(fadeColor_, fadeAlpha_);
}

}  // namespace engine
