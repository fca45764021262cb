// The mid-boss of the third level: a small flier in a black gauntlet that
// guards its launch console (EnemyBossComputer) in a closed rock arena.
//
//   Hovering  it hangs where the room put it for 25 s, or until a hit takes
//             it below 80 health, whichever comes first;
//   Fighting  it sinks at 10 px/s and climbs at 20 px/s through a 7 s cycle
//             (turning at the ceiling, the floor and the heights 40 and 120),
//             now and then drifts toward the agent, and drops a steep shot
//             about every half second.
//
// In both states a rifle soldier walks in from one end of the room every
// 4 s (8 s on hard; the first after 4 s on both), already hunting the agent.
// The console shows how far the fight has gone: "damaged" below 60 health,
// "launch" (and a trembling view) below 20.
//
// Its death holds the agent, flashes the view, throws the agent up and
// clears the arena: every soldier, pickup, treasure and wall goes (the
// console stays) and the wall map is moved out of reach, so the agent falls
// while the level moves on to the next room.
#pragma once

#include <memory>

#include "enemies/BossMachine.hpp"
#include "level/Enemy.hpp"

namespace engine {
class Emitter;
}

class Enemy1;
class EnemyBossComputer;

class EnemyBlackHand : public Enemy, public BossFight {
public:
    static constexpr const char* IMAGE = "assets/images/enemy_black_hand.png";

    enum class State : int { Fighting = 1, Hovering = 8 };
    static const char* stateName(State s);

    static constexpr double HEALTH = 250;
    // The fight starts after this long, or at once below FIGHT_HEALTH.
    static constexpr double HOVER_TIME = 25;
    static constexpr double FIGHT_HEALTH = 80;
    // The console's pictures follow these health values (on both difficulties).
    static constexpr double DAMAGED_HEALTH = 60;
    static constexpr double LAUNCH_HEALTH = 20;
    // Seconds between soldiers.
    static constexpr double SUMMON_TIME = 4;
    static constexpr double HARD_SUMMON_TIME = 8;
    // Where soldiers come in, at either end of the floor.
    static constexpr double SOLDIER_LEFT_X = 8, SOLDIER_RIGHT_X = 184, SOLDIER_Y = 104;
    // Where the console stands.
    static constexpr double COMPUTER_X = 65, COMPUTER_Y = 44;
    // The flight cycle: sinking until SINK_TIME, climbing until CYCLE_TIME.
    static constexpr double SINK_TIME = 4;
    static constexpr double CYCLE_TIME = 7;
    static constexpr double SINK_SPEED = 10, CLIMB_SPEED = -20;
    static constexpr double TOP_Y = 40, BOTTOM_Y = 120;
    static constexpr double DRIFT_SPEED = 20;
    // Percent chance per update that it turns toward the agent.
    static constexpr double DRIFT_CHANCE = 10;

    // X, Y: the top-left of its 6x10 hit box.
    EnemyBlackHand(double X, double Y);

    BossMachine<State> machine;
    std::shared_ptr<engine::Emitter> _sparks;
    std::shared_ptr<engine::Emitter> _explode;
    // Time to the next soldier.
    double _create_counter = SUMMON_TIME;
    // The last soldier summoned.
    std::shared_ptr<Enemy1> _baddy;
    // The console, made on the first update.
    std::shared_ptr<EnemyBossComputer> _computer;
    bool _add_parts = false;
    // Where it is in the flight cycle (seconds, 0 to CYCLE_TIME).
    double _flyTimer = 0;

    void update(double elapsed) override;
    // "hurt" while hurt; fighting: "attack" just after a shot, else "normal";
    // hovering: "idle".
    void Animate() override;
    // A shot that drops steeply in front of it.
    void Attack() override;
    // Scripted: no sight, no movement decision.
    int Movement(double elapsed) override;
    void kill() override;

    const char* bossName() const override { return "EnemyBlackHand"; }
    const char* bossStateName() const override { return machine.name(); }
    Enemy* hitTarget() override { return this; }

protected:
    void onDestroy() override;

private:
    void addComputer();
    void summon(double elapsed);
    void showProgress();
    void runState(State s, double elapsed);
    void hover(double elapsed);
    void fight(double elapsed);
    // Kills and destroys what the arena holds, the console and this boss
    // excepted.
    void clearArena();
};
