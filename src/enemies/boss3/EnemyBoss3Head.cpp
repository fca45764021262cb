#include "enemies/boss3/EnemyBoss3Head.hpp"

#include "enemies/boss3/EnemyBoss3.hpp"

EnemyBoss3Head::EnemyBoss3Head(double X, double Y, EnemyBoss3* Master) : Boss3Part(X, Y, IMAGE, 59, 68) {
    _master = Master;
    width = 45;
    height = 53;
    offset = {8, 5};
    animation.add("normal", {1, 2, 3, 3, 0, 1}, 6);
    animation.add("hurt", {4}, 30, false);
    animation.add("dead", {3, 4}, 8, false);
    animation.play("normal");
}

void EnemyBoss3Head::update(double elapsed) {
    if (updateDead(elapsed)) return;
    // Its own hurt picture is short: this and the base update run it down.
    if (_hurt_counter > 0) _hurt_counter = _hurt_counter - elapsed;
    Animate();
    Enemy::update(elapsed);
}

void EnemyBoss3Head::Animate() { animation.play(_hurt_counter > 0 ? "hurt" : "normal"); }

void EnemyBoss3Head::hurt(double damage) {
    _hurt_counter = HURT_TIME;
    if (_master) _master->hurt(damage);
    // Ignored by the base while the hurt time runs: the head keeps its health.
    Enemy::hurt(0);
}

void EnemyBoss3Head::onDestroy() {
    _master = nullptr;
    Enemy::onDestroy();
}
