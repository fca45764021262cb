#include "enemies/EnemySteam.hpp"

#include "engine/game.hpp"
#include "shell/Globals.hpp"

EnemySteam::EnemySteam(double X, double Y) : Hazard(X, Y, LOOK) {
    animation.add("idle", {0, 1, 1, 2, 0}, 8, false);
    stillAnimations({"normal", "jump", "attack", "hurt", "dead"});
    animation.play("normal");
    stimer = nextChance();
}

double EnemySteam::nextChance() { return engine::G::random().intIn(0, 3); }

void EnemySteam::update(double elapsed) {
    Enemy::update(elapsed);
    // A frozen game holds the vent as it holds everything else.
    if (Globals::Freeze) return;
    stimer += elapsed;
    if (stimer > PUFF_AFTER && engine::G::random().floatIn(0, 100) < PUFF_CHANCE) {
        animation.play("idle", true);
        stimer = nextChance();
    }
}
