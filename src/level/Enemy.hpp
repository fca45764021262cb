// The base of every enemy, hazard, boss and boss part. This is the part of
// the class that level play relies on: the flags and counters the level's
// contact handlers read, damage with its hurt cooldown, death with its heart
// drop, and the two reactions the level calls. Movement, sight, attacks and
// difficulty scaling belong to the enemy classes themselves.
#pragma once

#include <optional>
#include <string>

#include "engine/sprite.hpp"

class Enemy : public engine::Sprite {
public:
    // X, Y: the top-left corner of the enemy's cell in room pixels, kept as
    // the spawn position sX, sY. The image is cut into frames of
    // FrameWidth x FrameHeight (square frames of its height when 0); images
    // face right, so a left-facing enemy is drawn mirrored.
    Enemy(double X, double Y, const std::string& SimpleGraphic, int Type = 0, int FrameWidth = 0,
          int FrameHeight = 0);

    // Hurt time left in seconds; above 0 the enemy ignores damage and cannot be stomped.
    double _hurt_counter = 0;
    // Touching it never hurts and player shots pass through.
    bool harmless = false;
    // Chance (0..1) that its death drops a heart.
    double HeartChance = 0.5;
    // Spawn position in pixels; divided by 8 it is the enemy's cell in the room's Enemy grid.
    int sX = 0;
    int sY = 0;
    int type = 0;
    bool vulnerable = true;
    // Current movement mode (Globals::AI_*) and the one taken after seeing or being hit by the player.
    int move_mode = 0;
    int mode_seeplayer = 0;
    int mode_noseeplayer = 0;
    double seeplayer_counter = 0;
    double seeplayer_set = 3.0;
    // Can be stomped.
    bool weakhead = true;
    // Boss or boss part: collided outside the collision window, never counted as a kill.
    bool isBoss = false;
    // Never separated from walls.
    bool noWallCollide = false;
    // The snake boss's head: the level calls hitWall whenever it overlaps the walls.
    bool isSnakeBoss = false;
    bool isInWater = false;
    // Updated and collided also outside the collision window.
    bool ignoreBounds = false;

    // When set, every boss starts with this health instead of its own (the
    // simulator's runs keep boss fights short with it).
    static std::optional<double> bossHealthOverride;

    // Called right after this enemy hurt the player by touching it.
    virtual void justHurtPlayer() {}
    // The enemy's reaction to a wall.
    virtual void hitWall() {}

    // Ignored while not vulnerable or during the hurt cooldown; otherwise
    // starts a 0.75 s cooldown and takes the damage (killed at 0 or less).
    void hurt(double damage) override;
    // Drops a heart by its chance (a third of it on hard), then dies.
    void kill() override;
    void update(double elapsed) override;
};
