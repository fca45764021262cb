#include "level/Enemy.hpp"

#include "engine/core.hpp"
#include "engine/game.hpp"
#include "level/HealthUp.hpp"
#include "level/PlayState.hpp"
#include "level/PowerMeter.hpp"
#include "shell/Globals.hpp"

std::optional<double> Enemy::bossHealthOverride;

Enemy::Enemy(double X, double Y, const std::string& SimpleGraphic, int Type, int FrameWidth, int FrameHeight)
    : engine::Sprite(X, Y) {
    loadGraphic(SimpleGraphic, true, FrameWidth, FrameHeight);
    setFacingFlip(engine::side::LEFT, true, false);
    setFacingFlip(engine::side::RIGHT, false, false);
    sX = engine::toInt(X);
    sY = engine::toInt(Y);
    type = Type;
}

void Enemy::hurt(double damage) {
    if (!vulnerable || _hurt_counter > 0) return;
    _hurt_counter = 0.75;
    // Every hit the melee agent lands fills its power meter a cell more.
    if (Globals::playingAs == Globals::PLAYER_STING && PlayState::powerMeter)
        PlayState::powerMeter->set_power(PlayState::powerMeter->power + 1);
    engine::Sprite::hurt(damage);
}

void Enemy::kill() {
    const double chance = HeartChance * 100.0 * (Globals::CurrentDifficulty == 0 ? 1.0 : 0.33);
    if (engine::G::hasGame() && engine::G::random().floatIn(0, 100) < chance && PlayState::lyrPickups) {
        auto heart = std::make_shared<HealthUp>(engine::toInt(x + width * 0.5), engine::toInt(y));
        PlayState::_pickups.push_back(heart);
        PlayState::lyrPickups->add(heart);
    }
    engine::Sprite::kill();
}

void Enemy::update(double elapsed) {
    if (Globals::Freeze) return;
    if (!alive) {
        if (animation.finished()) exists = false;
        else engine::Sprite::update(elapsed);
        return;
    }
    if (_hurt_counter > 0) _hurt_counter -= 3 * elapsed;
    if (seeplayer_counter > 0) seeplayer_counter -= 3 * elapsed;
    engine::Sprite::update(elapsed);
}
