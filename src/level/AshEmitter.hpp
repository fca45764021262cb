// A fall of ash (the mid-game cut-scene): seven flakes wait until start(),
// then every second 7 to 21 more are spawned, reusing dead ones first.
#pragma once

#include <memory>

#include "engine/group.hpp"
#include "engine/trail_area.hpp"

class AshEmitter : public engine::Group {
public:
    AshEmitter();

    // Set by start(); nothing moves before it.
    bool started = false;
    // Seconds since the last top-up.
    double _timer = 0;

    // The first call spawns every member; later calls do nothing.
    void start();
    // The flakes' trails paint into this area, never into a level's: a screen
    // without a running level (the mid-game cut-scene) gives its own. Set it
    // before start().
    void setTrailArea(const std::shared_ptr<engine::TrailArea>& area);
    void update(double elapsed) override;

private:
    std::weak_ptr<engine::TrailArea> trailArea_;
};
