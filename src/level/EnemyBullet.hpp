// The one projectile of every enemy and boss: a small pooled shot that flies
// for a limited time in one of three kinds (normal, bouncy, flame), leaves a
// faint after-image, dies on walls (bouncy shots bounce) and on the player.
//
// The pool is the level's layer Level::lyrBullets and nothing else: a
// shooter calls EnemyBullet::fire, which takes the first dead shot of the
// layer (or adds a new one) and starts it. Killing every enemy shot means
// killing the living members of that layer; they stay there for reuse.
#pragma once

#include <memory>
#include <string>

#include "level/ContactKind.hpp"
#include "level/Countdown.hpp"
#include "level/ObjBullet.hpp"

class Trail;

class EnemyBullet : public ObjBullet {
public:
    int contactKind() const override { return static_cast<int>(ContactKind::ENEMY_SHOT); }
    static constexpr const char* IMAGE = "assets/images/enemy_bullet.png";
    enum Kind : int { NORMAL = 0, BOUNCY = 1, FLAME = 2 };
    // Counter units a shot lives when the shooter gives no life (about 0.42 s).
    static constexpr double LIFE = 1.25;
    static constexpr double MAX_SPEED = 200;
    // Shots fly this much faster on hard.
    static constexpr double HARD_FACTOR = 1.33;
    // What a bounce keeps of the speed: off floors, off walls and ceilings.
    static constexpr double FLOOR_BOUNCE = 0.8;
    static constexpr double WALL_BOUNCE = 1.0;

    // Inert (not existing) until respawn.
    EnemyBullet();

    // Life left in counter units.
    Countdown _live_counter = LIFE;
    int _type = NORMAL;
    // 1 once the shot ended on a wall, floor, ceiling or the player, or a
    // bouncy shot's life ran out; 0 after respawn.
    int hit = 0;
    // The after-image; made at the first respawn, revived and killed with the shot.
    std::shared_ptr<Trail> trail;
    // The class of whoever fired it (empty when not named), for the trace of
    // the hit it makes.
    std::string shooter;

    // Takes a shot from the level's pool and respawns it with these values:
    // the one call shooters make (passing their className()). nullptr
    // outside a level.
    static std::shared_ptr<EnemyBullet> fire(double X, double Y, double VX, double VY, int Type = NORMAL,
                                             double Life = LIFE, const std::string& Shooter = {});

    // Starts the shot with its 2x2 box's top-left at (X, Y). A shooter that
    // wants gravity sets acceleration afterwards.
    void respawn(double X, double Y, double VX, double VY, int Type = NORMAL, double Life = LIFE);
    // Bouncy shots bounce off floors, keeping 80 % of their speed; the others end.
    void hitFloor();
    // Bouncy shots bounce off walls and ceilings keeping all of it; the
    // others end. Sparks either way.
    void hitWall();
    void hitCeiling() { hitWall(); }

    void kill() override;
    void update(double elapsed) override;
    // X: a wall. Y: a floor, then a ceiling (both when both are touched).
    void preCollide(Axes axes) override;

protected:
    void onDestroy() override;

private:
    bool bouncy() const { return _type == BOUNCY; }
    // A bouncy shot bounces keeping `keep` of its speed; any other ends here.
    void bounceOrEnd(double keep);
};
