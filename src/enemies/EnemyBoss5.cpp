/*
 * Runs a three-sprite boss as a timed state machine. Each live update reports its health, sends
 * out bubbles, lets the current state set velocity, timer and facing, then hands over to the base
 * update and puts head and tail back in their places on the trunk. Nearly all states count down
 * the same _timer, so whichever state leaves must load it for the one it enters. Facing doubles as
 * the direction of travel, which decides the launch direction and the edge that ends a pass. A
 * death in a fight keeps the body existing until the base class has played it out.
 */
#include "enemies/EnemyBoss5.hpp"

#include <cmath>
#include <numbers>

#include "enemies/DeathSparks.hpp"
#include "enemies/EnemyFish.hpp"
#include "engine/camera.hpp"
#include "engine/emitter.hpp"
#include "engine/game.hpp"
#include "engine/group.hpp"
#include "engine/random.hpp"
#include "level/EnemyBullet.hpp"
#include "level/Level.hpp"
#include "level/Player.hpp"
#include "level/Room.hpp"
#include "level/SharkBubble.hpp"
#include "shell/Globals.hpp"

namespace {

using State = EnemyBoss5::State;

// Choosing a pass: the share of charges and fish passes (the rest follow),
// and within them the share of charges; either side is even.
constexpr double PASS_CHANCE = 80;
constexpr double CHARGE_CHANCE = 50;
constexpr double SIDE_CHANCE = 50;
// Depths of the passes in 8-pixel rows.
constexpr int PASS_ROW_MIN = 16, PASS_ROW_MAX = 28;
constexpr int FOLLOW_ROW_MIN = 18, FOLLOW_ROW_MAX = 26;
// Wait before a charge or fish pass swims in.
constexpr double ENTER_WAIT_MIN = 1, ENTER_WAIT_MAX = 3;
// The spread: three shots SPREAD_STEP degrees apart about the facing.
constexpr int SPREAD_SHOTS = 3;
// With three shots the loop in shoot gives -30, 0 and 30 degrees. The middle one is level only
// because exactly one step is subtracted, so another shot count needs a new starting angle there.
constexpr double SPREAD_STEP = 30;
constexpr double DEATH_FLASH_TIME = 3.0;

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Head, trunk and tail face left on their sheets.
void faceLikeTheSheets(engine::Sprite& s) {
    s.setFacingFlip(engine::side::LEFT, false, false);
    s.setFacingFlip(engine::side::RIGHT, true, false);
}

}  // namespace

// There is no default case, so a compiler that checks enum switches can point out a state left out
// here. The question mark answers for a value outside the enum.
const char* EnemyBoss5::stateName(State s) {
    switch (s) {
        case State::Start: return "Start";
        case State::EnterCharge: return "EnterCharge";
        case State::Wait: return "Wait";
        case State::Choose: return "Choose";
        case State::Charge: return "Charge";
        case State::FishPass: return "FishPass";
        case State::EnterFish: return "EnterFish";
        case State::WaitFish: return "WaitFish";
        case State::Follow: return "Follow";
        case State::Shoot: return "Shoot";
    }
    return "?";
}

EnemyBoss5::EnemyBoss5()
    : Enemy(START_X, START_Y, TRUNK_IMAGE, 1, 30, 32), machine("EnemyBoss5", State::Start, &EnemyBoss5::stateName) {
    health = HEALTH;
    // The box spans all three sprites, not just the 30-pixel trunk picture the base was given.
    // Edge tests and centre() therefore measure the whole shark.
    width = LENGTH;
    height = BAND;
    // The picture has 32 rows and the box 16, so 8 rows stick out above and 8 below. The head,
    // also 32 high, gets the same 8 in placeParts.
    offset.y = 8;
    faceLikeTheSheets(*this);
    animation.add("idle", {0});
    animation.add("hurt", {1, 1, 1}, 30, false);
    // Eight frames at 5 a second last 1.6 s. Head and tail use the same length, rate and rhythm,
    // with their own hurt frame 2 in place of 1, so the three flicker together; change them as a
    // set.
    animation.add("dead", {0, 1, 0, 1, 1, 1, 1, 1}, 5, false);
    animation.play("idle");

    _head = std::make_shared<engine::Sprite>(x - HEAD_W, y);
    _head->loadGraphic(HEAD_IMAGE, true, 18, 32);
    faceLikeTheSheets(*_head);
    _head->animation.add("closed", {0});
    _head->animation.add("open", {1});
    _head->animation.add("hurt", {2, 2, 2}, 30, false);
    _head->animation.add("dead", {0, 2, 0, 2, 2, 2, 2, 2}, 5, false);
    _head->animation.play("closed");

    _tail = std::make_shared<engine::Sprite>(x + width, y + 8);
    _tail->loadGraphic(TAIL_IMAGE, true, 8, 16);
    faceLikeTheSheets(*_tail);
    _tail->animation.add("spin", {0, 1}, 15, true);
    _tail->animation.add("hurt", {2, 2, 2}, 30, false);
    _tail->animation.add("dead", {0, 2, 0, 2, 2, 2, 2, 2}, 5, false);
    _tail->animation.play("spin");
    if (Level::lyrBossParts) {
        Level::lyrBossParts->add(_head);
        Level::lyrBossParts->add(_tail);
    }

    HeartChance = 0;
    isBoss = true;
    noWallCollide = true;
    weakhead = false;
    SetDifficulty(true);
    vulnerable = true;
    _sparks = makeDeathSparks(0);
    // Called after the parts are made, so that they turn too and offset.x gets its first value.
    // The first pass relies on this facing, since start() sets none.
    setFacing(engine::side::LEFT);
    _bubbles = std::make_shared<engine::Group>();
    if (Level::lyrEffectsFront) Level::lyrEffectsFront->add(_bubbles);
}

// ---- Facing and the parts ----

void EnemyBoss5::setFacing(int dir) {
    if (_head) _head->setFacing(dir);
    if (_tail) _tail->setFacing(dir);
    // Facing left, the box holds head 18, trunk 30, tail 8, so the trunk picture begins 18 pixels
    // in. Facing right the order is reversed and it begins after the 8-pixel tail.
    if (dir == engine::side::LEFT) offset.x = TRUNK_OFFSET_LEFT;
    else if (dir == engine::side::RIGHT) offset.x = TRUNK_OFFSET_RIGHT;
    Enemy::setFacing(dir);
}

void EnemyBoss5::openJaws() {
    if (_head) _head->animation.play("open", true);
}

// Both parts stay inside the box. At x 144 facing left, the head is at 144 and the tail at 144 +
// 56 - 8 = 192; at x -40 facing right, the tail is at -40 and the head at -40 + 56 - 18 = -2.
void EnemyBoss5::placeParts() {
    if (!_head || !_tail) return;
    if (facing() == engine::side::LEFT) {
        _head->setPosition(x, y - 8);
        _tail->setPosition(x + width - TAIL_W, y);
    } else {
        _head->setPosition(x + width - HEAD_W, y - 8);
        _tail->setPosition(x, y);
    }
}

void EnemyBoss5::draw(engine::Renderer& renderer, const engine::Camera& camera) {
    placeParts();
    Enemy::draw(renderer, camera);
}

// ---- One update ----

void EnemyBoss5::update(double elapsed) {
    // While the death plays, nothing of the fight below runs. Head and tail are separate sprites
    // in their own layer, so they have to be killed here once the trunk no longer exists.
    if (playOutDeath(elapsed)) {
        if (exists) {
            placeParts();
        } else {
            if (_tail) _tail->kill();
            if (_head) _head->kill();
        }
        return;
    }
    Globals::setBossHealth(health);
    releaseBubbles();
    // The state runs before the base update so that the velocity it picks is in place for this
    // step's move.
    runState(elapsed);
    Enemy::update(elapsed);
    // The parts follow the trunk's move of this step: the layer that draws
    // them comes before the trunk's.
    placeParts();
}

// The count is per update, not per second, so a different step length changes how dense the stream
// is.
void EnemyBoss5::releaseBubbles() {
    if (!_tail || !_bubbles || !_tail->isOnScreen(engine::G::camera())) return;
    const engine::Point mid = _tail->getMidpoint();
    for (int i = 0; i < BUBBLES_PER_STEP; ++i) {
        auto bubble = _bubbles->recycle<SharkBubble>();
        bubble->reset(mid.x, mid.y);
        _bubbles->add(bubble);
    }
}

// The state is read once per step, so a state entered by a handler first runs on the next update.
void EnemyBoss5::runState(double elapsed) {
    switch (machine.state()) {
        case State::Start: start(); break;
        case State::EnterCharge: enterAndPeek(elapsed, State::Wait); break;
        case State::Wait: waitThen(elapsed, CHARGE_SPEED, State::Charge); break;
        case State::Choose: choose(); break;
        case State::Charge: charge(); break;
        case State::FishPass: fishPass(elapsed); break;
        case State::EnterFish: enterAndPeek(elapsed, State::WaitFish); break;
        case State::WaitFish: waitThen(elapsed, FISH_PASS_SPEED, State::FishPass); break;
        case State::Follow: follow(elapsed); break;
        case State::Shoot: shooting(elapsed); break;
    }
}

void EnemyBoss5::start() {
    x = FIRST_X;
    y = FIRST_Y;
    _timer = FIRST_WAIT;
    machine.enter(State::EnterCharge);
}

// Works in two phases without a state of its own for each: while _timer is positive the boss holds
// still out of view, then it swims until the peek edge is reached. _timer is not touched while
// swimming, so the wait cannot start again.
void EnemyBoss5::enterAndPeek(double elapsed, State next) {
    if (_timer > 0) {
        _timer -= elapsed;
        return;
    }
    if (facing() == engine::side::LEFT) {
        if (x > PEEK_RIGHT) {
            velocity.x = -ENTER_SPEED;
            return;
        }
        // A step can overshoot the mark, so the position is snapped to it. From the left the right
        // edge is what counts: 16 - 56 puts x at -40.
        x = PEEK_RIGHT;
        _timer = PEEK_TIME_RIGHT;
    } else {
        if (x + width < PEEK_LEFT) {
            velocity.x = ENTER_SPEED;
            return;
        }
        x = PEEK_LEFT - width;
        _timer = PEEK_TIME_LEFT;
    }
    velocity.x = 0;
    machine.enter(next);
}

// Launches in the direction of the current facing. A fish pass loads a full FISH_GAP, so its first
// fish comes only after that gap; a charge needs no timer.
void EnemyBoss5::waitThen(double elapsed, double speed, State next) {
    _timer -= elapsed;
    if (_timer > 0) return;
    velocity.x = facing() == engine::side::LEFT ? -speed : speed;
    if (next == State::Charge) openJaws();
    else _timer = FISH_GAP;
    machine.enter(next);
}

void EnemyBoss5::choose() {
    auto& random = engine::G::random();
    // Two rolls give 80% x 50% = 40% charges and as many fish passes, leaving 20% for Follow.
    if (random.floatIn(0, 100) < PASS_CHANCE) {
        // Rows become pixels here: row 20 puts the top of the box at y 160.
        y = random.intIn(PASS_ROW_MIN, PASS_ROW_MAX) * 8.0;
        const State next = random.floatIn(0, 100) < CHARGE_CHANCE ? State::EnterCharge : State::EnterFish;
        if (random.floatIn(0, 100) < SIDE_CHANCE) {
            // Starts with the whole body MARGIN outside the view, at x -76 on the left or 180 on
            // the right, and faces inward. From either place the swim to the peek mark is 36
            // pixels, about 0.72 s.
            x = -width - MARGIN;
            setFacing(engine::side::RIGHT);
        } else {
            x = VIEW_W + MARGIN;
            setFacing(engine::side::LEFT);
        }
        _timer = random.floatIn(ENTER_WAIT_MIN, ENTER_WAIT_MAX);
        if (_head) _head->animation.play("closed", true);
        machine.enter(next);
    } else {
        y = random.intIn(FOLLOW_ROW_MIN, FOLLOW_ROW_MAX) * 8.0;
        if (random.floatIn(0, 100) < SIDE_CHANCE) {
            x = -width - MARGIN;
            setFacing(engine::side::RIGHT);
            // This speed matters when there is no player to aim at: follow then leaves velocity
            // alone and the boss swims straight in.
            velocity.x = FOLLOW_SPEED;
        } else {
            x = VIEW_W + MARGIN;
            setFacing(engine::side::LEFT);
            velocity.x = -FOLLOW_SPEED;
        }
        _timer = FOLLOW_TIME;
        machine.enter(State::Follow);
    }
}

// Tests the trailing edge for the direction faced: to the left the pass ends below x -76, to the
// right above x 180.
bool EnemyBoss5::leftTheView() const {
    return facing() == engine::side::LEFT ? x + width < -MARGIN : x > VIEW_W + MARGIN;
}

void EnemyBoss5::charge() {
    // Repeated on every step because Animate puts a finished head picture back to "closed".
    openJaws();
    if (!leftTheView()) return;
    // The pass branch of choose sets no velocity, so without this stop the boss would drift
    // through its next wait.
    velocity.x = 0;
    machine.enter(State::Choose);
}

void EnemyBoss5::fishPass(double elapsed) {
    // Tested before the timer, so no fish is spat on the step that ends the pass.
    if (leftTheView()) {
        velocity.x = 0;
        machine.enter(State::Choose);
        return;
    }
    if (_timer <= 0) {
        spitFish();
        _timer = FISH_GAP;
    } else {
        _timer -= elapsed;
    }
}

void EnemyBoss5::spitFish() {
    const engine::Point c = centre();
    auto fish = std::make_shared<EnemyFish>(c.x, c.y);
    if (Level::lyrStuff) Level::lyrStuff->add(fish);
    if (Level::_room) Level::_room->enemies.push_back(fish);
    // The list holds weak references: it lets kill and onDestroy reach the fish without keeping
    // them in being.
    _fish.emplace_back(fish);
}

void EnemyBoss5::follow(double elapsed) {
    if (Level::_p) {
        const engine::Point c = centre();
        const engine::Point p = Level::_p->getMidpoint();
        // The aim is taken anew on each step, at constant speed, so six seconds cover at most
        // about 120 pixels.
        velocity = moveAngle(getAngle(c.x, c.y, p.x, p.y), FOLLOW_SPEED);
        // Level centres keep the old facing. Turning only swaps the parts inside the same box, so
        // the centre compared here does not shift.
        if (p.x > c.x) setFacing(engine::side::RIGHT);
        else if (p.x < c.x) setFacing(engine::side::LEFT);
    }
    if (_timer <= 0) {
        _timer = SHOOT_TIME;
        // Clears the vertical speed as well, which the later charge never sets; a leftover would
        // make it slant.
        velocity = {0, 0};
        machine.enter(State::Shoot);
    } else {
        _timer -= elapsed;
    }
}

void EnemyBoss5::shooting(double elapsed) {
    if (_timer <= 0) {
        // _timer is already spent, so Wait launches the charge on its next step, from where the
        // boss stands and the way it faces.
        machine.enter(State::Wait);
        return;
    }
    _timer -= elapsed;
    if (_shootTimer <= 0) {
        shoot();
        _shootTimer = SPREAD_GAP;
    } else {
        _shootTimer -= elapsed;
    }
}

void EnemyBoss5::shoot() {
    if (!_head) return;
    openJaws();
    const engine::Point mouth = _head->getMidpoint();
    const double turn = facing() == engine::side::LEFT ? 180 : 0;
    for (int i = 0; i < SPREAD_SHOTS; ++i) {
        // Facing left gives 150, 180 and 210 degrees: at speed 200 that is about (-173, 100),
        // (-200, 0) and (-173, -100).
        const double a = radians(i * SPREAD_STEP - SPREAD_STEP + turn);
        EnemyBullet::fire(mouth.x, mouth.y, SPREAD_SPEED * std::cos(a), SPREAD_SPEED * std::sin(a),
                          EnemyBullet::NORMAL, SPREAD_LIFE, className());
    }
}

// ---- Pictures and death ----

void EnemyBoss5::Animate() {
    Enemy::Animate();
    if (!_head || !_tail) return;
    // Hurt pictures win over all others while the counter runs, so the return keeps the rest
    // pictures from replacing them.
    if (_hurt_counter > 0) {
        animation.play("hurt");
        _tail->animation.play("hurt");
        _head->animation.play("hurt");
        return;
    }
    if (animation.finished()) animation.play("idle", true);
    if (_head->animation.finished()) _head->animation.play("closed", true);
    if (_tail->animation.finished()) _tail->animation.play("spin", true);
}

void EnemyBoss5::kill() {
    // Keeps a repeated call from reporting the defeat or starting the show a second time.
    if (!alive) return;
    if (_hurt_counter <= 0) {
        // Gone without a fight's end: no show, but the fight is over.
        Enemy::kill();
        Globals::bossDefeated();
        return;
    }
    Globals::playSound(Globals::SOUND_BIGEXPLOSION);
    engine::G::camera().flash(0xFFFFFFFF, DEATH_FLASH_TIME);
    Globals::bossDefeated();
    if (_sparks) {
        _sparks->setPosition(centre().x, centre().y);
        _sparks->start(true);
    }
    velocity = {DEATH_VX, DEATH_VY};
    animation.play("dead", true);
    if (_head) _head->animation.play("dead", true);
    if (_tail) _tail->animation.play("dead", true);
    // A fish that is already gone yields null and a dead one is skipped, so each is killed at most
    // once.
    for (const auto& ref : _fish)
        if (auto fish = ref.get(); fish && fish->alive) fish->kill();
    // Has to come before exists is set again, because the death can play out only while the body
    // still exists.
    Enemy::kill();
    // The body flies up and away while "dead" plays; update removes it.
    exists = true;
}

// Clearing the pointers after destroying the parts lets the null checks in setFacing, openJaws and
// placeParts hold if they are called later.
void EnemyBoss5::onDestroy() {
    if (_head) _head->destroy();
    if (_tail) _tail->destroy();
    _head.reset();
    _tail.reset();
    for (const auto& ref : _fish)
        if (auto fish = ref.get()) fish->destroy();
    _fish.clear();
    if (_sparks) _sparks->destroy();
    _sparks.reset();
    Enemy::onDestroy();
}
