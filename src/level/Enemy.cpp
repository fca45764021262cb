#include "level/Enemy.hpp"

#include "engine/camera.hpp"
#include "engine/collision.hpp"
#include "engine/core.hpp"
#include "engine/game.hpp"
#include "engine/tilemap.hpp"
#include "level/HealthUp.hpp"
#include "level/Level.hpp"
#include "level/PowerMeter.hpp"
#include "level/Room.hpp"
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
    _change_counter = move_change;
    jumping = false;
    _pace_counter = pace_range;
}

// ---- The hooks ----

void Enemy::Animate() {
    if (_hurt_counter > 0) animation.play("hurt");
    else if (attack_counter > attack_timer - attack_ani_timer) animation.play("attack");
    else if (jumping) animation.play("jump");
    else if (current_action == ACTION_STAND) animation.play("idle");
    else if (current_action == ACTION_MOVE) animation.play("normal");
}

void Enemy::Attack() { attack_counter = attack_timer; }

void Enemy::hitFloor() { jumping = false; }

void Enemy::hitWall() {
    if (move_mode == Mode::CHASE && !jumping) {
        jumping = true;
        velocity.y = WALL_JUMP_SPEED;
    }
}

// ---- One frame ----

bool Enemy::insideWorldBounds() const { return hitbox().overlaps(engine::worldBounds()); }

bool Enemy::overlapsWater() const {
    if (!Level::lyrWater) return false;
    for (const auto& member : Level::lyrWater->members) {
        if (!member || !member->exists) continue;
        if (auto* map = dynamic_cast<const engine::Tilemap*>(member.get())) {
            if (map->overlaps(*this)) return true;
        } else if (auto* o = dynamic_cast<const engine::Object*>(member.get())) {
            if (o->overlaps(*this)) return true;
        }
    }
    return false;
}

bool Enemy::playOutDeath(double elapsed) {
    if (alive) return false;
    if (animation.finished()) exists = false;
    else Enemy::update(elapsed);
    return true;
}

void Enemy::update(double elapsed) {
    if (Globals::Freeze) return;
    if (!alive) {
        // Dying: the death animation and the physics play out, then it is gone.
        if (animation.finished()) {
            exists = false;
            return;
        }
        engine::Sprite::update(elapsed);
        return;
    }

    _hurt_counter.tick(elapsed);
    attack_counter.tick(elapsed);
    _change_counter.tick(elapsed);
    seeplayer_counter.tick(elapsed);

    if (isStatic) {
        engine::Sprite::update(elapsed);
        return;
    }
    // Outside the world bounds an ordinary enemy hangs still until they reach it.
    if (!insideWorldBounds() && !isBoss && !ignoreBounds) return;

    const bool wasInWater = isInWater;
    isInWater = overlapsWater();
    if (isInWater != wasInWater) Level::splash(engine::toInt(last.x), engine::toInt(last.y + height * 0.5));

    const int dist = Movement(elapsed);

    if (attack_counter <= 0) {
        if ((attack_range > 0 && see_player && dist <= max_range) || attack_range < 0) Attack();
    }
    // Between attacks the counter runs at twice the usual rate.
    if (attack_counter > 0) attack_counter.tick(elapsed);

    Animate();

    if (justTouched(engine::side::FLOOR)) hitFloor();
    if (justTouched(engine::side::CEILING)) hitCeiling();
    if (justTouched(engine::side::WALL)) hitWall();

    // Water slows whatever moves in it, once a frame.
    if (isInWater && !isBoss) {
        velocity.y *= 0.9;
        velocity.x *= 0.9;
    }

    engine::Sprite::update(elapsed);

    // What moves beyond the level's window (summoned soldiers, mini eyes)
    // can leave the room through a gap, and nothing ever brings it back: a
    // view's width beyond the room it is gone, quietly, counted as no kill.
    if (ignoreBounds && !isBoss && outsideRoom(GONE_BEYOND_ROOM)) {
        alive = false;
        exists = false;
    }
}

bool Enemy::outsideRoom(double margin) const {
    if (!Level::_room || !Level::_room->mapWalls) return false;
    const engine::Tilemap& walls = *Level::_room->mapWalls;
    return !hitbox().overlaps(
        engine::Rect{walls.x - margin, walls.y - margin, walls.width + 2 * margin, walls.height + 2 * margin});
}

// ---- Damage and death ----

void Enemy::hurt(double Damage) {
    if (!vulnerable || _hurt_counter > 0) return;
    _hurt_counter = HURT_TIME;
    // Every hit the melee agent lands fills its power meter a cell more.
    if (Globals::playingAs == Globals::PLAYER_STING && Level::powerMeter)
        Level::powerMeter->set_power(Level::powerMeter->power + 1);
    engine::Sprite::hurt(Damage);
}

void Enemy::kill() {
    const double chance = HeartChance * 100.0 * (Globals::CurrentDifficulty == 0 ? 1.0 : 0.33);
    // The draw is made whatever the chance: seeded runs depend on it.
    if (engine::G::hasGame() && engine::G::random().floatIn(0, 100) < chance && Level::lyrPickups) {
        auto heart = std::make_shared<HealthUp>(engine::toInt(x + width * 0.5), engine::toInt(y));
        Level::_pickups.push_back(heart);
        Level::lyrPickups->add(heart);
    }
    engine::Sprite::kill();
}

// ---- Difficulty ----

void Enemy::SetDifficulty(bool boss) {
    if (Globals::CurrentDifficulty == 1) {
        health *= boss ? 3.0 : 3.5;
        max_range *= 3;
        move_speed *= 3;
        sight_range *= 3;
    } else if (Globals::CurrentDifficulty == 0 && !boss) {
        move_speed = engine::toInt(move_speed * 1.5);
        sight_range = engine::toInt(sight_range * 1.5);
    }
    if (!boss) return;
    if (bossHealthOverride) health = *bossHealthOverride;
    Globals::newBossHealth(health);
}

bool Enemy::isOnScreen(const engine::Camera& camera) const { return frameOnScreen(camera, SCREEN_MARGIN); }
