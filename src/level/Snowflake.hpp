// A snowflake: falls, drifts with the room's wind and, once it has left the
// area around the view by more than a margin, comes back at an edge of that
// area. Killed, it stays existing and places itself again on its next update.
#pragma once

#include <cstdint>

#include "engine/emitter.hpp"

class Snowflake : public engine::Particle {
public:
    explicit Snowflake(std::int32_t size = 1);

    // Edge length, 1 or 2: larger flakes are brighter, faster and drift more.
    std::int32_t _size = 1;
    // The flake's own variation, -0.2..0.2, drawn at each spawn.
    double vari = 0;

    // Not alive, still existing: the next update spawns it anywhere around
    // the view.
    void kill() override;
    void update(double elapsed) override;
    // New place, colour and speed.
    void spawn(std::int32_t size = 1);
};
