// One segment of the snake boss's body. It does not move by itself: the head
// places it on its own recorded path every 0.08 s. A hit on a segment costs
// the head half its damage and never the segment's own health; a segment
// passing through rock throws debris (not during the head's entrance).
#pragma once

#include "engine/basic.hpp"
#include "level/Enemy.hpp"

class EnemyBoss2;

class SnakeBody : public Enemy {
public:
    static constexpr const char* IMAGE = "assets/images/enemy_boss_2_body.png";
    // Seconds between two debris bursts of one segment, and their size.
    static constexpr double DEBRIS_TIME = 0.33;
    static constexpr int DEBRIS_CHUNKS = 8;

    SnakeBody(double X, double Y);

    // The head it belongs to; set when the head puts the body into play.
    engine::WeakRef<EnemyBoss2> body;
    // Time until this segment may start another debris burst.
    double createTimer = 0;

    void update(double elapsed) override;
    // Half the damage goes to the head; the segment itself keeps its health.
    void hurt(double Damage) override;
    void kill() override;
    int Movement(double elapsed) override;
    void hitCeiling() override { chew(); }
    void hitFloor() override { chew(); }
    void hitWall() override { chew(); }

    // One debris burst at the segment, on screen and at most every 0.33 s.
    void createRocks();

protected:
    void onDestroy() override;

private:
    void chew();
};
