/*
 * Turns the mouse state into one of three statuses, fires events on the changes and keeps a
 * caption sprite in step. update() places the caption, ages the input flag, lets updateButton()
 * handle press, hover and leave, and then plays the animation of a changed status. The release
 * arrives separately, through a listener registered with the mouse. Callbacks run in the middle of
 * these steps and may destroy the button, so update() and updateButton() test destroyed() before
 * going on.
 */
#include "engine/button.hpp"

#include <algorithm>
#include <cmath>

#include "engine/camera.hpp"
#include "engine/game.hpp"

namespace engine {

void ButtonEvent::fire() const {
    std::function<void()> cb = callback;
    std::function<void()> snd = sound;
    if (cb) cb();
    if (snd) snd();
}

ButtonBase::ButtonBase(double nx, double ny, std::function<void()> onClick) : Sprite(nx, ny) {
    loadGraphic(DEFAULT_GRAPHIC, true, 80, 20);
    onUp.callback = std::move(onClick);
    setStatus(NORMAL);
    scrollFactor = {0, 0};
    // The listener captures a bare this, so it has to be removed before the button goes; 0 means
    // none is registered.
    if (G::hasGame()) upListener_ = G::mouse().addUpListener([this] { onUpEventListener(); });
}

ButtonBase::~ButtonBase() { stopListening(); }

void ButtonBase::stopListening() {
    if (upListener_ != 0 && G::hasGame()) G::mouse().removeUpListener(upListener_);
    upListener_ = 0;
}

void ButtonBase::graphicLoaded() {
    // One frame per status; an image with fewer frames shows its last one for the rest.
    const int n = std::max(1, numFrames());
    for (int i = 0; i < 3; ++i) animation.add(statusAnimations[static_cast<size_t>(i)], {std::min(i, n - 1)});
    // -1 differs from the three statuses, so the next update of a visible button plays the
    // animation again on the new graphic.
    lastStatus_ = -1;
}

void ButtonBase::setStatus(int value) {
    status_ = value;
    updateLabelAlpha();
}

void ButtonBase::updateLabelAlpha() {
    // The caption's own alpha is overwritten: 0.5 on the button times 0.8 for the normal status
    // gives 0.4.
    if (spriteLabel_ && status_ >= 0 && status_ < static_cast<int>(labelAlphas.size()))
        spriteLabel_->setAlpha(alpha() * labelAlphas[static_cast<size_t>(status_)]);
}

void ButtonBase::setAlpha(double a) {
    Sprite::setAlpha(a);
    updateLabelAlpha();
}

void ButtonBase::setX(double v) {
    Sprite::setX(v);
    updateLabelPosition();
}

void ButtonBase::setY(double v) {
    Sprite::setY(v);
    updateLabelPosition();
}

void ButtonBase::updateLabelPosition() {
    if (!spriteLabel_ || status_ < 0 || status_ >= static_cast<int>(labelOffsets.size())) return;
    const Point& o = labelOffsets[static_cast<size_t>(status_)];
    spriteLabel_->x = (pixelPerfectPosition ? std::floor(x) : x) + o.x;
    spriteLabel_->y = (pixelPerfectPosition ? std::floor(y) : y) + o.y;
}

void ButtonBase::setSpriteLabel(std::shared_ptr<Sprite> label) {
    spriteLabel_ = std::move(label);
    updateLabelPosition();
}

void ButtonBase::update(double elapsed) {
    // The callbacks below may destroy this button; keep it alive until the end.
    auto self = weak_from_this().lock();
    Sprite::update(elapsed);
    // The move step may have changed the position: the caption follows.
    updateLabelPosition();
    // Before the mouse step: last frame's JUST_PRESSED turns into PRESSED here, while a press made
    // below stays just pressed until the next update.
    input_.update();
    if (!visible) return;
    updateButton();
    if (destroyed()) return;
    if (lastStatus_ != status_) {
        if (status_ >= 0 && status_ < static_cast<int>(statusAnimations.size()))
            animation.play(statusAnimations[static_cast<size_t>(status_)]);
        lastStatus_ = status_;
    }
}

void ButtonBase::updateButton() {
    const bool overlap = checkMouseOverlap();
    if (destroyed()) return;
    // A release of a press begun here also ends it when the up listener has not already cleared
    // currentInput_.
    if (status_ != NORMAL && (!overlap || (currentInput_ && G::mouse().justReleased()))) onOutHandler();
}

bool ButtonBase::checkMouseOverlap() {
    if (!G::hasGame()) return false;
    Mouse& mouse = G::mouse();
    const Camera& camera = G::camera();
    // The default limit of infinity skips this test. Past a finite limit, false makes updateButton
    // leave the pressed status although the pointer may still be over the button.
    if (std::isfinite(maxInputMovement) && currentInput_ &&
        std::hypot(mouse.x - mouse.justPressedX, mouse.y - mouse.justPressedY) > maxInputMovement) {
        currentInput_ = false;
        return false;
    }
    const Point p = screenPosition(camera);
    if (!Rect{p.x, p.y, width, height}.contains(mouse.x, mouse.y)) return false;
    updateStatus();
    return true;
}

void ButtonBase::updateStatus() {
    Mouse& mouse = G::mouse();
    if (mouse.justPressed()) {
        currentInput_ = true;
        onDownHandler();
    } else if (status_ == NORMAL) {
        // This press does not set currentInput_, which marks presses begun over the button.
        if (allowSwiping && mouse.pressed())
            onDownHandler();
        else
            onOverHandler();
    }
}

void ButtonBase::onDownHandler() {
    setStatus(PRESSED);
    input_.press();
    onDown.fire();
}

void ButtonBase::onOverHandler() {
    setStatus(HIGHLIGHT);
    onOver.fire();
}

void ButtonBase::onOutHandler() {
    setStatus(NORMAL);
    input_.release();
    onOut.fire();
}

void ButtonBase::onUpHandler() {
    setStatus(NORMAL);
    input_.release();
    currentInput_ = false;
    // Last: the click may switch the state and destroy this button.
    onUp.fire();
}

void ButtonBase::onUpEventListener() {
    auto self = weak_from_this().lock();
    if (destroyed()) return;
    // Once an update has seen the pointer leave, the status is back to NORMAL and letting go is no
    // click.
    if (visible && exists && active && status_ == PRESSED) onUpHandler();
}

void ButtonBase::draw(Renderer& renderer, const Camera& camera) {
    Sprite::draw(renderer, camera);
    if (spriteLabel_ && spriteLabel_->visible) {
        spriteLabel_->scrollFactor = scrollFactor;
        spriteLabel_->draw(renderer, camera);
    }
}

void ButtonBase::onDestroy() {
    // The caption is destroyed with the button, even if others still hold it.
    if (spriteLabel_) spriteLabel_->destroy();
    spriteLabel_.reset();
    onUp.clear();
    onDown.clear();
    onOver.clear();
    onOut.clear();
    currentInput_ = false;
    stopListening();
    Sprite::onDestroy();
}

}  // namespace engine
