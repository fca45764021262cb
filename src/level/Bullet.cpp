/*
 * Runs the player's shots as reusable objects whose kind is chosen at each spawn. respawn() sets
 * up a gun shot, charged shot or grenade and martialSpawn() a strike's hit box; both set the life
 * counter and start the trail. update() runs the counter down and then calls kill(), which wall
 * contact can also reach through preCollide(). A grenade's kill() goes on to burst(), which spawns
 * ordinary shots, so one burst never sets off another.
 */
#include "level/Bullet.hpp"

#include <algorithm>
#include <string>

#include "engine/collision.hpp"
#include "engine/group.hpp"
#include "level/Level.hpp"
#include "level/Player.hpp"
#include "level/Trail.hpp"
#include "shell/Globals.hpp"

namespace {

bool isStingPlaying() { return Globals::playingAs == Globals::PLAYER_STING; }

bool powerOn(int id) {
    const auto& powers = Level::EnabledPowers;
    return id >= 0 && static_cast<std::size_t>(id) < powers.size() && powers[static_cast<std::size_t>(id)];
}

}  // namespace

// The agent playing at this moment fixes the graphic and the animations, so a shot made for one
// agent lacks the animations of the other.
Bullet::Bullet() : ObjBullet(-100, -100) {
    if (isStingPlaying()) {
        loadGraphic("assets/images/martial_hit.png", true, 24, 24);
        animation.add("normal", {0}, 8, true);
        animation.add("flip-kick", {1, 2, 3, 4}, 12, false);
    } else {
        // The ninja and the bat throw stars, whichever costume is worn.
        const bool stars = powerOn(Globals::MEDAL_NINJA) || powerOn(Globals::MEDAL_BAT);
        loadGraphic(stars ? "assets/images/new_stars.png" : "assets/images/new_bullets.png", true, 8, 8);
        // The hit box is the middle of the 8x8 frame: (8 - 4) / 2 gives the offset of 2.
        width = 4;
        height = 4;
        offset = {2, 2};
        animation.add("level-1", {10, 11}, 8, true);
        animation.add("level-2", {8, 9}, 8, true);
        animation.add("level-3", {6, 7}, 8, true);
        animation.add("level-4", {4, 5}, 8, true);
        animation.add("level-5", {2, 3}, 8, true);
        animation.add("level-6", {0, 1}, 8, true);
        animation.add("big", {20, 21, 22, 21}, 8, true);
        animation.add("grenade", {23}, 8, true);
    }
    setFacing(engine::side::RIGHT);
    exists = false;
}

void Bullet::respawn(double X, double Y, double velocityX, double velocityY, int type, double accelerationY) {
    reset(X, Y);
    hit = 0;
    visible = true;
    _type = 0;
    acceleration.y = accelerationY;
    velocity = {velocityX, velocityY};
    // With rapid at 2 this is 1.45, about 0.48 s; beyond 5 rapid adds nothing, so 1.75 is the
    // longest.
    _live_counter = 1.25 + 0.1 * std::min(Globals::rapid, 5);
    special = 0;
    if (type < 6) animation.play("level-" + std::to_string(type + 1));
    if (type == 15) {
        animation.play("big");
        _live_counter = 1.1;
        special = 1;
    }
    // Comes last so that a grenade replaces the look and the life chosen from type above.
    if (accelerationY != 0) {
        animation.play("grenade");
        velocity.x /= 2;
        _type = 1;
        _live_counter = 5.0;
    }
    startTrail();
}

void Bullet::martialSpawn(double X, double Y, double strength, bool spin) {
    reset(X, Y);
    hit = 0;
    visible = true;
    _type = 0;
    pos = {X, Y};
    isHaduken = spin;
    if (spin) {
        setAlpha(0.2);
        width = 24;
        height = 24;
        offset = {0, 0};
        _live_counter = 1.0;
        animation.play("flip-kick");
    } else {
        // From faint with an empty meter to plain with a full one.
        setAlpha(strength / 300 + 0.1);
        width = 9;
        height = 9;
        offset = {7, 7};
        // At 60 frames a second an update takes off 0.05, so the box lasts about two updates.
        _live_counter = 0.1;
        animation.play("normal");
    }
    startTrail();
}

void Bullet::startTrail() {
    if (!trail) {
        // Only a pooled shot (owned by a shared pointer) can be followed.
        auto self = std::dynamic_pointer_cast<engine::Sprite>(weak_from_this().lock());
        if (!self) return;
        trail = std::make_shared<Trail>(self, Trail::STYLE_NONE, 0.5);
    }
    trail->revive();
}

void Bullet::update(double elapsed) {
    if (Globals::Freeze || !alive || !exists) return;
    if (isStingPlaying() && Level::_p) {
        // The hit box rides along with the player.
        x = Level::_p->x + pos.x - width / 2;
        y = Level::_p->y + pos.y - height / 2;
    }
    // Testing before subtracting means kill() is called here only with the counter at 0 or less,
    // which a strike needs in order to die.
    if (_live_counter <= 0)
        kill();
    else
        _live_counter -= 3 * elapsed;
    ObjBullet::update(elapsed);
    if (trail) trail->update(elapsed);
}

void Bullet::kill() {
    if (!alive) return;
    // A strike's hit box keeps hitting for its whole short life.
    if (isStingPlaying() && _live_counter > 0) return;
    // Runs before Sprite::kill(), while the grenade still exists, so burst() cannot pick the
    // grenade itself as an idle shot.
    if (_type != 0 && visible && hitbox().overlaps(engine::worldBounds())) burst();
    if (trail) trail->kill();
    engine::Sprite::kill();
}

void Bullet::burst() {
    Globals::playSound(Globals::SOUND_DEATH);
    const double cx = x + width / 2, cy = y + height / 2;
    for (const auto& v : BURST) {
        std::shared_ptr<Bullet> shot;
        for (const auto& b : Level::_pBullets)
            if (b && !b->exists) {
                shot = b;
                break;
            }
        // The new shot is appended only after the search loop has ended, since push_back could
        // invalidate its iterators.
        if (!shot) {
            shot = std::make_shared<Bullet>();
            Level::_pBullets.push_back(shot);
            if (Level::lyrPBullets) Level::lyrPBullets->add(shot);
        }
        // The spawned shot now exists, so the search for the next direction passes over it.
        shot->respawn(cx, cy, v[0], v[1], 2);
    }
}

void Bullet::hitHorizontal() {
    if (_type == 0) {
        // For a strike with life left kill() returns early, so the box stays and hit records the
        // contact.
        hit = 1;
        kill();
    } else {
        elasticity = 1.0;
    }
    Level::makeSpark(x + 4, y + 4);
}

void Bullet::hitVertical() {
    if (_type == 0) {
        hit = 1;
        kill();
    } else {
        elasticity = 0.66;
    }
    Level::makeSpark(x + 4, y + 4);
}

void Bullet::preCollide(Axes axes) {
    if (axes == Axes::X)
        hitHorizontal();
    else if (axes == Axes::Y)
        hitVertical();
}

void Bullet::onDestroy() {
    // The shot made this trail and drives it from update(), so it also destroys it.
    if (trail) trail->destroy();
    trail.reset();
    ObjBullet::onDestroy();
}
