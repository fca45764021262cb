// The two parts of the last boss that take shots for it: the head beside
// the torso and the rider on the stinger. Neither has health of its own
// that matters: a hit passes on to the torso, scaled (1.2 for the head,
// 1.66 for the rider), unless the torso's hurt time is running, in which
// case it is dropped, not stored.
//
// The torso owns both; when it goes it clears their link to it, so a part
// that outlives it (in its layer until the room is cleared) passes nothing on.
#pragma once

#include "level/Enemy.hpp"

class EnemyBoss6;

// A part that passes its hits on to the torso.
class EnemyBoss6Part : public Enemy {
public:
    EnemyBoss6Part(double X, double Y, const char* image, int frameW, int frameH, EnemyBoss6* Parent,
                   double factor);

    // The torso that takes this part's damage; nullptr once it is gone.
    EnemyBoss6* parent;
    // Damage on the part times this is what the torso takes.
    const double damageFactor;

    void hurt(double Damage) override;
    int Movement(double) override { return 0; }
};

class EnemyBoss6Head : public EnemyBoss6Part {
public:
    static constexpr const char* IMAGE = "assets/images/final-boss-head.png";
    static constexpr double DAMAGE_FACTOR = 1.2;
    EnemyBoss6Head(double X, double Y, EnemyBoss6* Parent);
    // The torso chooses the head's picture.
    void Animate() override {}
};

class EnemyBoss6Guy : public EnemyBoss6Part {
public:
    static constexpr const char* IMAGE = "assets/images/enemy_black_hand.png";
    static constexpr double DAMAGE_FACTOR = 1.66;
    explicit EnemyBoss6Guy(EnemyBoss6* Parent);
    // Back to "normal" once a picture has finished, unless the torso is hurt.
    void Animate() override;
};
