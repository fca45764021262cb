// The main camera: what part of the world the view shows, its background
// colour and its full-view effects (flash, fade, shake).
#pragma once

#include <functional>

#include "engine/core.hpp"

namespace engine {

class Random;
class Renderer;

class Camera {
public:
    Camera(int width = 160, int height = 120);

    int width, height;
    Point scroll;
    Color bgColor = colors::BLACK;
    // Kept for the game's start-up, which turns it off; drawing never rounds.
    bool pixelPerfectRender = false;

    using Callback = std::function<void()>;

    // An overlay of the colour (at the colour's own alpha) fading to nothing.
    // A flash that is not forced is ignored while another one runs.
    void flash(Color color = colors::WHITE, double duration = 1, Callback onComplete = {}, bool force = false);
    // Fades the view to the colour (or in from it). A fade-out stays covering
    // when done. A fade that is not forced is ignored while the view is
    // still (partly) covered by another fade, so a repeated fade-out after a
    // finished one does not fire its callback again. Duration 0 completes
    // on the next camera update.
    void fade(Color color = colors::BLACK, double duration = 1, bool fadeIn = false, Callback onComplete = {},
              bool force = false);
    // Shakes the view by up to intensity times its size; replaces a running shake.
    void shake(double intensity = 0.05, double duration = 0.5, Callback onComplete = {});
    // Stops every effect without calling callbacks.
    void stopFX();

    // Ages flash, fade and shake by elapsed seconds and runs callbacks of
    // effects that ended.
    void update(double elapsed);
    // Draws the flash and fade overlays over the view.
    void drawFX(Renderer& renderer) const;

    double flashAlpha() const { return flashAlpha_; }
    double fadeAlpha() const { return fadeAlpha_; }
    bool fadeRunning() const { return fadeDuration_ > 0 && !fadeCompleted_; }
    bool shaking() const { return shakeDuration_ > 0; }
    Point shakeOffset() const { return shakeOffset_; }

    void setRandom(Random* r) { random_ = r; }

private:
    Random* random_ = nullptr;

    Color flashColor_ = colors::WHITE;
    double flashDuration_ = 0, flashAlpha_ = 0;
    Callback flashComplete_;

    Color fadeColor_ = colors::BLACK;
    double fadeDuration_ = 0, fadeAlpha_ = 0;
    bool fadeIn_ = false, fadeCompleted_ = true;
    Callback fadeComplete_;

    double shakeIntensity_ = 0, shakeDuration_ = 0;
    Point shakeOffset_;
    Callback shakeComplete_;
};

}  // namespace engine
