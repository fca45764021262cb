// A fall of ash (the mid-game cut-scene): seven flakes wait until start(),
// then every second 7 to 21 more are spawned, reusing dead ones first.
#pragma once

#include "engine/group.hpp"

class AshEmitter : public engine::Group {
public:
    AshEmitter();

    // Set by start(); nothing moves before it.
    bool started = false;
    // Seconds since the last top-up.
    double _timer = 0;

    // The first call spawns every member; later calls do nothing.
    void start();
    void update(double elapsed) override;
};
