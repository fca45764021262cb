// A falling flake of ash: one pixel that drops from the top of the screen,
// sways from side to side (one in five glowing as an ember) and leaves an
// after-image trail. It dies below the bottom edge, trail and all.
#pragma once

#include <memory>

#include "engine/emitter.hpp"
#include "engine/trail_area.hpp"

class Trail;

class Ash : public engine::Particle {
public:
    static constexpr const char* GRAPHIC = "assets/images/ash.png";

    Ash();

    // The x at spawn; the flake sways about _baseX - 2.
    double _baseX = 0;
    // The after-image, made at the first spawn and kept for reuse.
    std::shared_ptr<Trail> trail;
    // Where the trail paints when the flake falls outside a level; unset:
    // the running level's trail area.
    std::weak_ptr<engine::TrailArea> trailArea;

    // Brings the flake to life at the top of the screen.
    void spawn();
    void kill() override;
    void update(double elapsed) override;

protected:
    void onDestroy() override;
};
