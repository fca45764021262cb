// The main camera: what part of the world the view shows, its background
// colour and its full-view effects (flash, fade, shake).
//
// Following (update runs it before the effects, once per step):
// - follow(target, LOCKON, lerp): the aim puts the target's hit-box midpoint
//   at the centre of the view. lerp is bounded to [0, 60 / updateRate]; at
//   the bound (1 at 60 updates per second, so 1.5 behaves as 1) the scroll
//   jumps to the aim, below it the scroll moves lerp * updateRate / 60 of the
//   way each update, and lerp 0 keeps the target without moving. A target
//   that is destroyed or freed is simply no longer followed.
// - followLead(x, y): the aim shifts by lead times the target's displacement
//   since the previous follow update (none on the first one).
// - setScrollBounds(minX, maxX, minY, maxY): after following, scroll.x is
//   kept within [minX, maxX - width] and scroll.y within [minY, maxY -
//   height], the upper limit applied last, so a room smaller than the view
//   shows from maxX - width (a 120-pixel-high room with bounds 4..116 scrolls
//   to y = -4).
// - updateFollow() moves the scroll towards the aim once (no bounds);
//   snapToTarget() puts the scroll on the aim at once, within the bounds.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/basic.hpp"
#include "engine/core.hpp"

namespace engine {

class Random;
class Renderer;
class Object;

enum class FollowStyle { LOCKON };

class Camera {
public:
    Camera(int width = 160, int height = 120);

    int width, height;
    Point scroll;
    Color bgColor = colors::BLACK;
    // Kept for the game's start-up, which turns it off; drawing never rounds.
    bool pixelPerfectRender = false;

    using Callback = std::function<void()>;

    // Updates per second, which bounds the follow lerp.
    int updateRate = 60;

    void follow(const std::shared_ptr<Object>& target, FollowStyle style = FollowStyle::LOCKON, double lerp = 1);
    void stopFollow();
    std::shared_ptr<Object> target() const;
    double followLerp() const { return lerp_; }
    void followLead(double x, double y) { lead_ = {x, y}; }
    Point lead() const { return lead_; }
    void setScrollBounds(std::optional<double> minX, std::optional<double> maxX, std::optional<double> minY,
                         std::optional<double> maxY);
    void updateFollow();
    void snapToTarget();
    // Keeps a scroll position within the scroll bounds.
    Point boundScroll(Point p) const;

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
    // Shakes the view by up to intensity times its size; replaces a running
    // shake. The completion of a replaced shake still runs, on the next
    // camera update, so whoever waits for a shake to end is never left
    // waiting (a boss that shakes the view every frame while digging).
    void shake(double intensity = 0.05, double duration = 0.5, Callback onComplete = {});
    // Stops every effect without calling callbacks.
    void stopFX();

    // Follows the target, keeps the scroll within its bounds, then ages
    // flash, fade and shake by elapsed seconds (update(1.0) ages them by a
    // whole second) and runs callbacks of effects that ended.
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

    WeakRef<Object> target_;
    double lerp_ = 1;
    Point lead_;
    Point aim_;
    std::optional<Point> lastTargetPos_;
    std::optional<double> minX_, maxX_, minY_, maxY_;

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
    // Completions of shakes that a newer one replaced.
    std::vector<Callback> replacedShakes_;
};

}  // namespace engine
