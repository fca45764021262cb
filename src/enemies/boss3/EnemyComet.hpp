// The rocket the mech throws across its room: it flies right at 80 px/s
// with an after-image, hurts on touch, falls to two hits (seven on hard),
// and burns out once it is past x 300.
#pragma once

#include <memory>

#include "enemies/OwnedTrail.hpp"
#include "level/Enemy.hpp"

namespace engine {
class Group;
}

class EnemyComet : public Enemy {
public:
    static constexpr const char* IMAGE = "assets/images/boss_rocket.png";
    static constexpr double SPEED = 80;
    static constexpr double HEALTH = 2;
    static constexpr double BURN_OUT_X = 300;
    static constexpr double BURN_OUT_DAMAGE = 10;

    // X, Y: the top-left of its 16x8 frame; the box covers the front half.
    EnemyComet(double X, double Y);

    OwnedTrail trail{Trail::STYLE_NONE, 1.0};

    // Takes a comet of the layer that has burnt out (or makes a new one),
    // arms it at (X, Y) as new and puts it into the room: the mech throws
    // one every two seconds for as long as the fight lasts.
    static std::shared_ptr<EnemyComet> launch(engine::Group& layer, double X, double Y);

    void update(double elapsed) override;
    void Animate() override {}
    int Movement(double) override { return 0; }
    // A spark where it was; gone at once.
    void kill() override;

protected:
    void onDestroy() override;

private:
    // Its health as made, after the difficulty's scaling.
    double _full_health = HEALTH;
};
