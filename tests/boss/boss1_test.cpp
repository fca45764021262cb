// The first boss in its real arena (level 1, room 5): the entrance that
// holds the agent, the volleys and when it sinks, the bombs' speeds, the
// passes under the floor where nothing hurts it, and its death, which hides
// it when done even in a frozen game.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "enemies/EnemyBoss1.hpp"
#include "engine/camera.hpp"
#include "engine/emitter.hpp"
#include "engine/group.hpp"
#include "level/EnemyBullet.hpp"
#include "level/PlayState.hpp"
#include "level/Player.hpp"
#include "level/Room.hpp"
#include "boss_room_fixture.hpp"
#include "level_fixture.hpp"
#include "shell/Globals.hpp"

using State = EnemyBoss1::State;

namespace {

using boss_room::STEP;
constexpr int LEVEL = 0;
constexpr int ARENA = 5;

class Boss1Test : public boss_room::BossRoomTest<EnemyBoss1> {
protected:
    explicit Boss1Test(int difficulty = 0)
        : BossRoomTest(LEVEL, ARENA, difficulty, boss_room::Agent::HURTABLE) {}
    // Past the entrance, on the floor and ready to throw.
    void toFight() {
        while (boss().machine.in(State::Entrance)) update(1);
    }
    // A hit as a player's shot lands it.
    double hitFor(double damage) {
        const double before = boss().health;
        state->hitEnemy(boss(), damage);
        return before - boss().health;
    }
};

class HardBoss1Test : public Boss1Test {
protected:
    HardBoss1Test() : Boss1Test(1) {}
};

}  // namespace

TEST_F(Boss1Test, ItStandsOnTheFloorWithItsHealthPublished) {
    // The hit box sits 10 and 28 pixels into the frame the room places at
    // (91, 44), its bottom just under the floor line of row 13.
    EXPECT_DOUBLE_EQ(boss().x, 101);
    EXPECT_DOUBLE_EQ(boss().y, 72);
    EXPECT_DOUBLE_EQ(boss().width, 50);
    EXPECT_DOUBLE_EQ(boss().height, 34);
    EXPECT_EQ(boss().facing(), engine::side::LEFT);
    EXPECT_DOUBLE_EQ(boss().health, 100);
    EXPECT_DOUBLE_EQ(Globals::boss_health, 100);
    EXPECT_DOUBLE_EQ(Globals::boss_max_health, 100);
    EXPECT_TRUE(boss().isBoss);
    EXPECT_TRUE(boss().noWallCollide);
    EXPECT_FALSE(boss().weakhead);
}

TEST_F(HardBoss1Test, OnHardItHasThreeTimesTheHealth) {
    EXPECT_DOUBLE_EQ(boss().health, 300);
    EXPECT_DOUBLE_EQ(Globals::boss_max_health, 300);
}

TEST_F(Boss1Test, TheEntranceHoldsTheAgentTwoSecondsAndLetsItBeHitOnlyInTheSecond) {
    struct Case {
        int steps;  // updates of the entrance so far
        bool held, visible, hurtable;
        State state;
    };
    // The first update is at time 0; the boss rises over the second second.
    const Case cases[] = {
        {1, true, false, false, State::Entrance},   {30, true, false, false, State::Entrance},
        {59, true, false, false, State::Entrance},  {62, true, true, true, State::Entrance},
        {119, true, true, true, State::Entrance},   {122, false, true, true, State::FirstVolley},
    };
    int done = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        update(c.steps - done);
        done = c.steps;
        EXPECT_EQ(Globals::PFreeze, c.held);
        EXPECT_EQ(boss().visible, c.visible);
        EXPECT_EQ(boss().machine.state(), c.state);
        boss()._hurt_counter = 0;
        EXPECT_EQ(hitFor(1) > 0, c.hurtable);
    }
}

TEST_F(Boss1Test, ItSinksAfterTwoVolleysAndBelowTwentyHealthAfterEveryVolley) {
    toFight();
    struct Case {
        double health;
        int bombsToSink;
        double attackTimer;
    };
    for (const Case& c : {Case{100, 18, 6}, Case{20, 18, 6}, Case{19.5, 9, 5}}) {
        SCOPED_TRACE(c.health);
        boss().machine.enter(State::FirstVolley);
        boss()._shot_count = 0;
        boss().attack_timer = EnemyBoss1::ATTACK_TIMER;
        boss().health = c.health;
        int bombs = 0;
        while (boss().onFloor() && bombs < 30) {
            boss().Attack();
            ++bombs;
        }
        EXPECT_EQ(bombs, c.bombsToSink);
        EXPECT_EQ(boss().machine.state(), State::Sink);
        EXPECT_DOUBLE_EQ(boss().attack_timer, c.attackTimer);
    }
}

TEST_F(Boss1Test, AVolleyThrowsFasterAndFasterUntilTheSlowNinthBomb) {
    toFight();
    boss()._shot_count = 0;
    for (auto& s : liveShots()) s->kill();
    std::vector<double> speeds;
    for (int i = 0; i < 9; ++i) {
        boss().Attack();
        auto shots = liveShots();
        ASSERT_EQ(shots.size(), std::size_t(i + 1));
        const EnemyBullet& bomb = *shots.back();
        speeds.push_back(bomb.velocity.x);
        // Facing left: from the box's left edge, 12 pixels above it, up and
        // falling in an arc.
        EXPECT_DOUBLE_EQ(bomb.x, boss().x);
        EXPECT_DOUBLE_EQ(bomb.y, boss().y - 12);
        EXPECT_DOUBLE_EQ(bomb.velocity.y, -60);
        EXPECT_DOUBLE_EQ(bomb.acceleration.y, 200);
    }
    EXPECT_EQ(speeds, (std::vector<double>{-20, -30, -40, -50, -60, -70, -80, -90, -10}));
    // Facing right the bombs leave from the other end, thrown forward.
    boss().setFacing(engine::side::RIGHT);
    boss().Attack();
    const EnemyBullet& bomb = *liveShots().back();
    EXPECT_DOUBLE_EQ(bomb.x, boss().x + 45);
    EXPECT_DOUBLE_EQ(bomb.velocity.x, 20);
}

TEST_F(HardBoss1Test, OnHardTheBombsFlyAThirdFaster) {
    toFight();
    boss()._shot_count = 7;
    boss().Attack();
    EXPECT_NEAR(liveShots().back()->velocity.x, -90 * 1.33, 1e-9);
}

TEST_F(Boss1Test, BombsLeaveAboutEveryHalfSecondAndFasterWhenLowButOnlyOnTheFloor) {
    toFight();
    // The first bomb leaves on the update that ends the entrance.
    EXPECT_EQ(liveShots().size(), 1u);
    struct Case {
        double attackTimer, seconds;
    };
    for (const Case& c : {Case{6, 0.5}, Case{5, 0.42}}) {
        SCOPED_TRACE(c.attackTimer);
        boss().attack_timer = c.attackTimer;
        std::vector<int> at;
        for (int i = 0; i < 150; ++i) {
            // Kept on the floor: volleys would end in a sink.
            boss().machine.enter(State::FirstVolley);
            const int before = boss()._shot_count;
            update(1);
            if (boss()._shot_count != before) at.push_back(i);
        }
        ASSERT_GE(at.size(), 3u);
        for (std::size_t k = 2; k < at.size(); ++k) EXPECT_NEAR((at[k] - at[k - 1]) * STEP, c.seconds, 0.03);
    }
    // Under the floor the clock runs but nothing is thrown.
    boss().machine.enter(State::UnderFloor);
    const int count = boss()._shot_count;
    update(60);
    EXPECT_EQ(boss()._shot_count, count);
}

TEST_F(Boss1Test, APassUnderTheFloorCarriesItNinetyPixelsAndTurnsIt) {
    toFight();
    boss().machine.enter(State::Sink);
    const double x0 = boss().x, y0 = boss().y;
    struct Phase {
        State state;
        bool hurtable;
        double height;
    };
    // Each phase in turn; shots change nothing from sinking to surfacing.
    for (const Phase& p : {Phase{State::Sink, false, 34}, Phase{State::UnderFloor, false, 8},
                           Phase{State::MoveUnder, false, 8}, Phase{State::Surface, true, 34}}) {
        SCOPED_TRACE(EnemyBoss1::stateName(p.state));
        update(1);
        while (!boss().machine.in(p.state)) update(1);
        update(1);
        boss()._hurt_counter = 0;
        const double health = boss().health;
        EXPECT_EQ(hitFor(2) > 0, p.hurtable);
        boss().health = health;
        boss()._hurt_counter = 0;
        EXPECT_DOUBLE_EQ(boss().height, p.height);
        EXPECT_DOUBLE_EQ(boss().y, p.height == 8 ? y0 + 22 : y0);
    }
    while (!boss().machine.in(State::FirstVolley)) update(1);
    EXPECT_NEAR(boss().x, x0 - 90, 1.5);
    EXPECT_DOUBLE_EQ(boss().y, y0);
    EXPECT_EQ(boss().facing(), engine::side::RIGHT);
    EXPECT_DOUBLE_EQ(boss().velocity.x, 0);
}

TEST_F(Boss1Test, AKillingHitFlashesClearsTheShotsAndReportsMinusTwenty) {
    toFight();
    update(60);
    ASSERT_FALSE(liveShots().empty());
    boss()._hurt_counter = 0;
    boss().health = 2;
    state->hitEnemy(boss(), 5);
    EXPECT_FALSE(boss().alive);
    EXPECT_TRUE(boss().exists);
    EXPECT_DOUBLE_EQ(Globals::boss_health, Globals::BOSS_DEAD);
    EXPECT_TRUE(liveShots().empty());
    EXPECT_GT(engine::G::camera().flashAlpha(), 0);
    EXPECT_EQ(boss().animation.name(), "dead");
    EXPECT_TRUE(boss()._sparks->emitting);
    // The death plays 1.6 s, then the boss is gone, even when the game is
    // frozen just as it ends.
    update(90);
    EXPECT_TRUE(boss().exists);
    int n = 0;
    while (!boss().animation.finished() && n < 20) update(1), ++n;
    EXPECT_LE(n, 10);
    EXPECT_TRUE(boss().exists);
    Globals::Freeze = true;
    update(1);
    Globals::Freeze = false;
    EXPECT_FALSE(boss().exists);
}

TEST_F(Boss1Test, AKillWithHealthLeftMakesNoShowButEndsTheFight) {
    toFight();
    update(60);
    const std::size_t shots = liveShots().size();
    ASSERT_GT(shots, 0u);
    boss().kill();
    EXPECT_FALSE(boss().exists);
    EXPECT_DOUBLE_EQ(Globals::boss_health, Globals::BOSS_DEAD);
    EXPECT_EQ(liveShots().size(), shots);
    EXPECT_FALSE(boss()._sparks->emitting);
}
