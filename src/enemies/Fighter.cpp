/*
 * Builds an enemy from rows of numbers and gives it a shared death. The constructor copies the
 * body and tuning into the base fields; kill() then uses the stored Death row for the sound and
 * the hop, and the smoke emitter built here for the burst. The emitter is held weakly, so each use
 * checks that it still exists.
 */
#include "enemies/Fighter.hpp"

#include "shell/Globals.hpp"

Fighter::Fighter(double X, double Y, const Body& body, const std::vector<Anim>& anims, const Tuning& tuning,
                 const Death& death)
    : Enemy(X, Y, body.image, body.type, body.frameW, body.frameH), body_(body), death_(death) {
    width = body.boxW;
    height = body.boxH;
    offset = body.offset;
    // Added to the cell corner the base constructor set: X 40 with shift 1 gives x 41.
    x += body.shift.x;
    y += body.shift.y;
    drag.x = body.dragX;
    acceleration.y = body.gravity;

    for (const Anim& a : anims) animation.add(a.name, a.frames, a.fps, false);
    animation.play("idle");

    mode_seeplayer = tuning.seen;
    mode_noseeplayer = tuning.unseen;
    setFacing(engine::side::LEFT);
    health = tuning.health;
    sight_range = tuning.sight_range;
    min_range = tuning.min_range;
    max_range = tuning.max_range;
    attack_range = tuning.attack_range;
    attack_timer = tuning.attack_timer;
    attack_ani_timer = tuning.attack_ani_timer;
    seeplayer_set = tuning.seeplayer_set;
    move_speed = tuning.move_speed;
    move_change = tuning.move_change;
    wander_chance_stop = tuning.wander_stop;
    wander_chance_left = tuning.wander_left;
    wander_chance_right = tuning.wander_right;
    HeartChance = tuning.HeartChance;

    if (death.smoke) _smoke_emitter = EnemySmoke::addToLevel();
}

void Fighter::kill() {
    // A second kill would repeat the sound, the burst and the hop.
    if (!alive) return;
    if (_hurt_counter > 0) Globals::playSound(death_.sound);
    if (auto smoke = _smoke_emitter.get()) smoke->burst(x + width / 2, y + height / 2);
    velocity = {0, death_.hop};
    Enemy::kill();
    animation.play("dead");
    // The body stays on screen until "dead" has played (the base update hides it).
    exists = true;
}

void Fighter::onDestroy() {
    if (auto smoke = _smoke_emitter.get()) smoke->destroy();
    _smoke_emitter.reset();
    Enemy::onDestroy();
}
