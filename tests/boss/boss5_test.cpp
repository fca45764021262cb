// The shark boss in its real grotto (level 5, room 26): its three parts and
// their facing, the first pass from the right, the peeks from either side,
// the charges, the fish passes, the slow follow and the spreads, the bubbles
// that only a visible tail makes, every state in a long seeded run, and its
// death, which takes the fish it spat with it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "boss_room_fixture.hpp"
#include "enemies/EnemyBoss5.hpp"
#include "enemies/EnemyFish.hpp"
#include "engine/camera.hpp"
#include "engine/game.hpp"
#include "engine/group.hpp"
#include "engine/random.hpp"
#include "level/EnemyBullet.hpp"
#include "level/PlayState.hpp"
#include "level/Player.hpp"
#include "level/Room.hpp"
#include "level/SharkBubble.hpp"
#include "shell/Globals.hpp"

using State = EnemyBoss5::State;

namespace {

using boss_room::STEP;
constexpr int LEVEL = 4;
constexpr int GROTTO = 26;

class Boss5Test : public boss_room::BossRoomTest<EnemyBoss5> {
protected:
    explicit Boss5Test(int difficulty = 0) : BossRoomTest(LEVEL, GROTTO, difficulty) {}
    // Updates until the boss is in the state; answers the updates it took.
    int updateUntil(State s, int limit = 3000) {
        int n = 0;
        while (!boss().machine.in(s) && n < limit) {
            boss().update(STEP);
            ++n;
        }
        EXPECT_TRUE(boss().machine.in(s)) << EnemyBoss5::stateName(boss().machine.state());
        return n;
    }
    // Puts the shark at x facing `side`, ready to swim in for `s`.
    void startPass(State s, int side, double x, double y = 176) {
        boss().setFacing(side);
        boss().x = x;
        boss().y = y;
        boss().velocity = {0, 0};
        boss()._timer = 0;
        boss().machine.enter(s);
    }
    int liveBubbles() { return boss()._bubbles->countLiving(); }
};

class HardBoss5Test : public Boss5Test {
protected:
    HardBoss5Test() : Boss5Test(1) {}
};

}  // namespace

TEST_F(Boss5Test, ItIsOneBodyOfThreePartsFacingLeft) {
    EXPECT_DOUBLE_EQ(boss().health, 450);
    EXPECT_DOUBLE_EQ(Globals::boss_max_health, 450);
    EXPECT_TRUE(boss().isBoss && boss().noWallCollide && boss().vulnerable);
    EXPECT_FALSE(boss().weakhead);
    EXPECT_DOUBLE_EQ(boss().width, 56);
    EXPECT_DOUBLE_EQ(boss().height, 16);
    EXPECT_TRUE(PlayState::lyrBossParts->contains(boss()._head.get()));
    EXPECT_TRUE(PlayState::lyrBossParts->contains(boss()._tail.get()));
    EXPECT_TRUE(PlayState::lyrEffectsFront->contains(boss()._bubbles.get()));

    struct Case {
        int side;
        double trunkOffset, headX, tailX;  // from the box's left edge
        bool flipped;                      // the sheets face left
    };
    for (const Case& c : {Case{engine::side::LEFT, -18, 0, 48, false}, Case{engine::side::RIGHT, -8, 38, 0, true}}) {
        SCOPED_TRACE(c.side);
        boss().setFacing(c.side);
        update(1);
        EXPECT_DOUBLE_EQ(boss().offset.x, c.trunkOffset);
        EXPECT_DOUBLE_EQ(boss().offset.y, 8);
        EXPECT_DOUBLE_EQ(boss()._head->x - boss().x, c.headX);
        EXPECT_DOUBLE_EQ(boss()._head->y - boss().y, -8);
        EXPECT_DOUBLE_EQ(boss()._tail->x - boss().x, c.tailX);
        EXPECT_DOUBLE_EQ(boss()._tail->y - boss().y, 0);
        EXPECT_EQ(boss()._head->facing(), c.side);
        EXPECT_EQ(boss()._tail->facing(), c.side);
        // The trunk's picture lies between head and tail.
        EXPECT_DOUBLE_EQ(boss().x - boss().offset.x, boss().x + (c.side == engine::side::LEFT ? 18 : 8));
    }
}

TEST_F(HardBoss5Test, OnHardItHasThreeTimesTheHealth) {
    EXPECT_DOUBLE_EQ(boss().health, 1350);
    EXPECT_DOUBLE_EQ(Globals::boss_max_health, 1350);
}

TEST_F(Boss5Test, TheFirstPassEntersFromTheRightPeeksTwoSecondsAndCharges) {
    update(1);
    EXPECT_TRUE(boss().machine.in(State::EnterCharge));
    EXPECT_DOUBLE_EQ(boss().x, 260);
    EXPECT_DOUBLE_EQ(boss().y, 144);
    // A second's wait out of view, then in at 50 px/s.
    update(59);
    EXPECT_DOUBLE_EQ(boss().x, 260);
    update(3);
    EXPECT_DOUBLE_EQ(boss().velocity.x, -50);
    const int in = updateUntil(State::Wait);
    EXPECT_NEAR(in * STEP, 116.0 / 50.0, 3 * STEP);
    EXPECT_DOUBLE_EQ(boss().x, 144);
    EXPECT_DOUBLE_EQ(boss().velocity.x, 0);
    // Only the head and the front of the trunk show.
    update(1);
    EXPECT_DOUBLE_EQ(boss().x, 144);
    const int peek = updateUntil(State::Charge);
    EXPECT_NEAR(peek * STEP, 2, 2 * STEP);
    EXPECT_DOUBLE_EQ(boss().velocity.x, -350);
    EXPECT_EQ(boss()._head->animation.name(), "open");
    // Across and out: the next pass is chosen once the tail is 20 pixels past the edge.
    const int across = updateUntil(State::Choose);
    EXPECT_NEAR(across * STEP, (144.0 + 76.0) / 350.0, 2 * STEP);
    EXPECT_LT(boss().x + boss().width, -20);
    EXPECT_DOUBLE_EQ(boss().velocity.x, 0);
}

TEST_F(Boss5Test, PeeksStopAtTheViewsEdgeFromEitherSide) {
    struct Case {
        int side;
        double startX, peekX, wait, charge;
    };
    // From the left the right edge stops at 16 (x = 16 - 56).
    for (const Case& c : {Case{engine::side::LEFT, 180, 144, 2, -350}, Case{engine::side::RIGHT, -76, -40, 1.5, 350}}) {
        SCOPED_TRACE(c.side);
        startPass(State::EnterCharge, c.side, c.startX);
        updateUntil(State::Wait);
        EXPECT_DOUBLE_EQ(boss().x, c.peekX);
        EXPECT_DOUBLE_EQ(boss()._timer, c.wait);
        const int waited = updateUntil(State::Charge);
        EXPECT_NEAR(waited * STEP, c.wait, 2 * STEP);
        EXPECT_DOUBLE_EQ(boss().velocity.x, c.charge);
    }
}

TEST_F(Boss5Test, AFishPassSpitsSixFishFromTheTrunksCentre) {
    struct Case {
        int side;
        double startX;
    };
    for (const Case& c : {Case{engine::side::LEFT, 180}, Case{engine::side::RIGHT, -76}}) {
        SCOPED_TRACE(c.side);
        startPass(State::EnterFish, c.side, c.startX);
        updateUntil(State::WaitFish);
        updateUntil(State::FishPass);
        EXPECT_DOUBLE_EQ(std::fabs(boss().velocity.x), 50);
        const std::size_t before = boss()._fish.size();
        // 0.66 s of swimming before the first.
        update(38);
        EXPECT_EQ(boss()._fish.size(), before);
        update(4);
        ASSERT_EQ(boss()._fish.size(), before + 1);
        auto fish = boss()._fish.back().get();
        ASSERT_TRUE(fish);
        EXPECT_TRUE(PlayState::lyrStuff->contains(fish.get()));
        bool listed = false;
        for (const auto& e : PlayState::_room->enemies) listed = listed || e == fish;
        EXPECT_TRUE(listed);
        updateUntil(State::Choose);
        // From the peek across to 20 pixels past the other edge: 4.4 s, six fish.
        EXPECT_EQ(boss()._fish.size(), before + 6);
    }
}

TEST_F(Boss5Test, BubblesStreamOnlyWhileTheTailIsInView) {
    // The view over the water.
    engine::G::camera().scroll = {0, 120};
    struct Case {
        int side;
        double x, y;
        bool bubbles;
    };
    const Case cases[] = {
        {engine::side::LEFT, 40, 176, true},    // all of it in view
        {engine::side::RIGHT, 40, 176, true},   //
        {engine::side::LEFT, 144, 176, false},  // peeking from the right: the tail is out
        {engine::side::RIGHT, -40, 176, false}, // peeking from the left
        {engine::side::LEFT, 100, 176, true},   // the tail at 148, just in
        {engine::side::LEFT, 40, 40, false},    // far above the view
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        startPass(State::Wait, c.side, c.x, c.y);
        boss()._timer = 100;
        update(1);  // the tail takes its place
        const int before = liveBubbles();
        update(1);
        EXPECT_EQ(liveBubbles() - before, c.bubbles ? 2 : 0);
    }
}

TEST_F(Boss5Test, FollowingItTurnsToTheAgentAndItsSpreadsFollowTheFacing) {
    startPass(State::Follow, engine::side::LEFT, 60, 176);
    boss()._timer = 6;
    const double centre = boss().x + 28;
    struct Case {
        double agentX;
        int facing;
    };
    for (const Case& c : {Case{centre + 30, engine::side::RIGHT}, Case{centre - 30, engine::side::LEFT}}) {
        SCOPED_TRACE(c.agentX);
        putAgent(c.agentX - PlayState::_p->width / 2, 176);
        update(1);
        EXPECT_EQ(boss().facing(), c.facing);
        EXPECT_NEAR(std::hypot(boss().velocity.x, boss().velocity.y), 20, 1e-9);
        EXPECT_EQ(boss().velocity.x > 0, c.facing == engine::side::RIGHT);
    }
    updateUntil(State::Shoot);
    EXPECT_DOUBLE_EQ(boss().velocity.x, 0);
    EXPECT_DOUBLE_EQ(boss().velocity.y, 0);

    struct Spread {
        int side;
        std::multiset<long> vx, vy;
    };
    // -30, 0 and +30 degrees about the facing, at 200 px/s, from the mouth.
    for (const Spread& s : {Spread{engine::side::RIGHT, {173, 173, 200}, {-100, 0, 100}},
                            Spread{engine::side::LEFT, {-200, -173, -173}, {-100, 0, 100}}}) {
        SCOPED_TRACE(s.side);
        clearShots();
        boss().setFacing(s.side);
        boss()._shootTimer = 100;
        update(1);
        boss().shoot();
        std::multiset<long> vx, vy;
        for (auto& b : liveShots()) {
            vx.insert(std::lround(b->velocity.x));
            vy.insert(std::lround(b->velocity.y));
            EXPECT_NEAR(b->x, boss()._head->getMidpoint().x, 1e-9);
        }
        EXPECT_EQ(vx, s.vx);
        EXPECT_EQ(vy, s.vy);
        EXPECT_EQ(boss()._head->animation.name(), "open");
    }
}

TEST_F(Boss5Test, ShootingFiresASpreadEveryFourTenthsForThreeSecondsThenCharges) {
    startPass(State::Shoot, engine::side::LEFT, 60, 176);
    boss()._timer = 3;
    boss()._shootTimer = 0;
    int spreads = 0;
    int n = 0;
    while (boss().machine.in(State::Shoot) && n < 400) {
        clearShots();
        update(1);
        ++n;
        spreads += liveShots().empty() ? 0 : 1;
    }
    EXPECT_NEAR(n * STEP, 3, 2 * STEP);
    // At once, then one 0.4 s after the last (the update that fires does not
    // count down, so 26 updates apart): 7 in 3 s.
    EXPECT_EQ(spreads, 7);
    ASSERT_TRUE(boss().machine.in(State::Wait));
    update(1);
    EXPECT_TRUE(boss().machine.in(State::Charge));
    EXPECT_DOUBLE_EQ(boss().velocity.x, -350);
}

TEST_F(Boss5Test, ALongSeededRunVisitsAllTenStates) {
    game().random.setSeed(45);
    putAgent(80, 160);
    std::set<State> seen{boss().machine.state()};
    for (int i = 0; i < 60 * 240; ++i) {
        boss().update(STEP);
        seen.insert(boss().machine.state());
        // The shark stays inside its passes: never far outside the view.
        ASSERT_GT(boss().x, -200);
        ASSERT_LT(boss().x, 300);
    }
    EXPECT_EQ(seen.size(), 10u);
}

TEST_F(Boss5Test, ItsDeathAfterAHitTakesItsFishAndFlingsItAway) {
    startPass(State::FishPass, engine::side::LEFT, 100, 176);
    boss()._timer = 0;
    update(1);
    update(45);
    ASSERT_EQ(boss()._fish.size(), 2u);
    // A fish of the room's own is not the shark's.
    auto roomFish = std::make_shared<EnemyFish>(40, 200);
    PlayState::_room->enemies.push_back(roomFish);
    PlayState::lyrStuff->add(roomFish);

    boss().health = 1;
    boss()._hurt_counter = 0;
    boss().hurt(5);
    EXPECT_FALSE(boss().alive);
    EXPECT_TRUE(boss().exists);
    EXPECT_DOUBLE_EQ(Globals::boss_health, 0);
    EXPECT_DOUBLE_EQ(boss().velocity.x, -170);
    EXPECT_DOUBLE_EQ(boss().velocity.y, -80);
    EXPECT_EQ(boss().animation.name(), "dead");
    EXPECT_EQ(boss()._head->animation.name(), "dead");
    EXPECT_EQ(boss()._tail->animation.name(), "dead");
    for (const auto& ref : boss()._fish) {
        auto fish = ref.get();
        ASSERT_TRUE(fish);
        EXPECT_FALSE(fish->alive);
    }
    EXPECT_TRUE(roomFish->alive);
    EXPECT_GT(engine::G::camera().flashAlpha(), 0);

    // "dead" plays 1.6 s while it flies; then trunk, head and tail are gone.
    const double x = boss().x;
    update(90);
    EXPECT_TRUE(boss().exists);
    EXPECT_LT(boss().x, x - 100);
    EXPECT_DOUBLE_EQ(boss()._head->x, boss().x);
    update(12);
    EXPECT_FALSE(boss().exists);
    EXPECT_FALSE(boss()._head->alive);
    EXPECT_FALSE(boss()._tail->alive);
}

TEST_F(Boss5Test, AKillWithoutAHitRemovesItAtOnceAndEndsTheFight) {
    boss().kill();
    EXPECT_FALSE(boss().alive || boss().exists);
    EXPECT_DOUBLE_EQ(Globals::boss_health, 0);
    EXPECT_NE(boss().animation.name(), "dead");
}

TEST_F(Boss5Test, FacingAndPicturesAreSafeOnceThePartsAreGone) {
    boss().destroy();
    EXPECT_FALSE(boss()._head);
    boss().setFacing(engine::side::RIGHT);
    EXPECT_DOUBLE_EQ(boss().offset.x, -8);
    boss().Animate();
    boss().shoot();
    steps(2);
}
