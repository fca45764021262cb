// The foot soldiers in a drawn room: the rifle soldier's numbers and shot
// rhythm on both difficulties, the flame trooper's two seconds of flames and
// two of rest, the grenadier's bouncing bomb and its stand while it throws,
// the rushers that never shoot, and how every fighter dies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "enemies/Enemy1.hpp"
#include "enemies/EnemyAssasin.hpp"
#include "enemies/EnemyAssasin2.hpp"
#include "enemies/EnemyBomber.hpp"
#include "enemies/EnemyBurstTurret.hpp"
#include "enemies/EnemyDrone.hpp"
#include "enemies/EnemyDroneBomber.hpp"
#include "enemies/EnemyFlamer.hpp"
#include "enemies/EnemyRobot.hpp"
#include "enemies/EnemyTurret.hpp"
#include "fighter_fixture.hpp"

using fighter_fixture::FighterTest;
using fighter_fixture::Shot;
using fighter_fixture::STEP;

namespace {

// The floor of the drawn room is row 7: a body standing on it has its cell in row 6.
constexpr double FLOOR_CELL_Y = 8 * 6;

}  // namespace

TEST_F(FighterTest, TheRifleSoldierFiresEveryOneAndAThirdSecondsAtAnAgentItSees) {
    struct Case {
        int difficulty;
        double health;
        int speed, sight, maxRange;
        double shotSpeed;
    };
    for (const Case& c : {Case{0, 5, 45, 18, 20, 50}, Case{1, 17.5, 90, 36, 60, 66.5}}) {
        SCOPED_TRACE(c.difficulty);
        Globals::CurrentDifficulty = c.difficulty;
        auto e = place<Enemy1>(8 * 17, FLOOR_CELL_Y);
        EXPECT_DOUBLE_EQ(e->health, c.health);
        EXPECT_EQ(e->move_speed, c.speed);
        EXPECT_EQ(e->sight_range, c.sight);
        EXPECT_EQ(e->max_range, c.maxRange);
        // The agent 15 tiles ahead: seen, and within the attack's reach.
        // The soldier holds its ground here, so the gap stays.
        e->move_speed = 0;
        putPlayer(e->x - 8 * 15 - player().width, e->y);
        std::vector<Shot> shots;
        const std::vector<int> at = shotSteps(330, &shots);
        ASSERT_GE(at.size(), 3u);
        // Eight units at six a second: 1.33 s, to a step.
        for (std::size_t i = 1; i < at.size(); ++i) {
            EXPECT_NEAR(at[i] - at[i - 1], 80, 1) << i;
            EXPECT_EQ(at[i] - at[i - 1], at[1] - at[0]) << i;
        }
        for (const Shot& s : shots) {
            EXPECT_DOUBLE_EQ(s.vx, -c.shotSpeed);
            EXPECT_DOUBLE_EQ(s.vy, 0);
        }
        e->destroy();
    }
}

TEST_F(FighterTest, TheFlameTrooperSpraysTwoSecondsThenStandsTwo) {
    auto e = place<EnemyFlamer>(8 * 12, FLOOR_CELL_Y);
    // The agent above, out of sight: the attack alone drives it.
    putPlayer(8 * 12, 8 * 1);
    steps(30);  // settled on the floor
    e->Attack();
    newShots();
    std::vector<int> flames;
    std::vector<Shot> shots;
    int sprayEnd = 0, restEnd = 0;
    for (int i = 1; i <= 300; ++i) {
        // The phase this update runs.
        const EnemyFlamer::Phase phase = e->phase();
        e->update(STEP);
        std::vector<Shot> s = newShots();
        if (!s.empty()) flames.push_back(i);
        for (const Shot& shot : s) {
            shots.push_back(shot);
            // From the nozzle, the way it faces (wander decisions may turn it as it stands).
            const bool right = e->facing() == engine::side::RIGHT;
            EXPECT_DOUBLE_EQ(shot.x, right ? e->x + 5 : e->x - 4);
            EXPECT_DOUBLE_EQ(shot.y, e->y + 4);
            EXPECT_DOUBLE_EQ(shot.vx, right ? 60 : -60);
        }
        if (phase == EnemyFlamer::Phase::Spraying) sprayEnd = i;
        if (phase == EnemyFlamer::Phase::Resting) restEnd = i;
        if (phase != EnemyFlamer::Phase::Off) {
            EXPECT_EQ(e->velocity.x, 0) << i;
            EXPECT_EQ(e->current_action, Enemy::ACTION_STAND) << i;
        }
        if (phase != EnemyFlamer::Phase::Spraying) {
            EXPECT_TRUE(s.empty()) << i;
        }
    }
    // Two seconds of flames, two of standing.
    EXPECT_NEAR(sprayEnd, 120, 1);
    EXPECT_NEAR(restEnd, 240, 1);
    EXPECT_EQ(e->phase(), EnemyFlamer::Phase::Off);
    // A flame on the first update and then on every fifth while it sprays.
    ASSERT_FALSE(flames.empty());
    EXPECT_EQ(flames.front(), 1);
    for (std::size_t i = 1; i < flames.size(); ++i) EXPECT_EQ(flames[i] - flames[i - 1], 5) << i;
    EXPECT_EQ(flames.back(), 1 + 5 * ((sprayEnd - 1) / 5));
    for (const Shot& s : shots) {
        EXPECT_EQ(s.type, EnemyBullet::FLAME);
        EXPECT_GE(s.vy, 8);
        EXPECT_LE(s.vy, 16);
        EXPECT_EQ(s.vy, static_cast<int>(s.vy));
    }
    EXPECT_EQ(started(Globals::SOUND_ESHOOT), 0);
}

TEST_F(FighterTest, TheGrenadiersBombBouncesOffTheFloorAndGoesAfterFiveThirdsOfASecond) {
    auto e = place<EnemyBomber>(8 * 10, FLOOR_CELL_Y);
    putPlayer(8 * 10, 8 * 1);  // above, out of sight
    steps(30);
    e->setFacing(engine::side::RIGHT);
    e->velocity.x = 20;
    newShots();
    e->Attack();
    std::vector<Shot> shots = newShots();
    ASSERT_EQ(shots.size(), 1u);
    std::shared_ptr<EnemyBullet> bomb = shots[0].bullet;
    // It stands while attack_counter is above 8: a third of a second.
    int throwing = 0;
    double lastVy = bomb->velocity.y;
    int bounces = 0, life = 0;
    for (int i = 1; i <= 130 && bomb->alive; ++i) {
        e->velocity.x = 20;
        steps(1);
        if (e->attack_counter > EnemyBomber::THROW_STAND) {
            ++throwing;
            EXPECT_EQ(e->velocity.x, 0) << i;
        }
        if (lastVy > 0 && bomb->velocity.y < 0) {
            ++bounces;
            // It keeps four fifths of the speed it fell with (its fall of one step aside).
            EXPECT_NEAR(-bomb->velocity.y, 0.8 * lastVy, 180 * STEP + 1e-6);
        }
        lastVy = bomb->velocity.y;
        life = i;
    }
    EXPECT_GE(bounces, 1);
    EXPECT_FALSE(bomb->alive);
    // Five units at three a second, give or take the updates in which it runs out.
    EXPECT_NEAR(life, 100, 2);
    EXPECT_NEAR(throwing, 20, 1);
}

TEST_F(FighterTest, RushersNeverShootAndShowTheirRushWheneverTheyAreNotHurt) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<Enemy>()> place;
        int speed;
    };
    const Case cases[] = {
        {"masked rusher", [&] { return place<EnemyAssasin>(8 * 18, FLOOR_CELL_Y); }, 90},
        {"elite rusher", [&] { return place<EnemyAssasin2>(8 * 18, FLOOR_CELL_Y); }, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto e = c.place();
        putPlayer(8 * 8, e->y);
        newShots();
        int shots = 0;
        double nearest = 1000;
        for (int i = 0; i < 300; ++i) {
            steps(1);
            shots += static_cast<int>(newShots().size());
            if (e->_hurt_counter <= 0) {
                EXPECT_EQ(e->animation.name(), "attack") << i;
            }
            nearest = std::min(nearest, std::abs(e->x - player().x));
        }
        EXPECT_EQ(shots, 0);
        EXPECT_EQ(e->move_speed, c.speed);
        // It ran into the agent.
        EXPECT_LT(nearest, 4);
        e->destroy();
    }
}

TEST_F(FighterTest, EveryFighterDiesWithItsSoundItsHopAndItsBodyUntilDeadHasPlayed) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<Enemy>()> place;
        int sound;
        double hop;
    };
    const double X = 8 * 16, Y = 8 * 3;  // in the air: the corpse falls as it plays
    const Case cases[] = {
        {"rifle soldier", [&] { return place<Enemy1>(X, Y); }, Globals::SOUND_DEATH, -40},
        {"masked rusher", [&] { return place<EnemyAssasin>(X, Y); }, Globals::SOUND_DEATH, -40},
        {"elite rusher", [&] { return place<EnemyAssasin2>(X, Y); }, Globals::SOUND_DEATH, -40},
        {"flame trooper", [&] { return place<EnemyFlamer>(X, Y); }, Globals::SOUND_DEATH, -40},
        {"grenadier", [&] { return place<EnemyBomber>(X, Y); }, Globals::SOUND_DEATH, -40},
        {"robot", [&] { return place<EnemyRobot>(X, Y); }, Globals::SOUND_EXPLOSION, -40},
        {"turret", [&] { return place<EnemyTurret>(X, Y); }, Globals::SOUND_EXPLOSION, 0},
        {"dome", [&] { return place<EnemyBurstTurret>(X, Y); }, Globals::SOUND_DEATH, 0},
        {"drone", [&] { return place<EnemyDrone>(X, Y); }, Globals::SOUND_EXPLOSION, 0},
        {"drone bomber", [&] { return place<EnemyDroneBomber>(X, Y); }, Globals::SOUND_EXPLOSION, 0},
    };
    putPlayer(8 * 16, 8 * 1);
    for (const Case& c : cases) {
        for (bool byHit : {true, false}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(byHit ? "killed by a hit" : "a direct kill");
            auto e = c.place();
            e->velocity = {25, 30};
            steps(1);
            e->vulnerable = true;  // a lowered turret too
            if (byHit) e->hurt(1000);
            else e->kill();
            EXPECT_FALSE(e->alive);
            EXPECT_TRUE(e->exists);
            EXPECT_EQ(e->animation.name(), "dead");
            EXPECT_EQ(e->velocity.x, 0);
            EXPECT_EQ(e->velocity.y, c.hop);
            EXPECT_EQ(started(c.sound), byHit ? 1 : 0);
            // Three frames at 8 a second: 0.375 s, 22.5 steps; the update
            // after the last frame has played hides the body.
            int shown = 0;
            while (e->exists && shown < 100) {
                steps(1);
                if (e->exists) ++shown;
            }
            EXPECT_EQ(shown, 23);
            e->destroy();
        }
    }
}
