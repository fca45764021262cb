// The pop-up floor gun (Enemy-layer code 4). It lies flat in the bottom
// three rows of its cell, out of reach of shots, until it sees the agent
// within 6 tiles; then it pops up to the full cell, fires one level shot
// 0.6 s later, and sinks again once its "attack" picture (1 s) has given way
// to "idle". At most one pop-up every 2 s. Dies in a puff of smoke.
//
// The cycle lives in preShoot (counter units), vulnerable and the box:
//   Lowered  preShoot -10, not vulnerable, 6x3 box    -> Attack pops it up
//   Arming   preShoot 1.8 counting down, 6x8 box      -> reaching 0 or below
//   Firing   preShoot in (-10, 0] for one update      -> the shot
//   Fired    preShoot -10, vulnerable, 6x8 box        -> "idle" showing: lowered
// Its own steps run before the base update, only while it is alive, and do
// not stop for Globals::Freeze.
#pragma once

#include "enemies/Fighter.hpp"
#include "level/Countdown.hpp"

class EnemyTurret : public Fighter {
public:
    enum class State { Lowered, Arming, Firing, Fired };

    // preShoot at rest and after the shot.
    static constexpr double AT_REST = -10;
    // Counter units from the pop-up to the shot (0.6 s).
    static constexpr double ARMING = 1.8;
    static constexpr double SHOT_SPEED = 40;
    // Counter units a shot lives (1.33 s).
    static constexpr double SHOT_LIFE = 4.0;
    // Heights of the box lowered and raised; the lowered one sits this much lower.
    static constexpr double LOWERED_HEIGHT = 3;
    static constexpr double RAISED_HEIGHT = 8;
    static constexpr double SINK = 5;

    EnemyTurret(double X, double Y);

    Countdown preShoot = AT_REST;

    State state() const;

    // Pops up when lowered (nothing more while arming).
    void Attack() override;
    void update(double elapsed) override;

private:
    void fire();
    void lower();
};
