// A small fish that lives in a room's water. It steers itself; the base's
// sight and movement are off.
//
//   Hunting   in water: swims at the player at 20 px/s with a wobble of up
//             to 15 degrees either way, no gravity.
//   Darting   after a bite: 150 px/s straight away from the player; in water
//             it stops dead once less than 0.33 s of the 0.5 s is left.
//   Leaping   out of water for the first frame since it was last in it: one
//             leap of -160 or -80 px/s and 40 px/s toward the player, under
//             gravity, with horizontal drag.
//   Grounded  on a dry floor: each new floor contact hops it up at -120 and
//             40 px/s toward the player.
//   Dead      "dead" plays, then it is gone.
//
// In water it slides along walls, floors and ceilings instead of stopping.
// "In water" is the base's isInWater as the last base update left it, since
// the fish's own steps run before the base update. The shark boss spits
// fish from its centre through the same constructor.
#pragma once

#include "engine/core.hpp"
#include "level/Enemy.hpp"

class EnemyFish : public Enemy {
public:
    static constexpr const char* IMAGE = "assets/images/fish.png";
    static constexpr double SWIM_SPEED = 20;
    static constexpr int WOBBLE = 15;  // degrees either way
    static constexpr double DART_SPEED = 150;
    static constexpr double DART_TIME = 0.5;
    // In water the dart stops once less than this is left of it.
    static constexpr double DART_STOP = 0.33;
    static constexpr double GRAVITY = 420;
    static constexpr double LEAP_HIGH = -160, LEAP_LOW = -80;
    static constexpr double HOP = -120;
    static constexpr double SIDEWAYS = 40;
    static constexpr double DRAG = 150;
    static constexpr double AIR_DRAG = 100;

    enum class Phase { HUNTING, DARTING, LEAPING, GROUNDED, DEAD };

    EnemyFish(double X, double Y);

    // Time left of the dart after a bite, in seconds.
    double _hitPlayerTimer = 0;
    // The player's midpoint as last read.
    engine::Point _mp;
    // Has leapt out of the water; cleared on every frame in water.
    bool _justJumped = false;

    Phase phase() const;

    void update(double elapsed) override;
    // The death: an explosion when a hit killed it, then "dead" plays out.
    void kill() override;
    // The dart away from the player.
    void justHurtPlayer() override;
    void Attack() override {}
    int Movement(double) override { return 0; }
    void hitCeiling() override;
    void hitFloor() override;
    void hitWall() override;

private:
    engine::Point centre() const { return {x + width / 2, y + height / 2}; }
    void readPlayer();
    // Faces the player as _mp last read it (keeps its facing when level).
    void facePlayer();
    // Faces the player and moves 40 px/s toward it, unless level with it.
    void headForPlayer();
    void hunt();
    void dart(double elapsed);
    void leap();
    // In water: the velocity along the surface it met.
    void slideAlongFloorOrCeiling();
    bool grounded_ = false;
};
