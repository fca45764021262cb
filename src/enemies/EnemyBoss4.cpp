#include "enemies/EnemyBoss4.hpp"

#include <cmath>
#include <numbers>

#include "enemies/DeathSparks.hpp"
#include "enemies/EnemyMiniEye.hpp"
#include "engine/camera.hpp"
#include "engine/emitter.hpp"
#include "engine/game.hpp"
#include "engine/group.hpp"
#include "engine/random.hpp"
#include "level/EnemyBullet.hpp"
#include "level/Level.hpp"
#include "level/Player.hpp"
#include "level/Room.hpp"
#include "shell/Globals.hpp"

namespace {

using State = EnemyBoss4::State;

// Aimed shots: speed, life (counter units) and how far from the eye's
// centre they leave; the three-way shot fans out this much either side.
constexpr double SHOT_SPEED = 200;
constexpr double SHOT_LIFE = 3.0;
constexpr double SHOT_REACH = 14;
constexpr double FAN = 15;
// Bombs leave from the middle of the landed eye, up and spread sideways.
constexpr double BOMB_X = 14, BOMB_Y = 20;
constexpr double BOMB_STEP = 20;
constexpr double BOMB_UP = -100;
constexpr double BOMB_GRAVITY = 180;
constexpr double BOMB_LIFE = 5.0;

constexpr double LANDING_SHAKE = 0.005, LANDING_SHAKE_TIME = 0.05;
constexpr double DEATH_SHAKE = 0.005, DEATH_SHAKE_TIME = 0.5;
constexpr double DEATH_FLASH_TIME = 3.0;
constexpr double DEATH_FALL = 100;

// Shuffle swaps of the summons heights.
constexpr int SHUFFLE_SWAPS = 9;

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

}  // namespace

const char* EnemyBoss4::stateName(State s) {
    switch (s) {
        case State::Closed: return "Closed";
        case State::Open: return "Open";
        case State::Falling: return "Falling";
        case State::Fallen: return "Fallen";
        case State::Rising: return "Rising";
    }
    return "?";
}

EnemyBoss4::EnemyBoss4()
    : Enemy(HOME_X, HOME_Y, IMAGE, 1, static_cast<int>(SIZE), static_cast<int>(SIZE)),
      machine("EnemyBoss4", State::Closed, &EnemyBoss4::stateName) {
    _baseY = y;
    health = HEALTH;
    maxHealth = HEALTH;
    width = SIZE;
    height = SIZE;

    _bar = std::make_shared<engine::Sprite>(BAR_X, BAR_Y, BAR_IMAGE);
    if (Level::lyrBossParts) Level::lyrBossParts->add(_bar);
    _shell = std::make_shared<engine::Sprite>(x, y);
    _shell->loadGraphic(SHELL_IMAGE, true, static_cast<int>(SIZE), static_cast<int>(SIZE));
    _shell->animation.add("closed", {0});
    _shell->animation.add("open", {1});
    _shell->animation.play("closed");
    if (Level::lyrBossFront) Level::lyrBossFront->add(_shell);

    animation.add("idle", {0});
    animation.add("fallen", {1});
    animation.add("hurt-fell", {2}, 10, false);
    animation.add("hurt", {6}, 10, false);
    animation.add("dead", {3, 3, 4, 3, 4, 4, 5, 4, 5, 5}, 5, false);
    animation.play("idle");

    HeartChance = 0;
    isBoss = true;
    noWallCollide = true;
    weakhead = false;
    SetDifficulty(true);
    _timer = FIRST_CLOSED_TIME;
    vulnerable = false;
    _spawnTimer = nextSpawnTime();
    _fallTimer = FALL_CLOCK;
    _shootTimer = 0.2;
    _sparks = makeDeathSparks(0);
    _eyes = std::make_shared<engine::Group>();
}

double EnemyBoss4::nextSpawnTime() const {
    return SPAWN_BASE + SPAWN_SPREAD * ratio() * engine::G::random().floatIn(1, 2);
}

// ---- One update ----

void EnemyBoss4::update(double elapsed) {
    if (playOutDeath(elapsed)) return;
    Globals::setBossHealth(health);

    runState(elapsed);

    // Summons, only from the shell, and only once it has opened.
    if (initialized && (machine.in(State::Closed) || machine.in(State::Open))) {
        _spawnTimer -= elapsed;
        if (_spawnTimer <= 0) {
            _spawnTimer = nextSpawnTime();
            spawnEye();
        }
    }

    Enemy::update(elapsed);
    trail.update(*this, elapsed);
}

void EnemyBoss4::runState(double elapsed) {
    switch (machine.state()) {
        case State::Closed: closed(elapsed); break;
        case State::Open: open(elapsed); break;
        case State::Falling: break;  // the level's walls stop it; hitFloor goes on
        case State::Fallen: fallen(elapsed); break;
        case State::Rising: rising(); break;
    }
}

void EnemyBoss4::closed(double elapsed) {
    _timer -= elapsed;
    if (_timer > 0) return;
    vulnerable = true;
    _shell->animation.play("open");
    initialized = true;
    machine.enter(State::Open);
    _timer = OPEN_TIME + OPEN_SPREAD * ratio() * engine::G::random().floatIn(0, 1);
    _shootTimer = FIRST_SHOT;
}

void EnemyBoss4::open(double elapsed) {
    adjustAngle(elapsed);
    _fallTimer -= elapsed;
    _timer -= elapsed;
    _shootTimer -= elapsed;
    if (_fallTimer <= 0) {
        fall();
    } else if (_timer <= 0) {
        close();
    } else if (_shootTimer <= 0) {
        _shootTimer = SHOT_GAP;
        shootBullet();
    }
}

void EnemyBoss4::fall() {
    machine.enter(State::Falling);
    velocity.y = FALL_SPEED;
    angle = 0;
    _shell->angle = 0;
    _shell->animation.play("open");
    animation.play("fallen");
    _fallTimer = LIE_TIME;
    vulnerable = true;
    noWallCollide = false;
}

void EnemyBoss4::fallen(double elapsed) {
    _fallTimer -= elapsed;
    if (_fallTimer > 0) return;
    machine.enter(State::Rising);
    velocity.y = -RISE_SPEED;
    // Up through the floor's edge and back into the shell.
    noWallCollide = true;
}

void EnemyBoss4::rising() {
    if (y > _baseY) return;
    velocity.y = 0;
    y = _baseY;
    animation.play("idle");
    close();
    _spawnTimer = nextSpawnTime();
    _fallTimer = FALL_CLOCK;
}

void EnemyBoss4::close() {
    _shell->animation.play("closed");
    _timer = CLOSED_TIME;
    machine.enter(State::Closed);
    vulnerable = false;
}

// ---- Aim and shots ----

void EnemyBoss4::adjustAngle(double elapsed) {
    engine::Point target = getMidpoint();
    if (Level::_p) target = Level::_p->getMidpoint();
    const double want = engine::wrapAngle(Globals::angleBetweenPoints(getMidpoint(), target, true) - 90);
    _wantAngle = want;
    // Along the number line, never across +-180: a turn from 170 to -170
    // swings through 0, the long way round, past straight down.
    const double step = TURN_SPEED * elapsed;
    if (want > angle) angle = std::min(angle + step, want);
    else if (want < angle) angle = std::max(angle - step, want);
    _shell->angle = angle;
}

void EnemyBoss4::shootAlong(double d) {
    const engine::Point mid = getMidpoint();
    const double c = std::cos(radians(d)), s = std::sin(radians(d));
    EnemyBullet::fire(mid.x + SHOT_REACH * c, mid.y + SHOT_REACH * s, SHOT_SPEED * c, SHOT_SPEED * s,
                      EnemyBullet::NORMAL, SHOT_LIFE, className());
}

void EnemyBoss4::shootBullet() {
    // At angle 0 the eye looks straight down.
    shootAlong(engine::wrapAngle(angle + 90));
    if (health <= maxHealth / 3) {
        shootAlong(engine::wrapAngle(angle + 90 + FAN));
        shootAlong(engine::wrapAngle(angle + 90 - FAN));
    }
}

void EnemyBoss4::shootBombs() {
    for (int i = 0; i < BOMBS; ++i) {
        const double vx = (i - BOMBS / 2) * BOMB_STEP;
        if (auto bomb = EnemyBullet::fire(x + BOMB_X, y + BOMB_Y, vx, BOMB_UP, EnemyBullet::BOUNCY, BOMB_LIFE, className()))
            bomb->acceleration.y = BOMB_GRAVITY;
    }
}

void EnemyBoss4::spawnEye() {
    // Half the eyes come from the right wall flying left, half from the left.
    const bool fromRight = engine::G::random().floatIn(0, 100) < 50;
    const int side = fromRight ? engine::side::LEFT : engine::side::RIGHT;
    const double ex = _spawnPosX[fromRight ? 1 : 0];
    engine::G::random().shuffle(_spawnPosY, SHUFFLE_SWAPS);
    const double ey = _spawnPosY.empty() ? 0 : _spawnPosY.front();
    EnemyMiniEye::summon(*_eyes, ex, ey, side);
}

// ---- Pictures, hits and the floor ----

void EnemyBoss4::Animate() {
    Enemy::Animate();
    if (machine.in(State::Falling) || machine.in(State::Fallen) || machine.in(State::Rising)) {
        if (_hurt_counter > 0) animation.play("hurt-fell", true);
        else animation.play("fallen");
    }
}

void EnemyBoss4::hurt(double damage) {
    if (machine.in(State::Open) && _hurt_counter <= 0) _fallTimer -= FALL_HIT_COST;
    Enemy::hurt(damage);
}

void EnemyBoss4::hitFloor() {
    velocity.y = 0;
    if (alive) {
        shootBombs();
        machine.enter(State::Fallen);
        engine::G::camera().shake(LANDING_SHAKE, LANDING_SHAKE_TIME);
    }
    Enemy::hitFloor();
}

// ---- Death ----

void EnemyBoss4::kill() {
    if (!alive) return;
    if (_hurt_counter > 0) Globals::playSound(Globals::SOUND_BIGEXPLOSION);
    if (health > 0) return;

    // The sweep below destroys this boss too, from inside its own kill (and
    // so inside its hurt and the level's shot handler): hold it until the
    // end of the call whatever its owners let go meanwhile.
    auto self = shared_from_this();
    trail.kill();
    engine::G::camera().flash(0xFFFFFFFF, DEATH_FLASH_TIME);
    if (_sparks) {
        _sparks->setPosition(x + width * 0.5, y + height * 0.5);
        _sparks->start(true);
    }
    velocity.y = DEATH_FALL;
    angle = 0;
    _shell->angle = 0;
    _shell->animation.play("open");
    _shell->kill();
    animation.play("dead");
    noWallCollide = false;
    Enemy::kill();
    engine::G::camera().shake(DEATH_SHAKE, DEATH_SHAKE_TIME);
    exists = true;
    if (Level::lyrBullets) Level::lyrBullets->forEachAlive([](engine::Basic& shot) { shot.kill(); });
    if (Level::_room) {
        // A copy: a dying eye may drop a heart, and nothing may change the
        // list under the sweep.
        const auto enemies = Level::_room->enemies;
        for (const auto& e : enemies) {
            if (!e) continue;
            e->kill();
            e->destroy();
        }
    }
    Globals::bossDefeated();
}

void EnemyBoss4::onDestroy() {
    // The sparks stay in their layer to play out the burst.
    trail.destroy();
    Enemy::onDestroy();
}
