/*
 * Builds and moves the chain of small sprites between the swaying stinger and its anchor on the
 * boss. The constructor strings the links together through raw follow and follower pointers, while
 * the segment lists share ownership of them. update() refreshes the anchor, the sway velocity and
 * the hurt picture; draw() then settles the links in two passes of opposite order, so their
 * positions are final only at draw time. onDestroy() cuts the raw pointers before the links are
 * let go.
 */
#include "enemies/boss6/EnemyBoss6Tail.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "enemies/boss6/EnemyBoss6.hpp"
#include "engine/group.hpp"
#include "level/Level.hpp"
#include "shell/Globals.hpp"

namespace {

using State = EnemyBoss6::State;

// A link drifts this far right and up on every draw when it is near enough.
constexpr double DRIFT = 2;
// The push on a follower that comes too near turns this far from the line between them.
constexpr double PUSH_TURN = 45;

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Moves `sprite` by `by` pixels along the direction from (fromX, fromY) to (toX, toY).
void moveAlong(engine::Sprite& sprite, double fromX, double fromY, double toX, double toY, double by,
               double turn = 0) {
    // The two points give only the direction, in degrees until the turn has been taken off.
    // Neither has to be the sprite's own position, which lets fixBounds() push a follower away
    // from the calling link.
    const double a = radians(Globals::angleBetweenPoints({fromX, fromY}, {toX, toY}, true) - turn);
    sprite.x += std::cos(a) * by;
    sprite.y += std::sin(a) * by;
}

// Relies on the order of the enum: a state inserted between WallsFall and SecondPhase would sway
// too.
bool swaying(const EnemyBoss6* boss) {
    if (!boss) return false;
    const auto s = static_cast<int>(boss->machine.state());
    return s >= static_cast<int>(State::WallsFall) && s <= static_cast<int>(State::SecondPhase);
}

// A ramp that runs between -limit and limit, turning at each end.
void ramp(double& amount, double& dir, double limit, double elapsed) {
    // An overshoot is cut off, not reflected: at limit 0.66, 0.65 plus 0.02 becomes 0.66 and the
    // direction flips. A sweep from -0.66 to 0.66 takes about 1.32 seconds.
    amount += elapsed * dir;
    if (amount > limit) {
        amount = limit;
        dir = -1;
    } else if (amount < -limit) {
        amount = -limit;
        dir = 1;
    }
}

}  // namespace

// ---- A link ----

TailSegment::TailSegment(EnemyBoss6Tail* Parent, double MinDist, double MaxDist, TailSegment* Follow, bool IsLast)
    : parent(Parent), follow(Follow), isLast(IsLast), minDist(MinDist), maxDist(MaxDist) {
    // The sheet must be loaded first: add() drops frames beyond the sheet's count, and with the
    // default count of one "hurt" would not be added at all.
    loadGraphic(IMAGE, true, 10, 10);
    animation.add("idle", {0}, 30, false);
    animation.add("hurt", {1, 1, 1}, 30, false);
    animation.add("dead", {0, 1, 0, 1, 1, 1, 1, 1}, 5, false);
    animation.play("idle");
    if (!follow) {
        if (parent) {
            setCenterX(parent->centerX());
            setCenterY(parent->centerY());
        }
        return;
    }
    if (isLast && parent) {
        setCenterX(parent->anchor.x);
        setCenterY(parent->anchor.y);
    } else {
        setCenterX(follow->centerX());
        setCenterY(follow->centerY());
    }
    // fixBounds() works through this back pointer; without it the link before would neither close
    // up nor push.
    follow->follower = this;
}

double TailSegment::setCenterX(double v) {
    x = v - HALF;
    return centerX();
}

double TailSegment::setCenterY(double v) {
    y = v - HALF;
    return centerY();
}

void TailSegment::update(double elapsed) {
    EnemyBoss6Tail::followHurt(*this, parent ? parent->parent : nullptr);
    engine::Sprite::update(elapsed);
}

void TailSegment::updatePosition() {
    if (!parent) return;
    if (isLast) {
        setCenterX(parent->anchor.x);
        setCenterY(parent->anchor.y);
        return;
    }
    const double tx = follow ? follow->centerX() : parent->centerX();
    const double ty = follow ? follow->centerY() : parent->centerY();
    const double d = std::hypot(tx - centerX(), ty - centerY());
    if (d > maxDist) {
        // Only the excess is covered: a gap of 20 with maxDist 6 moves the link 14 and leaves 6.
        moveAlong(*this, centerX(), centerY(), tx, ty, d - maxDist);
    } else {
        x += DRIFT;
        y -= DRIFT;
    }
}

void TailSegment::fixBounds() {
    if (isLast || !follower) return;
    const double fx = follower->centerX(), fy = follower->centerY();
    const double d = std::hypot(fx - centerX(), fy - centerY());
    // Both moves use the distance measured before either. At d = 8 with bounds 10 and 6, this link
    // closes in by 2 and its follower is then pushed out by 2.
    if (d > maxDist) moveAlong(*this, centerX(), centerY(), fx, fy, d - maxDist);
    // The pinned last link is pushed too; the next draw's first pass puts it
    // back on its anchor, so the chain's end shows it off by at most minDist.
    if (d < minDist) moveAlong(*follower, centerX(), centerY(), fx, fy, minDist - d, PUSH_TURN);
}

// ---- The stinger ----

EnemyBoss6Tail::EnemyBoss6Tail(double X, double Y, double AnchorX, double AnchorY, EnemyBoss6* Parent)
    : engine::Sprite(0, 0), parent(Parent) {
    loadGraphic(IMAGE, true, FRAME_W, FRAME_H);
    animation.add("idle", {0}, 30, false);
    animation.add("hurt", {1, 1, 1}, 30, false);
    animation.play("idle");
    x = X;
    y = Y;
    tail = std::make_shared<engine::Group>();
    anchor = {AnchorX, AnchorY};
    // Position and anchor must be set by now, because the links read them as they are constructed.
    for (int i = 0; i < LINKS; ++i) addSegment(LINK_MIN, LINK_MAX);
    addSegment(0, 0, true);
    std::reverse(segmentsR.begin(), segmentsR.end());
    if (Level::lyrBossParts) Level::lyrBossParts->add(tail);
}

double EnemyBoss6Tail::setCenterX(double v) {
    x = v - _center.x;
    return centerX();
}

double EnemyBoss6Tail::setCenterY(double v) {
    y = v - _center.y;
    return centerY();
}

void EnemyBoss6Tail::addSegment(double minDistance, double maxDistance, bool last) {
    // Each link follows the one added before it, so the order of calls is the order of the chain.
    // Both lists are filled alike; the constructor reverses segmentsR once, after the last link.
    auto link = std::make_shared<TailSegment>(this, minDistance, maxDistance,
                                              segments.empty() ? nullptr : segments.back().get(), last);
    segments.push_back(link);
    segmentsR.push_back(link);
    tail->add(link);
}

void EnemyBoss6Tail::followHurt(engine::Sprite& sprite, const EnemyBoss6* boss) {
    // A running "hurt" is left to finish, then gives way to "idle"; the next update sees that name
    // and starts "hurt" again if the counter still runs.
    if (boss && boss->_hurt_counter > 0 && sprite.animation.name() != "hurt") sprite.animation.play("hurt", true);
    else if (sprite.animation.finished()) sprite.animation.play("idle");
}

void EnemyBoss6Tail::update(double elapsed) {
    if (parent) anchor = {parent->x + ANCHOR_X, parent->y + ANCHOR_Y};
    if (swaying(parent)) {
        ramp(amtX, dirX, SWAY_X, elapsed);
        ramp(amtY, dirY, SWAY_Y, elapsed);
        velocity = {amtX * speed, amtY * speed};
    } else {
        velocity = {0, 0};
    }
    followHurt(*this, parent);
    engine::Sprite::update(elapsed);
}

void EnemyBoss6Tail::draw(engine::Renderer& renderer, const engine::Camera& camera) {
    // Front to back, so each link measures against a predecessor that has already moved in this
    // pass.
    for (const auto& link : segments) link->updatePosition();
    for (const auto& link : segmentsR) link->fixBounds();
    engine::Sprite::draw(renderer, camera);
}

void EnemyBoss6Tail::setAlpha(double a) {
    engine::Sprite::setAlpha(a);
    // Links take the alpha the stinger ended up with, not the argument.
    for (const auto& link : segments) link->setAlpha(alpha());
}

void EnemyBoss6Tail::onDestroy() {
    for (const auto& link : segments) {
        // The draw group was given the links too, so one may outlive this object; its raw pointers
        // must not.
        link->parent = nullptr;
        link->follow = nullptr;
        link->follower = nullptr;
        link->destroy();
    }
    segments.clear();
    segmentsR.clear();
    if (tail) tail->destroy();
    tail.reset();
    engine::Sprite::onDestroy();
}
