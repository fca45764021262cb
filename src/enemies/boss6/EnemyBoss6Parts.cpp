/*
 * Gives the boss's head and rider their pictures and boxes and sends the hits they take to the
 * torso, scaled by a factor per part. They keep no health of their own here, and they follow the
 * torso's hurt time, so one hit on any part blocks further part hits until it ends.
 */
#include "enemies/boss6/EnemyBoss6Parts.hpp"

#include "enemies/boss6/EnemyBoss6.hpp"

EnemyBoss6Part::EnemyBoss6Part(double X, double Y, const char* image, int frameW, int frameH, EnemyBoss6* Parent,
                               double factor)
    : Enemy(X, Y, image, 1, frameW, frameH), parent(Parent), damageFactor(factor) {
    weakhead = false;
    noWallCollide = true;
    vulnerable = true;
}

void EnemyBoss6Part::hurt(double Damage) {
    // Only while the torso can take it: a hit in its hurt time is dropped.
    if (parent && parent->_hurt_counter <= 0) parent->hurt(Damage * damageFactor);
}

EnemyBoss6Head::EnemyBoss6Head(double X, double Y, EnemyBoss6* Parent)
    : EnemyBoss6Part(X, Y, IMAGE, 20, 28, Parent, DAMAGE_FACTOR) {
    animation.add("closed", {0}, 30, false);
    animation.add("open", {1}, 30, false);
    animation.add("hurt", {2, 2, 2}, 30, false);
    animation.add("dead", {1, 2, 1, 2, 2, 2, 2, 2}, 5, false);
    animation.play("closed");
}

EnemyBoss6Guy::EnemyBoss6Guy(EnemyBoss6* Parent) : EnemyBoss6Part(0, 0, IMAGE, 12, 12, Parent, DAMAGE_FACTOR) {
    HeartChance = 0;
    harmless = false;
    // The 6x10 box sits in the 12x12 frame with 3 px free on either side and 2 above, so it
    // reaches the frame's bottom.
    width = 6;
    height = 10;
    offset = {3, 2};
    animation.add("normal", {4}, 10, true);
    animation.add("idle", {0, 1, 2, 3, 2, 4, 2}, 6, false);
    animation.add("attack", {10}, 15, false);
    animation.add("hurt", {6, 9}, 10, false);
    animation.add("dead", {0, 1, 0, 1, 1, 1, 1, 1}, 5, false);
    animation.play("idle");
    setFacing(engine::side::LEFT);
}

void EnemyBoss6Guy::Animate() {
    // Leaves the "hurt" picture, which the boss sets on all parts together, in place until the
    // hurt time is over.
    if (parent && parent->_hurt_counter > 0) return;
    if (animation.finished()) animation.play("normal");
}
