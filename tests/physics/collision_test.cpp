// Separation of bodies and the overlap search: landing, walls, the 4-pixel
// bias, side bits, bounces, immovable pairs, riders, pair order, world
// bounds and callbacks that change the groups being searched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/collision.hpp"
#include "engine/group.hpp"
#include "engine/object.hpp"

using namespace engine;

namespace {

// Moves small boxes and checks how the engine separates them and which pairs its overlap search
// reports. A body's motion for a step is the difference between its position and its last
// position; the tests make it either by running update before the separation, as step does, or by
// writing last by hand. The later tests fill groups with named objects and record the pairs a
// callback receives, in order. The world bounds are shared global state that limits the search, so
// the fixture saves them, widens them for each test and puts them back afterwards.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = worldBounds();
        worldBounds() = {-1000, -1000, 4000, 4000};
    }
    void TearDown() override { worldBounds() = saved_; }

    // One step of a tiny world: every body moves, then a collides with b.
    static void step(Object& a, Object& b) {
        a.update(STEP);
        b.update(STEP);
        separate(a, b);
    }

    Rect saved_;
};

std::shared_ptr<Object> body(double x, double y, double w = 8, double h = 8) {
    return std::make_shared<Object>(x, y, w, h);
}
// Immovable keeps a separation from pushing it; a velocity can still move it, as the platform test
// relies on.
std::shared_ptr<Object> wall(double x, double y, double w, double h) {
    auto o = std::make_shared<Object>(x, y, w, h);
    o->immovable = true;
    return o;
}

TEST_F(PhysicsTest, LandingSetsFloorAndStopsTheFall) {
    auto b = body(0, 0);
    b->acceleration.y = 400;
    auto floor = wall(-8, 40, 32, 8);
    int landedAt = -1;
    // The gap is 32 px (bottom at 8, floor at 40), which a fall at 400 covers in about 0.4 s; the
    // limit ends the loop if the body never lands.
    for (int i = 0; i < 120 && landedAt < 0; ++i) {
        step(*b, *floor);
        if (b->isTouching(side::FLOOR)) landedAt = i;
    }
    ASSERT_GE(landedAt, 0);
    EXPECT_TRUE(b->justTouched(side::FLOOR));
    EXPECT_DOUBLE_EQ(b->y + b->height, 40);
    EXPECT_EQ(b->velocity.y, 0);
    EXPECT_TRUE(floor->isTouching(side::UP));
    // Resting: touching every frame, no longer "just" touched, never sinking.
    for (int i = 0; i < 30; ++i) {
        step(*b, *floor);
        EXPECT_TRUE(b->isTouching(side::FLOOR));
        EXPECT_FALSE(b->justTouched(side::FLOOR));
        EXPECT_DOUBLE_EQ(b->y + b->height, 40);
    }
}

TEST_F(PhysicsTest, AWallStopsHorizontalMotion) {
    auto b = body(0, 0);
    b->velocity.x = 100;
    b->acceleration.x = 200;  // keeps pushing, so it keeps touching
    auto w = wall(20, -16, 8, 40);
    for (int i = 0; i < 30; ++i) step(*b, *w);
    EXPECT_DOUBLE_EQ(b->x + b->width, 20);
    EXPECT_EQ(b->velocity.x, 0);
    EXPECT_TRUE(b->isTouching(side::RIGHT));
    EXPECT_TRUE(b->isTouching(side::WALL));
    EXPECT_FALSE(b->isTouching(side::LEFT));
    // Standing still against it is no contact: nothing moved into it.
    b->acceleration.x = 0;
    step(*b, *w);
    EXPECT_FALSE(b->isTouching(side::WALL));
}

TEST_F(PhysicsTest, OnlyShallowOverlapsAreResolved) {
    // A body that moved 1 px right ends `depth` px inside a wall: resolved
    // only up to |da| + |db| + 4 = 5 px.
    struct Case {
        double depth;
        bool pushed;
    } cases[] = {{1, true}, {5, true}, {5.5, false}, {7, false}};
    for (auto c : cases) {
        SCOPED_TRACE(c.depth);
        Object b(10, 0, 8, 8);
        b.last = {9, 0};
        // The body's right edge is at 18, so the wall's left edge at 18 - depth gives exactly that
        // overlap. With depth 5 the body goes back from 10 to 5; with 5.5 it stays.
        Object w(18 - c.depth, -8, 8, 24);
        w.immovable = true;
        EXPECT_EQ(separate(b, w), c.pushed);
        EXPECT_DOUBLE_EQ(b.x, c.pushed ? 10 - c.depth : 10);
        EXPECT_EQ(b.isTouching(side::RIGHT), c.pushed);
    }
}

TEST_F(PhysicsTest, SideBitsDecideWhichContactsCount) {
    // A floor that only blocks from above: a falling body lands, a rising
    // body passes through it.
    auto landing = body(0, 30);
    // Its bottom is at 38 after a 1 px fall, 2 px below the ledge's top at 36, so it is lifted
    // from 30 to 28.
    landing->last = {0, 29};
    auto rising = body(0, 43);
    rising->last = {0, 44};
    Object ledge(-8, 36, 32, 4);
    ledge.immovable = true;
    ledge.allowCollisions = side::UP;
    EXPECT_TRUE(separate(*landing, ledge));
    EXPECT_DOUBLE_EQ(landing->y, 28);
    EXPECT_FALSE(separate(*rising, ledge));
    EXPECT_DOUBLE_EQ(rising->y, 43);
    // A body that does not allow its right side passes a wall it runs into.
    Object ghost(11, 0, 8, 8);
    ghost.last = {10, 0};
    ghost.allowCollisions = side::ANY & ~side::RIGHT;
    Object w(18, -8, 8, 24);
    w.immovable = true;
    EXPECT_FALSE(separate(ghost, w));
    EXPECT_EQ(ghost.touching, side::NONE);
}

TEST_F(PhysicsTest, ElasticityBounces) {
    auto ball = body(0, 0);
    ball->elasticity = 1;
    ball->velocity.x = 120;
    auto w = wall(16, -16, 8, 40);
    for (int i = 0; i < 10; ++i) step(*ball, *w);
    EXPECT_DOUBLE_EQ(ball->velocity.x, -120);

    auto drop = body(0, 0);
    drop->elasticity = 0.66;
    drop->velocity.y = 90;
    auto floor = wall(-8, 12, 32, 8);
    double before = 0;
    for (int i = 0; i < 10 && !drop->isTouching(side::FLOOR); ++i) {
        // No acceleration acts, so the speed before the contact step is still 90 and the bounce
        // gives -59.4.
        before = drop->velocity.y;
        step(*drop, *floor);
    }
    ASSERT_TRUE(drop->isTouching(side::FLOOR));
    EXPECT_DOUBLE_EQ(drop->velocity.y, -0.66 * before);
}

TEST_F(PhysicsTest, ImmovablePairsAreNeverSeparated) {
    Object a(0, 0, 8, 8), b(4, 0, 8, 8);
    a.immovable = b.immovable = true;
    // The overlap is 4 px and the motion 2 px, within the limit of 2 + 0 + 4 = 6, so the immovable
    // flags alone prevent a push.
    a.last = {-2, 0};
    EXPECT_FALSE(separate(a, b));
    EXPECT_FALSE(updateTouchingFlags(a, b));
    EXPECT_DOUBLE_EQ(a.x, 0);
    EXPECT_DOUBLE_EQ(b.x, 4);
    EXPECT_EQ(a.touching, side::NONE);
}

TEST_F(PhysicsTest, TwoMovableBodiesShareTheOverlapAndTheVelocity) {
    Object a(2, 0, 8, 8), b(8, 0, 8, 8);
    a.last = {0, 0};
    a.velocity.x = 60;
    EXPECT_TRUE(separate(a, b));
    EXPECT_DOUBLE_EQ(a.x, 1);  // 2 px overlap, 1 each
    EXPECT_DOUBLE_EQ(b.x, 9);
    EXPECT_DOUBLE_EQ(a.velocity.x, 30);
    EXPECT_DOUBLE_EQ(b.velocity.x, 30);
}

TEST_F(PhysicsTest, UpdateTouchingFlagsMovesNothing) {
    Object b(10, 0, 8, 8);
    b.last = {9, 0};
    // A 2 px overlap after 1 px of motion is shallow enough for separate to push; here the
    // position must stay while both bodies get their side bits.
    Object w(16, -8, 8, 24);
    w.immovable = true;
    EXPECT_TRUE(updateTouchingFlags(b, w));
    EXPECT_DOUBLE_EQ(b.x, 10);
    EXPECT_TRUE(b.isTouching(side::RIGHT));
    EXPECT_TRUE(w.isTouching(side::LEFT));
}

TEST_F(PhysicsTest, ARiderIsCarriedByItsMovingPlatform) {
    auto platform = wall(0, 40, 32, 8);
    platform->velocity.x = 30;
    auto rider = body(8, 32);
    // Gravity presses the rider into the platform each step, which keeps the contact alive. Its
    // own horizontal velocity is never set, so the 30 px it travels in 60 steps come from the
    // platform.
    rider->acceleration.y = 400;
    for (int i = 0; i < 60; ++i) step(*rider, *platform);
    EXPECT_NEAR(platform->x, 30, 1e-9);
    EXPECT_NEAR(rider->x, 38, 1e-9);
    EXPECT_DOUBLE_EQ(rider->y + rider->height, platform->y);
    EXPECT_TRUE(rider->isTouching(side::FLOOR));
}

// ---------------------------------------------------------------- overlap search

struct Named : Object {
    explicit Named(std::string n, double x = 0, double y = 0) : Object(x, y, 8, 8), name(std::move(n)) {}
    std::string name;
};

// Unchecked cast: every object reaching it must be a Named, so these tests put no other bodies in
// the searched groups.
std::string nameOf(Object& o) { return static_cast<Named&>(o).name; }

TEST_F(PhysicsTest, PairsComeInSlotOrderWithTheFirstOperandFirst) {
    auto a = std::make_shared<Group>();
    auto inner = std::make_shared<Group>();
    // The nested group sits between two objects; its member must come out at that place, as if the
    // groups were one flat list a1, a2, a3.
    a->add(std::make_shared<Named>("a1"));
    a->add(inner);
    inner->add(std::make_shared<Named>("a2"));
    a->add(std::make_shared<Named>("a3"));
    auto b = std::make_shared<Group>();
    b->add(std::make_shared<Named>("b1"));
    b->add(std::make_shared<Named>("b2", 8, 0));  // only touches: no pair
    b->add(std::make_shared<Named>("b3", 4, 4));
    std::vector<std::string> pairs;
    EXPECT_TRUE(overlap(*a, *b, [&](Object& x, Object& y) { pairs.push_back(nameOf(x) + "-" + nameOf(y)); }));
    EXPECT_EQ(pairs, (std::vector<std::string>{"a1-b1", "a1-b3", "a2-b1", "a2-b3", "a3-b1", "a3-b3"}));

    // process decides whether notify runs; an object never pairs with itself.
    pairs.clear();
    overlap(
        *a, *a, [&](Object& x, Object& y) { pairs.push_back(nameOf(x) + "-" + nameOf(y)); },
        [](Object& x, Object&) { return nameOf(x) == "a2"; });
    EXPECT_EQ(pairs, (std::vector<std::string>{"a2-a1", "a2-a3"}));
}

TEST_F(PhysicsTest, CandidatesMustExistCollideAndLieInTheWorldBounds) {
    worldBounds() = {0, 0, 160, 120};
    auto a = std::make_shared<Group>();
    auto inside = std::make_shared<Named>("inside", 10, 10);
    auto outside = std::make_shared<Named>("outside", 200, 10);
    auto edge = std::make_shared<Named>("edge", -8, 10);  // touches the bounds only
    auto ghost = std::make_shared<Named>("ghost", 10, 10);
    ghost->allowCollisions = side::NONE;
    auto gone = std::make_shared<Named>("gone", 10, 10);
    gone->exists = false;
    auto dead = std::make_shared<Named>("dead", 10, 10);
    dead->alive = false;  // not alive still takes part
    for (auto& o : {inside, outside, edge, ghost, gone, dead}) a->add(o);
    // Each of the last two partners is placed to overlap a candidate: far overlaps outside and
    // left overlaps edge. Those pairs are thus missing because of the bounds, not for lack of
    // overlap.
    auto b = std::make_shared<Group>();
    b->add(std::make_shared<Named>("here", 12, 12));
    b->add(std::make_shared<Named>("far", 202, 12));
    b->add(std::make_shared<Named>("left", -6, 12));
    std::vector<std::string> pairs;
    overlap(*a, *b, [&](Object& x, Object& y) { pairs.push_back(nameOf(x) + "-" + nameOf(y)); });
    EXPECT_EQ(pairs, (std::vector<std::string>{"inside-here", "dead-here"}));
}

TEST_F(PhysicsTest, MembersAppendedByACallbackWaitForTheNextSearch) {
    auto a = std::make_shared<Group>();
    a->add(std::make_shared<Named>("a1"));
    auto b = std::make_shared<Group>();
    b->add(std::make_shared<Named>("b1"));
    int calls = 0;
    // Appends to both groups while they are being searched. All objects sit at 0,0, so a search
    // that noticed the newcomers would call back again and add more; the next one finds two by
    // two, 4 pairs.
    auto notify = [&](Object&, Object&) {
        ++calls;
        a->add(std::make_shared<Named>("new-a"));
        b->add(std::make_shared<Named>("new-b"));
    };
    overlap(*a, *b, notify);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(a->length(), 2);
    calls = 0;
    overlap(*a, *b, [&](Object&, Object&) { ++calls; });
    EXPECT_EQ(calls, 4);
}

TEST_F(PhysicsTest, AnObjectKilledInACallbackTakesPartInNoLaterPair) {
    auto a = std::make_shared<Group>();
    a->add(std::make_shared<Named>("a1"));
    a->add(std::make_shared<Named>("a2"));
    auto b = std::make_shared<Group>();
    b->add(std::make_shared<Named>("b1"));
    b->add(std::make_shared<Named>("b2"));
    std::vector<std::string> pairs;
    overlap(*a, *b, [&](Object& x, Object& y) {
        pairs.push_back(nameOf(x) + "-" + nameOf(y));
        if (nameOf(x) == "a1") x.kill();  // a1 is done after its first pair
        if (nameOf(y) == "b1") {
            // b1 is also removed from its group and destroyed: no dangling use.
            y.destroy();
            // Removal comes last because the group may hold the last owner of y, after which the
            // reference must not be used.
            b->remove(&y);
        }
    });
    // The kill drops a1-b2 and the removal drops a2-b1, which leaves one pair after the first.
    EXPECT_EQ(pairs, (std::vector<std::string>{"a1-b1", "a2-b2"}));
}

TEST_F(PhysicsTest, CollideSeparatesEveryPairOfTheGroups) {
    auto bodies = std::make_shared<Group>();
    auto left = body(0, 0), right = body(40, 0);
    left->velocity.x = 60;
    right->velocity.x = -60;
    bodies->add(left);
    bodies->add(right);
    auto walls = std::make_shared<Group>();
    walls->add(wall(20, -20, 8, 60));
    int leftHits = 0, rightHits = 0;
    for (int i = 0; i < 30; ++i) {
        bodies->update(STEP);
        walls->update(STEP);
        collide(*bodies, *walls);
        // justTouched adds 1 in a step where contact begins, so a total of 1 means one hit and no
        // flicker during the later steps.
        leftHits += left->justTouched(side::RIGHT);
        rightHits += right->justTouched(side::LEFT);
    }
    // The wall spans 20 to 28: the left body stops with its right edge at 20, the right one with
    // its left edge at 28.
    EXPECT_DOUBLE_EQ(left->x, 12);
    EXPECT_DOUBLE_EQ(right->x, 28);
    EXPECT_EQ(leftHits, 1);
    EXPECT_EQ(rightHits, 1);
}

}  // namespace
