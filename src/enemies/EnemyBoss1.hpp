// The boss at the end of the first level: a squat beast on the floor of its
// arena that lobs volleys of nine bombs the way it faces, and after every
// second volley (every volley once it is below 20 health) sinks into the
// snow, ploughs 90 pixels along under it and surfaces facing back.
//
// It rises out of the snow while the agent is held for 2 s and cannot be
// hurt in the first of them; under the floor it cannot be hurt at all, and
// only a strip 8 pixels high of it touches the agent. Its death flashes the
// view, throws sparks, clears every enemy shot and reports -20 as the boss's
// health.
#pragma once

#include <memory>

#include "enemies/BossMachine.hpp"
#include "level/Enemy.hpp"

namespace engine {
class Emitter;
}

class EnemyBoss1 : public Enemy, public BossFight {
public:
    static constexpr const char* IMAGE = "assets/images/enemy_boss_2.png";

    // The numbers are the states' own; 1 and 3 are never entered.
    enum class State : int {
        FirstVolley = 0,
        SecondVolley = 2,
        Sink = 4,
        UnderFloor = 5,
        MoveUnder = 6,
        Surface = 7,
        Entrance = 8,
    };
    static const char* stateName(State s);

    static constexpr double HEALTH = 100;
    // Below this it sinks after every volley and throws faster.
    static constexpr double LOW_HEALTH = 20;
    static constexpr int BOMBS_PER_VOLLEY = 9;
    static constexpr double ATTACK_TIMER = 6.0;
    static constexpr double LOW_ATTACK_TIMER = 5.0;
    // Speed under the floor and how long each pass lasts: 90 pixels a pass.
    static constexpr double DIG_SPEED = 60;
    static constexpr double DIG_TIME = 1.5;
    // How far the hit box drops under the floor, and the strip left of it.
    static constexpr double SINK_DEPTH = 22;
    static constexpr double STRIP_HEIGHT = 8;

    // X, Y: the top-left of its frame; the hit box lies at (X + 10, Y + 28).
    EnemyBoss1(double X, double Y);

    // Bombs thrown in the current volley.
    int _shot_count = 0;
    BossMachine<State> machine;
    // The sparks of its death, idle in the emitter layer until then.
    std::shared_ptr<engine::Emitter> _sparks;

    void update(double elapsed) override;
    // On the floor: "hurt" while hurt, "attack" just after a bomb; elsewhere
    // the states choose the picture.
    void Animate() override;
    // One bomb of the volley.
    void Attack() override;
    // Scripted: no sight, no movement decision.
    int Movement(double elapsed) override;
    void kill() override;

    const char* bossName() const override { return "EnemyBoss1"; }
    const char* bossStateName() const override { return machine.name(); }
    Enemy* hitTarget() override { return this; }

    // On the floor throwing bombs (the two volley states).
    bool onFloor() const;

protected:
    void onDestroy() override;

private:
    void runState(State s, double elapsed);
    void sink(double elapsed);
    void underFloor(double elapsed);
    void moveUnder(double elapsed);
    void surface(double elapsed);
    void entrance(double elapsed);
};
