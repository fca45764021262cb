/*
 * Runs the last boss fight as a state machine. An update dispatches on the current state, runs the
 * attack clocks in the two fighting phases, lets the base enemy step, then pins treads, head,
 * stinger and rider to the torso. Health lives in the torso alone, and the parts hand their hits
 * to it. States share _timer, moveAmt and moveDir with different meanings, so a transition must
 * set what the next state reads. Two transitions come from callbacks, at the end of a camera shake
 * and of a sound, with a time limit behind them; both routes lead to the same method.
 */
#include "enemies/boss6/EnemyBoss6.hpp"

#include <cmath>
#include <functional>
#include <numbers>

#include "enemies/DeathSparks.hpp"
#include "enemies/EnemyFlamer.hpp"
#include "enemies/EnemyMiniEye.hpp"
#include "enemies/boss6/EnemyBoss6Parts.hpp"
#include "enemies/boss6/EnemyBoss6Tail.hpp"
#include "engine/camera.hpp"
#include "engine/emitter.hpp"
#include "engine/game.hpp"
#include "engine/group.hpp"
#include "engine/random.hpp"
#include "engine/sound.hpp"
#include "engine/tileblock.hpp"
#include "engine/tilemap.hpp"
#include "level/EnemyBullet.hpp"
#include "level/Level.hpp"
#include "level/Player.hpp"
#include "level/Room.hpp"
#include "shell/Globals.hpp"

namespace {

using State = EnemyBoss6::State;

constexpr engine::Color WHITE = 0xFFFFFFFF;
constexpr double FLASH_TIME = 0.33;
constexpr double DEATH_FLASH_TIME = 3;
// Explosions during the blast, the rise and the death: one every 0.66 to 1.33 s.
constexpr double BANG_MIN = 0.66, BANG_MAX = 1.33;

// Where the parts sit on the torso's box: treads under the torso, the head
// in front of it, the stinger behind and above it, the rider on the stinger.
constexpr double TREADS_X = 2, TREADS_Y = 29;
constexpr double HEAD_X = -20;
constexpr double STINGER_X = -48, STINGER_Y = -28;
constexpr double RIDER_X = 16;

// The walls: the lower one, then the upper one (added first, drawn behind).
constexpr double WALL_X = 88, WALL_Y = 112, WALL_W = 112, WALL_H = 48;
constexpr double WALL2_X = 96, WALL2_Y = 0, WALL2_W = 104, WALL2_H = 112;
constexpr double WALL_FALL = 128;
constexpr double WALL_SPIN = 40, WALL2_SPIN = 60;
constexpr double BLAST_SHAKE = 0.005;
constexpr double ROAR_SHAKE = 0.033;
constexpr double MUSIC_FADE_TIME = 2;
constexpr double MUSIC_FADE_TO = 0.00001;
constexpr double REMIX_FADE_IN = 12;
// The current level's number in the boss rush, which keeps its own music.

// The attack clocks: what they start at in the first phase and after the blast.
constexpr double FIRST_RIDER_WAIT = 1;
// These waits run from the start of SecondPhase, not from the blast, because attacks() is not
// called in the states between. With the burst gaps added, the rider opens after about 2.15 s, the
// bombs after 4.25 s and the flames after 6 s.
constexpr double RIDER_WAIT_AFTER_BLAST = 2;
constexpr double BOMB_WAIT_AFTER_BLAST = 4;
constexpr double FLAME_WAIT_AFTER_BLAST = 6;

// Bursts: shots after the first come one per gap below each whole negative
// number; rests scale with health and, for shots and bombs, by 1.2.
constexpr int RIDER_SHOTS = 9;
constexpr double RIDER_GAP = 0.15;
constexpr int BOMBS = 6;
constexpr double BOMB_GAP = 0.25;
constexpr double REST_FACTOR = 1.2;
constexpr int RIDER_REST_MIN = 3, RIDER_REST_MAX = 8;
constexpr int BOMB_REST_MIN = 4, BOMB_REST_MAX = 10;
constexpr int EYE_REST_MIN = 2, EYE_REST_MAX = 4;
constexpr double EYE_REST_EXTRA = 0.25;
constexpr int FLAME_REST_MIN = 6, FLAME_REST_MAX = 12;
constexpr double BREATH_TIME = 3;

// Shots: the rider's from its left side, the bombs from the stinger's tip,
// the flames from the head's jaws.
constexpr double RIDER_SHOT_X = -5, RIDER_SHOT_Y = 4;
constexpr double RIDER_SHOT_SPEED = 80;
constexpr int RIDER_AIM_SPREAD = 5;
constexpr double SHOT_LIFE = 5;
constexpr double BOMB_X = 1, BOMB_Y = 18;
constexpr double BOMB_VX = -50, BOMB_VY = 20;
constexpr double BOMB_GRAVITY = 180;
constexpr double FLAME_X = 10, FLAME_Y = 18;
constexpr double FLAME_VX = -60;
// Subtracted from FLAME_VX, so a flame gets -60 - 60 = -120 to -60 - 120 = -180 px/s.
constexpr int FLAME_VX_MIN = 60, FLAME_VX_MAX = 120;
constexpr int FLAME_VY_MIN = 16, FLAME_VY_MAX = 64;
constexpr int FLAMES_PER_VOLLEY = 4;
constexpr double FLAME_GAP = 0.05;
// The volley delay runs down at twice the step.
constexpr double FLAME_DELAY_RATE = 2;

// The death: the machine creeps toward the agent until this far right of it.
constexpr double DEATH_CREEP = -10;
constexpr double DEATH_CREEP_GAP = 32;
constexpr double DEATH_SHAKE = 5;
constexpr double DEATH_SINK = 5;
constexpr double RIDER_FALL = 40;

constexpr int SHUFFLE_SWAPS = 9;

// The wall debris.
constexpr int DEBRIS = 100;
constexpr double DEBRIS_LIFE = 10;
constexpr double DEBRIS_FALL = 80;
constexpr double DEBRIS_DRAG = 60;

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

std::shared_ptr<engine::TileBlock> makeWall(double X, double Y, double W, double H) {
    auto wall = std::make_shared<engine::TileBlock>(X, Y, static_cast<int>(W), static_cast<int>(H));
    wall->loadTiles(EnemyBoss6::TILES_IMAGE, 8, 8, 0);
    return wall;
}

// Builds the emitter idle; blowWalls() and wallsTumble() start it. Pieces set off sideways by up
// to 90 px/s and upward by up to 90, and the downward acceleration brings them back.
std::shared_ptr<engine::Emitter> makeWallDebris() {
    auto debris = std::make_shared<engine::Emitter>(0, 0);
    debris->loadParticles(EnemyBoss6::TILES_IMAGE, DEBRIS, 16, true);
    debris->lifespan.set(DEBRIS_LIFE);
    debris->velocity.set(-90, -90, 90, 0);
    debris->angle.set(0, 0);
    debris->acceleration.set(0, DEBRIS_FALL, 0, DEBRIS_FALL);
    debris->drag.set(DEBRIS_DRAG, DEBRIS_DRAG, DEBRIS_DRAG, DEBRIS_DRAG);
    if (Level::lyrEmitters) Level::lyrEmitters->add(debris);
    return debris;
}

void flash(double duration) {
    if (engine::G::hasGame()) engine::G::camera().flash(WHITE, duration);
}

// Without a running game the callback is dropped, not called; wallBlast() then moves on by its
// time limit.
void shake(double intensity, double duration, engine::Camera::Callback done = {}) {
    if (engine::G::hasGame()) engine::G::camera().shake(intensity, duration, std::move(done));
}

// Guards both music steps, the fade in blowWalls() and the change of track in wallsTumble().
bool inBossRush() { return Level::_current_level >= Globals::BOSS_RUSH; }

}  // namespace

const char* EnemyBoss6::stateName(State s) {
    switch (s) {
        case State::Intro: return "Intro";
        case State::FirstPhase: return "FirstPhase";
        case State::WallBlast: return "WallBlast";
        case State::WallsFall: return "WallsFall";
        case State::Risen: return "Risen";
        case State::Roar: return "Roar";
        case State::AfterRoar: return "AfterRoar";
        case State::SecondPhase: return "SecondPhase";
        case State::Death: return "Death";
        case State::Over: return "Over";
    }
    // Reached only by a value outside the enumeration. With no default case, the compiler can warn
    // when a new state lacks a name.
    return "?";
}

EnemyBoss6::EnemyBoss6()
    : Enemy(START_X, START_Y, IMAGE, 1, FRAME_W, FRAME_H), machine("EnemyBoss6", State::Intro, &EnemyBoss6::stateName) {
    health = HEALTH;
    width = BOX_W;
    height = BOX_H;
    animation.add("idle", {0}, 30, false);
    animation.add("hurt", {1, 1, 1}, 30, false);
    animation.add("dead", {0, 1, 0, 1, 1, 1, 1, 1}, 5, false);
    animation.play("idle");

    _treads = std::make_shared<engine::Sprite>(x + TREADS_X, y + TREADS_Y);
    _treads->loadGraphic(TREADS_IMAGE, true, 64, 16);
    _treads->animation.add("idle", {0, 1}, 15, true);
    _treads->animation.add("hurt", {2, 2, 2}, 30, false);
    _treads->animation.add("dead", {0, 2, 0, 2, 2, 2, 2, 2}, 5, false);
    _treads->animation.play("idle");
    if (Level::lyrBossParts) Level::lyrBossParts->add(_treads);

    // The head, rider and stinger keep a plain pointer to this boss, which onDestroy() clears.
    _head = std::make_shared<EnemyBoss6Head>(x + HEAD_X, y, this);
    if (Level::lyrStuff) Level::lyrStuff->add(_head);
    _guy = std::make_shared<EnemyBoss6Guy>(this);
    if (Level::lyrBoss) Level::lyrBoss->add(_guy);

    // The stinger joins a group at the torso's place, which carries it along.
    _tail = std::make_shared<engine::SpriteGroup>();
    _tail->setPosition(x, y);
    _stinger = std::make_shared<EnemyBoss6Tail>(STINGER_X, STINGER_Y, EnemyBoss6Tail::ANCHOR_X,
                                                 EnemyBoss6Tail::ANCHOR_Y, this);
    _tail->add(_stinger);
    if (Level::lyrBossFront) Level::lyrBossFront->add(_tail);

    isBoss = true;
    noWallCollide = true;
    weakhead = false;
    HeartChance = 0;
    SetDifficulty(true);
    vulnerable = true;

    _sparks = makeDeathSparks(0);
    _wall = makeWall(WALL_X, WALL_Y, WALL_W, WALL_H);
    _wall2 = makeWall(WALL2_X, WALL2_Y, WALL2_W, WALL2_H);
    if (Level::lyrBossWallsFront) {
        Level::lyrBossWallsFront->add(_wall2);
        Level::lyrBossWallsFront->add(_wall);
    }
    _wallExplosion = makeWallDebris();
    _eyes = std::make_shared<engine::Group>();
    // Must follow SetDifficulty(), which scales health; otherwise health / maxHealth in rest()
    // would not start at 1.
    maxHealth = health;
    // The rider was built at (0, 0) and gets its real place here, now that the stinger exists.
    placeParts();
}

// Needs a shared_ptr that already owns the boss, so it cannot be called from the constructor.
engine::WeakRef<EnemyBoss6> EnemyBoss6::handle() {
    return engine::WeakRef<EnemyBoss6>(std::static_pointer_cast<EnemyBoss6>(shared_from_this()));
}

Enemy* EnemyBoss6::hitTarget() {
    switch (machine.state()) {
        case State::Intro:
        case State::FirstPhase:
        case State::WallBlast: return _guy.get();
        default: return this;
    }
}

// Example: at 350 of 700 health a draw of 3 gives 350 / 700 * 3 = 1.5 s. The result nears 0 as
// health does.
double EnemyBoss6::rest(int lo, int hi) { return health / maxHealth * engine::G::random().intIn(lo, hi); }

// ---- One update ----

void EnemyBoss6::update(double elapsed) {
    // While the base plays out a death, nothing else of the step runs. The treads and head sit in
    // layers of their own, so they are killed here once the boss no longer exists.
    if (playOutDeath(elapsed)) {
        if (!exists) {
            if (_treads) _treads->kill();
            if (_head) _head->kill();
        }
        return;
    }
    // In Death this write is replaced within the same step, as dying() calls bossDying() again.
    Globals::setBossHealth(health);
    runState(elapsed);
    // Tested after runState(), so a change of state counts at once: the step that ends the intro
    // already attacks, and the step that blows the walls does not.
    if (machine.in(State::FirstPhase) || machine.in(State::SecondPhase)) attacks(elapsed);
    Enemy::update(elapsed);
    // Comes after the base step so that the parts take the torso's new place instead of trailing
    // one step behind.
    placeParts();
}

void EnemyBoss6::runState(double elapsed) {
    switch (machine.state()) {
        case State::Intro: intro(elapsed); break;
        case State::FirstPhase: firstPhase(); break;
        case State::WallBlast: wallBlast(elapsed); break;
        case State::WallsFall: wallsFall(elapsed); break;
        case State::Risen: risen(elapsed); break;
        case State::Roar: roar(elapsed); break;
        case State::AfterRoar: afterRoar(elapsed); break;
        case State::SecondPhase: secondPhase(elapsed); break;
        case State::Death: dying(elapsed); break;
        case State::Over: break;
    }
    // Seconds in the state: what the lateness guard of the waiting states reads.
    machine.advance(elapsed);
}

void EnemyBoss6::placeParts() {
    if (_tail) _tail->setPosition(x, y);
    if (_treads) _treads->setPosition(x + TREADS_X, y + TREADS_Y);
    if (_head) _head->setPosition(x + HEAD_X, y);
    // Must come after the tail has moved, since it reads the stinger's position. Half the rider's
    // height is taken off to centre it on the stinger's top edge.
    if (_guy && _stinger) _guy->setPosition(_stinger->x + RIDER_X, _stinger->y - _guy->height * 0.5);
}

void EnemyBoss6::intro(double elapsed) {
    Globals::PFreeze = true;
    vulnerable = false;
    if (_head) _head->vulnerable = false;
    if (_guy) _guy->vulnerable = false;
    // Here _timer counts up from 0; in the later states it counts down.
    _timer += elapsed;
    if (_timer <= INTRO_TIME) return;
    Globals::PFreeze = false;
    _timer = 1;
    machine.enter(State::FirstPhase);
    vulnerable = true;
    if (_head) _head->vulnerable = true;
    if (_guy) _guy->vulnerable = true;
    // The bomb and eye clocks still stand at 0, so an eye comes in the first attack step, a bomb
    // about 0.25 s later and the rider's first shot after about 1.15 s.
    _guyShootTimer = FIRST_RIDER_WAIT;
}

void EnemyBoss6::firstPhase() {
    // With a maximum of 700 the walls go once health is under 0.8 * 700 = 560; at exactly 560 they
    // stand.
    if (health < PHASE_SHARE * Globals::boss_max_health) blowWalls();
}

void EnemyBoss6::blowWalls() {
    machine.enter(State::WallBlast);
    _bombTimer = BOMB_WAIT_AFTER_BLAST;
    _fireballTimer = FLAME_WAIT_AFTER_BLAST;
    _guyShootTimer = RIDER_WAIT_AFTER_BLAST;
    // The flash and sound below are the first explosion; the next follows a second later, and from
    // then on the pauses are random.
    _timer = 1;
    // The agent stays held through WallBlast, WallsFall, Risen and Roar, until roarDone() lets it
    // go.
    Globals::PFreeze = true;
    flash(FLASH_TIME);
    if (!inBossRush() && engine::G::hasGame()) {
        if (auto music = engine::G::sound().music(); music && music->exists) music->fadeOut(MUSIC_FADE_TIME, MUSIC_FADE_TO);
    }
    if (_wallExplosion && _wall) {
        // Centred on the lower wall, 88 + 112 / 2 = 144, and just above the room's top edge.
        // wallsTumble() keeps this x for the second burst.
        _wallExplosion->setPosition(_wall->x + _wall->width * 0.5, -8);
        _wallExplosion->start(true);
    }
    // The callback may come after the boss is gone or after the time limit has already moved the
    // fight on. The weak handle covers the first case and the state test the second, so the walls
    // tumble once.
    shake(BLAST_SHAKE, BLAST_SHAKE_TIME, [boss = handle()] {
        if (auto b = boss.get(); b && b->machine.in(State::WallBlast)) b->wallsTumble();
    });
    Globals::playSound(Globals::SOUND_EXPLOSION);
}

void EnemyBoss6::explosions(double elapsed) {
    // The clock carries over from WallBlast to WallsFall, as wallsTumble() leaves it alone, so the
    // rhythm does not break between them.
    _timer -= elapsed;
    if (_timer > 0) return;
    flash(FLASH_TIME);
    _timer = engine::G::random().floatIn(BANG_MIN, BANG_MAX);
    Globals::playSound(Globals::SOUND_EXPLOSION);
}

void EnemyBoss6::wallBlast(double elapsed) {
    explosions(elapsed);
    // The shake's end moves the fight on; should it never come, a second later.
    if (machine.time > BLAST_SHAKE_TIME + LATE_GRACE) wallsTumble();
}

void EnemyBoss6::wallsTumble() {
    if (Level::_room && _wallExplosion) {
        // The second burst comes from the bottom edge of the room.
        _wallExplosion->setPosition(_wallExplosion->x, Level::_room->mapHeight);
        _wallExplosion->start(true);
    }
    for (const auto& [wall, spin] : {std::pair{_wall, WALL_SPIN}, std::pair{_wall2, WALL2_SPIN}}) {
        if (!wall) continue;
        // The walls were solid and still. They are set free to move and lose their collisions, so
        // that they fall through the floor and past the agent without pushing either.
        wall->moves = true;
        wall->immovable = false;
        wall->active = true;
        wall->allowCollisions = engine::side::NONE;
        wall->velocity.y = WALL_FALL;
        wall->angularVelocity = spin;
    }
    // Up is negative. The box's bottom starts at 136 + 45 = 181 and has to reach 136, so the rise
    // takes 45 / 4 = 11.25 s.
    velocity.y = -RISE_SPEED;
    machine.enter(State::WallsFall);
    if (!inBossRush()) {
        // Through the front end, which forgets the current music, so the remix starts.
        Globals::stopMusic();
        Globals::playMusic(Globals::MUSIC_BOSS_REMIX, REMIX_FADE_IN);
    }
}

void EnemyBoss6::wallsFall(double elapsed) {
    explosions(elapsed);
    // Asks for two steps of shaking in each step, so the shake holds without a gap and dies out by
    // itself when the state ends.
    shake(BLAST_SHAKE, elapsed * 2);
    if (Level::_room && Level::_room->mapWalls) {
        const engine::Tilemap& walls = *Level::_room->mapWalls;
        // A wall is killed once its top has passed the bottom of the map; the alive test keeps
        // that to one time.
        for (const auto& wall : {_wall, _wall2})
            if (wall && wall->alive && wall->y > walls.y + walls.height) wall->kill();
    }
    if (_guy && _guy->animation.finished()) _guy->animation.play("idle");
    // The last step may overshoot by a fraction of a pixel, so y is set to exactly 136 - 45 = 91.
    if (y + height < FLOOR_Y) {
        velocity.y = 0;
        y = FLOOR_Y - height;
        machine.enter(State::Risen);
        _timer = RISEN_TIME;
    }
}

void EnemyBoss6::risen(double elapsed) {
    _timer -= elapsed;
    if (_timer > 0) return;
    // The roar ends with its sound (or its grace), not with this clock.
    _timer = 0;
    if (_head) _head->animation.play("open", true);
    // Entered before the sound starts: a callback that came at once would otherwise still find
    // Risen and be ignored.
    machine.enter(State::Roar);
    shake(ROAR_SHAKE, elapsed * 2);
    Globals::playSound(Globals::SOUND_ROAR, [boss = handle()] {
        if (auto b = boss.get(); b && b->machine.in(State::Roar)) b->roarDone();
    });
}

void EnemyBoss6::roar(double elapsed) {
    // "open" is a single frame that soon finishes, and Animate() shuts the jaws of a head whose
    // animation has finished. Starting it again holds them open.
    if (_head && _head->animation.finished()) _head->animation.play("open");
    shake(ROAR_SHAKE, elapsed * 2);
    // The roar's end lets the agent go; should it never come, a second later.
    if (machine.time > ROAR_TIME + LATE_GRACE) roarDone();
}

void EnemyBoss6::roarDone() {
    machine.enter(State::AfterRoar);
    // The agent can move from here on, while the boss holds its attacks until AfterRoar has run
    // out.
    Globals::PFreeze = false;
    _timer = AFTER_ROAR_TIME;
}

void EnemyBoss6::afterRoar(double elapsed) {
    _timer -= elapsed;
    if (_timer <= 0) machine.enter(State::SecondPhase);
}

void EnemyBoss6::secondPhase(double elapsed) {
    // moveAmt climbs or falls by 1 per second and turns at 1 and -1, a cycle of 4 s. Starting from
    // 0 toward 1, the machine drifts about 60 px to the right in 2 s and returns in the next 2, so
    // it sways between its starting place and 60 px right of it.
    moveAmt += elapsed * moveDir;
    if (moveAmt > 1) {
        moveAmt = 1;
        moveDir = -1;
    } else if (moveAmt < -1) {
        moveAmt = -1;
        moveDir = 1;
    }
    velocity.x = speed * moveAmt;
}

// ---- The attacks of both phases ----

namespace {

// One step of a burst whose clock counts its shots below 0: the shot after
// the k-th (k = 0, 1, ...) fires once the clock is `gap` below -k, and sets
// it to -(k + 1); the last shot sets it to the rest instead. True when a
// shot is due now (clock already moved on).
bool burst(double& clock, int shots, double gap, const std::function<double()>& rest) {
    // Example with gap 0.15: the clock drops below -0.15, a shot fires and the clock is set to -1;
    // the next fires below -1.15 and sets -2. Shots thus come about 0.15 s apart although the
    // clock moves by whole numbers.
    for (int k = 0; k < shots - 1; ++k) {
        // Both bounds are strict: a clock just set to -(k + 1) is outside this window and not yet
        // in the next, so one step cannot fire twice.
        if (clock < -(k + gap) && clock > -(k + 1)) {
            clock = -(k + 1);
            return true;
        }
    }
    const int last = shots - 1;
    if (clock < -(last + gap) && clock > -(last + 1)) {
        // The rest is worked out only now, so it follows the health at the end of the burst, not
        // at its start.
        clock = rest();
        return true;
    }
    return false;
}

}  // namespace

void EnemyBoss6::attacks(double elapsed) {
    _guyShootTimer -= elapsed;
    // A positive clock is the rest between bursts; below 0 it serves burst() as shot counter.
    if (_guyShootTimer <= 0 &&
        burst(_guyShootTimer, RIDER_SHOTS, RIDER_GAP,
              [this] { return rest(RIDER_REST_MIN, RIDER_REST_MAX) * REST_FACTOR; }))
        guyShoot();

    if (_bombTimer <= 0 &&
        burst(_bombTimer, BOMBS, BOMB_GAP, [this] { return rest(BOMB_REST_MIN, BOMB_REST_MAX) * REST_FACTOR; }))
        shootBomb();
    _bombTimer -= elapsed;

    if (_spawnTimer <= 0) {
        spawnEye();
        // The extra 0.25 s keeps eyes apart when health is low: at full health the wait is 2.25 to
        // 4.25 s, at a tenth of it 0.45 to 0.65 s.
        _spawnTimer = rest(EYE_REST_MIN, EYE_REST_MAX) + EYE_REST_EXTRA;
    }
    _spawnTimer -= elapsed;

    if (machine.in(State::SecondPhase)) flames(elapsed);
}

void EnemyBoss6::flames(double elapsed) {
    // _fireballTimer has two meanings: the breath left while _flaming is set, the rest before the
    // next breath while it is not.
    if (_flaming) {
        if (_head) _head->animation.play("open");
        if (_shootDelay > 0) {
            _shootDelay -= elapsed * FLAME_DELAY_RATE;
        } else {
            const double fx = _head ? _head->x + FLAME_X : x;
            const double fy = _head ? _head->y + FLAME_Y : y;
            for (int i = 0; i < FLAMES_PER_VOLLEY; ++i) {
                const int r1 = engine::G::random().intIn(FLAME_VX_MIN, FLAME_VX_MAX);
                const int r2 = engine::G::random().intIn(FLAME_VY_MIN, FLAME_VY_MAX);
                EnemyFlamer::flameShot(fx, fy, FLAME_VX - r1, r2, className());
            }
            // At 60 steps a second the delay goes 0.05, 0.017, -0.017 and the next step fires, so
            // a volley comes in every third step.
            _shootDelay = FLAME_GAP;
        }
        if (_fireballTimer <= 0) {
            _flaming = false;
            // At 80 % health this gives 5.76 to 11.52 s.
            _fireballTimer = rest(FLAME_REST_MIN, FLAME_REST_MAX) * REST_FACTOR;
        }
    } else if (_fireballTimer <= 0) {
        _flaming = true;
        // Cleared so that the first volley leaves on the very next step.
        _shootDelay = 0;
        _fireballTimer = BREATH_TIME;
    }
    _fireballTimer -= elapsed;
}

void EnemyBoss6::guyShoot() {
    if (_guy) {
        const double sx = _guy->x + RIDER_SHOT_X, sy = _guy->y + RIDER_SHOT_Y;
        if (machine.in(State::FirstPhase)) {
            EnemyBullet::fire(sx, sy, -RIDER_SHOT_SPEED, 0, EnemyBullet::NORMAL, SHOT_LIFE, className());
        } else if (machine.in(State::SecondPhase)) {
            // With no player the rider aims at its own midpoint, which keeps the angle defined.
            const engine::Point target = Level::_p ? Level::_p->getMidpoint() : _guy->getMidpoint();
            // The angle is in degrees, with a whole number from -5 to 5 added as spread; cosine
            // and sine then keep the shot at 80 px/s whatever the angle.
            const double aim = Globals::angleBetweenPoints(_guy->getMidpoint(), target, true) +
                               engine::G::random().intIn(-RIDER_AIM_SPREAD, RIDER_AIM_SPREAD);
            EnemyBullet::fire(sx, sy, RIDER_SHOT_SPEED * std::cos(radians(aim)),
                              RIDER_SHOT_SPEED * std::sin(radians(aim)), EnemyBullet::NORMAL, SHOT_LIFE, className());
        }
        _guy->animation.play("attack", true);
    }
    Globals::playSound(Globals::SOUND_ESHOOT);
}

void EnemyBoss6::shootBomb() {
    if (_stinger) {
        if (auto bomb = EnemyBullet::fire(_stinger->x + BOMB_X, _stinger->y + BOMB_Y, BOMB_VX, BOMB_VY,
                                          EnemyBullet::BOUNCY, SHOT_LIFE, className()))
            bomb->acceleration.y = BOMB_GRAVITY;
    }
    Globals::playSound(Globals::SOUND_ESHOOT);
}

void EnemyBoss6::spawnEye() {
    // left is the way the eye flies, not the side it comes from: a left flyer starts at x 224, a
    // right flyer at x 8.
    const bool left = engine::G::random().floatIn(0, 100) < 50 && !machine.in(State::FirstPhase);
    const double ex = _spawnPosX[left ? 1 : 0];
    engine::G::random().shuffle(_spawnPosY, SHUFFLE_SWAPS);
    EnemyMiniEye::summon(*_eyes, ex, _spawnPosY.front(), left ? engine::side::LEFT : engine::side::RIGHT);
}

// ---- Pictures ----

void EnemyBoss6::playAll(const char* torso, const char* head, bool force) {
    // Treads and rider get the torso's animation name, so that name must exist on all three. The
    // head takes its own, as it has "open" and "closed" in place of "idle".
    animation.play(torso, force);
    if (_treads) _treads->animation.play(torso, force);
    if (_head) _head->animation.play(head, force);
    if (_guy) _guy->animation.play(torso, force);
}

void EnemyBoss6::Animate() {
    if (_hurt_counter > 0) {
        // The name test starts the picture once per hurt time; without it the forced play would
        // restart it at its first frame in every step.
        if (animation.name() != "hurt") playAll("hurt", "hurt", true);
        return;
    }
    if (animation.finished()) animation.play("idle");
    if (_treads && _treads->animation.finished()) _treads->animation.play("idle", true);
    if (_head && _head->animation.finished()) _head->animation.play("closed", true);
}

// ---- Death ----

void EnemyBoss6::kill() {
    // Only a killing hit starts the death, and only once: a kill after the
    // fade (a shot on a part that is still about) changes nothing either.
    if (!alive || machine.in(State::Death) || machine.in(State::Over) || _hurt_counter <= 0) return;
    // The base kill() is not called, so the boss goes on updating and dying() can play the fade.
    machine.enter(State::Death);
    Globals::PFreeze = true;
    velocity.x = 0;
    Globals::bossDying();
    moveDir = 1;
    // From here moveAmt is the size of the shake in pixels and moveDir its sign, no longer the
    // sway.
    moveAmt = DEATH_SHAKE;
    flash(FLASH_TIME);
    _timer = engine::G::random().floatIn(BANG_MIN, BANG_MAX);
    velocity.y = DEATH_SINK;
    if (_eyes) _eyes->forEachAlive([](engine::Basic& eye) { eye.kill(); });
}

void EnemyBoss6::dying(double elapsed) {
    const double agentX = Level::_p ? Level::_p->x : x;
    // Creeps left only while more than 32 px right of the agent, so it stops short of it.
    velocity.x = x > agentX + DEATH_CREEP_GAP ? DEATH_CREEP : 0;
    _timer -= elapsed;
    if (_timer <= 0) {
        flash(FLASH_TIME);
        _timer = engine::G::random().floatIn(BANG_MIN, BANG_MAX);
        Globals::playSound(Globals::SOUND_EXPLOSION);
        playAll("hurt", "hurt", true);
    }
    // Moves 5 px one way and 5 px back in the next step, so the shake adds no lasting drift to the
    // creep.
    x += moveAmt * moveDir;
    moveDir = -moveDir;

    // Loses 0.25 per second, so a full alpha of 1 lasts 4 s. The rider's alpha is not set here.
    setAlpha(alpha() - elapsed * FADE_RATE);
    if (_head) _head->setAlpha(alpha());
    if (_tail) _tail->setAlpha(alpha());
    if (_treads) _treads->setAlpha(alpha());
    if (alpha() > 0) {
        Globals::bossDying();
        return;
    }
    // From here on the code runs once, in the step where the fade ends, because the state then
    // becomes Over.
    Globals::playSound(Globals::SOUND_BIGEXPLOSION);
    if (engine::G::hasGame()) engine::G::camera().flash(WHITE, DEATH_FLASH_TIME);
    Globals::bossDefeated();
    if (_sparks) {
        _sparks->setPosition(x + width * 0.5, y + height * 0.5);
        _sparks->start(true);
    }
    exists = false;
    if (_guy) {
        // This speed shows only once placeParts() has stopped putting the rider back on the
        // stinger.
        _guy->velocity.y = RIDER_FALL;
        _guy->animation.play("dead", true);
    }
    machine.enter(State::Over);
}

void EnemyBoss6::onDestroy() {
    // The parts may stay in their layers a little longer: they must not
    // reach back to a boss that has gone.
    if (_head) _head->parent = nullptr;
    // The parts test parent before using it, so a null pointer turns their hits into nothing.
    if (_guy) _guy->parent = nullptr;
    if (_stinger) _stinger->parent = nullptr;
    if (_treads) _treads->destroy();
    _treads.reset();
    Enemy::onDestroy();
}
