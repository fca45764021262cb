// A baby snake that the snake boss lets out in waves while it runs
// underground. It flies out of the head in its birth heading for about a
// second, then homes in on the agent, wavering by up to 15 degrees. It
// passes through rock. Killed, it vanishes at once and waits in the head's
// list for a later wave to revive it.
#pragma once

#include "level/Enemy.hpp"

class MiniSnake : public Enemy {
public:
    static constexpr const char* IMAGE = "assets/images/BabySnake.png";
    static constexpr double HEALTH = 3;
    static constexpr double REVIVED_HEALTH = 2;
    static constexpr double BIRTH_SPEED = 40;
    static constexpr double REVIVED_SPEED = 25;
    static constexpr double HOMING_SPEED = 40;
    // Seconds in the birth heading before it may turn to the agent.
    static constexpr double BIRTH_TIME = 1.0;

    // Angle: the birth heading (degrees, 0 right, 90 up).
    MiniSnake(double X, double Y, double Angle);

    // Age in the birth phase.
    double _timer = 0;
    // Still flying out in its birth heading.
    bool _justBorn = true;

    // Revives a dead baby for a new wave. It flies out more slowly than a
    // new one, and mirrored upside down.
    void respawn(double X, double Y, double Angle);
    void update(double elapsed) override;
    void kill() override;
};
