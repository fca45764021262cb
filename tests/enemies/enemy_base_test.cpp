// The enemy base: hurt time, death and the heart drop, difficulty scaling,
// the screen test with its margin, the attack rule, touch events, water,
// and a frozen game.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "enemy_fixture.hpp"
#include "engine/camera.hpp"
#include "engine/collision.hpp"
#include "level/HealthUp.hpp"
#include "level/Splash.hpp"

using enemy_fixture::EnemyTest;
using enemy_fixture::Probe;

namespace {
constexpr double STEP = 1.0 / 60.0;
}

TEST_F(EnemyTest, TwoHitsInsideAQuarterSecondCountOnce) {
    struct Case {
        int stepsBetween;
        bool vulnerable;
        double healthLeft;
    };
    // 0.75 units of hurt time at three units a second: a quarter second.
    for (const Case& c : {Case{12, true, 8}, Case{14, true, 8}, Case{16, true, 6}, Case{30, true, 6},
                          Case{30, false, 10}}) {
        SCOPED_TRACE(c.stepsBetween);
        auto e = loose(64, 40);
        e->health = 10;
        e->vulnerable = c.vulnerable;
        e->hurt(2);
        if (c.vulnerable) {
            EXPECT_DOUBLE_EQ(e->_hurt_counter, 0.75);
        }
        for (int i = 0; i < c.stepsBetween; ++i) e->update(STEP);
        e->hurt(2);
        EXPECT_DOUBLE_EQ(e->health, c.healthLeft);
    }
}

TEST_F(EnemyTest, TheHeartDropFollowsItsChanceAThirdOfItOnHard) {
    struct Case {
        int difficulty;
        double chance, percent;
    };
    for (const Case& c : {Case{0, 0.8, 80}, Case{1, 0.8, 26.4}, Case{0, 0.5, 50}, Case{1, 0, 0}}) {
        SCOPED_TRACE(c.difficulty);
        SCOPED_TRACE(c.chance);
        Globals::CurrentDifficulty = c.difficulty;
        game().random.setSeed(7);
        auto e = loose(64, 40);
        e->HeartChance = c.chance;
        const int kills = 10000;
        int hearts = 0;
        for (int i = 0; i < kills; ++i) {
            e->revive();
            e->kill();
            if (!PlayState::_pickups.empty()) ++hearts;
            PlayState::_pickups.clear();
            PlayState::lyrPickups->clear();
        }
        EXPECT_FALSE(e->alive || e->exists);
        EXPECT_NEAR(100.0 * hearts / kills, c.percent, 1.5);
    }
    // The heart sits on the enemy's horizontal centre and top, in the level's own layer.
    Globals::CurrentDifficulty = 0;
    auto e = loose(64, 40);
    e->HeartChance = 1;
    e->kill();
    auto heart = std::dynamic_pointer_cast<HealthUp>(PlayState::_pickups.back());
    ASSERT_TRUE(heart);
    EXPECT_TRUE(PlayState::lyrPickups->contains(heart.get()));
    EXPECT_NEAR(heart->x + heart->width / 2, 64 + 2, 1.0);
}

TEST_F(EnemyTest, DifficultyScalesEnemiesAndBossesAndBossesPublishTheirHealth) {
    struct Case {
        const char* what;
        int difficulty;
        bool boss;
        double health;
        std::optional<double> override_;
        double wantHealth;
        int wantSpeed, wantSight, wantRange;
    };
    const Case cases[] = {
        {"soldier on hard", 1, false, 5, {}, 17.5, 90, 12, 30},
        {"soldier on easy", 0, false, 5, {}, 5, 45, 6, 10},
        {"boss on hard", 1, true, 100, {}, 300, 90, 12, 30},
        {"boss on easy", 0, true, 100, {}, 100, 30, 4, 10},
        {"boss on hard, simulator's health", 1, true, 100, 7.0, 7, 90, 12, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Globals::CurrentDifficulty = c.difficulty;
        Enemy::bossHealthOverride = c.override_;
        Globals::boss_health = Globals::boss_max_health = -1;
        auto e = loose(0, 0);
        e->health = c.health;
        e->move_speed = 30;
        e->sight_range = 4;
        e->max_range = 10;
        e->SetDifficulty(c.boss);
        EXPECT_DOUBLE_EQ(e->health, c.wantHealth);
        EXPECT_EQ(e->move_speed, c.wantSpeed);
        EXPECT_EQ(e->sight_range, c.wantSight);
        EXPECT_EQ(e->max_range, c.wantRange);
        EXPECT_DOUBLE_EQ(Globals::boss_health, c.boss ? c.wantHealth : -1);
        EXPECT_DOUBLE_EQ(Globals::boss_max_health, c.boss ? c.wantHealth : -1);
    }
}

TEST_F(EnemyTest, ABossTakesItsHealthThroughTheScaling) {
    // The simulator's --boss-health reaches every boss the same way.
    struct Case {
        int difficulty;
        std::optional<double> override_;
        double health;
    };
    for (const Case& c : {Case{0, {}, 100}, Case{1, {}, 300}, Case{1, 9.0, 9}}) {
        SCOPED_TRACE(c.difficulty);
        Globals::CurrentDifficulty = c.difficulty;
        Enemy::bossHealthOverride = c.override_;
        auto boss = Room::makeBoss(1);
        ASSERT_TRUE(boss);
        EXPECT_DOUBLE_EQ(boss->health, c.health);
        EXPECT_DOUBLE_EQ(Globals::boss_health, c.health);
        EXPECT_DOUBLE_EQ(Globals::boss_max_health, c.health);
    }
}

TEST_F(EnemyTest, AnEnemyCountsAsOnScreenSixteenPixelsBeyondTheView) {
    engine::Camera camera;
    camera.width = 160;
    camera.height = 120;
    camera.scroll = {40, 20};
    struct Case {
        double screenX, screenY;
        bool seen;
    };
    // A 12-pixel frame: its right edge at screenX + 12.
    const Case cases[] = {
        {-27, 50, true},  {-28, 50, true},  {-29, 50, false},  // right edge at -16, -17
        {176, 50, true},  {177, 50, false},                   // left edge at 160 + 16
        {70, -28, true},  {70, -29, false}, {70, 136, true}, {70, 137, false},
    };
    auto e = loose(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screenX << "," << c.screenY);
        e->setPosition(c.screenX + 40 + e->offset.x, c.screenY + 20 + e->offset.y);
        EXPECT_EQ(e->isOnScreen(camera), c.seen);
    }
    // A 16-pixel sprite, as the game's own check reads: -31 is seen, -33 is not.
    Enemy robot(0, 0, "assets/images/enemy_robot.png", 0, 16, 16);
    camera.scroll = {0, 0};
    robot.x = -31;
    EXPECT_TRUE(robot.isOnScreen(camera));
    robot.x = -33;
    EXPECT_FALSE(robot.isOnScreen(camera));
    // Rotated, the frame is bounded by a square around its origin.
    robot.angle = 45;
    robot.centerOrigin();
    robot.x = -33;  // the square reaches 8 * sqrt(2) - 8 = 3.3 pixels further left
    EXPECT_TRUE(robot.isOnScreen(camera));
    robot.x = -37;
    EXPECT_FALSE(robot.isOnScreen(camera));
}

TEST_F(EnemyTest, OnlyTheSignOfTheAttackRangeChoosesTheAttackRule) {
    struct Case {
        const char* what;
        int attackRange;
        int gapTiles;  // between the agent and the enemy, on the side it faces
        bool attacks;
    };
    const Case cases[] = {
        {"range 7 sees the agent at 15 tiles, max range 20", 7, 15, true},
        {"seen but beyond the max range", 7, 21, false},
        {"not seen (beyond sight)", 7, 30, false},
        {"negative: attacks whenever the counter is out", -1, 30, true},
        {"zero: never", 0, 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto e = loose(150, 40);
        e->setFacing(engine::side::LEFT);
        e->sight_range = 25;
        e->max_range = 20;
        e->attack_range = c.attackRange;
        e->attack_counter = 0;
        putPlayer(150 - 8 * c.gapTiles - player().width, 40);
        e->update(STEP);
        EXPECT_EQ(e->attacks, c.attacks ? 1 : 0);
        // After an attack the counter runs at six units a second.
        if (c.attacks) {
            EXPECT_NEAR(e->attack_counter, e->attack_timer - 3 * STEP, 1e-9);
        }
    }
}

TEST_F(EnemyTest, BetweenAttacksTheCounterRunsAtSixUnitsASecond) {
    auto e = loose(150, 40);
    e->attack_range = -1;
    e->attack_timer = 5;  // five units: five sixths of a second between attacks
    e->attack_counter = 0;
    std::vector<int> at;
    for (int i = 0; i < 300; ++i) {
        const int before = e->attacks;
        e->update(STEP);
        if (e->attacks > before) at.push_back(i);
    }
    ASSERT_GE(at.size(), 5u);
    for (std::size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], 50, 1) << i;
    // With no attack rule the counter settles just below 0 and never restarts.
    auto idle = loose(150, 40);
    for (int i = 0; i < 60; ++i) idle->update(STEP);
    EXPECT_LE(idle->attack_counter, 0);
    EXPECT_GT(idle->attack_counter, -0.2);
    EXPECT_EQ(idle->attacks, 0);
}

TEST_F(EnemyTest, AnimateShowsTheFirstPictureThatApplies) {
    struct Case {
        const char* want;
        double hurt, attackCounter;
        bool jumping;
        int action;
    };
    const Case cases[] = {
        {"hurt", 0.5, 5, true, 1},     {"attack", 0, 4.8, true, 1}, {"jump", 0, 4, true, 1},
        {"idle", 0, 4, false, 0},      {"normal", 0, 4, false, 1},  {"normal", 0, 4, false, 7},  // 7: nothing new
    };
    auto e = loose(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        e->_hurt_counter = c.hurt;
        e->attack_counter = c.attackCounter;
        e->jumping = c.jumping;
        e->current_action = c.action;
        e->Animate();
        EXPECT_EQ(e->animation.name(), c.want);
    }
}

TEST_F(EnemyTest, TouchEventsFireOnTheFrameAContactBeginsAndAChaserJumpsAWall) {
    auto e = loose(150, 40);
    e->sight_range = -1;
    e->mode_noseeplayer = Enemy::Mode::CHASE;
    e->move_mode = Enemy::Mode::CHASE;
    auto touch = [&](int sides) {
        e->touching = sides;
        e->update(STEP);  // the sprite's update moves touching into wasTouching
    };
    touch(engine::side::FLOOR | engine::side::LEFT);
    EXPECT_EQ(e->floors, 1);
    EXPECT_EQ(e->walls, 1);
    EXPECT_TRUE(e->jumping);
    EXPECT_LT(e->velocity.y, 0);
    touch(engine::side::FLOOR | engine::side::RIGHT);  // still against a wall: no new wall event
    EXPECT_EQ(e->floors, 1);
    EXPECT_EQ(e->walls, 1);
    touch(engine::side::CEILING);
    EXPECT_EQ(e->ceilings, 1);
    touch(engine::side::FLOOR);  // landing ends the jump
    EXPECT_EQ(e->floors, 2);
    EXPECT_FALSE(e->jumping);
    // Only a chaser jumps.
    e->mode_noseeplayer = e->move_mode = Enemy::Mode::WANDER;
    e->velocity.y = 0;
    touch(engine::side::LEFT);
    EXPECT_EQ(e->walls, 2);
    EXPECT_FALSE(e->jumping);
    EXPECT_EQ(e->velocity.y, 0);
}

TEST_F(EnemyTest, AFrozenGameStopsEnemiesCompletely) {
    auto e = place(120, 40);
    e->attack_range = -1;
    e->velocity = {20, -10};
    e->_hurt_counter = 0.5;
    e->seeplayer_counter = 2;
    e->animation.play("normal");
    Globals::Freeze = true;
    const double x = e->x, y = e->y;
    const int frame = e->frame();
    steps(30);
    EXPECT_EQ(e->x, x);
    EXPECT_EQ(e->y, y);
    EXPECT_EQ(e->frame(), frame);
    EXPECT_DOUBLE_EQ(e->_hurt_counter, 0.5);
    EXPECT_DOUBLE_EQ(e->seeplayer_counter, 2);
    EXPECT_DOUBLE_EQ(e->attack_counter, 1);
    EXPECT_EQ(e->attacks, 0);
    Globals::Freeze = false;
    steps(1);
    EXPECT_NE(e->x, x);
}

TEST_F(EnemyTest, OutsideTheWorldBoundsOnlyTheCountersRun) {
    engine::worldBounds() = {0, 0, 100, 100};
    struct Case {
        bool boss, ignoreBounds, moves;
    };
    for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        SCOPED_TRACE(::testing::Message() << c.boss << c.ignoreBounds);
        auto e = loose(150, 40);
        e->isBoss = c.boss;
        e->ignoreBounds = c.ignoreBounds;
        e->velocity.x = 30;
        e->_hurt_counter = 0.75;
        e->update(STEP);
        EXPECT_DOUBLE_EQ(e->_hurt_counter, 0.7);
        EXPECT_EQ(e->x != 150, c.moves);
    }
}

TEST_F(EnemyTest, OneThatIgnoresTheWindowIsGoneAViewsWidthBeyondTheRoom) {
    // The open room is 320 x 64 pixels.
    const double far = Enemy::GONE_BEYOND_ROOM;
    struct Case {
        const char* name;
        bool boss, ignoreBounds;
        double x, y;
        bool gone;
    };
    const Case cases[] = {
        {"fallen far below", false, true, 100, 64 + far + 1, true},
        {"walked far off the left", false, true, -far - 20, 40, true},
        {"just below the room", false, true, 100, 64 + far - 20, false},
        {"an ordinary enemy far below", false, false, 100, 64 + far + 1, false},
        {"a boss far off", true, true, 320 + far + 1, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayState::_pickups.clear();
        auto e = place(c.x, c.y);
        e->HeartChance = 1;
        e->isBoss = c.boss;
        e->ignoreBounds = c.ignoreBounds;
        e->setPosition(c.x, c.y);
        e->update(STEP);
        EXPECT_EQ(!e->exists && !e->alive, c.gone);
        // Quietly: no death of its own, so no heart either.
        EXPECT_TRUE(PlayState::_pickups.empty());
        e->destroy();
    }
}

TEST_F(EnemyTest, ADyingEnemyPlaysItsDeathAndIsGoneWhenItEnds) {
    auto e = place(120, 40);
    e->velocity = {0, -40};
    e->kill();
    // As the soldiers do: the body stays while "dead" plays.
    e->exists = true;
    e->animation.play("dead");
    int steps_ = 0;
    while (e->exists && steps_ < 100) {
        e->update(STEP);
        ++steps_;
    }
    // Two frames at 10 per second, then one more update removes it.
    EXPECT_EQ(steps_, 13);
    EXPECT_LT(e->y, 40);  // physics went on meanwhile
}

TEST_F(EnemyTest, EnteringAndLeavingWaterSplashesAtTheLastPosition) {
    level_fixture::RoomDraw d;
    d.rows = {
        "S.......................",
        "........................",
        "........~~~~~~~~........",
        "........wwwwwwww........",
        "########################",
    };
    enter(d);
    auto e = loose(80, 0);
    e->_change_counter = 100;  // no movement decision meddles with the velocity
    // Where the splashes are, oldest first.
    auto splashes = [] {
        std::vector<engine::Point> at;
        for (auto& m : PlayState::lyrSplashes->members)
            if (auto s = std::dynamic_pointer_cast<Splash>(m); s && s->exists) at.push_back({s->x, s->y});
        return at;
    };
    e->x = 81.75;  // a fraction the splash drops
    e->update(STEP);
    EXPECT_FALSE(e->isInWater);
    EXPECT_TRUE(splashes().empty());
    // Each splash is at the position before the frame's move (x, and y plus
    // half the 11-pixel height, truncated), on that point's 8-pixel row: the
    // first at (81, 0 + 5.5), wherever the enemy has been put since.
    e->setPosition(81.75, 18);  // into the surface row
    e->update(STEP);
    EXPECT_TRUE(e->isInWater);
    ASSERT_EQ(splashes().size(), 1u);
    EXPECT_EQ(splashes()[0].x, 81);
    EXPECT_EQ(splashes()[0].y, 0);
    // Leaving: the position before was (81.75, 18), its middle at 23.5, so row 16.
    e->setPosition(81.75, 2);
    e->update(STEP);
    EXPECT_FALSE(e->isInWater);
    ASSERT_EQ(splashes().size(), 2u);
    EXPECT_EQ(splashes()[1].x, 81);
    EXPECT_EQ(splashes()[1].y, 16);
    // Water slows an ordinary enemy once a frame.
    e->setPosition(80, 26);
    e->velocity = {50, 50};
    e->update(STEP);
    e->velocity = {50, 50};
    e->update(STEP);
    EXPECT_NEAR(e->velocity.x, 45, 1e-9);
}
