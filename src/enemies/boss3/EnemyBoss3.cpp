#include "enemies/boss3/EnemyBoss3.hpp"

#include "enemies/DeathSparks.hpp"
#include "enemies/EnemyLavaFlow.hpp"
#include "enemies/InertSight.hpp"
#include "enemies/boss3/EnemyBoss3Body.hpp"
#include "enemies/boss3/EnemyBoss3Head.hpp"
#include "enemies/boss3/EnemyComet.hpp"
#include "engine/camera.hpp"
#include "engine/collision.hpp"
#include "engine/core.hpp"
#include "engine/emitter.hpp"
#include "engine/game.hpp"
#include "engine/group.hpp"
#include "engine/random.hpp"
#include "engine/tileblock.hpp"
#include "level/Breakables.hpp"
#include "level/EnemyBullet.hpp"
#include "level/Level.hpp"
#include "level/Player.hpp"
#include "level/Room.hpp"
#include "shell/Globals.hpp"

namespace {

using State = EnemyBoss3::State;

// The hit box and where it lies in its (never drawn) frame.
constexpr double BOX_W = 60, BOX_H = 70;
constexpr double OFFSET_X = 10, OFFSET_Y = 10;

// Frame sizes of the pieces.
constexpr int LEG_W = 128, LEG_H = 105;
constexpr int REAR_ARM_W = 90, REAR_ARM_H = 135;
constexpr int GUN_ARM_W = 45, GUN_ARM_H = 200;

// Where the pieces sit from the box's top-left corner.
constexpr engine::Point LEGS{-30, 50};
constexpr engine::Point REAR_ARM{10, -40};
constexpr double REAR_ARM_ANGLE = -10;
constexpr engine::Point BODY{10, -10};
constexpr engine::Point HEAD{12, -40};
constexpr engine::Point GUN_ARM{0, -80};
// The head looks down by this many degrees at most.
constexpr double HEAD_LOWEST = 5;
// The gun arm bobs with the body's walk: up to 3 pixels at its fourth step.
constexpr int ARM_BOB_PEAK = 4;
// Bursts leave from the shoulder; the aim is taken from a little behind it.
constexpr engine::Point MUZZLE{30, 45};
constexpr engine::Point AIM_FROM{15, 45};

// The room's pieces.
constexpr double FLOOR_Y = 208;
// A wall block that has drifted wholly past this x has left the room.
constexpr double BLOCKS_GONE_X = 0;
constexpr int FLOOR_W = 208, FLOOR_H = 16, FLOOR_TILE = 16;
constexpr int BACK_W = 226, BACK_H = 320, BACK_TILE = 32;
constexpr int VIEW_W = 160, VIEW_H = 120;
constexpr int LAVA_FLOWS = 5;
constexpr double LAVA_STEP = 64;

// Comets in the first phase take one of 20 rows; in the second they come
// within 28 pixels of the agent's top.
constexpr int COMET_ROWS = 19;
constexpr double COMET_NEAR = 28;

constexpr double FOOTFALL_SHAKE = 0.005, FOOTFALL_TIME = 0.1;
constexpr double DEATH_FLASH = 3.0;
// The rear leg's walk runs three steps behind the front leg's.
constexpr int FRONT_FOOTFALL = 0, REAR_FOOTFALL = 3;

// The debris of the wall it broke in through, falling from above the room.
constexpr engine::Point DEBRIS_FROM{100, -30};
constexpr BurstSpeeds DEBRIS_SPEEDS{-190, 200, 190, 270};

// How the pieces fly apart at its defeat: speed and a slow fall.
struct Fling {
    double vx, vy;
};
constexpr Fling FRONT_LEG_FLING{-80, -20}, REAR_LEG_FLING{-105, 0}, REAR_ARM_FLING{-110, -20},
    GUN_ARM_FLING{-90, -200}, HEAD_FLING{-200, -200}, BODY_FLING{-100, -50};
constexpr double FLING_FALL = 20;

std::shared_ptr<engine::Sprite> makePiece(double X, double Y, const char* image, int w, int h,
                                           const Level::Layer& layer) {
    auto piece = std::make_shared<engine::Sprite>(X, Y);
    piece->loadGraphic(image, true, w, h);
    if (layer) layer->add(piece);
    return piece;
}

void fling(engine::Sprite* piece, Fling f) {
    if (!piece) return;
    piece->animation.play("dead");
    piece->velocity = {f.vx, f.vy};
    piece->acceleration.y = FLING_FALL;
}

// Moves a block of the room by dx and puts it back at `to` once it is at
// `at` or further left. Its last position follows, so the level sees it
// move by dx (and not jump) in its collisions.
void slide(engine::TileBlock& block, double dx, double at, double to) {
    block.last.x = block.x;
    block.x += dx;
    if (block.x <= at) {
        block.x = to;
        block.last.x = to;
    }
}

}  // namespace

const char* EnemyBoss3::stateName(State s) {
    switch (s) {
        case State::FirstPhase: return "FirstPhase";
        case State::SecondPhase: return "SecondPhase";
    }
    return "?";
}

EnemyBoss3::EnemyBoss3(double X, double Y)
    : Enemy(X, Y, IMAGE, 1, 80, 90), machine("EnemyBoss3", State::FirstPhase, &EnemyBoss3::stateName) {
    health = MAX_HEALTH;
    _max_health = MAX_HEALTH;
    x += 7;
    width = BOX_W;
    height = BOX_H;
    offset = {OFFSET_X, OFFSET_Y};
    x += offset.x - 4;
    y += offset.y - 4;
    drag.x = 0;
    acceleration.y = 0;
    animation.add("normal", {0}, 6);
    animation.add("dead", {0}, 6, false);
    animation.play("normal");
    setFacing(engine::side::RIGHT);
    setInertSight(*this);
    weakhead = false;
    isBoss = true;
    // Only a box: the pieces are what shows, and shots pass through it.
    visible = false;
    HeartChance = 0;

    _leg2 = makePiece(x + LEGS.x, y + LEGS.y, REAR_LEG_IMAGE, LEG_W, LEG_H, Level::lyrBossParts);
    _leg2->animation.add("normal", {2, 3, 4, 0, 0, 1}, 6);
    _leg2->animation.add("dead", {4, 5}, 9, false);
    _leg2->animation.play("normal");
    _leg = makePiece(x + LEGS.x, y + LEGS.y, FRONT_LEG_IMAGE, LEG_W, LEG_H, Level::lyrBossFront);
    _leg->animation.add("normal", {0, 0, 1, 2, 3, 4}, 6);
    _leg->animation.add("dead", {4, 5}, 9, false);
    _leg->animation.play("normal");
    _arm2 = makePiece(x + REAR_ARM.x, y + REAR_ARM.y, REAR_ARM_IMAGE, REAR_ARM_W, REAR_ARM_H,
                      Level::lyrBossParts);
    _arm2->angle = REAR_ARM_ANGLE;
    _arm2->animation.add("normal", {1, 2, 3, 3, 0, 1}, 6);
    _arm2->animation.add("dead", {4, 5}, 9, false);
    _arm2->animation.play("normal");

    _sparks = makeDeathSparks(0);
    _explode = makeDebris(DEBRIS_SPEEDS);
    _explode->setPosition(DEBRIS_FROM.x, DEBRIS_FROM.y);
    _explode->start(true);
    SetDifficulty(true);
}

int EnemyBoss3::Movement(double) { return 0; }

Enemy* EnemyBoss3::hitTarget() { return _head.get(); }

std::array<std::shared_ptr<engine::TileBlock>*, 6> EnemyBoss3::roomPieces() {
    return {&_floor1, &_floor2, &_back1, &_back2, &_back3, &_back4};
}

// ---- One update ----

void EnemyBoss3::update(double elapsed) {
    if (playOutDeath(elapsed)) return;
    breakWhatItReaches();
    Globals::setBossHealth(health);
    _hurt_counter.tick(elapsed);
    if (!_added_parts) addParts();
    launchBlocks(elapsed);
    scroll(elapsed);
    freeDriftedBlocks();
    placePieces();
    launchComet(elapsed);
    walk(elapsed);
    shoot(elapsed);
    if (_arm) _arm->x = x;
    Animate();
    Enemy::update(elapsed);
}

void EnemyBoss3::breakWhatItReaches() {
    if (!Level::lyrBreaks || !Level::lyrStuff) return;
    engine::overlap(*Level::lyrBreaks, *Level::lyrStuff, [](engine::Object& block, engine::Object&) {
        if (auto* b = dynamic_cast<Breakables*>(&block)) b->hurt(100);
    });
}

void EnemyBoss3::addParts() {
    _added_parts = true;
    Room* room = Level::_room.get();
    _body = std::make_shared<EnemyBoss3Body>(x + BODY.x, y + BODY.y);
    _head = std::make_shared<EnemyBoss3Head>(x + HEAD.x, y + HEAD.y, this);
    for (const std::shared_ptr<Enemy>& part : {std::shared_ptr<Enemy>(_body), std::shared_ptr<Enemy>(_head)}) {
        if (room) room->enemies.push_back(part);
        if (Level::lyrBoss) Level::lyrBoss->add(part);
    }
    for (int i = 0; i < LAVA_FLOWS; ++i) {
        auto flow = std::make_shared<EnemyLavaFlow>(0, i * LAVA_STEP);
        if (room) room->enemies.push_back(flow);
        if (Level::lyrBossFrontParts) Level::lyrBossFrontParts->add(flow);
    }
    _arm = makePiece(x + GUN_ARM.x, y + GUN_ARM.y, GUN_ARM_IMAGE, GUN_ARM_W, GUN_ARM_H, Level::lyrBossFront);
    _arm->animation.add("normal", {0}, 30);
    _arm->animation.add("dead", {0, 3}, 9);
    _arm->animation.add("attack", {0, 1, 2}, 9);
    _arm->animation.play("normal");

    // The room's own black screen, conveyor floor and backdrops.
    _blackOut = std::make_shared<engine::Sprite>(0, 0);
    const int viewW = engine::G::hasGame() ? engine::G::game().width() : VIEW_W;
    const int viewH = engine::G::hasGame() ? engine::G::game().height() : VIEW_H;
    _blackOut->makeGraphic(viewW, viewH, Globals::OUR_BLACK);
    _blackOut->scrollFactor = {0, 0};
    _blackOut->moves = false;
    _blackOut->allowCollisions = engine::side::NONE;
    if (Level::lyrBossWalls) Level::lyrBossWalls->add(_blackOut);
    auto block = [](double X, double Y, int w, int h, const char* image, int tile, const Level::Layer& layer) {
        auto b = std::make_shared<engine::TileBlock>(X, Y, w, h);
        b->loadTiles(image, tile, tile);
        if (layer) layer->add(b);
        return b;
    };
    // The floor is drawn in front of the backdrops, which reach below it.
    _floor1 = block(0, FLOOR_Y, FLOOR_W, FLOOR_H, FLOOR_IMAGE, FLOOR_TILE, Level::lyrBossWallsFront);
    _floor2 = block(FLOOR_WRAP_TO, FLOOR_Y, FLOOR_W, FLOOR_H, FLOOR_IMAGE, FLOOR_TILE, Level::lyrBossWallsFront);
    _back1 = block(0, 0, BACK_W, BACK_H, FAR_BACK_IMAGE, BACK_TILE, Level::lyrBossBack);
    _back2 = block(BACK_WRAP_TO, 0, BACK_W, BACK_H, FAR_BACK_IMAGE, BACK_TILE, Level::lyrBossBack);
    _back3 = block(0, 0, BACK_W, BACK_H, NEAR_BACK_IMAGE, BACK_TILE, Level::lyrBossBack);
    _back4 = block(BACK_WRAP_TO, 0, BACK_W, BACK_H, NEAR_BACK_IMAGE, BACK_TILE, Level::lyrBossBack);
}

void EnemyBoss3::stepBreakRow() {
    if (_break_dir == 0) _break_which += 2;
    if (_break_dir == 0 && _break_which > 20) _break_dir = 1;
    if (_break_dir == 1) _break_which -= 2;
    if (_break_dir == 1 && _break_which <= 0) _break_dir = 0;
}

void EnemyBoss3::launchBlocks(double elapsed) {
    _break_count -= elapsed;
    if (_break_count > 0) return;
    stepBreakRow();
    _break_count = BREAK_TIME;
    const double row = BREAK_TOP + 8.0 * _break_which;
    createBreak(BREAK_X, row);
    createBreak(BREAK_X + 8, row);
}

void EnemyBoss3::scroll(double elapsed) {
    const double d = _room_speed * elapsed;
    // The agent rides the conveyor in its own step, where the walls stop it.
    if (Level::_p) Level::_p->carry(d, 0);
    for (auto* floor : {&_floor1, &_floor2})
        if (*floor) slide(**floor, d, FLOOR_WRAP_AT, FLOOR_WRAP_TO);
    for (auto* far : {&_back1, &_back2})
        if (*far) slide(**far, (_room_speed + FAR_BACK_SLOWER) * elapsed, BACK_WRAP_AT, BACK_WRAP_TO);
    for (auto* near : {&_back3, &_back4})
        if (*near) slide(**near, d, BACK_WRAP_AT, BACK_WRAP_TO);
}

void EnemyBoss3::freeDriftedBlocks() {
    if (!Level::_room) return;
    // The wall's blocks drift out of the room's left end; there they stop
    // existing, free for createBreak, or a long fight piles up blocks no one
    // sees. The room's own blocks do not drift.
    for (const auto& block : Level::_room->breaks)
        if (block && block->exists && block->the_velocity != 0 && block->x + block->width < BLOCKS_GONE_X)
            block->exists = false;
}

void EnemyBoss3::placePieces() {
    if (_body) _body->setPosition(x + BODY.x, y + BODY.y);
    if (_head) {
        double look = 180 - getAngle(Level::_p ? Level::_p->x : x, Level::_p ? Level::_p->y : y, x, y);
        if (look > HEAD_LOWEST) look = HEAD_LOWEST;
        _head->angle = look;
        _head->setPosition(x + HEAD.x, y + HEAD.y);
    }
    if (_arm && _body) {
        const int i = _body->animation.curFrame();
        _arm->y = i < ARM_BOB_PEAK ? y + GUN_ARM.y + i : y + GUN_ARM.y + 3 - (i - 3);
    }
    for (const auto& leg : {_leg, _leg2})
        if (leg) leg->setPosition(x + LEGS.x, y + LEGS.y);
    // The footfalls: each leg's step that sets its foot down shakes the room.
    if ((_leg && _leg->animation.curFrame() == FRONT_FOOTFALL) ||
        (_leg2 && _leg2->animation.curFrame() == REAR_FOOTFALL))
        engine::G::camera().shake(FOOTFALL_SHAKE, FOOTFALL_TIME);
}

void EnemyBoss3::launchComet(double elapsed) {
    _comet_counter -= elapsed;
    if (_comet_counter > 0) return;
    engine::Random& random = engine::G::random();
    double row;
    if (health > _max_health * 0.5) row = BREAK_TOP + 8.0 * random.intIn(0, COMET_ROWS);
    else row = (Level::_p ? Level::_p->y : y) - COMET_NEAR + random.intIn(0, 2 * static_cast<int>(COMET_NEAR));
    if (Level::lyrBossFrontParts) EnemyComet::launch(*Level::lyrBossFrontParts, COMET_X, row);
    _comet_counter = health < _max_health * 0.5 ? LATE_COMET_TIME : COMET_TIME;
}

void EnemyBoss3::walk(double elapsed) {
    _walk_counter -= elapsed;
    if (_walk_counter <= 0) _walk_counter = WALK_TIME;
    if (_walk_counter > WALK_TIME - STRIDE_TIME) velocity.x = WALK_SPEED;
    else if (x > BACK_LIMIT) velocity.x = BACK_SPEED;
    else velocity.x = 0;
}

void EnemyBoss3::shoot(double elapsed) {
    const bool first = firstPhase();
    if (!first && machine.in(State::FirstPhase)) machine.enter(State::SecondPhase);
    _shot_count -= elapsed;
    if (_shot_count <= 0 || (first && _shot_count <= SHOT_RESET)) _shot_count = first ? SHOT_CYCLE : LATE_SHOT_CYCLE;
    if (_shot_count > FIRE_FROM) {
        // Holding from 12 (or 11) to 10, then one bullet on every update
        // down to 9: a burst as long as the updates of a second.
        if (_shot_count < FIRE_TO) {
            const engine::Point a = moveAngle(_shot_angle, MUZZLE_REACH);
            const engine::Point b = moveAngle(_shot_angle, BULLET_SPEED);
            shootBullet(x + MUZZLE.x + a.x, y + MUZZLE.y + a.y, b.x, b.y);
        }
        return;
    }
    const double px = Level::_p ? Level::_p->x : x, py = Level::_p ? Level::_p->y : y;
    _shot_angle = getAngle(x + AIM_FROM.x, y + AIM_FROM.y, px, py);
    if (_arm) _arm->angle = 90 - getAngle(px, py, x, y);
}

void EnemyBoss3::createBreak(double X, double Y) {
    Room* room = Level::_room.get();
    if (room) {
        for (const auto& block : room->breaks) {
            if (!block || block->exists || block->destroyed()) continue;
            block->x = X;
            block->y = Y;
            block->sX = X;
            block->sY = Y;
            block->visible = true;
            block->exists = true;
            block->alive = true;
            block->the_velocity = _room_speed;
            block->health = BREAK_HEALTH;
            // Back whole: its last damage look and shake go with its death.
            block->_quakeCount = 0;
            block->_qDelay = 0;
            block->animation.play("normal", true);
            return;
        }
    }
    auto block = std::make_shared<Breakables>(engine::toInt(X), engine::toInt(Y), BREAK_HEALTH);
    block->the_velocity = _room_speed;
    if (room) room->breaks.push_back(block);
    if (Level::lyrBreaks) Level::lyrBreaks->add(block);
}

void EnemyBoss3::shootBullet(double X, double Y, double VX, double VY) {
    engine::Random& random = engine::G::random();
    const int r1 = random.intIn(-BULLET_SPREAD, BULLET_SPREAD);
    const int r2 = random.intIn(-BULLET_SPREAD, BULLET_SPREAD);
    EnemyBullet::fire(X + r1, Y + r2, VX, VY, EnemyBullet::NORMAL, BULLET_LIFE, className());
    Globals::playSound(Globals::SOUND_ESHOOT);
}

void EnemyBoss3::Animate() {
    if (_arm) _arm->animation.play(_shot_count > FIRE_FROM ? "attack" : "normal");
}

// ---- Death ----

void EnemyBoss3::kill() {
    if (!alive) return;
    if (_hurt_counter > 0) Globals::playSound(Globals::SOUND_BIGEXPLOSION);
    engine::G::camera().flash(0xFFFFFFFF, DEATH_FLASH);
    Globals::bossDefeated();
    velocity = {0, 0};
    Enemy::kill();
    animation.play("dead");
    // The box waits for its "dead" animation; update hides it then.
    exists = true;
    if (health <= 0) throwPiecesApart();
    else dropPieces();
    // The wall stops where it is.
    if (Level::lyrBreaks)
        Level::lyrBreaks->forEachOf<Breakables>([](Breakables& block) { block.the_velocity = 0; });
}

void EnemyBoss3::throwPiecesApart() {
    fling(_leg.get(), FRONT_LEG_FLING);
    fling(_leg2.get(), REAR_LEG_FLING);
    fling(_arm2.get(), REAR_ARM_FLING);
    fling(_arm.get(), GUN_ARM_FLING);
    // Head and body tumble on alive, running their own updates.
    if (_head) _head->setFacing(engine::side::RIGHT);
    fling(_head.get(), HEAD_FLING);
    if (_body) _body->setFacing(engine::side::RIGHT);
    fling(_body.get(), BODY_FLING);
    if (_sparks) {
        _sparks->setPosition(x + width * 0.5, y + height * 0.5);
        _sparks->start(true);
    }
}

void EnemyBoss3::dropPieces() {
    // Taken away unbeaten: everything goes quietly.
    for (const std::shared_ptr<Enemy>& part : {std::shared_ptr<Enemy>(_body), std::shared_ptr<Enemy>(_head)}) {
        if (!part) continue;
        part->setFacing(engine::side::LEFT);
        part->kill();
    }
    for (const auto& piece : {_arm, _leg, _leg2, _arm2})
        if (piece) piece->kill();
    for (auto* block : roomPieces())
        if (*block) (*block)->kill();
    if (_sparks) _sparks->kill();
}

void EnemyBoss3::onDestroy() {
    for (auto* piece : {&_arm, &_arm2, &_leg, &_leg2, &_blackOut}) {
        if (*piece) (*piece)->destroy();
        piece->reset();
    }
    if (_head) _head->destroy();
    _head.reset();
    if (_body) _body->destroy();
    _body.reset();
    for (auto* block : roomPieces()) {
        if (*block) (*block)->destroy();
        block->reset();
    }
    for (auto* burst : {&_sparks, &_explode}) {
        if (*burst) (*burst)->destroy();
        burst->reset();
    }
    Enemy::onDestroy();
}
