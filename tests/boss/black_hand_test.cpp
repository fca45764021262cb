// The black hand in its real arena (level 3, room 17): the console it makes
// on its first update, the soldiers it summons on each difficulty, the hover
// that ends at 25 s or below 80 health, the flight cycle and the shots, the
// console's pictures, and the death that clears the arena from inside the
// level's own shot handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "enemies/Enemy1.hpp"
#include "enemies/blackhand/EnemyBlackHand.hpp"
#include "enemies/blackhand/EnemyBossComputer.hpp"
#include "engine/camera.hpp"
#include "engine/collision.hpp"
#include "engine/game.hpp"
#include "engine/group.hpp"
#include "engine/tilemap.hpp"
#include "level/Bullet.hpp"
#include "level/EnemyBullet.hpp"
#include "level/HealthUp.hpp"
#include "level/PlayState.hpp"
#include "level/Player.hpp"
#include "level/Room.hpp"
#include "level/Treasure.hpp"
#include "boss_room_fixture.hpp"
#include "level_fixture.hpp"
#include "shell/Globals.hpp"

using State = EnemyBlackHand::State;

namespace {

using boss_room::STEP;
constexpr int LEVEL = 2;
constexpr int ARENA = 17;

class BlackHandTest : public boss_room::BossRoomTest<EnemyBlackHand> {
protected:
    explicit BlackHandTest(int difficulty = 0) : BossRoomTest(LEVEL, ARENA, difficulty) {}
    std::vector<std::shared_ptr<Enemy1>> soldiers() {
        return membersOf<Enemy1>(*PlayState::lyrStuff, [&](const Enemy1& s) { return s.exists; });
    }
};

class HardBlackHandTest : public BlackHandTest {
protected:
    HardBlackHandTest() : BlackHandTest(1) {}
};

}  // namespace

TEST_F(BlackHandTest, ItHoversAtItsPlaceAndMakesItsConsoleOnItsFirstUpdate) {
    EXPECT_DOUBLE_EQ(boss().x, 86);
    EXPECT_DOUBLE_EQ(boss().y, 36);
    EXPECT_DOUBLE_EQ(boss().width, 6);
    EXPECT_DOUBLE_EQ(boss().height, 10);
    EXPECT_DOUBLE_EQ(boss().health, 250);
    EXPECT_DOUBLE_EQ(Globals::boss_max_health, 250);
    EXPECT_TRUE(boss().machine.in(State::Hovering));
    EXPECT_EQ(boss().facing(), engine::side::LEFT);
    EXPECT_FALSE(boss()._computer);

    update(1);
    auto computer = boss()._computer;
    ASSERT_TRUE(computer);
    EXPECT_DOUBLE_EQ(computer->x, 75);
    EXPECT_DOUBLE_EQ(computer->y, 72);
    EXPECT_DOUBLE_EQ(computer->width, 50);
    EXPECT_DOUBLE_EQ(computer->height, 34);
    EXPECT_TRUE(computer->harmless && computer->immovable);
    EXPECT_TRUE(PlayState::lyrBossParts->contains(computer.get()));
    EXPECT_FALSE(PlayState::lyrStuff->contains(computer.get()));
    EXPECT_EQ(PlayState::_room->enemies.back(), computer);
    // Made once.
    update(10);
    EXPECT_EQ(boss()._computer, computer);
    // Hovering it stays put and shoots nothing.
    update(600);
    EXPECT_DOUBLE_EQ(boss().x, 86);
    EXPECT_DOUBLE_EQ(boss().y, 36);
    EXPECT_EQ(shotCount(), 0);
    EXPECT_EQ(boss().animation.name(), "idle");
}

TEST_F(HardBlackHandTest, OnHardItAndItsConsoleHaveMoreHealth) {
    EXPECT_DOUBLE_EQ(boss().health, 750);
    EXPECT_DOUBLE_EQ(Globals::boss_max_health, 750);
    update(1);
    EXPECT_DOUBLE_EQ(boss()._computer->health, 245);
}

// When soldiers arrive: seconds of fighting and the number there by then.
struct Summons {
    int difficulty;
    std::vector<std::pair<double, int>> counts;
};

class SoldierSchedule : public BlackHandTest, public ::testing::WithParamInterface<Summons> {
protected:
    SoldierSchedule() : BlackHandTest(GetParam().difficulty) {}
};

TEST_P(SoldierSchedule, TheFirstComesAfterFourSecondsThenEveryFourOrEightOnHard) {
    int done = 0;
    for (const auto& [seconds, count] : GetParam().counts) {
        const int at = static_cast<int>(seconds * 60 + 0.5);
        update(at - done);
        done = at;
        EXPECT_EQ(static_cast<int>(soldiers().size()), count) << "after " << seconds << " s";
    }
    // Each comes in at one end of the floor facing the room, already hunting.
    for (const auto& s : soldiers()) {
        EXPECT_TRUE(s->sX == EnemyBlackHand::SOLDIER_LEFT_X || s->sX == EnemyBlackHand::SOLDIER_RIGHT_X) << s->sX;
        EXPECT_EQ(s->sY, EnemyBlackHand::SOLDIER_Y);
        EXPECT_EQ(s->facing(), s->sX < 100 ? engine::side::RIGHT : engine::side::LEFT);
        EXPECT_TRUE(s->see_player && s->ignoreBounds);
        EXPECT_DOUBLE_EQ(s->seeplayer_set, 10000);
        EXPECT_NE(std::find(PlayState::_room->enemies.begin(), PlayState::_room->enemies.end(), s),
                  PlayState::_room->enemies.end());
    }
    EXPECT_EQ(boss()._baddy, soldiers().back());
}

INSTANTIATE_TEST_SUITE_P(BlackHand, SoldierSchedule,
                         ::testing::Values(Summons{0, {{3.95, 0}, {4.05, 1}, {7.95, 1}, {8.05, 2}, {12.05, 3}}},
                                           Summons{1, {{3.95, 0}, {4.05, 1}, {11.95, 1}, {12.05, 2}, {20.05, 3}}}),
                         [](const auto& info) { return std::string(info.param.difficulty ? "Hard" : "Easy"); });

TEST_F(BlackHandTest, SoldiersComeFromBothEnds) {
    update(60 * 4 * 30);
    int left = 0, right = 0;
    for (const auto& s : soldiers()) (s->sX < 100 ? left : right)++;
    EXPECT_GT(left, 5);
    EXPECT_GT(right, 5);
}

// When the fight starts: a hit at some second taking health to a value, and
// the updates from then (from the start without a hit) until it fights.
struct Start {
    const char* name;
    double hitAt;     // seconds; < 0: no hit
    double healthTo;  // health left by the hit
    int updates;
};

class FightStart : public BlackHandTest, public ::testing::WithParamInterface<Start> {};

TEST_P(FightStart, TheHoverEndsAfterTwentyFiveSecondsOrAtOnceBelowEighty) {
    const Start& s = GetParam();
    if (s.hitAt >= 0) {
        update(static_cast<int>(s.hitAt * 60));
        ASSERT_TRUE(boss().machine.in(State::Hovering));
        boss().health = s.healthTo;
    }
    int n = 0;
    while (!boss().machine.in(State::Fighting) && n < 3000) {
        boss().update(STEP);
        ++n;
    }
    // A sum of steps may land a step either side of a whole second.
    EXPECT_NEAR(n, s.updates, s.updates > 1 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(BlackHand, FightStart,
                         ::testing::Values(Start{"Time", -1, 250, 1500}, Start{"Below80", 2, 79, 1},
                                           Start{"At80", 2, 80, 1380}, Start{"LateHit", 20, 50, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlackHandTest, FightingItSinksAndClimbsBetweenFortyAndOneTwentyAndDropsAShotEveryHalfSecond) {
    boss().health = 70;
    update(1);
    ASSERT_TRUE(boss().machine.in(State::Fighting));
    // It starts at 36, above the turn: sinking.
    EXPECT_DOUBLE_EQ(boss().velocity.y, 10);
    update(60);
    EXPECT_DOUBLE_EQ(boss().velocity.y, 10);
    // Low down it climbs; high up it sinks again.
    boss().y = 121;
    update(1);
    EXPECT_DOUBLE_EQ(boss().velocity.y, -20);
    EXPECT_DOUBLE_EQ(boss()._flyTimer, EnemyBlackHand::SINK_TIME);
    update(60);
    EXPECT_DOUBLE_EQ(boss().velocity.y, -20);
    boss().y = 39;
    update(1);
    EXPECT_DOUBLE_EQ(boss().velocity.y, 10);
    // Unhindered the cycle is 4 s down and 3 s up.
    boss().y = 60;
    boss()._flyTimer = 0;
    update(239);
    EXPECT_DOUBLE_EQ(boss().velocity.y, 10);
    update(2);
    EXPECT_DOUBLE_EQ(boss().velocity.y, -20);
    boss().y = 119;
    update(178);
    EXPECT_DOUBLE_EQ(boss().velocity.y, -20);
    boss().y = 119;
    update(2);
    EXPECT_DOUBLE_EQ(boss().velocity.y, 10);

    // It drifts toward the agent.
    PlayState::_p->x = 10;
    update(120);
    EXPECT_EQ(boss().facing(), engine::side::LEFT);
    EXPECT_DOUBLE_EQ(boss().velocity.x, -20);
    PlayState::_p->x = 180;
    update(120);
    EXPECT_EQ(boss().facing(), engine::side::RIGHT);
    EXPECT_DOUBLE_EQ(boss().velocity.x, 20);

    // Shots: one about every half second, straight down in front.
    PlayState::lyrBullets->forEachAlive([](engine::Basic& b) { b.kill(); });
    boss().y = 80;
    update(180);
    EXPECT_GE(shotCount(), 5);
    EXPECT_LE(shotCount(), 7);
    PlayState::lyrBullets->forEachOf<EnemyBullet>([&](EnemyBullet& b) {
        if (b.alive) {
            EXPECT_GT(b.velocity.y, 0);
        }
    });
}

// The console's picture for the boss's health.
struct Look {
    double health;
    const char* animation;
    int frame;
    bool shaking;
};

class ConsoleLook : public BlackHandTest, public ::testing::WithParamInterface<Look> {};

TEST_P(ConsoleLook, ItShowsDamageBelowSixtyAndTheLaunchBelowTwenty) {
    const Look& l = GetParam();
    update(1);
    boss().health = l.health;
    // Long enough for any animation to move on, were it not played again.
    update(90);
    EXPECT_EQ(boss()._computer->animation.name(), l.animation);
    EXPECT_EQ(boss()._computer->frame(), l.frame);
    EXPECT_EQ(engine::G::camera().shaking(), l.shaking);
}

INSTANTIATE_TEST_SUITE_P(BlackHand, ConsoleLook,
                         ::testing::Values(Look{100, "normal", 0, false}, Look{60, "normal", 0, false},
                                           Look{59, "damaged", 1, false}, Look{20, "damaged", 1, false},
                                           Look{19, "launch", 2, true}, Look{1, "launch", 2, true}));

TEST_F(BlackHandTest, AKillWithHealthLeftIsOnlyTheBaseKill) {
    update(60 * 5);
    ASSERT_EQ(soldiers().size(), 1u);
    boss().kill();
    EXPECT_FALSE(boss().alive || boss().exists);
    EXPECT_FALSE(Globals::PFreeze);
    EXPECT_DOUBLE_EQ(Globals::boss_health, 250);
    EXPECT_FALSE(PlayState::_room->mapWalls->destroyed());
    EXPECT_EQ(soldiers().size(), 1u);
}

TEST_F(BlackHandTest, ItsDeathInsideTheShotHandlerClearsTheArenaButTheConsole) {
    // Soldiers about, a heart and a coin to take, the console standing.
    steps(60 * 9);
    ASSERT_EQ(soldiers().size(), 2u);
    auto heart = std::make_shared<HealthUp>(30, 100);
    PlayState::_pickups.push_back(heart);
    PlayState::lyrPickups->add(heart);
    auto coin = std::make_shared<Treasure>(150, 100, 0);
    PlayState::lyrStuff2->add(coin);
    auto walls = PlayState::_room->mapWalls;
    auto computer = boss()._computer;
    for (auto& s : soldiers()) s->HeartChance = 0;
    auto soldier = soldiers().front();
    boss().health = 1;
    boss()._hurt_counter = 0;
    PlayState::_p->velocity.y = 0;

    // An agent's shot on the boss: the level's overlap calls its shot
    // handler, which hurts the boss, which dies and sweeps the layers the
    // level is still going through.
    const engine::Point mid = boss().getMidpoint();
    auto shot = PlayState::lyrPBullets->recycle<Bullet>();
    PlayState::lyrPBullets->add(shot);
    shot->respawn(mid.x, mid.y, 0, 0);
    steps(1);

    ASSERT_FALSE(boss().alive);
    EXPECT_TRUE(boss().exists);  // its death plays out
    EXPECT_FALSE(boss().destroyed());
    EXPECT_EQ(boss().animation.name(), "dead");
    EXPECT_TRUE(Globals::PFreeze);
    EXPECT_DOUBLE_EQ(Globals::boss_health, 0);
    EXPECT_GT(engine::G::camera().flashAlpha(), 0);
    // Thrown up (the agent's own update may have eased the throw since).
    EXPECT_LT(PlayState::_p->velocity.y, 0);

    // What goes and what stays.
    struct Kept {
        const char* what;
        const engine::Basic* thing;
        bool destroyed;
    };
    const Kept table[] = {
        {"soldier", soldier.get(), true},   {"heart", heart.get(), true},
        {"coin", coin.get(), true},         {"wall map", walls.get(), true},
        {"console", computer.get(), false},
    };
    for (const Kept& k : table) EXPECT_EQ(k.thing->destroyed(), k.destroyed) << k.what;
    EXPECT_TRUE(computer->alive && computer->exists);
    EXPECT_DOUBLE_EQ(walls->x, 2000);
    // A destroyed map collides with nothing, wherever it is.
    walls->x = 0;
    engine::Object body(8, 110, 8, 8);
    EXPECT_FALSE(engine::overlap(body, *walls));
    EXPECT_FALSE(walls->overlaps(body));
    walls->x = 2000;

    // The agent falls where the floor was, the boss's death plays out and
    // the level moves on to the next room; nothing freed is touched.
    const double floorY = 15 * 8;
    bool fellThrough = false;
    for (int i = 0; i < 60 * 5 && PlayState::_current_room == ARENA; ++i) {
        steps(1);
        fellThrough = fellThrough || PlayState::_p->y > floorY;
    }
    EXPECT_TRUE(fellThrough);
    EXPECT_EQ(PlayState::_current_room, 18);
}

TEST_F(BlackHandTest, ADeathOrALeavingBeforeItsFirstUpdateLosesNothing) {
    // Built, never updated: no console yet, and it dies and is destroyed.
    boss().health = 0;
    boss().kill();
    EXPECT_TRUE(PlayState::_room->mapWalls->destroyed());
    state->SwitchRooms(16, -1);
    EXPECT_TRUE(boss().destroyed());
    state->SwitchRooms(ARENA, -1);
    state->SwitchRooms(ARENA, -1, true);
    steps(5);
    EXPECT_EQ(PlayState::_current_room, ARENA);
}
