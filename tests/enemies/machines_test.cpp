// The machines in a drawn room: the pop-up turret's cycle, the drone's
// steering and its kick off the floor, the drone bomber's steady bombs, and
// the puff of smoke the machines and the grenadier leave when they die.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "enemies/Enemy1.hpp"
#include "enemies/EnemyBomber.hpp"
#include "enemies/EnemyBurstTurret.hpp"
#include "enemies/EnemyDrone.hpp"
#include "enemies/EnemyDroneBomber.hpp"
#include "enemies/EnemyRobot.hpp"
#include "enemies/EnemySmoke.hpp"
#include "enemies/EnemyTurret.hpp"
#include "fighter_fixture.hpp"

using fighter_fixture::FighterTest;
using fighter_fixture::Shot;
using fighter_fixture::STEP;

namespace {

constexpr double FLOOR_CELL_Y = 8 * 6;
constexpr double LOWERED_Y = FLOOR_CELL_Y + 5;
constexpr double RAISED_Y = FLOOR_CELL_Y;

}  // namespace

TEST_F(FighterTest, ATurretPopsUpFiresSixTenthsOfASecondLaterAndSinksAgain) {
    struct Case {
        const char* what;
        bool playerOnRight;
        double shotDx;  // from the raised box's x
        double shotVx;
    };
    for (const Case& c : {Case{"agent on the left", false, 0, -40}, Case{"agent on the right", true, 6, 40}}) {
        SCOPED_TRACE(c.what);
        auto t = place<EnemyTurret>(8 * 20, FLOOR_CELL_Y);
        // Lowered: the bottom three rows of its cell, out of reach.
        EXPECT_EQ(t->state(), EnemyTurret::State::Lowered);
        EXPECT_DOUBLE_EQ(t->y, LOWERED_Y);
        EXPECT_DOUBLE_EQ(t->height, 3);
        if (c.playerOnRight) t->setFacing(engine::side::RIGHT);
        // The agent 3 tiles away, within the attack's 6.
        putPlayer(c.playerOnRight ? t->x + t->width + 8 * 3 : t->x - 8 * 3 - player().width, FLOOR_CELL_Y - 3);
        newShots();
        int popUp = -1, shot = -1, lowered = -1, popUp2 = -1;
        std::vector<Shot> shots;
        for (int i = 1; i <= 200; ++i) {
            const EnemyTurret::State before = t->state();
            steps(1);
            const EnemyTurret::State now = t->state();
            std::vector<Shot> s = newShots();
            if (before == EnemyTurret::State::Lowered && now == EnemyTurret::State::Arming) {
                (popUp < 0 ? popUp : popUp2) = i;
                EXPECT_DOUBLE_EQ(t->y, RAISED_Y);
                EXPECT_DOUBLE_EQ(t->height, 8);
                EXPECT_TRUE(t->vulnerable);
            }
            if (!s.empty() && shot < 0) {
                shot = i;
                shots = s;
            }
            if (before == EnemyTurret::State::Fired && now == EnemyTurret::State::Lowered && lowered < 0) {
                lowered = i;
                EXPECT_DOUBLE_EQ(t->y, LOWERED_Y);
                EXPECT_DOUBLE_EQ(t->height, 3);
                EXPECT_FALSE(t->vulnerable);
            }
            // While lowered no hit lands.
            if (now == EnemyTurret::State::Lowered) {
                const double health = t->health;
                t->hurt(1);
                EXPECT_EQ(t->health, health) << i;
            }
        }
        ASSERT_GT(popUp, 0);
        ASSERT_EQ(shots.size(), 1u);
        // 1.8 units at three a second: the shot 0.6 s after the pop-up.
        EXPECT_NEAR(shot - popUp, 37, 1);
        EXPECT_NEAR(shots[0].x, t->x + c.shotDx + c.shotVx * STEP, 1e-6);
        EXPECT_NEAR(shots[0].y, RAISED_Y + 2, 1e-6);
        EXPECT_DOUBLE_EQ(shots[0].vx, c.shotVx);
        EXPECT_DOUBLE_EQ(shots[0].life, 4.0 - 3 * STEP);
        // "attack" shows for 1 s; the update after "idle" takes over lowers it.
        EXPECT_NEAR(lowered - popUp, 61, 1);
        // The next pop-up waits for the attack clock: 2 s.
        ASSERT_GT(popUp2, 0);
        EXPECT_GE(popUp2 - popUp, 120);
        EXPECT_LE(popUp2 - popUp, 122);
        t->destroy();
    }
}

TEST_F(FighterTest, ATurretThatNeverSeesTheAgentStaysLoweredAndUnhurt) {
    auto t = place<EnemyTurret>(8 * 20, FLOOR_CELL_Y);
    putPlayer(8 * 2, 8 * 1);  // above and far away
    for (int i = 0; i < 240; ++i) {
        steps(1);
        t->hurt(1);
    }
    EXPECT_EQ(t->state(), EnemyTurret::State::Lowered);
    EXPECT_DOUBLE_EQ(t->health, 4);
    EXPECT_TRUE(newShots().empty());
}

TEST_F(FighterTest, ADroneSteersToTheAgentsHeightEvenFrozenOrDying) {
    struct Case {
        const char* what;
        double playerDy;  // agent's top minus the drone's
        bool frozen, dying;
        double change;  // of velocity.y in one update
    };
    const Case cases[] = {
        {"agent lower", 6, false, false, 40 * STEP},
        {"agent higher", -6, false, false, -40 * STEP},
        {"level with the agent", 0, false, false, 0},
        {"frozen", 6, true, false, 40 * STEP},
        {"dying", -6, false, true, -40 * STEP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Updated by hand, high in the room: only the test moves it.
        auto d = std::make_shared<EnemyDrone>(8 * 20, 8 * 2);
        putPlayer(d->x - 8 * 4 - player().width, d->y + c.playerDy);
        d->update(STEP);
        ASSERT_TRUE(d->see_player);
        EXPECT_EQ(d->acceleration.y, 0);
        putPlayer(player().x, d->y + c.playerDy);
        if (c.dying) d->kill();
        Globals::Freeze = c.frozen;
        d->velocity.y = 0;
        d->update(STEP);
        Globals::Freeze = false;
        EXPECT_NEAR(d->velocity.y, c.change, 1e-9);
    }
}

TEST_F(FighterTest, ADroneThatSeesNobodyDriftsAndAFloorKicksItUp) {
    auto d = place<EnemyDrone>(8 * 20, 8 * 5);
    putPlayer(8 * 2, 8 * 1);  // out of sight
    const double x0 = d->x;
    int ups = 0, downs = 0, still = 0;
    const int n = 3000;
    d->update(STEP);  // unseen from now on: it sags at 30 px/s/s
    for (int i = 0; i < n; ++i) {
        // Updated by hand mid-room: only its sag and the drift act.
        const double before = d->velocity.y;
        d->update(STEP);
        EXPECT_EQ(d->acceleration.y, 30);
        const double change = d->velocity.y - before - 30 * STEP;
        if (std::abs(change + 50 * STEP) < 1e-9) ++ups;
        else if (std::abs(change - 40 * STEP) < 1e-9) ++downs;
        else if (std::abs(change) < 1e-9) ++still;
        d->setPosition(x0, 8 * 3);
        d->velocity = {0, 0};
    }
    EXPECT_EQ(ups + downs + still, n);
    EXPECT_NEAR(double(still) / n, 0.5, 0.04);
    EXPECT_NEAR(double(ups) / n, 0.25, 0.04);
    EXPECT_NEAR(double(downs) / n, 0.25, 0.04);

    // The floor: 60 px/s up, and "jumping" stays as it was.
    d->velocity.y = 10;
    d->jumping = true;
    d->hitFloor();
    EXPECT_DOUBLE_EQ(d->velocity.y, -50);
    EXPECT_TRUE(d->jumping);
    // Sagging onto the room's floor, it bounces off it.
    d->velocity.y = 0;
    d->y = 8 * 7 - d->height - 2;
    bool landed = false, kicked = false;
    for (int i = 0; i < 240 && !kicked; ++i) {
        steps(1);
        if (d->y + d->height > 8 * 7 - 0.5) landed = true;
        if (landed && d->velocity.y < -30) kicked = true;
    }
    EXPECT_TRUE(landed);
    EXPECT_TRUE(kicked);
}

TEST_F(FighterTest, TheDroneBomberDropsABombEveryTwoThirdsOfASecondSeenOrNot) {
    auto b = place<EnemyDroneBomber>(8 * 10, 8 * 2);
    putPlayer(8 * 10, FLOOR_CELL_Y - 3);  // on the floor below it
    std::vector<Shot> shots;
    const std::vector<int> at = shotSteps(300, &shots);
    ASSERT_GE(at.size(), 6u);
    // Four units at six a second: two thirds of a second, to a step.
    for (std::size_t i = 1; i < at.size(); ++i) {
        EXPECT_NEAR(at[i] - at[i - 1], 40, 1) << i;
        EXPECT_EQ(at[i] - at[i - 1], at[1] - at[0]) << i;
    }
    for (const Shot& s : shots) {
        EXPECT_DOUBLE_EQ(std::abs(s.vx), 15);
        EXPECT_DOUBLE_EQ(s.ay, 280);
    }
    // It paces: the drift changes side with the way it flies.
    bool left = false, right = false;
    for (const Shot& s : shots) (s.vx < 0 ? left : right) = true;
    EXPECT_TRUE(left && right);
}

TEST_F(FighterTest, MachinesAndTheGrenadierBurstTheirSmokeAtTheirCentreWhenTheyDie) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<Fighter>()> place;
        bool smoke;
    };
    const double X = 8 * 16, Y = 8 * 3;
    const Case cases[] = {
        {"grenadier", [&] { return place<EnemyBomber>(X, Y); }, true},
        {"robot", [&] { return place<EnemyRobot>(X, Y); }, true},
        {"turret", [&] { return place<EnemyTurret>(X, Y); }, true},
        {"dome", [&] { return place<EnemyBurstTurret>(X, Y); }, true},
        {"drone", [&] { return place<EnemyDrone>(X, Y); }, true},
        {"drone bomber", [&] { return place<EnemyDroneBomber>(X, Y); }, true},
        {"rifle soldier", [&] { return place<Enemy1>(X, Y); }, false},
    };
    putPlayer(8 * 16, 8 * 1);
    for (const Case& c : cases) {
        for (bool byHit : {true, false}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(byHit);
            std::shared_ptr<Fighter> e = c.place();
            std::shared_ptr<EnemySmoke> smoke = e->smoke();
            ASSERT_EQ(smoke != nullptr, c.smoke);
            if (!smoke) continue;
            EXPECT_TRUE(PlayState::lyrEmitters->contains(smoke.get()));
            EXPECT_EQ(smoke->countLiving(), 0);  // idle until the death
            steps(3);
            const engine::Point centre = e->getMidpoint();
            e->vulnerable = true;
            if (byHit) e->hurt(1000);
            else e->kill();  // silent, but the smoke still bursts
            EXPECT_DOUBLE_EQ(smoke->x, centre.x);
            EXPECT_DOUBLE_EQ(smoke->y, centre.y);
            steps(1);
            EXPECT_EQ(smoke->countLiving(), EnemySmoke::PUFFS);
            for (const auto& m : smoke->members) {
                auto puff = std::dynamic_pointer_cast<engine::Particle>(m);
                ASSERT_TRUE(puff);
                EXPECT_DOUBLE_EQ(puff->lifespan, 0.4);
                EXPECT_LE(std::hypot(puff->velocity.x, puff->velocity.y), 100);
                const engine::Point at = puff->getMidpoint();
                EXPECT_LT(std::hypot(at.x - centre.x, at.y - centre.y), 2);
            }
            steps(30);  // half a second: the puffs are gone
            EXPECT_EQ(smoke->countLiving(), 0);
            // Destroying the machine (as leaving the room does) releases its smoke.
            e->destroy();
            EXPECT_TRUE(smoke->destroyed());
            EXPECT_EQ(e->smoke(), nullptr);
        }
    }
}
