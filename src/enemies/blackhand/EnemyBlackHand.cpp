#include "enemies/blackhand/EnemyBlackHand.hpp"

#include <functional>

#include "enemies/DeathSparks.hpp"
#include "enemies/Enemy1.hpp"
#include "enemies/InertSight.hpp"
#include "enemies/blackhand/EnemyBossComputer.hpp"
#include "engine/camera.hpp"
#include "engine/emitter.hpp"
#include "engine/game.hpp"
#include "engine/group.hpp"
#include "engine/random.hpp"
#include "engine/tilemap.hpp"
#include "level/EnemyBullet.hpp"
#include "level/Level.hpp"
#include "level/Player.hpp"
#include "level/Room.hpp"
#include "shell/Globals.hpp"

namespace {

using State = EnemyBlackHand::State;

constexpr double BOX_W = 6, BOX_H = 10;
constexpr double OFFSET_X = 3, OFFSET_Y = 2;

// Shots drop from under the gauntlet, steeply, a little forward.
constexpr double SHOT_FRONT = 8, SHOT_DROP = 12;
constexpr double SHOT_VX = 10, SHOT_VY = 60;
constexpr double SHOT_LIFE = 7.0;

// Soldiers it summons keep hunting the agent practically for good.
constexpr double SOLDIER_MEMORY = 10000;

constexpr double LAUNCH_SHAKE = 0.01, LAUNCH_SHAKE_TIME = 0.5;
constexpr double DEATH_SHAKE = 0.01, DEATH_SHAKE_TIME = 1.0;
constexpr double DEATH_FLASH = 3.0;
// The agent is thrown up as the floor goes, and the wall map moves here.
constexpr double THROW_UP = -200;
constexpr double WALLS_AWAY_X = 2000;

// Kills and destroys every member of the layer but `keep`.
void sweep(const Level::Layer& layer, const engine::Basic* keep) {
    if (!layer) return;
    // Destroying may change the slots; the group keeps them while it iterates.
    layer->forEach([keep](engine::Basic& member) {
        if (&member == keep) return;
        member.kill();
        member.destroy();
    });
}

}  // namespace

const char* EnemyBlackHand::stateName(State s) {
    switch (s) {
        case State::Fighting: return "Fighting";
        case State::Hovering: return "Hovering";
    }
    return "?";
}

EnemyBlackHand::EnemyBlackHand(double X, double Y)
    : Enemy(X, Y, IMAGE, 1, 12, 12), machine("EnemyBlackHand", State::Hovering, &EnemyBlackHand::stateName) {
    health = HEALTH;
    setInertSight(*this);
    HeartChance = 0;
    weakhead = false;
    isBoss = true;
    harmless = false;

    width = BOX_W;
    height = BOX_H;
    offset = {OFFSET_X, OFFSET_Y};
    drag.x = 0;
    acceleration.y = 0;

    animation.add("normal", {5, 6, 7, 8, 6}, 10);
    animation.add("idle", {0, 1, 2, 3, 2, 4, 2}, 6, false);
    animation.add("attack", {7, 8}, 5, false);
    animation.add("hurt", {6, 9}, 10, false);
    animation.add("dead", {0, 1, 0, 1, 1, 1, 1, 1}, 5, false);
    animation.play("idle");
    setFacing(engine::side::LEFT);

    _sparks = makeDeathSparks(0);
    _explode = makeDebris();
    SetDifficulty(true);
}

int EnemyBlackHand::Movement(double) { return 0; }

// ---- One update ----

void EnemyBlackHand::update(double elapsed) {
    if (playOutDeath(elapsed)) return;
    Globals::setBossHealth(health);
    _hurt_counter.tick(elapsed);
    if (!_add_parts) addComputer();
    summon(elapsed);
    showProgress();

    machine.runInOrder({State::Hovering, State::Fighting}, [&](State s) { runState(s, elapsed); });

    // Shots only while fighting: about one every half second with the
    // base update's run-down.
    attack_counter.tick(elapsed);
    if (attack_counter <= 0 && machine.in(State::Fighting)) Attack();
    else attack_counter.tick(elapsed);

    Animate();
    Enemy::update(elapsed);
}

void EnemyBlackHand::addComputer() {
    _computer = std::make_shared<EnemyBossComputer>(COMPUTER_X, COMPUTER_Y);
    if (Level::_room) Level::_room->enemies.push_back(_computer);
    if (Level::lyrBossParts) Level::lyrBossParts->add(_computer);
    _add_parts = true;
}

void EnemyBlackHand::summon(double elapsed) {
    _create_counter -= elapsed;
    if (_create_counter > 0) return;
    const bool fromLeft = engine::G::random().floatIn(0, 100) < 50;
    _baddy = std::make_shared<Enemy1>(fromLeft ? SOLDIER_LEFT_X : SOLDIER_RIGHT_X, SOLDIER_Y);
    _baddy->setFacing(fromLeft ? engine::side::RIGHT : engine::side::LEFT);
    if (Level::_room) Level::_room->enemies.push_back(_baddy);
    if (Level::lyrStuff) Level::lyrStuff->add(_baddy);
    _baddy->see_player = true;
    _baddy->seeplayer_set = SOLDIER_MEMORY;
    _baddy->ignoreBounds = true;
    _create_counter = Globals::CurrentDifficulty == 1 ? HARD_SUMMON_TIME : SUMMON_TIME;
}

void EnemyBlackHand::showProgress() {
    if (!_computer) return;
    if (health < DAMAGED_HEALTH) _computer->animation.play("damaged");
    if (health < LAUNCH_HEALTH) {
        // Played after "damaged" on every update, so it stays on its first
        // frame: the countdown light, with the room trembling.
        engine::G::camera().shake(LAUNCH_SHAKE, LAUNCH_SHAKE_TIME);
        _computer->animation.play("launch");
    }
}

void EnemyBlackHand::runState(State s, double elapsed) {
    switch (s) {
        case State::Hovering: hover(elapsed); break;
        case State::Fighting: fight(elapsed); break;
    }
}

void EnemyBlackHand::hover(double elapsed) {
    machine.advance(elapsed);
    if (machine.time >= HOVER_TIME || health < FIGHT_HEALTH) machine.enter(State::Fighting);
}

void EnemyBlackHand::fight(double elapsed) {
    machine.advance(elapsed);
    if (engine::G::random().floatIn(0, 100) < DRIFT_CHANCE) {
        const bool right = Level::_p && Level::_p->x > x;
        setFacing(right ? engine::side::RIGHT : engine::side::LEFT);
        velocity.x = right ? DRIFT_SPEED : -DRIFT_SPEED;
    }
    _flyTimer += elapsed;
    if (_flyTimer >= CYCLE_TIME) _flyTimer = 0;
    if (isTouching(engine::side::CEILING) || y <= TOP_Y) _flyTimer = 0;
    if (isTouching(engine::side::FLOOR) || y >= BOTTOM_Y) _flyTimer = SINK_TIME;
    velocity.y = _flyTimer < SINK_TIME ? SINK_SPEED : CLIMB_SPEED;
}

void EnemyBlackHand::Animate() {
    if (_hurt_counter > 0) animation.play("hurt");
    else if (!machine.in(State::Fighting)) animation.play("idle");
    else if (attack_counter > attack_timer - attack_ani_timer) animation.play("attack");
    else animation.play("normal");
}

void EnemyBlackHand::Attack() {
    Enemy::Attack();
    if (facingRight()) EnemyBullet::fire(x + SHOT_FRONT, y + SHOT_DROP, SHOT_VX, SHOT_VY, EnemyBullet::NORMAL, SHOT_LIFE, className());
    else EnemyBullet::fire(x, y + SHOT_DROP, -SHOT_VX, SHOT_VY, EnemyBullet::NORMAL, SHOT_LIFE, className());
    Globals::playSound(Globals::SOUND_ESHOOT);
}

// ---- Death ----

void EnemyBlackHand::kill() {
    if (!alive) return;
    if (health > 0) {
        // Taken away unbeaten (not by the fight): no show.
        Enemy::kill();
        return;
    }
    // The sweep runs inside the level's shot handler and destroys what the
    // layers hold: keep this boss whole until the end of the call.
    auto self = shared_from_this();
    Globals::PFreeze = true;
    Globals::playSound(Globals::SOUND_BIGEXPLOSION);
    engine::G::camera().flash(0xFFFFFFFF, DEATH_FLASH);
    Globals::bossDefeated();
    alive = false;
    engine::G::camera().shake(DEATH_SHAKE, DEATH_SHAKE_TIME);
    const engine::Point centre{x + width * 0.5, y + height * 0.5};
    for (const auto& burst : {_sparks, _explode}) {
        if (!burst) continue;
        burst->setPosition(centre.x, centre.y);
        burst->start(true);
    }
    velocity = {0, 0};
    if (Level::_p) Level::_p->velocity.y = THROW_UP;
    clearArena();
    animation.play("dead");
    Enemy::kill();
    // The death animation stays on screen; update hides the boss when it ends.
    exists = true;
}

void EnemyBlackHand::clearArena() {
    sweep(Level::lyrBoss, this);
    sweep(Level::lyrWalls, this);
    sweep(Level::lyrStuff, this);
    sweep(Level::lyrStuff2, this);
    sweep(Level::lyrPickups, this);
    // A destroyed map collides with nothing; out here it is out of reach too.
    if (Level::_room && Level::_room->mapWalls) Level::_room->mapWalls->x = WALLS_AWAY_X;
}

void EnemyBlackHand::onDestroy() {
    for (auto* burst : {&_sparks, &_explode}) {
        if (*burst) (*burst)->destroy();
        burst->reset();
    }
    if (_baddy) _baddy->destroy();
    _baddy.reset();
    if (_computer) _computer->destroy();
    _computer.reset();
    Enemy::onDestroy();
}
