// Enemy sight and movement: the sight test, the choice of mode, the
// decision gate and the steps of the modes, the fliers' bob, and the
// geometry helpers the enemies and bosses aim and probe with.
//
// Quirks the game's feel depends on, kept on purpose:
// - noBlocks decides by the first sampled row of its box only (for a sight
//   test that is the line 4 pixels above the enemy's top), not the whole box.
// - The wander probes are narrower than noBlocks' margins, so noBlocks
//   answers false for both: ground is always found, and so is a wall, and
//   every step toward a side goes on to the second draw. A wanderer with the
//   default weights 30/35/35 stands about 64.5 % of its decisions.
// - Movement answers 1, not the real distance, when the sight test was
//   skipped or the player stood outside the sight box.
#include <cmath>
#include <numbers>

#include "engine/core.hpp"
#include "engine/game.hpp"
#include "level/Breakables.hpp"
#include "level/Enemy.hpp"
#include "level/Level.hpp"
#include "level/Player.hpp"
#include "level/Room.hpp"
#include "level/RoomDef.hpp"

using engine::toInt;
namespace side = engine::side;

namespace {
constexpr double TILE = 8;
// Only a quarter of the sight range reaches behind the enemy's back.
constexpr double BEHIND = 0.25;
// Pacing uses up _pace_counter at this many units per second of pacing.
constexpr double PACE_RATE = 50;
// The bob of fliers turns when _vMove, growing 2 a second, reaches 2.
constexpr double BOB_RATE = 2;
constexpr double BOB_TURN = 2;
// Wandering walks at half the move speed.
constexpr double WANDER_SPEED = 0.5;
}  // namespace

bool Enemy::sightTest(int& dist) {
    dist = -1;
    if (sight_range < 0 || !Level::_p) return false;
    const Player& p = *Level::_p;
    const int px1 = toInt(p.x), px2 = toInt(p.x + p.width), py1 = toInt(p.y), py2 = toInt(p.y + p.height);
    const int sx1 = toInt(x - sight_range * TILE), sx2 = toInt(x + width + sight_range * TILE);
    const int top = toInt(y - TILE), bottom = toInt(y + height + TILE);
    // Edges included.
    if (px2 < sx1 || px1 > sx2 || py2 < top || py1 > bottom) return false;

    if (x + width * 0.5 > p.x) {
        // The player is on the left: the gap from its right edge to our left edge.
        dist = toInt((x - (p.x + p.width)) * 0.125);
        const bool behind = facing() == side::RIGHT;
        const double reach = behind ? sight_range * BEHIND : sight_range;
        if (!(dist <= reach && noBlocks(toInt(p.x), toInt(x), top, bottom))) return false;
        if (behind && changeface) setFacing(side::LEFT);
        return true;
    }
    dist = toInt((p.x - (x + width)) * 0.125);
    const bool behind = facing() != side::RIGHT;
    const double reach = behind ? sight_range * BEHIND : sight_range;
    if (!(dist <= reach && noBlocks(toInt(x), toInt(p.x), top, bottom))) return false;
    if (behind && changeface) setFacing(side::RIGHT);
    return true;
}

int Enemy::Movement(double elapsed) {
    const Mode modeAtEntry = move_mode;
    int dist = -1;
    see_player = sightTest(dist);
    const int result = toInt(std::fabs(double(dist)));

    if (see_player) {
        seeplayer_counter = seeplayer_set;
        move_mode = mode_seeplayer;
    } else {
        move_mode = mode_noseeplayer;
    }
    // Memory of an earlier sighting or of a hit taken.
    if (seeplayer_counter > 0) move_mode = mode_seeplayer;

    // Between decisions the enemy keeps its velocity; a change of mode decides at once.
    if (move_mode != modeAtEntry || _change_counter <= 0) {
        _change_counter = move_change;
        switch (move_mode) {
            case Mode::IDLE:
                current_action = ACTION_STAND;
                velocity.x = 0;
                break;
            case Mode::WANDER:
                wander();
                break;
            case Mode::CHASE:
                // It runs the way it faces; the sight test has turned it toward the player.
                current_action = ACTION_MOVE;
                velocity.x = facingRight() ? move_speed : -move_speed;
                if (result < min_range) {
                    velocity.x = 0;
                    current_action = ACTION_STAND;
                }
                break;
            case Mode::FLEE:
                break;
            case Mode::PACE:
                current_action = ACTION_MOVE;
                _pace_counter -= elapsed * PACE_RATE;
                if (_pace_counter <= 0) {
                    if (changeface) setFacing(facingRight() ? side::LEFT : side::RIGHT);
                    _pace_counter = pace_range;
                }
                velocity.x = facingRight() ? move_speed : -move_speed;
                break;
        }
    }

    if (flying) {
        _vMove += elapsed * BOB_RATE;
        if (_vMove >= BOB_TURN) {
            velocity.y = -velocity.y;
            _vMove = 0;
        }
    }
    return result;
}

void Enemy::walk(int towards) {
    current_action = ACTION_MOVE;
    if (changeface) setFacing(towards);
    velocity.x = (towards == side::RIGHT ? 1 : -1) * move_speed * WANDER_SPEED;
}

void Enemy::wander() {
    const double S = wander_chance_stop, L = wander_chance_left, R = wander_chance_right;
    engine::Random& random = engine::G::random();
    auto stand = [this] {
        current_action = ACTION_STAND;
        velocity.x = 0;
    };
    // Ground ahead (the probe below the feet is blocked) and no wall ahead.
    auto walkable = [this](int x1, int x2) {
        const bool ground = !noBlocks(x1, x2, toInt(y + height + 1), toInt(y + height + 2));
        const bool clear = noBlocks(x1, x2, toInt(y + 1), toInt(y + height - 2));
        return ground && clear;
    };
    const int r = random.intIn(0, toInt(S + L + R - 1)) + 1;
    if (r <= S) {
        stand();
    } else if (r <= S + R) {
        if (walkable(toInt(x + width + 2), toInt(x + width + 4))) {
            walk(side::RIGHT);
        } else {
            const int r2 = random.intIn(0, toInt(S + L - 1)) - 1;
            if (r2 <= S) stand();
            else walk(side::LEFT);
        }
    } else if (r <= S + R + L) {
        if (walkable(toInt(x - 4), toInt(x - 2))) {
            walk(side::LEFT);
        } else {
            const int r2 = random.intIn(0, toInt(S + R - 1)) - 1;
            if (r2 <= S) stand();
            else walk(side::RIGHT);
        }
    } else {
        stand();
    }
}

bool Enemy::noBlocks(int x1, int x2, int y1, int y2) const {
    x1 += 2;
    x2 -= 2;
    y1 += 4;
    y2 -= 4;
    if (x1 >= x2 || y1 >= y2) return false;

    const RoomDef* def = Level::currentDef();
    const Room* room = Level::_room.get();
    auto blocked = [&](int sx, int sy) {
        if (def && room && cellAt(def->WallArr, toInt(sy * 0.125), toInt(sx * 0.125)) > room->FirstSolid)
            return true;
        if (!room) return false;
        for (const auto& b : room->breaks) {
            // The narrowed top is compared with the block's top, the sample with its bottom.
            if (b && b->alive && sx >= b->x && y1 >= b->y && sx <= b->x + b->width && sy <= b->y + b->height)
                return true;
        }
        return false;
    };
    for (int sy = y1; sy < y2; sy += 2) {
        if (sy < 0) continue;
        // The first row below the room's top decides.
        for (int sx = x1; sx < x2; sx += 2) {
            if (sx < 0) continue;
            if (blocked(sx, sy)) return false;
        }
        return true;
    }
    return true;
}

double Enemy::getAngle(double x1, double y1, double x2, double y2) {
    double a = std::atan2(y1 - y2, x2 - x1) * 180.0 / std::numbers::pi;
    while (a < 0) a += 360;
    while (a > 360) a -= 360;
    return a;
}

double Enemy::getDistance(double X, double Y) const {
    return std::fabs(X - (x + width / 2)) + std::fabs(Y - (y + height / 2));
}

engine::Point Enemy::moveAngle(double angle, double speed) {
    const double a = angle * std::numbers::pi / 180.0;
    return {std::cos(a) * speed, -std::sin(a) * speed};
}
