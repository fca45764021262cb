// The eye boss in its real chamber (level 4, room 21): the shell that stops
// shots, the fall clock that only open hits shorten, the fall with its five
// bombs and the rise back, the summons from the first opening on, the turn
// that never crosses straight up, the aimed shots, and the death that sweeps
// the room (itself included) from inside the level's own shot handler.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "boss_room_fixture.hpp"
#include "enemies/EnemyBoss4.hpp"
#include "enemies/EnemyMiniEye.hpp"
#include "engine/camera.hpp"
#include "engine/emitter.hpp"
#include "engine/game.hpp"
#include "engine/group.hpp"
#include "level/Bullet.hpp"
#include "level/EnemyBullet.hpp"
#include "level/PlayState.hpp"
#include "level/Player.hpp"
#include "level/Room.hpp"
#include "shell/Globals.hpp"

using State = EnemyBoss4::State;

namespace {

using boss_room::STEP;
constexpr int LEVEL = 3;
constexpr int CHAMBER = 21;
// The deck the eye lands on: row 13.
constexpr double FLOOR_Y = 104;

class Boss4Test : public boss_room::BossRoomTest<EnemyBoss4> {
protected:
    explicit Boss4Test(int difficulty = 0) : BossRoomTest(LEVEL, CHAMBER, difficulty) {}
    // Updates until the boss is in the state (or the limit is reached).
    void updateUntil(State s, int limit = 2000) {
        for (int i = 0; i < limit && !boss().machine.in(s); ++i) boss().update(STEP);
        ASSERT_TRUE(boss().machine.in(s)) << EnemyBoss4::stateName(boss().machine.state());
    }
    std::vector<std::shared_ptr<EnemyMiniEye>> eyes() {
        return membersOf<EnemyMiniEye>(*PlayState::lyrStuff, [&](const EnemyMiniEye& e) { return e.exists; });
    }
};

class HardBoss4Test : public Boss4Test {
protected:
    HardBoss4Test() : Boss4Test(1) {}
};

}  // namespace

TEST_F(Boss4Test, ItHangsInItsShellUnderTheBarWithItsHealthPublished) {
    EXPECT_DOUBLE_EQ(boss().x, 70);
    EXPECT_DOUBLE_EQ(boss().y, 30);
    EXPECT_DOUBLE_EQ(boss().width, 28);
    EXPECT_DOUBLE_EQ(boss().height, 28);
    EXPECT_DOUBLE_EQ(boss().health, 240);
    EXPECT_DOUBLE_EQ(Globals::boss_health, 240);
    EXPECT_DOUBLE_EQ(Globals::boss_max_health, 240);
    EXPECT_TRUE(boss().isBoss && boss().noWallCollide);
    EXPECT_FALSE(boss().vulnerable || boss().weakhead);
    EXPECT_TRUE(boss().machine.in(State::Closed));
    // The bar behind the eye, the shell in front of it.
    EXPECT_DOUBLE_EQ(boss()._bar->x, 51);
    EXPECT_DOUBLE_EQ(boss()._bar->y, 26);
    EXPECT_TRUE(PlayState::lyrBossParts->contains(boss()._bar.get()));
    EXPECT_DOUBLE_EQ(boss()._shell->x, 70);
    EXPECT_DOUBLE_EQ(boss()._shell->y, 30);
    EXPECT_TRUE(PlayState::lyrBossFront->contains(boss()._shell.get()));
    EXPECT_EQ(boss()._shell->animation.name(), "closed");
    EXPECT_TRUE(PlayState::lyrStuff->contains(&boss()));
    EXPECT_TRUE(PlayState::lyrEmitters->contains(boss()._sparks.get()));
}

TEST_F(HardBoss4Test, OnHardItHasThreeTimesTheHealthAndTheSameBaseHealth) {
    EXPECT_DOUBLE_EQ(boss().health, 720);
    EXPECT_DOUBLE_EQ(Globals::boss_max_health, 720);
    // The timers' ratio starts at 3 and reaches 1 at 240.
    EXPECT_DOUBLE_EQ(boss().ratio(), 3);
}

TEST_F(Boss4Test, ItOpensAfterThreeSecondsAndShutsAfterItsOpenTime) {
    update(179);
    EXPECT_TRUE(boss().machine.in(State::Closed));
    update(2);
    ASSERT_TRUE(boss().machine.in(State::Open));
    EXPECT_TRUE(boss().vulnerable && boss().initialized);
    EXPECT_EQ(boss()._shell->animation.name(), "open");
    // At full health the open time is 1.66 to 3.66 s.
    EXPECT_GE(boss()._timer, 1.66);
    EXPECT_LE(boss()._timer, 3.66);
    const double open = boss()._timer;
    update(static_cast<int>(open / STEP) + 2);
    ASSERT_TRUE(boss().machine.in(State::Closed));
    EXPECT_FALSE(boss().vulnerable);
    EXPECT_EQ(boss()._shell->animation.name(), "closed");
    EXPECT_NEAR(boss()._timer, 2, 2 * STEP);
}

TEST_F(HardBoss4Test, OnHardTheOpenTimeStretchesWithTheHealthRatio) {
    // 1.66 + 2 x 3 x (0 to 1): up to 7.66 s; every opening ends in that range.
    updateUntil(State::Open);
    for (int i = 0; i < 20; ++i) {
        boss()._timer = 0;
        boss()._fallTimer = 8;
        update(1);
        updateUntil(State::Open);
        EXPECT_GE(boss()._timer, 1.66 - STEP);
        EXPECT_LE(boss()._timer, 7.66);
    }
}

TEST_F(Boss4Test, ShotsAtTheShellAndAtTheFallenEyeNeverShortenTheFallClock) {
    struct Case {
        State state;
        bool hurts;
        double clockCost;
    };
    const Case cases[] = {
        {State::Closed, false, 0}, {State::Open, true, 1},    {State::Falling, true, 0},
        {State::Fallen, true, 0},  {State::Rising, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EnemyBoss4::stateName(c.state));
        boss().machine.enter(c.state);
        boss().vulnerable = c.state != State::Closed;
        boss()._hurt_counter = 0;
        boss()._fallTimer = 5;
        const double health = boss().health;
        boss().hurt(3);
        EXPECT_DOUBLE_EQ(health - boss().health, c.hurts ? 3 : 0);
        EXPECT_DOUBLE_EQ(boss()._fallTimer, 5 - c.clockCost);
    }
}

TEST_F(Boss4Test, EachAcceptedOpenHitTakesASecondOffTheFallClock) {
    updateUntil(State::Open);
    boss()._timer = 100;  // keep it open
    struct Hit {
        int stepsBefore;  // updates since the last hit
        bool accepted;
    };
    // The hurt time after an accepted hit lasts a quarter second (15 steps).
    const Hit hits[] = {{0, true}, {5, false}, {9, false}, {2, true}, {30, true}, {1, false}};
    for (const Hit& h : hits) {
        SCOPED_TRACE(h.stepsBefore);
        update(h.stepsBefore);
        const double clock = boss()._fallTimer, health = boss().health;
        boss().hurt(1);
        EXPECT_DOUBLE_EQ(clock - boss()._fallTimer, h.accepted ? 1 : 0);
        EXPECT_DOUBLE_EQ(health - boss().health, h.accepted ? 1 : 0);
    }
    // 8 s of open time less what passed and three seconds of hits.
    EXPECT_NEAR(boss()._fallTimer, 8 - 3 - 47 * STEP, 1e-9);
}

TEST_F(Boss4Test, ItFallsLandsWithFiveBombsLiesASecondAndRisesBackIntoItsShell) {
    updateUntil(State::Open);
    boss()._timer = 100;
    boss()._fallTimer = STEP / 2;
    putAgent(16, 88);
    steps(1);
    ASSERT_TRUE(boss().machine.in(State::Falling));
    EXPECT_DOUBLE_EQ(boss().velocity.y, 100);
    EXPECT_DOUBLE_EQ(boss().angle, 0);
    EXPECT_FALSE(boss().noWallCollide);
    EXPECT_TRUE(boss().vulnerable);
    EXPECT_EQ(boss()._shell->animation.name(), "open");
    clearShots();

    int n = 0;
    while (boss().machine.in(State::Falling) && n < 120) {
        steps(1);
        ++n;
    }
    ASSERT_TRUE(boss().machine.in(State::Fallen));
    // Stopped on the deck: from y 30 to 76 at 100 px/s.
    EXPECT_NEAR(boss().y + boss().height, FLOOR_Y, 0.01);
    EXPECT_NEAR(n * STEP, 0.46, 3 * STEP);
    EXPECT_DOUBLE_EQ(boss().velocity.y, 0);
    EXPECT_TRUE(engine::G::camera().shaking());

    auto bombs = liveShots();
    ASSERT_EQ(bombs.size(), 5u);
    std::multiset<double> speeds;
    for (auto& b : bombs) {
        speeds.insert(b->velocity.x);
        EXPECT_EQ(b->_type, EnemyBullet::BOUNCY);
        EXPECT_DOUBLE_EQ(b->acceleration.y, 180);
        EXPECT_NEAR(b->velocity.y, -100 + 180 * STEP, 4);
    }
    EXPECT_EQ(speeds, (std::multiset<double>{-40, -20, 0, 20, 40}));

    // A second on the floor, then up at 50 px/s through the deck's edge.
    steps(58);
    EXPECT_TRUE(boss().machine.in(State::Fallen));
    steps(3);
    ASSERT_TRUE(boss().machine.in(State::Rising));
    EXPECT_DOUBLE_EQ(boss().velocity.y, -50);
    EXPECT_TRUE(boss().noWallCollide);
    n = 0;
    while (boss().machine.in(State::Rising) && n < 200) {
        steps(1);
        ++n;
    }
    ASSERT_TRUE(boss().machine.in(State::Closed));
    EXPECT_NEAR(n * STEP, 46.0 / 50.0, 3 * STEP);
    EXPECT_DOUBLE_EQ(boss().y, 30);
    EXPECT_DOUBLE_EQ(boss().velocity.y, 0);
    EXPECT_DOUBLE_EQ(boss()._fallTimer, 8);
    EXPECT_FALSE(boss().vulnerable);
    EXPECT_EQ(boss()._shell->animation.name(), "closed");
    EXPECT_EQ(boss().animation.name(), "idle");
}

TEST_F(Boss4Test, WhileDownItNeitherTurnsNorShoots) {
    updateUntil(State::Open);
    boss()._timer = 100;
    boss()._fallTimer = STEP / 2;
    update(1);
    ASSERT_TRUE(boss().machine.in(State::Falling));
    clearShots();
    putAgent(140, 88);
    for (State s : {State::Falling, State::Fallen, State::Rising}) {
        SCOPED_TRACE(EnemyBoss4::stateName(s));
        boss().machine.enter(s);
        boss().y = FLOOR_Y - 28;
        boss()._fallTimer = 100;
        boss()._hurt_counter = 0;
        boss().hurt(1);
        update(1);
        EXPECT_EQ(boss().animation.name(), "hurt-fell");
        update(29);
        ASSERT_TRUE(boss().machine.in(s));
        EXPECT_DOUBLE_EQ(boss().angle, 0);
        EXPECT_DOUBLE_EQ(boss()._shell->angle, 0);
        EXPECT_TRUE(liveShots().empty());
        EXPECT_EQ(boss().animation.name(), "fallen");
    }
}

TEST_F(Boss4Test, NoEyesComeBeforeTheFirstOpeningThenFromTheWallsAtShuffledHeights) {
    update(179);
    EXPECT_TRUE(eyes().empty());
    EXPECT_FALSE(boss().initialized);
    updateUntil(State::Open);
    std::set<double> heights;
    std::set<int> sides;
    for (int i = 0; i < 40; ++i) {
        boss()._spawnTimer = 0;
        boss()._timer = 100;
        boss()._fallTimer = 100;
        update(1);
    }
    for (auto& e : eyes()) {
        heights.insert(e->y - 1);
        sides.insert(e->facing());
        // From the left wall flying right, or from the right wall flying left.
        if (e->facing() == engine::side::RIGHT) EXPECT_DOUBLE_EQ(e->x, 9);
        else EXPECT_DOUBLE_EQ(e->x, 153);
    }
    EXPECT_EQ(eyes().size(), 40u);
    EXPECT_EQ(heights, (std::set<double>{56, 72, 88}));
    EXPECT_EQ(sides, (std::set<int>{engine::side::LEFT, engine::side::RIGHT}));
    EXPECT_EQ(boss()._eyes->length(), 40);
}

TEST_F(Boss4Test, TheSummonsComeFasterAsItWeakensAndPauseWhileItIsDown) {
    struct Case {
        double health;
        double min, max;  // 0.2 + 1.2 x ratio x (1 to 2)
    };
    for (const Case& c : {Case{240, 1.4, 2.6}, Case{120, 0.8, 1.4}, Case{12, 0.26, 0.32}}) {
        SCOPED_TRACE(c.health);
        boss().health = c.health;
        for (int i = 0; i < 20; ++i) {
            boss().initialized = true;
            boss().machine.enter(State::Closed);
            boss()._timer = 100;
            boss()._spawnTimer = 0;
            update(1);
            EXPECT_GE(boss()._spawnTimer, c.min - 1e-9);
            EXPECT_LE(boss()._spawnTimer, c.max + 1e-9);
        }
    }
    for (State s : {State::Falling, State::Fallen, State::Rising}) {
        SCOPED_TRACE(EnemyBoss4::stateName(s));
        boss().machine.enter(s);
        boss().y = FLOOR_Y - 28;
        boss()._fallTimer = 100;
        boss()._spawnTimer = 0.5;
        update(30);
        ASSERT_TRUE(boss().machine.in(s));
        EXPECT_DOUBLE_EQ(boss()._spawnTimer, 0.5);
    }
}

TEST_F(Boss4Test, TheTurnNeverCrossesStraightUp) {
    updateUntil(State::Open);
    boss()._timer = 100;
    boss()._fallTimer = 100;
    boss()._shootTimer = 100;
    const engine::Point mid = boss().getMidpoint();
    struct Case {
        double startAngle;
        double agentDx;  // the agent just above the eye, a little to this side
        double target;   // where the turn ends
    };
    // Just left of straight up the target is near +180, just right near -180.
    for (const Case& c : {Case{170, 1, -179.4}, Case{-170, -1, 179.4}, Case{0, 1, -179.4}}) {
        SCOPED_TRACE(c.startAngle);
        boss().angle = c.startAngle;
        putAgent(mid.x + c.agentDx - PlayState::_p->width / 2, mid.y - 100 - PlayState::_p->height / 2);
        double prev = boss().angle;
        bool passedDown = std::fabs(prev) < 1;
        for (int i = 0; i < 300; ++i) {
            update(1);
            const double a = boss().angle;
            EXPECT_LE(std::fabs(a - prev), 100 * STEP + 1e-9);
            EXPECT_GE(a, -180);
            EXPECT_LE(a, 180);
            passedDown = passedDown || std::fabs(a) < 1;
            prev = a;
        }
        EXPECT_NEAR(boss().angle, c.target, 0.1);
        EXPECT_DOUBLE_EQ(boss()._wantAngle, boss().angle);
        EXPECT_DOUBLE_EQ(boss()._shell->angle, boss().angle);
        EXPECT_TRUE(passedDown);
    }
}

TEST_F(Boss4Test, OpenItAimsOneShotThenThreeAtAThirdOfItsHealth) {
    struct Case {
        double health;
        std::size_t perVolley;
        std::multiset<long> vx;  // down, or fanned 15 degrees either side
    };
    for (const Case& c : {Case{240, 1, {0}}, Case{81, 1, {0}}, Case{80, 3, {-52, 0, 52}}}) {
        SCOPED_TRACE(c.health);
        boss().machine.enter(State::Closed);
        boss()._timer = STEP / 2;
        boss()._fallTimer = 100;
        boss().health = c.health;
        boss().angle = 0;
        // Straight below: the eye keeps looking down.
        const engine::Point mid = boss().getMidpoint();
        putAgent(mid.x - PlayState::_p->width / 2, 88);
        update(1);
        ASSERT_TRUE(boss().machine.in(State::Open));
        boss()._timer = 100;
        clearShots();
        // Nothing for the first second.
        update(59);
        EXPECT_TRUE(liveShots().empty());
        update(2);
        auto shots = liveShots();
        ASSERT_EQ(shots.size(), c.perVolley);
        // Down at 200 px/s.
        std::multiset<long> vx;
        for (auto& s : shots) {
            EXPECT_NEAR(std::hypot(s->velocity.x, s->velocity.y), 200, 1e-6);
            EXPECT_GT(s->velocity.y, 190);
            vx.insert(std::lround(s->velocity.x));
        }
        EXPECT_EQ(vx, c.vx);
        // Then a volley every 0.33 s (20 updates).
        clearShots();
        update(17);
        EXPECT_TRUE(liveShots().empty());
        update(4);
        EXPECT_EQ(liveShots().size(), c.perVolley);
        clearShots();
    }
}

TEST_F(Boss4Test, AKillAboveZeroHealthChangesNothing) {
    boss().kill();
    EXPECT_TRUE(boss().alive && boss().exists);
    EXPECT_DOUBLE_EQ(boss().health, 240);
    EXPECT_TRUE(boss().machine.in(State::Closed));
    EXPECT_EQ(boss()._shell->animation.name(), "closed");
}

TEST_F(Boss4Test, ItsDeathReportsMinusTwentyAndDestroysItAtOnce) {
    updateUntil(State::Open);
    boss().health = 1;
    boss()._hurt_counter = 0;
    boss().hurt(5);
    EXPECT_DOUBLE_EQ(Globals::boss_health, Globals::BOSS_DEAD);
    EXPECT_FALSE(boss().alive || boss().exists);
    EXPECT_TRUE(boss().destroyed());
    EXPECT_FALSE(boss().trail.get());
}

TEST_F(Boss4Test, ItsDeathInsideTheShotHandlerSweepsTheRoomAndItself) {
    // Eyes about, shots in the air, the eye open and one hit from death.
    updateUntil(State::Open);
    for (int i = 0; i < 4; ++i) boss().spawnEye();
    for (auto& e : eyes()) e->HeartChance = 0;
    eyes().front()->HeartChance = 1;
    boss().shootBullet();
    boss().shootBombs();
    ASSERT_FALSE(liveShots().empty());
    boss()._timer = 100;
    boss()._fallTimer = 100;
    boss().health = 1;
    boss()._hurt_counter = 0;
    PlayState::_pickups.clear();
    // The level has seen the fight start.
    steps(1);

    // An agent's shot on the eye: the level's overlap calls its shot handler,
    // which hurts the eye, which kills it, which destroys it.
    const engine::Point mid = boss().getMidpoint();
    auto shot = PlayState::lyrPBullets->recycle<Bullet>();
    PlayState::lyrPBullets->add(shot);
    shot->respawn(mid.x, mid.y, 0, 0);
    std::weak_ptr<engine::Basic> watch = boss_;
    steps(1);

    EXPECT_FALSE(boss().alive);
    EXPECT_TRUE(boss().destroyed());
    EXPECT_FALSE(boss().exists);
    EXPECT_DOUBLE_EQ(Globals::boss_health, Globals::BOSS_DEAD);
    EXPECT_GE(state->bossFightState, PlayState::BossFight::DEFEATED);
    EXPECT_TRUE(liveShots().empty());
    for (const auto& e : PlayState::_room->enemies) {
        EXPECT_FALSE(e->alive);
        EXPECT_TRUE(e->destroyed());
    }
    EXPECT_TRUE(eyes().empty());
    // Killed through their own kill: the sure heart fell.
    EXPECT_EQ(PlayState::_pickups.size(), 1u);
    EXPECT_FALSE(boss()._shell->alive);
    EXPECT_TRUE(boss()._bar->exists);
    EXPECT_TRUE(boss()._sparks->waitingForKill());
    EXPECT_GT(engine::G::camera().flashAlpha(), 0);
    // The level goes on to its end of the fight; nothing freed is touched.
    steps(200);
    EXPECT_FALSE(watch.expired());
    boss_.reset();
    EXPECT_GE(state->bossFightState, PlayState::BossFight::RESOLVING);
}
