// A shot of the player: a gun shot of level 1 to 6, the big charged shot, a
// grenade that bounces and bursts into eight shots, or the melee agent's
// short-lived strike hit box. All of them live in one pool, the draw layer
// Level::lyrPBullets (plus Level::_pBullets for the shots a grenade
// burst makes); a killed shot stays in the pool until it is spawned again.
//
// Counters run down at 3 x elapsed, so 1.0 lasts a third of a second.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core.hpp"
#include "level/ContactKind.hpp"
#include "level/ObjBullet.hpp"

class Trail;

class Bullet : public ObjBullet {
public:
    int contactKind() const override { return static_cast<int>(ContactKind::PLAYER_SHOT); }
    // A shot of the agent of Globals::playingAs, parked at (-100, -100) and
    // not existing until it is spawned.
    Bullet();

    // Life left.
    double _live_counter = 1.25;
    // 1 once the shot has hit something.
    std::int32_t hit = 0;
    // 1 for the charged shot: more damage, and it breaks unbreakable blocks.
    std::int32_t special = 0;
    // 0 ordinary shot or hit box, 1 grenade.
    std::int32_t _type = 0;
    // The shot's after-image, made on its first spawn and reused.
    std::shared_ptr<Trail> trail;
    // The hit box is the melee agent's spin.
    bool isHaduken = false;
    // Offset of a melee hit box's centre from the player's position.
    engine::Point pos;

    // A gun shot at (X, Y). type 0-5 is the gun level shown, 15 the charged
    // shot; a vertical acceleration makes it a grenade (half the horizontal
    // speed, a long life, a burst when it dies).
    void respawn(double X, double Y, double velocityX, double velocityY, int type = 0, double accelerationY = 0);
    // A melee hit box whose centre lies (X, Y) from the player and follows
    // it. strength (5 x meter + 5) sets only how visible the box is.
    void martialSpawn(double X, double Y, double strength, bool spin = false);

    // Wall contact: an ordinary shot or hit box is spent, a grenade bounces
    // (fully off walls, losing a third of its speed off floors and ceilings).
    void hitHorizontal();
    void hitVertical();

    void preCollide(Axes axes) override;
    void update(double elapsed) override;
    // A melee hit box lives out its time; a grenade killed inside the world
    // bounds bursts into eight shots.
    void kill() override;

    // The eight burst directions, in the order the shots are made.
    static constexpr double BURST[8][2] = {{0, 35},   {25, 25},   {35, 0},  {25, -25},
                                           {0, -35},  {-25, -25}, {-35, 0}, {-25, 25}};

protected:
    void onDestroy() override;

private:
    void startTrail();
    void burst();
};
