// The base of every enemy, hazard, boss and boss part.
//
// A subclass constructor runs this constructor (which stores the defaults
// below and loads the sheet), then sets its hit box, offset, animations,
// physics and AI fields, and ends with SetDifficulty() (bosses pass true;
// boss parts that only pass damage on to their boss do not call it).
//
// One frame of enemy life is update(): counters, world bounds, water,
// Movement (sight and the movement decision), the attack rule, Animate, the
// touch events, then the sprite's own motion and animation. A subclass
// changes behaviour by overriding the seven hooks (justHurtPlayer, Animate,
// Attack, Movement, hitCeiling, hitFloor, hitWall) or update, hurt and
// kill, calling the base where it wants the base's part.
//
// Timers named *_counter count in counter units (Countdown: a third of a
// second each); attack_counter runs at 6 units per second between attacks
// because update counts it down twice.
//
// Shots come from the level's pool through EnemyBullet::fire.
#pragma once

#include <optional>
#include <string>

#include "engine/sprite.hpp"
#include "level/ContactKind.hpp"
#include "level/Countdown.hpp"

class Enemy : public engine::Sprite {
public:
    int contactKind() const override { return static_cast<int>(ContactKind::ENEMY); }
    // How far beyond the room an enemy that ignores the window is gone: a view's width.
    static constexpr double GONE_BEYOND_ROOM = 160;
    // Movement modes (the numbers of Globals::AI_*). FLEE has no movement of
    // its own here.
    enum class Mode : int { IDLE = 0, WANDER = 1, CHASE = 2, FLEE = 3, PACE = 4 };
    // current_action: what Animate shows while nothing else applies.
    static constexpr int ACTION_STAND = 0;
    static constexpr int ACTION_MOVE = 1;
    // Counter units of hurt time after a hit (a quarter of a second).
    static constexpr double HURT_TIME = 0.75;
    // Screen pixels around the view in which an enemy still counts as on screen.
    static constexpr double SCREEN_MARGIN = 16;
    // Speed of the jump that takes a chaser over a wall.
    static constexpr double WALL_JUMP_SPEED = -120;

    // X, Y: the top-left corner of the enemy's cell in room pixels, kept as
    // the spawn position sX, sY. The image is cut into frames of
    // FrameWidth x FrameHeight (square frames of its height when 0); images
    // face right, so a left-facing enemy is drawn mirrored.
    Enemy(double X, double Y, const std::string& SimpleGraphic, int Type = 0, int FrameWidth = 0,
          int FrameHeight = 0);

    // ---- Fields in the order of the game's own table; the values are the
    // defaults a subclass constructor starts from. ----

    // Hurt time left: no damage and the "hurt" picture while running.
    Countdown _hurt_counter = 0;
    // Time to the next movement decision.
    Countdown _change_counter = 1;
    // Distance left before a pacing enemy turns (pixels x 50 per second of pacing).
    double _pace_counter = 1;
    // Accumulator of the vertical bob of fliers (turns at 2, once a second).
    double _vMove = 0;
    // The player's shots and body contact ignore the enemy.
    bool harmless = false;
    // Chance (0..1) that its death drops a heart.
    double HeartChance = 0.5;
    // Tiles: a chaser stops when the player is nearer than this.
    int min_range = 0;
    // Tiles: the attack rule needs the player within this distance.
    int max_range = 10;
    // Spawn position in pixels; divided by 8 it is the enemy's cell in the room's Enemy grid.
    int sX = 0;
    int sY = 0;
    // Kind number the subclass passes; stored only.
    int type = 0;
    int current_action = ACTION_STAND;
    // Airborne after a wall jump; shows "jump"; cleared by hitFloor.
    bool jumping = false;
    bool vulnerable = true;
    Mode move_mode = Mode::IDLE;
    // Pixels per second of chasing and pacing; wandering walks at half of it.
    int move_speed = 30;
    // Counter units between movement decisions.
    int move_change = 1;
    // This frame's sight test saw the player.
    bool see_player = false;
    // Tiles the enemy sees ahead (a quarter of it behind); negative: blind.
    int sight_range = 0;
    // Only its sign counts: above 0 attack a seen player within max_range;
    // below 0 attack whenever attack_counter runs out; 0 never.
    int attack_range = 0;
    // What Attack puts into attack_counter.
    double attack_timer = 5.0;
    Countdown attack_counter = 1.0;
    // Units after an attack during which "attack" shows.
    double attack_ani_timer = 0.5;
    // The mode while the player is seen (or remembered), and otherwise.
    Mode mode_seeplayer = Mode::IDLE;
    Mode mode_noseeplayer = Mode::IDLE;
    // Memory of the last sighting or hit; mode_seeplayer holds while it runs.
    Countdown seeplayer_counter = 0;
    double seeplayer_set = 3.0;
    // Weights of a wander decision.
    double wander_chance_stop = 30;
    double wander_chance_left = 35;
    double wander_chance_right = 35;
    // Bobs up and down (velocity.y turns once a second).
    bool flying = false;
    int pace_range = 1;
    // Can be stomped.
    bool weakhead = true;
    // Movement may turn it.
    bool changeface = true;
    // Boss or boss part: updated and collided outside the world bounds, not
    // slowed in water, never counted as a kill.
    bool isBoss = false;
    // Never separated from walls.
    bool noWallCollide = false;
    // With noWallCollide: the level calls hitWall whenever it overlaps the wall map.
    bool isSnakeBoss = false;
    // update runs only the counters and the sprite's own update.
    bool isStatic = false;
    // Overlapped the water layer in the last update.
    bool isInWater = false;
    // Updated and collided also outside the world bounds.
    bool ignoreBounds = false;

    // When set, every boss starts with this health instead of its own
    // (applied by SetDifficulty(true) after the scaling; the simulator keeps
    // scripted boss fights short with it).
    static std::optional<double> bossHealthOverride;

    // ---- The seven hooks ----
    // Called by the level right after this enemy hurt the player by contact.
    virtual void justHurtPlayer() {}
    // Picks the frame's animation: "hurt", "attack", "jump", then "idle" or
    // "normal" by current_action (the first that applies).
    virtual void Animate();
    // Starts an attack: attack_counter = attack_timer. Shooters call it first, then fire.
    virtual void Attack();
    // Sight test and movement decision; answers the player's distance in
    // tiles as the sight test measured it (1 when not measured).
    virtual int Movement(double elapsed);
    virtual void hitCeiling() {}
    // Lands: jumping = false.
    virtual void hitFloor();
    // A chaser jumps over what stopped it.
    virtual void hitWall();

    // ---- The framework's operations ----
    void update(double elapsed) override;
    // The update of a dead enemy whose death is drawn: the base update plays
    // the death animation out, then the enemy is gone. False while it lives.
    bool playOutDeath(double elapsed);
    // Ignored while not vulnerable or during hurt time; otherwise starts the
    // hurt time, fills the melee agent's meter and takes the damage.
    void hurt(double Damage) override;
    // Drops a heart by its chance (a third of it on hard), then dies.
    void kill() override;
    // On screen with a 16-pixel margin around the view (the draw asks this too).
    bool isOnScreen(const engine::Camera& camera) const override;

    // Scales health, ranges and speed to the difficulty; a boss also
    // publishes its health as Globals::boss_health and boss_max_health.
    void SetDifficulty(bool boss = false);

    // ---- Geometry helpers ----
    // True when the first sampled row of the box (x1..x2, y1..y2), narrowed
    // by 2 and 4 pixels, has no solid wall cell and no alive breakable.
    bool noBlocks(int x1, int x2, int y1, int y2) const;
    // Degrees from point 1 to point 2: 0 right, 90 up, in [0, 360).
    static double getAngle(double x1, double y1, double x2, double y2);
    // |X - centre x| + |Y - centre y|.
    double getDistance(double X, double Y) const;
    // The velocity that moves at speed in a getAngle direction.
    static engine::Point moveAngle(double angle, double speed);

protected:
    // The box lies in the window the level collides and updates in.
    bool insideWorldBounds() const;
    // The box lies wholly outside the room's wall map grown by margin pixels on every side.
    bool outsideRoom(double margin) const;
    bool facingRight() const { return facing() == engine::side::RIGHT; }

private:
    // Answers whether the player was seen; dist is the measured tile gap
    // (-1 when the boxes did not meet or the enemy is blind).
    bool sightTest(int& dist);
    void wander();
    void walk(int side);
    bool overlapsWater() const;
};
