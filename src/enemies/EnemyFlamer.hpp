// The flame trooper (Enemy-layer code 9): wanders, chases the agent it sees
// and, once it is within 5 tiles, stands and sprays flames for 2 s (one
// every fifth step, a little downward), then stands 2 s more before it
// moves again. A new attack (every 1.67 s at most while it sees the agent in
// range) starts the two seconds of flames over.
#pragma once

#include <string>

#include "enemies/Fighter.hpp"

class EnemyFlamer : public Fighter {
public:
    static constexpr double FLAME_SPEED = 60;
    // Counter units a flame lives (a third of a second).
    static constexpr double FLAME_LIFE = 1.0;
    // Seconds of an attack: flames while more than REST is left, then standing.
    static constexpr double ATTACK_TIME = 4;
    static constexpr double REST_TIME = 2;
    // Seconds between flames, counted down at twice the step.
    static constexpr double FLAME_DELAY = 0.1;

    enum class Phase { Off, Spraying, Resting };

    EnemyFlamer(double X, double Y);

    // One flame from the shot pool; no sound and nothing of a flamer. The
    // final boss breathes its flames through this too. Shooter: the class
    // named in the trace of the hit it makes.
    static void flameShot(double X, double Y, double VX, double VY, const std::string& Shooter = {});

    // Seconds left of the current attack, and until the next flame.
    double shooting = 0;
    double _shootDelay = 0;

    Phase phase() const;

    // Starts two seconds of flames and two of rest.
    void Attack() override;
    // The base update, then, while alive, the phase of the attack.
    void update(double elapsed) override;

private:
    void spray(double elapsed);
    void rest(double elapsed);
};
