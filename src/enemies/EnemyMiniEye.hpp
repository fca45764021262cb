// A small flying eye that bosses summon (the eye boss, the final boss).
//
//   Birth    it forms on the spot where it was summoned ("born", 1.2 s) and
//            does not move; a wall it overlaps meanwhile does not hurt it.
//   Flight   straight across the room at 30 px/s the way it faces, bobbing
//            on a sine wave of the x it has reached (about 25 pixels long,
//            4 pixels either way).
//   Death    on the first wall it touches once born, without a heart, even
//            where the level's collision window does not reach; or by
//            shots and stomps, with the usual heart chance. One that finds a
//            way out of the room is gone (as every enemy that ignores the
//            window).
//
// It never shoots: it hurts by contact. Eyes are pooled by the boss that
// summons them: summon() re-arms an eye that has finished dying, or makes a
// new one, and puts it into the room.
#pragma once

#include <memory>

#include "enemies/OwnedTrail.hpp"
#include "level/Enemy.hpp"

namespace engine {
class Group;
}

class EnemyMiniEye : public Enemy {
public:
    static constexpr const char* IMAGE = "assets/images/mini_eye.png";
    static constexpr int TYPE = 13;
    // Health on both difficulties: spawn sets it after the scaling.
    static constexpr double HEALTH = 8;
    static constexpr double SPEED = 30;
    // The bob: vertical speed SPEED x sin(x x WAVE).
    static constexpr double WAVE = 0.25;
    // Heart chances by difficulty (the base cuts the hard one to a third again).
    static constexpr double HEART_CHANCE = 0.9;
    static constexpr double HARD_HEART_CHANCE = 0.5;

    // (X, Y): the top-left of the 8x8 frame; the 6x6 box lies 1 pixel in.
    // Facing LEFT flies left; any other facing flies right. Joins no layer.
    EnemyMiniEye(double X, double Y, int Facing);

    // The birth has finished and the eye flies.
    bool born = false;
    // The scary red after-image, kept across re-arms.
    OwnedTrail trail{Trail::STYLE_SCARY, 1.0};

    // Re-arms the eye at (X, Y) (frame corner) facing Facing: full health,
    // the birth again, the trail back on, and its heart chance back.
    void spawn(double X, double Y, int Facing);

    // The summoning every boss shares: re-arms an eye of the pool that has
    // finished dying (or makes a new one), keeps it in the pool, and puts it
    // into the room (its enemy list and the enemy layer).
    static std::shared_ptr<EnemyMiniEye> summon(engine::Group& pool, double X, double Y, int Facing);

    // The flight; never attacks.
    int Movement(double elapsed) override;
    void update(double elapsed) override;
    // Born eyes die on walls, without a heart.
    void hitWall() override;
    // "dead" plays, then the base update hides the eye and it is free for the pool.
    void kill() override;
    // The eye shows its birth, flight and death only.
    void Animate() override {}

protected:
    void onDestroy() override;

private:
    double heartChance() const;
    // Walls beyond the level's collision window.
    void checkRoomEdges();
};
