#include "enemies/boss2/EnemyBoss2.hpp"

#include <algorithm>

#include "enemies/DeathSparks.hpp"
#include "enemies/boss2/MiniSnake.hpp"
#include "enemies/boss2/SnakeBody.hpp"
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

using State = EnemyBoss2::State;

constexpr double SHAKE = 0.005;
constexpr double ENTRANCE_SHAKE_TIME = 1.0;
constexpr double DIG_SHAKE_TIME = 0.5;
constexpr double DIG_SOUND_TIME = 2.0;
// Bursts start at most every DEBRIS_TIME / 2 s: the timer runs at twice the step.
constexpr double DEBRIS_TIME = 0.33;
constexpr int DEBRIS_CHUNKS = 20;

// The entrance holds the agent for ENTRANCE_HOLD s and ends after
// ENTRANCE_END s with the head breaking out up and to the left.
constexpr double ENTRANCE_HOLD = 2.0;
constexpr double ENTRANCE_END = 3.0;
constexpr double BREAKOUT_SPEED = -80;

constexpr double CHASE_PULL = 100, LOW_CHASE_PULL = 120;
constexpr double CHASE_TIME = 20;
// The dive and the climb steer hard; they give up after GIVE_UP s.
constexpr double DIVE_PULL = 1850;
constexpr double GIVE_UP = 20;
constexpr double UNDERGROUND_PULL = 1000;
constexpr double LOOP_PULL = 800, LOW_LOOP_PULL = 1000;
constexpr double LOOP_TIME = 10;
constexpr double LOOP_TURN = 280;
constexpr double LOOP_TURN_DROP = 20;

// Sprays: a spray throws its bullets from near the head's centre at three
// times its velocity plus a little, then waits.
struct Spray {
    int bullets;
    int kind;
    double life;
    double every;
};
constexpr Spray LOOP_SPRAY{3, EnemyBullet::NORMAL, 2.0, 0.2};
constexpr Spray CHASE_SPRAY{10, EnemyBullet::FLAME, 1.5, 0.3};
constexpr int SPRAY_SPREAD_MIN = 5, SPRAY_SPREAD_MAX = 15;
constexpr int SPRAY_PUSH_MIN = 20, SPRAY_PUSH_MAX = 60;
constexpr double SPRAY_SPEEDUP = 3;

// The underground run, tick by tick (the row of the ticks done so far): a
// run left or right, or a short bob upward that lets out a wave of babies.
struct Tick {
    double heading;
    double length;
    bool wave;
    // A second wave when the head is low on health.
    bool extraWhenLow;
    // Opens the jaws.
    bool attack;
};
constexpr Tick TICKS[] = {
    {180, 1.1, false, false, false}, {90, 0.3, true, true, false},  {0, 2.0, false, false, false},
    {90, 0.3, true, false, true},    {180, 2.0, false, false, false}, {90, 0.3, true, true, true},
    {0, 2.0, false, false, false},   {90, 0.3, true, false, true},  {180, 2.0, false, false, false},
};
constexpr int TICK_COUNT = static_cast<int>(sizeof(TICKS) / sizeof(TICKS[0]));
// A wave goes out on every update of its tick before this much of it has
// passed: the tick's first two updates.
constexpr double WAVE_WINDOW = 0.02;
constexpr int WAVE_MIN = 2, WAVE_MAX = 6;

constexpr double DEATH_FLASH = 3.0;
constexpr double DEATH_VX = -170, DEATH_VY = -80;

constexpr double DEATH_SPARK_PULL = 80;

constexpr const char* CHUNKS = "assets/images/chunk.png";

}  // namespace

const char* EnemyBoss2::stateName(State s) {
    switch (s) {
        case State::BeforeLoops: return "BeforeLoops";
        case State::Loops: return "Loops";
        case State::Chase: return "Chase";
        case State::Dive: return "Dive";
        case State::Underground: return "Underground";
        case State::Climb: return "Climb";
        case State::Entrance: return "Entrance";
    }
    return "?";
}

EnemyBoss2::EnemyBoss2(double X, double Y)
    : Enemy(X, Y, IMAGE, 1, 27, 27), machine("EnemyBoss2", State::Entrance, &EnemyBoss2::stateName) {
    noWallCollide = true;
    isSnakeBoss = true;
    x = START_X;
    y = START_Y;
    width = 18;
    height = 18;
    offset = {6, 6};
    setFacing(engine::side::RIGHT);
    const bool hard = Globals::CurrentDifficulty == 1;
    health = hard ? HARD_HEALTH : HEALTH;
    _max_health = health;
    move_speed = 40;
    animation.add("normal", {0}, 10, false);
    animation.add("idle", {0}, 10, false);
    animation.add("attack", {1, 2, 1}, 5);
    animation.add("hurt", {3, 3, 3, 3, 3, 3, 3, 3}, 1, false);
    animation.add("dead", {0, 3, 0, 3, 3, 3, 3, 3}, 5, false);
    animation.play("normal");
    angularDrag = 0;
    maxAngular = 0;
    maxVelocity = {MAX_SPEED, MAX_SPEED};
    HeartChance = 0;
    drag = {0, 0};
    weakhead = false;
    isBoss = true;
    sight_range = -1;

    const int segments = hard ? HARD_SEGMENTS : SEGMENTS;
    for (int i = 0; i < segments; ++i) {
        body.push_back(std::make_shared<SnakeBody>(x, y));
        _last_x.push_back(x);
        _last_y.push_back(y);
    }
    _last_angle.assign(static_cast<std::size_t>(segments), 0.0);
    velocity = moveAngle(_move_direction, 60);
    angle = 90 - _move_direction;

    // Sparks blown sideways as the head flies off.
    _sparks2 = makeDeathSparks(DEATH_SPARK_PULL);

    SetDifficulty(true);
}

bool EnemyBoss2::lowHealth() const { return health < LOW_SHARE * _max_health; }

int EnemyBoss2::Movement(double) { return 0; }

void EnemyBoss2::update(double elapsed) {
    // Dying: the base plays the death out and then hides the head.
    if (!alive) {
        Enemy::update(elapsed);
        return;
    }
    if (createTimer > 0) createTimer -= 2 * elapsed;
    if (!AddedBody) putBodyInPlay();
    Globals::setBossHealth(health);
    _hurt_counter.tick(elapsed);
    if (machine.in(State::BeforeLoops)) {
        machine.enter(State::Loops);
        _aadder = LOOP_TURN;
    }
    machine.runInOrder(
        {State::Loops, State::Chase, State::Dive, State::Underground, State::Climb, State::Entrance},
        [&](State s) { runState(s, elapsed); });

    steer(elapsed);
    if (_timer <= 0) samplePath();
    else _timer -= elapsed;

    if (attack_counter > 0) attack_counter = attack_counter - elapsed;
    if (_dig_counter > 0) _dig_counter -= elapsed;
    // The base update's Animate asks for "hurt" or "idle" after this, and the
    // last request is the one drawn: the jaws stay shut.
    if (_hurt_counter > 0) animation.play("hurt");
    else if (attack_counter > 0) animation.play("attack");
    else animation.play("normal");
    Enemy::update(elapsed);
}

void EnemyBoss2::putBodyInPlay() {
    auto self = std::static_pointer_cast<EnemyBoss2>(weak_from_this().lock());
    for (auto& segment : body) {
        segment->body = self;
        if (Level::lyrBoss) Level::lyrBoss->add(segment);
        if (Level::_room) Level::_room->enemies.push_back(segment);
    }
    // Drawn in the order added: the segment nearest the head, added last,
    // lies on top.
    std::reverse(body.begin(), body.end());
    AddedBody = true;
    Globals::playSound(Globals::SOUND_SNAKEINTRO);
}

void EnemyBoss2::runState(State s, double elapsed) {
    switch (s) {
        case State::Loops: loops(elapsed); break;
        case State::Chase: chase(elapsed); break;
        case State::Dive: dive(elapsed); break;
        case State::Underground: underground(elapsed); break;
        case State::Climb: climb(elapsed); break;
        case State::Entrance: entrance(elapsed); break;
        case State::BeforeLoops: break;  // turned into Loops before the blocks run
    }
}

void EnemyBoss2::entrance(double elapsed) {
    if (machine.entering()) {
        Globals::PFreeze = true;
        _move_direction = 0;
        move_speed = 0;
        velocity = {0, 0};
    }
    engine::G::camera().shake(SHAKE, ENTRANCE_SHAKE_TIME);
    createRocks();
    machine.advance(elapsed);
    if (machine.time > ENTRANCE_HOLD) Globals::PFreeze = false;
    if (machine.time > ENTRANCE_END) {
        velocity = {BREAKOUT_SPEED, BREAKOUT_SPEED};
        machine.enter(State::Chase);
        Globals::PFreeze = false;
    }
}

void EnemyBoss2::chase(double elapsed) {
    if (machine.entering()) {
        move_speed = engine::toInt(lowHealth() ? LOW_CHASE_PULL : CHASE_PULL);
        _move_direction = 0;
    }
    machine.advance(elapsed);
    if (Level::_p) _move_direction = getAngle(x, y, Level::_p->x, Level::_p->y);
    spray(CHASE_SPRAY.bullets, CHASE_SPRAY.kind, CHASE_SPRAY.life, CHASE_SPRAY.every, elapsed);
    if (machine.time > CHASE_TIME) machine.enter(State::Dive);
}

void EnemyBoss2::headFor(double X, double Y, double elapsed) {
    if (machine.entering()) {
        _move_direction = 0;
        move_speed = engine::toInt(DIVE_PULL);
    }
    machine.advance(elapsed);
    // It aims its corner at the point but measures from its centre.
    if (getDistance(X, Y) > ARRIVED) _move_direction = getAngle(x, y, X, Y);
    else machine.time = GIVE_UP + 1;
}

void EnemyBoss2::dive(double elapsed) {
    headFor(DIVE_X, DIVE_Y, elapsed);
    if (machine.time > GIVE_UP) machine.enter(State::Underground);
}

void EnemyBoss2::climb(double elapsed) {
    headFor(CLIMB_X, CLIMB_Y, elapsed);
    if (machine.time > GIVE_UP) machine.enter(State::BeforeLoops);
}

void EnemyBoss2::underground(double elapsed) {
    if (machine.entering()) {
        _state_counter2 = 0;
        _state_counter3 = 0;
        move_speed = engine::toInt(UNDERGROUND_PULL);
        _move_direction = TICKS[0].heading;
        _count_count = TICKS[0].length;
        velocity = {0, 0};
    }
    machine.advance(elapsed);
    _state_counter2 += elapsed;
    if (_state_counter2 > _count_count) {
        ++_state_counter3;
        _state_counter2 = 0;
        velocity = {0, 0};
    }
    if (_state_counter3 >= TICK_COUNT) {
        machine.enter(State::Climb);
        return;
    }
    const Tick& tick = TICKS[_state_counter3];
    _move_direction = tick.heading;
    _count_count = tick.length;
    if (tick.wave && _state_counter2 < WAVE_WINDOW) {
        miniSnake();
        if (tick.extraWhenLow && lowHealth()) miniSnake();
    }
    if (tick.attack) attack_counter = 1;
}

void EnemyBoss2::loops(double elapsed) {
    if (machine.entering()) {
        move_speed = engine::toInt(lowHealth() ? LOW_LOOP_PULL : LOOP_PULL);
        _move_direction = engine::G::random().intIn(1, 360);
    }
    machine.advance(elapsed);
    _aadder -= LOOP_TURN_DROP * elapsed;
    _move_direction += _aadder * elapsed;
    if (_move_direction > 360) _move_direction -= 360;
    spray(LOOP_SPRAY.bullets, LOOP_SPRAY.kind, LOOP_SPRAY.life, LOOP_SPRAY.every, elapsed);
    if (machine.time > LOOP_TIME) machine.enter(State::Chase);
}

void EnemyBoss2::steer(double elapsed) {
    const engine::Point pull = moveAngle(_move_direction, move_speed * elapsed);
    // The head points along its new velocity.
    angle = 90 - getAngle(0, 0, velocity.x + pull.x, velocity.y + pull.y);
    velocity.x += pull.x;
    velocity.y += pull.y;
}

void EnemyBoss2::samplePath() {
    const int n = static_cast<int>(body.size());
    if (n == 0) return;
    const auto at = static_cast<std::size_t>(_move_count);
    _last_x[at] = x;
    _last_y[at] = y;
    _last_angle[at] = angle;
    // Segment i sits where the head was i samples ago.
    for (int i = 0; i < n; ++i) {
        int j = _move_count - i;
        if (j < 0) j += n;
        const auto from = static_cast<std::size_t>(j);
        SnakeBody& segment = *body[static_cast<std::size_t>(i)];
        segment.x = _last_x[from];
        segment.y = _last_y[from];
        segment.angle = _last_angle[from];
        const double s = 1 - TAPER * i;
        segment.scale = {s, s};
    }
    _timer = SAMPLE_TIME;
    _move_count = (_move_count + 1) % n;
}

void EnemyBoss2::spray(int bullets, int kind, double life, double every, double elapsed) {
    if (_shot_clock > 0) {
        _shot_clock -= elapsed;
        return;
    }
    attack_counter = 1;
    Globals::playSound(Globals::SOUND_ESHOOT);
    const engine::Point c = getMidpoint();
    engine::Random& random = engine::G::random();
    for (int i = 0; i < bullets; ++i) {
        const int dx = random.intIn(SPRAY_SPREAD_MIN, SPRAY_SPREAD_MAX);
        const int dy = random.intIn(SPRAY_SPREAD_MIN, SPRAY_SPREAD_MAX);
        const int vx = random.intIn(SPRAY_PUSH_MIN, SPRAY_PUSH_MAX);
        const int vy = random.intIn(SPRAY_PUSH_MIN, SPRAY_PUSH_MAX);
        EnemyBullet::fire(c.x + dx, c.y + dy, SPRAY_SPEEDUP * velocity.x + vx, SPRAY_SPEEDUP * velocity.y + vy, kind,
                          life, className());
    }
    _shot_clock = every;
}

void EnemyBoss2::chew() {
    if (machine.in(State::Entrance)) return;
    // In the rock the level calls this on every update: the shake goes on
    // and the digging sound repeats every 2 s.
    engine::G::camera().shake(SHAKE, DIG_SHAKE_TIME);
    createRocks();
    if (_dig_counter <= 0) {
        Globals::playSound(Globals::SOUND_DIG);
        _dig_counter = DIG_SOUND_TIME;
    }
}

void EnemyBoss2::createRocks() {
    if (createTimer > 0 || !isOnScreen(engine::G::camera())) return;
    createTimer = DEBRIS_TIME;
    const engine::Point c = getMidpoint();
    debrisAt(c.x, c.y, DEBRIS_CHUNKS);
}

void EnemyBoss2::debrisAt(double X, double Y, int particles) {
    for (auto& emitter : _sparks) {
        if (!emitter || emitter->emitting || emitter->alive || emitter->destroyed()) continue;
        emitter->setPosition(X, Y);
        emitter->start(true);
        emitter->alive = true;
        return;
    }
    auto emitter = std::make_shared<engine::Emitter>(0, 0);
    emitter->loadParticles(CHUNKS, particles, 16, true);
    emitter->lifespan.set(0.2);
    // Chunks burst out in every direction (the circle launch); the velocity
    // range shapes nothing.
    emitter->velocity.set(-120, -80, 60, 80);
    emitter->angle.set(0, 360);
    emitter->acceleration.set(0, 180, 0, 180);
    emitter->drag.set(50, 50, 50, 50);
    if (Level::lyrEmitters) Level::lyrEmitters->add(emitter);
    emitter->setPosition(X, Y);
    emitter->start(true);
    emitter->alive = true;
    _sparks.push_back(emitter);
}

void EnemyBoss2::miniSnake() {
    engine::Random& random = engine::G::random();
    int n = random.intIn(WAVE_MIN, WAVE_MAX);
    if (Globals::CurrentDifficulty == 1) n = engine::toInt(n * 0.5);
    const engine::Point c = getMidpoint();
    for (int k = 0; k < n; ++k) {
        const double heading = k * 360.0 / n;
        auto idle = std::find_if(mSnakes.begin(), mSnakes.end(),
                                 [](const std::shared_ptr<MiniSnake>& s) { return !s->alive && !s->exists; });
        if (idle != mSnakes.end()) {
            (*idle)->respawn(c.x, c.y, heading);
            continue;
        }
        auto baby = std::make_shared<MiniSnake>(c.x, c.y, heading);
        if (Level::_room) Level::_room->enemies.push_back(baby);
        mSnakes.push_back(baby);
        if (Level::lyrStuff) Level::lyrStuff->add(baby);
    }
}

void EnemyBoss2::kill() {
    if (!alive) return;
    const bool byHit = _hurt_counter > 0;
    if (byHit) {
        Globals::playSound(Globals::SOUND_BIGEXPLOSION);
        engine::G::camera().flash(0xFFFFFFFF, DEATH_FLASH);
        Globals::bossDefeated();
        if (_sparks2) {
            const engine::Point c = getMidpoint();
            _sparks2->setPosition(c.x, c.y);
            _sparks2->start(true);
        }
        velocity = {DEATH_VX, DEATH_VY};
    }
    for (auto& emitter : _sparks) {
        emitter->kill();
        emitter->destroy();
    }
    _sparks.clear();
    // Each segment goes once; the list keeps the destroyed entries.
    for (auto& segment : body) {
        segment->kill();
        segment->destroy();
    }
    if (byHit) animation.play("dead");
    Enemy::kill();
    // The death animation stays on screen; update hides the head when it ends.
    if (byHit) exists = true;
}

void EnemyBoss2::onDestroy() {
    for (auto& segment : body) segment->destroy();
    body.clear();
    for (auto& baby : mSnakes) baby->destroy();
    mSnakes.clear();
    for (auto& emitter : _sparks) emitter->destroy();
    _sparks.clear();
    if (_sparks2) _sparks2->destroy();
    _sparks2.reset();
    Enemy::onDestroy();
}
