// The black hand's launch console: part of the scene of its arena. It never
// moves, shoots or changes its own picture, touching it never hurts, and the
// level never tests it against the agent or the agent's shots (it lives in
// the boss-parts layer). The black hand shows the fight's progress on it by
// playing "damaged" and "launch", and leaves it standing when it dies.
#pragma once

#include <memory>

#include "level/Enemy.hpp"

namespace engine {
class Emitter;
}

class EnemyBossComputer : public Enemy {
public:
    static constexpr const char* IMAGE = "assets/images/enemy_computer.png";
    static constexpr double HEALTH = 70;

    // X, Y: the top-left of its 64x64 frame; the hit box lies at (X + 10, Y + 28).
    EnemyBossComputer(double X, double Y);

    std::shared_ptr<engine::Emitter> _sparks;

    void update(double elapsed) override;
    // Its picture is the black hand's business.
    void Animate() override {}
    int Movement(double) override { return 0; }
    void kill() override;

protected:
    void onDestroy() override;
};
