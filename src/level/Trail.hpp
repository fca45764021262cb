// An after-image trail: an invisible sprite that follows its target and
// hands the target's current look (a copy, or a one-colour silhouette) to
// the room's trail area, which paints it into a canvas that fades a little
// every frame. Its owner updates it; no draw layer holds it.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/basic.hpp"
#include "engine/sprite.hpp"
#include "engine/trail_area.hpp"

class Trail : public engine::Sprite {
public:
    static constexpr std::int32_t STYLE_NONE = 0;     // a copy of the target's frame
    static constexpr std::int32_t STYLE_RAINBOW = 1;  // a silhouette cycling through the hues
    static constexpr std::int32_t STYLE_SCARY = 2;    // a dark red silhouette
    static constexpr engine::Color SCARY_COLOR = 0xFF990000;

    explicit Trail(const std::shared_ptr<engine::Sprite>& target, std::int32_t style = STYLE_NONE, double alpha = 1.0);

    // The sprite followed. A weak reference: the target usually owns its
    // trail.
    engine::WeakRef<engine::Sprite> target;
    std::int32_t style = STYLE_NONE;
    // Rainbow hue in degrees, 0..360, and the time to its next step.
    double hue = 0;
    double timer = 0;
    // Alpha given to the after-images.
    double alphaMod = 1.0;
    // Joined the current trail area.
    bool added = false;

    // Paints into this area instead of the running level's (a screen with
    // no level gives its own). Once set, the trail never looks for the
    // level's area; a gone area means no after-images.
    void setArea(const std::shared_ptr<engine::TrailArea>& area);

    void revive() override;
    void update(double elapsed) override;
    // The picture the trail area paints: none while the target is gone, and
    // none for an unknown style.
    std::shared_ptr<engine::Image> updateFramePixels() override;

private:
    // The last silhouette and the frame and colour it was made from.
    std::shared_ptr<engine::Image> picture_;
    std::uint64_t pictureFrame_ = 0;
    std::uint32_t pictureVersion_ = 0;
    engine::Color pictureTint_ = 0;
    std::weak_ptr<engine::TrailArea> area_;
    bool ownArea_ = false;
};
