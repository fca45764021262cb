// The mech's head, its one weak point: every hit on it is passed whole to
// the boss (which ignores hits that come too soon after the last one it
// took); the head itself never loses health. The boss keeps it on the body
// and turns it toward the agent.
#pragma once

#include "enemies/boss3/Boss3Part.hpp"

class EnemyBoss3;

class EnemyBoss3Head : public Boss3Part {
public:
    static constexpr const char* IMAGE = "assets/images/boss_head.png";
    // Counter units of the head's own hurt picture.
    static constexpr double HURT_TIME = 0.2;

    // X, Y: the top-left of its 45x53 hit box.
    EnemyBoss3Head(double X, double Y, EnemyBoss3* Master);

    // The boss, which owns the head; cleared when the head is destroyed.
    EnemyBoss3* _master = nullptr;

    void update(double elapsed) override;
    // "hurt" while hurt, else "normal".
    void Animate() override;
    void hurt(double damage) override;

protected:
    void onDestroy() override;
};
