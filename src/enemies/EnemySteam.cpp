#include "enemies/EnemySteam.hpp"

#include "engine/game.hpp"

EnemySteam::EnemySteam(double X, double Y) : Hazard(X, Y, LOOK) {
    animation.add("idle", {0, 1, 1, 2, 0}, 8, false);
    stillAnimations({"normal", "jump", "attack", "hurt", "dead"});
    animation.play("normal");
    stimer = nextChance();
}

double EnemySteam::nextChance() { return engine::G::random().intIn(0, 3); }

void EnemySteam::update(double elapsed) {
    // The vent's own clock runs on in a frozen game; only the base stops
    // (a puff started then shows when the game moves again).
    Enemy::update(elapsed);
    stimer += elapsed;
    if (stimer > PUFF_AFTER && engine::G::random().floatIn(0, 100) < PUFF_CHANCE) {
        animation.play("idle", true);
        stimer = nextChance();
    }
}
