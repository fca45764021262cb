// The mech's body: a tall column from the torso down to the floor that
// stops the agent's shots and hurts on touch but never loses health. The
// boss keeps it over the legs.
#pragma once

#include "enemies/boss3/Boss3Part.hpp"

class EnemyBoss3Body : public Boss3Part {
public:
    static constexpr const char* IMAGE = "assets/images/boss_body.png";

    // X, Y: the top-left of its 40x180 hit box.
    EnemyBoss3Body(double X, double Y);

    void update(double elapsed) override;
    void Animate() override;
    // The hit counts as a hit (hurt time, the melee agent's meter) but takes
    // no health.
    void hurt(double damage) override;
};
