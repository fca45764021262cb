#include "enemies/EnemyFireball.hpp"

#include "engine/core.hpp"
#include "engine/game.hpp"

EnemyFireball::EnemyFireball(double X, double Y) : Hazard(X, Y, LOOK) {
    for (const char* name : {"normal", "jump", "attack", "idle", "hurt", "dead"})
        animation.add(name, {0, 1}, 2, false);
    animation.play("normal");
    _timer = 0;
    visible = false;
    maxY = engine::toInt(y);
    acceleration.y = GRAVITY;
    maxVelocity.y = MAX_FALL;
    _timer = -engine::G::random().intIn(0, FIRST_WAIT_STEPS) * FIRST_WAIT_STEP;
    delay = DELAY;
}

EnemyFireball::Phase EnemyFireball::phase() const {
    if (!visible) return leapt_ ? Phase::HIDDEN : Phase::WAITING;
    return _timer < RISE_UNTIL ? Phase::RISING : Phase::FLYING;
}

void EnemyFireball::rise() {
    if (!visible) {
        // The first frame of a leap: from the rest line, 0.4 s before the free flight.
        _timer = RISE_FROM;
        y = maxY;
        leapt_ = true;
    }
    visible = true;
    velocity.y = -maxVelocity.y;
}

void EnemyFireball::hide() {
    visible = false;
    y = maxY;
    _timer = -delay;
}

void EnemyFireball::update(double elapsed) {
    // The leap's clock runs on in a frozen game; only the base update (the
    // motion) stops, so a leap that starts then waits on the rest line.
    _timer += elapsed;
    if (_timer >= 0 && _timer < RISE_UNTIL) rise();
    else if (_timer >= HIDE_AFTER && y > maxY) hide();
    angle = velocity.y > 0 ? 180 : 0;
    Enemy::update(elapsed);
    trail.update(*this, elapsed);
}

void EnemyFireball::kill() {
    trail.kill();
    Enemy::kill();
}

std::shared_ptr<engine::Image> EnemyFireball::updateFramePixels() {
    if (!visible) return nullptr;
    return Hazard::updateFramePixels();
}

void EnemyFireball::onDestroy() {
    trail.destroy();
    Hazard::onDestroy();
}
