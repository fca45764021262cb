// The puff of smoke that the grenadier, the robot, the turrets and the drones
// leave when they die: ten grey puffs thrown out at once in every direction
// (up to 100 pixels per second), slowed by a little drag, gone after 0.4 s.
// Each of those enemies builds its own, idle, in the level's emitter layer,
// and bursts it at its centre when it dies.
#pragma once

#include <memory>

#include "engine/emitter.hpp"

class EnemySmoke : public engine::Emitter {
public:
    static constexpr const char* IMAGE = "assets/images/smoke.png";
    static constexpr int PUFFS = 10;
    static constexpr double LIFE = 0.4;

    EnemySmoke();

    // A new idle smoke in Level::lyrEmitters; nullptr outside a level.
    static std::shared_ptr<EnemySmoke> addToLevel();

    // All ten puffs at once from (x, y).
    void burst(double x, double y);
};
