// What each shooter's attack puts in the air, facing either way: where its
// shots start, how they fly, their kind and life, and one shot sound per
// volley however many shots it holds; on hard every shot flies a third faster.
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
#include "enemies/EnemyFlamer.hpp"
#include "enemies/EnemyRobot.hpp"
#include "fighter_fixture.hpp"

using fighter_fixture::FighterTest;
using fighter_fixture::Shot;

namespace {

// A shot relative to its shooter's box corner.
struct Expected {
    // Offsets are from the shooter's x and y right after Attack(), and the velocities are those of
    // normal difficulty; the test scales them for hard.
    double dx, dy, vx, vy;
    int type;
    double life;
    // Compared with the shot's downward acceleration, so rows for shots that fly straight leave it
    // out.
    double gravity = 0;
};

struct ShooterCase {
    const char* what;
    // A callable rather than a shooter, so that each run places a fresh one after the difficulty
    // has been set.
    std::function<std::shared_ptr<Enemy>()> place;
    int facing;
    std::vector<Expected> shots;
};

constexpr int L = engine::side::LEFT;
constexpr int R = engine::side::RIGHT;
constexpr int N = EnemyBullet::NORMAL;
constexpr int B = EnemyBullet::BOUNCY;

}  // namespace

TEST_F(FighterTest, EachShooterFiresItsVolleyWithOneSound) {
    const double X = 8 * 20, Y = 8 * 6;
    auto rifle = [&] { return place<Enemy1>(X, Y); };
    auto grenadier = [&] { return place<EnemyBomber>(X, Y); };
    auto robot = [&] { return place<EnemyRobot>(X, Y); };
    auto drone = [&] { return place<EnemyDrone>(X, Y); };
    auto droneBomber = [&] { return place<EnemyDroneBomber>(X, Y); };
    auto dome = [&] { return place<EnemyBurstTurret>(X, Y); };
    // Rounded from 35.3553, which is why the velocities below are compared to within 0.01 and not
    // exactly.
    const double d = 35.355;  // 50 at 45 degrees
    const std::vector<ShooterCase> cases = {
        {"rifle soldier, left", rifle, L, {{-5, 4, -50, 0, N, 2.5}}},
        {"rifle soldier, right", rifle, R, {{3, 4, 50, 0, N, 2.5}}},
        {"grenadier, left", grenadier, L, {{-5, 4, -50, -20, B, 5, 180}}},
        {"grenadier, right", grenadier, R, {{3, 4, 50, -20, B, 5, 180}}},
        {"robot, left: the fan from low to steep",
         robot,
         L,
         {{-5, 5, -50, 8, N, 2.5},
          {-5, 5, -50, 0, N, 2.5},
          {-5, 5, -50, -8, N, 2.5},
          {-5, 5, -50, -16, N, 2.5},
          {-5, 5, -50, -24, N, 2.5},
          {-5, 5, -50, -32, N, 2.5}}},
        {"robot, right",
         robot,
         R,
         {{3, 5, 50, 8, N, 2.5},
          {3, 5, 50, 0, N, 2.5},
          {3, 5, 50, -8, N, 2.5},
          {3, 5, 50, -16, N, 2.5},
          {3, 5, 50, -24, N, 2.5},
          {3, 5, 50, -32, N, 2.5}}},
        {"drone, left: one level, one dipping", drone, L,
         {{-5, 6, -70, 0, N, 2.0}, {-5, 6, -70, 15, N, 2.0}}},
        {"drone, right", drone, R, {{3, 6, 70, 0, N, 2.0}, {3, 6, 70, 15, N, 2.0}}},
        {"drone bomber, left: the bomb drifts right", droneBomber, L,
         {{8, 15, 15, 40, N, 18.0, 280}}},
        {"drone bomber, right: the bomb drifts left", droneBomber, R,
         {{8, 15, -15, 40, N, 18.0, 280}}},
    };
    // The dome's fan from its centre over the upper half, the same either way.
    const std::vector<Expected> fan = {
        {4, 4, -50, 0, N, 3}, {4, 4, -d, -d, N, 3}, {4, 4, 0, -50, N, 3}, {4, 4, d, -d, N, 3}, {4, 4, 50, 0, N, 3},
    };
    // The dome is listed twice with the same fan: turning it must change neither the start nor the
    // direction of its shots.
    std::vector<ShooterCase> all = cases;
    all.push_back({"dome, left", dome, L, fan});
    all.push_back({"dome, right", dome, R, fan});

    for (int difficulty : {0, 1}) {
        // Set before the shooter is placed, so that it is both built and fired under this
        // difficulty.
        Globals::CurrentDifficulty = difficulty;
        // Only the velocity is scaled: on hard the robot's steepest shot goes from 50, -32 to
        // 66.5, -42.56, while its life stays 2.5 and a bomb's gravity stays 280.
        const double factor = difficulty == 1 ? 1.33 : 1.0;
        for (const ShooterCase& c : all) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(difficulty);
            std::shared_ptr<Enemy> e = c.place();
            steps(1);  // sounds of earlier cases end their first step
            // Turned after the step, because an update may turn the shooter by itself.
            e->setFacing(c.facing);
            // Drops what has been fired so far, so that the next call returns this volley alone.
            newShots();
            e->Attack();
            // Even when called directly, Attack() winds the attack clock back to its full length.
            EXPECT_DOUBLE_EQ(e->attack_counter, e->attack_timer);
            std::vector<Shot> shots = newShots();
            // Must stop the test on a mismatch, since the loop indexes the expected shots by the
            // same i. The order within a volley counts too: the robot's fan has to come from low
            // to steep.
            ASSERT_EQ(shots.size(), c.shots.size());
            for (std::size_t i = 0; i < shots.size(); ++i) {
                SCOPED_TRACE(i);
                const Expected& x = c.shots[i];
                // No step runs between Attack() and this check, so the shot is still exactly where
                // it started.
                EXPECT_NEAR(shots[i].x, e->x + x.dx, 1e-9);
                EXPECT_NEAR(shots[i].y, e->y + x.dy, 1e-9);
                EXPECT_NEAR(shots[i].vx, x.vx * factor, 0.01);
                EXPECT_NEAR(shots[i].vy, x.vy * factor, 0.01);
                EXPECT_EQ(shots[i].type, x.type);
                EXPECT_DOUBLE_EQ(shots[i].life, x.life);
                EXPECT_DOUBLE_EQ(shots[i].ay, x.gravity);
            }
            // Holds for the robot's six shots as for the rifle's one.
            EXPECT_EQ(started(Globals::SOUND_ESHOOT), 1);
            // Removed before the next case, whose step would otherwise update this shooter too and
            // let it fire.
            e->destroy();
        }
    }
}

TEST_F(FighterTest, AFlameShotIsAShortFlameFromThePoolWithoutASound) {
    // The step and the newShots() call clear sounds and shots left from before, so both counts
    // below belong to the flame alone.
    steps(1);
    newShots();
    // Called without any trooper: start and velocity are passed in and must reach the shot
    // unchanged.
    EnemyFlamer::flameShot(30, 40, -60, 12);
    std::vector<Shot> shots = newShots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_DOUBLE_EQ(shots[0].x, 30);
    EXPECT_DOUBLE_EQ(shots[0].y, 40);
    EXPECT_DOUBLE_EQ(shots[0].vx, -60);
    EXPECT_DOUBLE_EQ(shots[0].vy, 12);
    EXPECT_EQ(shots[0].type, EnemyBullet::FLAME);
    EXPECT_DOUBLE_EQ(shots[0].life, 1.0);
    EXPECT_EQ(shots[0].bullet->animation.name(), "flame");
    EXPECT_EQ(started(Globals::SOUND_ESHOOT), 0);
}
