// The last boss's stinger and the chain of links that hangs between it and
// the boss's back.
//
// The stinger rides in a sprite group that the boss moves with itself, and
// from the fall of the walls until the boss's death it also sways on its
// own (two ramps, -0.66..0.66 sideways and -0.22..0.22 up and down, at
// 100 px/s at full ramp). The rider sits on it and the bombs drop from it.
//
// The chain is not simulated: each time the stinger is drawn, every link is
// pulled to within 6 pixels of the one before it (or drifts 2 pixels up and
// to the right when it is that close), and then, from the anchor on the
// boss's back towards the stinger, each link is drawn in to within 6 of the
// link after it and pushes that one out at 45 degrees when they are nearer
// than 10. Since both bounds cannot hold, the links move on every draw: the
// chain writhes. The last link is put on the anchor by every draw's first
// pass; its neighbour's push in the second pass may move it off again by up
// to 10 pixels, and that is where it is drawn. The solve runs in the draw, so it runs
// once per rendered frame and also while the level is drawn under the pause;
// the links' own layer is drawn before the stinger, so they show the last
// draw's solution.
#pragma once

#include <memory>
#include <vector>

#include "engine/sprite.hpp"

namespace engine {
class Group;
}

class EnemyBoss6;
class EnemyBoss6Tail;

class TailSegment : public engine::Sprite {
public:
    static constexpr const char* IMAGE = "assets/images/final-boss-tail-segment.png";
    static constexpr double HALF = 5;  // half the 10-pixel frame

    TailSegment(EnemyBoss6Tail* Parent, double MinDist, double MaxDist, TailSegment* Follow, bool IsLast = false);

    // The stinger that owns the chain (nullptr once it is gone), the link
    // this one hangs from (nullptr for the first, which hangs from the
    // stinger) and the link that hangs from this one. The stinger owns every
    // link; the pointers never outlive it.
    EnemyBoss6Tail* parent;
    TailSegment* follow;
    TailSegment* follower = nullptr;
    bool isLast;
    // Nearer than minDist, this link pushes its follower away; farther than
    // maxDist, it is pulled along.
    double minDist;
    double maxDist;

    double centerX() const { return x + HALF; }
    double centerY() const { return y + HALF; }
    double setCenterX(double v);
    double setCenterY(double v);

    // Plays "hurt" with the boss.
    void update(double elapsed) override;
    // Towards the link before it (or the stinger), or the drift.
    void updatePosition();
    // Towards its follower, and the push that keeps them apart.
    void fixBounds();
};

class EnemyBoss6Tail : public engine::Sprite {
public:
    static constexpr const char* IMAGE = "assets/images/final-boss-stinger.png";
    static constexpr int FRAME_W = 31, FRAME_H = 28;
    static constexpr int LINKS = 15;
    static constexpr double LINK_MIN = 10, LINK_MAX = 6;
    // The sway's ramp limits and its speed at ramp 1.
    static constexpr double SWAY_X = 0.66, SWAY_Y = 0.22;
    static constexpr double SWAY_SPEED = 100;
    // The anchor is this far from the boss's top-left.
    static constexpr double ANCHOR_X = 65, ANCHOR_Y = 14;

    // (X, Y): the stinger's top-left (relative to the group it joins next);
    // (AnchorX, AnchorY): where the last link starts.
    EnemyBoss6Tail(double X, double Y, double AnchorX, double AnchorY, EnemyBoss6* Parent);

    engine::Point anchor;
    // The links from the stinger towards the anchor, and the same backwards.
    std::vector<std::shared_ptr<TailSegment>> segments;
    std::vector<std::shared_ptr<TailSegment>> segmentsR;
    // The links' draw group (in the boss parts' layer).
    std::shared_ptr<engine::Group> tail;
    engine::Point _center{26, 5};
    // The boss; nullptr once it is gone (the boss clears it).
    EnemyBoss6* parent;
    double amtX = 0, amtY = 0;
    double dirX = 1, dirY = -1;
    double speed = SWAY_SPEED;

    double centerX() const { return x + _center.x; }
    double centerY() const { return y + _center.y; }
    double setCenterX(double v);
    double setCenterY(double v);

    void addSegment(double minDistance, double maxDistance, bool last = false);

    // The anchor follows the boss; the sway in the boss's states 3 to 7.
    void update(double elapsed) override;
    // Solves the chain, then draws the stinger.
    void draw(engine::Renderer& renderer, const engine::Camera& camera) override;
    // The stinger's alpha goes to every link.
    void setAlpha(double a) override;

    // Shows "hurt" while the boss's hurt time runs (with a frame of "idle"
    // between two), else "idle" once a picture has finished.
    static void followHurt(engine::Sprite& sprite, const EnemyBoss6* boss);

protected:
    void onDestroy() override;
};
