// The boss of the second level: the head of a giant snake that swims
// through the rock of its lair, trailed by a body of 20 segments (40 on
// hard) that follows the path the head has travelled.
//
// The head steers toward a heading with a limited pull (move_speed, pixels
// per second squared) and at most 80 pixels per second on each axis, so the
// snake sweeps through the room in curves. Its cycle: an entrance bursting
// out of the rock while the agent is held, a chase with flame sprays, a dive
// to a point deep in the rock, a zig-zag run underground that lets out waves
// of baby snakes, a climb to a point higher up, then loops with bullet
// sprays, and the chase again. Wherever it passes through rock the view
// shakes and debris flies, with a digging sound at most every 2 s.
//
// Hits on a segment cost the head half their damage (SnakeBody), so the
// head's health can reach 0 through its body while its own hurt time still
// protects it: it then reports 0 or less as the boss's health (the level
// counts the fight as won) and dies on the next hit after its hurt time.
#pragma once

#include <memory>
#include <vector>

#include "enemies/BossMachine.hpp"
#include "level/Enemy.hpp"

namespace engine {
class Emitter;
}

class SnakeBody;
class MiniSnake;

class EnemyBoss2 : public Enemy, public BossFight {
public:
    static constexpr const char* IMAGE = "assets/images/enemy_boss_2_head.png";

    // The numbers are the phases' own. BeforeLoops lasts until the top of the
    // next update, which turns it into Loops.
    enum class State : int {
        BeforeLoops = 0,
        Loops = 1,
        Chase = 2,
        Dive = 3,
        Underground = 4,
        Climb = 5,
        Entrance = 6,
    };
    static const char* stateName(State s);

    static constexpr double HEALTH = 350;
    static constexpr double HARD_HEALTH = 500;
    static constexpr int SEGMENTS = 20;
    static constexpr int HARD_SEGMENTS = 40;
    // The head's start, whatever the room asks for.
    static constexpr double START_X = 136, START_Y = 216;
    static constexpr double MAX_SPEED = 80;
    // Seconds between two samples of the head's path.
    static constexpr double SAMPLE_TIME = 0.08;
    // How much smaller each segment is than the one before it.
    static constexpr double TAPER = 0.01;
    // Where the dive and the climb go, and how near counts as there.
    static constexpr double DIVE_X = 112, DIVE_Y = 200;
    static constexpr double CLIMB_X = 112, CLIMB_Y = 120;
    static constexpr double ARRIVED = 15;
    // Below this share of _max_health it steers harder and sends more babies.
    static constexpr double LOW_SHARE = 0.4;

    // X, Y are ignored: the head starts at (START_X, START_Y).
    EnemyBoss2(double X, double Y);

    BossMachine<State> machine;
    // Underground: time in the current tick, ticks done, and the tick's length.
    double _state_counter2 = 0;
    int _state_counter3 = 0;
    double _count_count = 0;
    // Time to the next path sample.
    double _timer = 0;
    // The segments; after the first update, entry 0 is the one nearest the head.
    std::vector<std::shared_ptr<SnakeBody>> body;
    // The ring of path samples, one entry per segment; angles not yet written read 0.
    std::vector<double> _last_x, _last_y, _last_angle;
    // The babies the waves have made, dead ones revived by later waves.
    std::vector<std::shared_ptr<MiniSnake>> mSnakes;
    // The first update has put the segments into play.
    bool AddedBody = false;
    // Ring index of the next path sample.
    int _move_count = 0;
    // Debris emitters, shared with the segments; a burst takes a free one.
    std::vector<std::shared_ptr<engine::Emitter>> _sparks;
    // The sparks of its death.
    std::shared_ptr<engine::Emitter> _sparks2;
    // Degrees per second the loops turn by, falling as they go.
    double _aadder = 180;
    // Time to the next spray.
    double _shot_clock = 0;
    // Health before the difficulty scaling; the 40 % tests use it.
    double _max_health = HEALTH;
    // Time until the digging sound may play again.
    double _dig_counter = 0;
    // Time until the next debris burst may start (runs at twice the step).
    double createTimer = 0;
    // The heading the head steers toward (degrees, 0 right, 90 up).
    double _move_direction = 110;

    void update(double elapsed) override;
    int Movement(double elapsed) override;
    void Attack() override {}
    // Rock: shake, debris and the digging sound (never during the entrance).
    void hitCeiling() override { chew(); }
    void hitFloor() override { chew(); }
    void hitWall() override { chew(); }
    void kill() override;

    // One debris burst at the head, at most one every 0.165 s, only on screen.
    void createRocks();
    // A burst of `particles` rock chunks at (X, Y) from the shared pool.
    void debrisAt(double X, double Y, int particles);
    // One wave of 2 to 6 baby snakes (1 to 3 on hard) in a ring.
    void miniSnake();
    // Below 40 % of its health before scaling.
    bool lowHealth() const;

    const char* bossName() const override { return "EnemyBoss2"; }
    const char* bossStateName() const override { return machine.name(); }
    Enemy* hitTarget() override { return this; }

protected:
    void onDestroy() override;

private:
    void chew();
    void putBodyInPlay();
    void runState(State s, double elapsed);
    void loops(double elapsed);
    void chase(double elapsed);
    void dive(double elapsed);
    void underground(double elapsed);
    void climb(double elapsed);
    void entrance(double elapsed);
    // Heads for (X, Y) until the head's centre is within ARRIVED of it.
    void headFor(double X, double Y, double elapsed);
    void steer(double elapsed);
    void samplePath();
    void spray(int bullets, int kind, double life, double every, double elapsed);
};
