// The mech in its real room (level 3, room 18): the pieces it builds, the
// conveyor that carries the agent and wraps its floor and backdrops, the
// zig-zag wall of blocks, the comets, the walk, the aimed bursts, the two
// phases, where hits land, and its death.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "enemies/EnemyLavaFlow.hpp"
#include "enemies/boss3/EnemyBoss3.hpp"
#include "enemies/boss3/EnemyBoss3Body.hpp"
#include "enemies/boss3/EnemyBoss3Head.hpp"
#include "enemies/boss3/EnemyComet.hpp"
#include "engine/camera.hpp"
#include "engine/emitter.hpp"
#include "engine/game.hpp"
#include "engine/group.hpp"
#include "engine/tileblock.hpp"
#include "level/Breakables.hpp"
#include "level/Bullet.hpp"
#include "level/EnemyBullet.hpp"
#include "level/PlayState.hpp"
#include "level/Player.hpp"
#include "level/Room.hpp"
#include "boss_room_fixture.hpp"
#include "level_fixture.hpp"
#include "shell/Globals.hpp"

using State = EnemyBoss3::State;

namespace {

using boss_room::STEP;
constexpr int LEVEL = 2;
constexpr int MECH_ROOM = 18;

class Boss3Test : public boss_room::BossRoomTest<EnemyBoss3> {
protected:
    explicit Boss3Test(int difficulty = 0) : BossRoomTest(LEVEL, MECH_ROOM, difficulty) {}
    // Where the agent is once its own next step has made the ride the
    // conveyor gave it (the boss is updated alone here).
    static double agentX() { return PlayState::_p->x + PlayState::_p->carried().x; }
    std::vector<std::shared_ptr<EnemyComet>> comets() {
        return membersOf<EnemyComet>(*PlayState::lyrBossFrontParts, [&](const EnemyComet& c) { return c.alive; });
    }
    // The blocks of the mech's wall; the room's own landing by its lift
    // (blocks no shot breaks) stays out.
    std::vector<std::shared_ptr<Breakables>> blocks() {
        return membersOf<Breakables>(*PlayState::lyrBreaks, [&](const Breakables& b) { return b.exists && b.type < 10; });
    }
};

class HardBoss3Test : public Boss3Test {
protected:
    HardBoss3Test() : Boss3Test(1) {}
};

}  // namespace

TEST_F(Boss3Test, ItIsAnInvisibleBoxWithItsLegsAndRearArmUntilItsFirstUpdate) {
    EXPECT_DOUBLE_EQ(boss().x, 21);
    EXPECT_DOUBLE_EQ(boss().y, 54);
    EXPECT_DOUBLE_EQ(boss().width, 60);
    EXPECT_DOUBLE_EQ(boss().height, 70);
    EXPECT_FALSE(boss().visible);
    EXPECT_DOUBLE_EQ(boss().health, 250);
    EXPECT_DOUBLE_EQ(Globals::boss_max_health, 250);
    EXPECT_TRUE(boss().machine.in(State::FirstPhase));
    EXPECT_TRUE(PlayState::lyrBossParts->contains(boss()._leg2.get()));
    EXPECT_TRUE(PlayState::lyrBossFront->contains(boss()._leg.get()));
    EXPECT_TRUE(PlayState::lyrBossParts->contains(boss()._arm2.get()));
    EXPECT_DOUBLE_EQ(boss()._leg->x, -9);
    EXPECT_DOUBLE_EQ(boss()._leg->y, 104);
    EXPECT_DOUBLE_EQ(boss()._arm2->angle, -10);
    EXPECT_FALSE(boss()._head || boss()._body || boss()._arm || boss()._floor1);
    EXPECT_EQ(boss().hitTarget(), nullptr);
    // The debris of its entrance rains from above the room.
    EXPECT_TRUE(boss()._explode->emitting || boss()._explode->countLiving() > 0);
}

TEST_F(HardBoss3Test, OnHardItHasThreeTimesTheHealthButTheSameHalfway) {
    EXPECT_DOUBLE_EQ(boss().health, 750);
    EXPECT_DOUBLE_EQ(Globals::boss_max_health, 750);
    boss().health = 126;
    update(1);
    EXPECT_TRUE(boss().machine.in(State::FirstPhase));
    boss().health = 125;
    update(1);
    EXPECT_TRUE(boss().machine.in(State::SecondPhase));
}

TEST_F(Boss3Test, ItsFirstUpdateBuildsTheRestOfTheMechAndTheRoom) {
    update(1);
    ASSERT_TRUE(boss()._head && boss()._body && boss()._arm);
    EXPECT_EQ(boss().hitTarget(), boss()._head.get());
    const auto& enemies = PlayState::_room->enemies;
    auto listed = [&](const Enemy* e) {
        for (const auto& m : enemies)
            if (m.get() == e) return true;
        return false;
    };
    EXPECT_TRUE(listed(boss()._body.get()) && listed(boss()._head.get()));
    EXPECT_TRUE(PlayState::lyrBoss->contains(boss()._body.get()));
    EXPECT_TRUE(PlayState::lyrBoss->contains(boss()._head.get()));
    EXPECT_TRUE(PlayState::lyrBossFront->contains(boss()._arm.get()));
    // Five lava flows down the left edge.
    std::vector<double> flows;
    PlayState::lyrBossFrontParts->forEachOf<EnemyLavaFlow>([&](EnemyLavaFlow& f) {
        EXPECT_TRUE(listed(&f));
        EXPECT_DOUBLE_EQ(f.x, 0);
        flows.push_back(f.y);
    });
    EXPECT_EQ(flows, (std::vector<double>{0, 64, 128, 192, 256}));
    // The black screen first behind the room's pieces.
    ASSERT_GT(PlayState::lyrBossWalls->length(), 0);
    EXPECT_EQ(PlayState::lyrBossWalls->members.front().get(), boss()._blackOut.get());
    EXPECT_EQ(boss()._blackOut->allowCollisions, engine::side::NONE);
    EXPECT_DOUBLE_EQ(boss()._blackOut->scrollFactor.x, 0);
    for (auto* back : {&boss()._back1, &boss()._back2, &boss()._back3, &boss()._back4})
        EXPECT_TRUE(PlayState::lyrBossBack->contains(back->get()));
    // The first comet and the first pair of blocks leave at once, and the
    // mech strides forward.
    EXPECT_EQ(comets().size(), 1u);
    ASSERT_EQ(blocks().size(), 2u);
    EXPECT_DOUBLE_EQ(blocks()[0]->x, 223);
    EXPECT_DOUBLE_EQ(blocks()[1]->x, 231);
    EXPECT_DOUBLE_EQ(blocks()[0]->y, 56);
    EXPECT_DOUBLE_EQ(boss().velocity.x, 10);
    update(1);
    EXPECT_EQ(comets().size(), 1u);
    EXPECT_EQ(blocks().size(), 2u);
}

TEST_F(Boss3Test, ThePiecesFollowTheBoxAndTheHeadLooksDownFiveDegreesAtMost) {
    update(1);
    boss().x = 40;
    boss().y = 60;
    PlayState::_p->setPosition(150, 200);  // far below: the head would look down steeply
    update(1);
    // Placed before the update's own motion moved the box on.
    const double x = 40, y = 60;
    EXPECT_DOUBLE_EQ(boss()._body->x, x + 10);
    EXPECT_DOUBLE_EQ(boss()._body->y, y - 10);
    EXPECT_DOUBLE_EQ(boss()._head->x, x + 12);
    EXPECT_DOUBLE_EQ(boss()._head->y, y - 40);
    EXPECT_DOUBLE_EQ(boss()._leg->x, x - 30);
    EXPECT_DOUBLE_EQ(boss()._leg2->y, y + 50);
    EXPECT_DOUBLE_EQ(boss()._arm->x, x);
    EXPECT_DOUBLE_EQ(boss()._head->angle, 5);
    PlayState::_p->setPosition(150, -100);  // high above: free
    update(1);
    EXPECT_LT(boss()._head->angle, 5);
}

TEST_F(Boss3Test, TheBlockRowsClimbByTwoToTwentyTwiceThenFallToZeroOnce) {
    std::vector<int> rows;
    for (int i = 0; i < 24; ++i) {
        boss().stepBreakRow();
        rows.push_back(boss()._break_which);
    }
    const std::vector<int> expected{2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20, 18,
                                    16, 14, 12, 10, 8, 6, 4, 2, 0, 2, 4, 6};
    EXPECT_EQ(rows, expected);
}

TEST_F(Boss3Test, APairOfBlocksLeavesEveryPointSixSixTwoSecondsDriftingWithTheRoom) {
    update(1);
    // Keep the box away from the wall so nothing breaks on it.
    boss().x = -500;
    struct At {
        int updates;
        std::size_t blocks;
    };
    // Pairs at 0, 0.662, 1.324, 1.986 s.
    const At table[] = {{39, 2}, {41, 4}, {79, 4}, {81, 6}, {119, 6}, {121, 8}};
    int done = 1;
    for (const At& a : table) {
        update(a.updates - done);
        done = a.updates;
        boss().x = -500;
        EXPECT_EQ(blocks().size(), a.blocks) << a.updates;
    }
    for (const auto& b : blocks()) EXPECT_DOUBLE_EQ(b->the_velocity, -24);
    // A pair is one row: its two blocks side by side.
    auto bs = blocks();
    EXPECT_DOUBLE_EQ(bs[2]->y, bs[3]->y);
    EXPECT_DOUBLE_EQ(bs[2]->y, 72);
}

TEST_F(Boss3Test, ABrokenBlockComesBackInItsPlaceInTheLayerWhole) {
    update(1);
    auto first = blocks().front();
    first->hurt(2);  // damaged look
    first->hurt(5);  // broken
    for (int i = 0; i < 10; ++i) first->update(STEP);
    ASSERT_FALSE(first->exists);
    const int before = PlayState::lyrBreaks->length();
    boss().createBreak(100, 80);
    EXPECT_TRUE(first->exists && first->alive && first->visible);
    EXPECT_DOUBLE_EQ(first->x, 100);
    EXPECT_DOUBLE_EQ(first->sY, 80);
    EXPECT_DOUBLE_EQ(first->health, 3);
    EXPECT_EQ(first->animation.name(), "normal");
    EXPECT_EQ(PlayState::lyrBreaks->length(), before);
    // None free: a new one joins the layer and the room's list.
    boss().createBreak(100, 88);
    EXPECT_EQ(PlayState::lyrBreaks->length(), before + 1);
    EXPECT_EQ(PlayState::_room->breaks.back()->y, 88);
}

TEST_F(Boss3Test, ABlockThatDriftsOutOfTheRoomUnderItsBoxIsFreedForTheWall) {
    update(1);
    // Below the box: nothing breaks it on the way out.
    boss().createBreak(8, 150);
    auto low = PlayState::_room->breaks.back();
    // 16 pixels to go at 24 px/s: 40 updates.
    int n = 0;
    while (low->exists && n < 60) {
        low->update(STEP);
        update(1);
        ++n;
    }
    EXPECT_FALSE(low->exists);
    EXPECT_NEAR(n, 41, 1);
    EXPECT_LE(low->x + low->width, 0);
    // Free, it is the next block the wall takes.
    for (const auto& b : PlayState::_room->breaks)
        if (b != low && !b->exists) b->destroy();
    boss().createBreak(150, 80);
    EXPECT_TRUE(low->exists);
    EXPECT_DOUBLE_EQ(low->x, 150);
}

TEST_F(Boss3Test, ABurntOutCometIsThrownAgainAsNewRatherThanANewOne) {
    update(1);
    engine::Group& layer = *PlayState::lyrBossFrontParts;
    auto fresh = EnemyComet::launch(layer, 16, 80);
    const double x = fresh->x, y = fresh->y, health = fresh->health;
    // Its first flight makes its after-image; then past the room it burns out.
    fresh->update(STEP);
    ASSERT_TRUE(fresh->trail.get());
    fresh->x = EnemyComet::BURN_OUT_X + 1;
    for (int i = 0; i < 60 && fresh->exists; ++i) fresh->update(STEP);
    ASSERT_FALSE(fresh->exists);
    const int members = layer.length();

    auto again = EnemyComet::launch(layer, 16, 80);
    EXPECT_EQ(again, fresh);
    EXPECT_EQ(layer.length(), members);
    EXPECT_TRUE(again->alive && again->exists);
    EXPECT_DOUBLE_EQ(again->x, x);
    EXPECT_DOUBLE_EQ(again->y, y);
    EXPECT_DOUBLE_EQ(again->health, health);
    EXPECT_DOUBLE_EQ(again->velocity.x, EnemyComet::SPEED);
    EXPECT_EQ(again->animation.name(), "normal");
    EXPECT_TRUE(again->trail.get() && again->trail.get()->alive);
    int listed = 0;
    for (const auto& e : PlayState::_room->enemies) listed += e == again ? 1 : 0;
    EXPECT_EQ(listed, 1);
    // One still flying is not taken.
    EXPECT_NE(EnemyComet::launch(layer, 16, 88), again);
}

TEST_F(Boss3Test, BlocksThatReachItsBoxBreakAndOthersDoNot) {
    update(1);
    boss().createBreak(boss().x + 20, boss().y + 20);
    auto reached = PlayState::_room->breaks.back();
    boss().createBreak(150, 150);
    auto clear = PlayState::_room->breaks.back();
    update(1);
    EXPECT_FALSE(reached->alive);
    EXPECT_TRUE(clear->alive);
}

TEST_F(Boss3Test, TheConveyorCarriesTheAgentLeftAtTwentyFourPixelsASecond) {
    update(1);
    const double from = agentX();
    update(60);
    EXPECT_NEAR(agentX(), from - 24, 1e-6);
    // The far backdrop at 9 px/s, the near one with the floor.
    EXPECT_NEAR(boss()._back1->x, -9 * 61 / 60.0, 1e-6);
    EXPECT_NEAR(boss()._back3->x, -24 * 61 / 60.0, 1e-6);
    EXPECT_NEAR(boss()._floor1->x, -24 * 61 / 60.0, 1e-6);
}

// A block of the room at some place before one update, and where it is after.
struct Wrap {
    const char* name;
    std::shared_ptr<engine::TileBlock> EnemyBoss3::*block;
    double before, after;
};

class RoomWrap : public Boss3Test, public ::testing::WithParamInterface<Wrap> {};

TEST_P(RoomWrap, EachBlockJumpsBackToItsWrapPointOnceItIsPastTheLeftEdge) {
    const Wrap& w = GetParam();
    update(1);
    engine::TileBlock& block = *(boss().*w.block);
    block.x = w.before;
    update(1);
    EXPECT_NEAR(block.x, w.after, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Boss3, RoomWrap,
    ::testing::Values(Wrap{"FloorJustBefore", &EnemyBoss3::_floor1, -199.5, -199.9},
                      Wrap{"FloorPast", &EnemyBoss3::_floor2, -199.9, 200},
                      Wrap{"FloorFarPast", &EnemyBoss3::_floor1, -250, 200},
                      Wrap{"FarBackJustBefore", &EnemyBoss3::_back1, -223.8, -223.95},
                      Wrap{"FarBackPast", &EnemyBoss3::_back2, -223.9, 224},
                      Wrap{"NearBackPast", &EnemyBoss3::_back3, -223.7, 224}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Boss3Test, ItStridesFiftyPixelsForwardEveryTwentySecondsAndBacksOffToThirty) {
    // The cycle starts on the first update: 5 s forward at 10 px/s.
    update(299);
    EXPECT_DOUBLE_EQ(boss().velocity.x, 10);
    EXPECT_NEAR(boss().x, 21 + 50, 0.5);
    update(3);
    EXPECT_DOUBLE_EQ(boss().velocity.x, -5);
    // Back at 5 px/s for about 8 s, then it stands.
    update(60 * 7);
    EXPECT_DOUBLE_EQ(boss().velocity.x, -5);
    update(60 * 3);
    EXPECT_DOUBLE_EQ(boss().velocity.x, 0);
    EXPECT_LE(boss().x, 30);
    // The next stride 20 s after the first.
    update(1195 - 902);
    EXPECT_DOUBLE_EQ(boss().velocity.x, 0);
    update(10);
    EXPECT_DOUBLE_EQ(boss().velocity.x, 10);
}

// The shooting cycle in each phase: the health, the length of a cycle, and
// when in it the burst falls.
struct Cycle {
    const char* name;
    double health;
    double cycle;  // seconds
};

class BurstCycle : public Boss3Test, public ::testing::WithParamInterface<Cycle> {};

TEST_P(BurstCycle, ABurstIsSixtyAimedBulletsInOneSecondOncePerCycle) {
    const Cycle& c = GetParam();
    update(1);
    boss().health = c.health;
    boss()._shot_count = 0.001;  // the cycle starts over on the next update
    PlayState::_p->setPosition(150, 60);
    clearShots();
    // Count the bullets fired on each update over two cycles.
    std::vector<int> fired;
    const int updates = static_cast<int>(2 * c.cycle * 60);
    for (int i = 0; i < updates; ++i) {
        const int before = shotCount();
        boss().update(STEP);
        fired.push_back(shotCount() - before);
        if (shotCount() > 100) clearShots();
    }
    // Two bursts of 60 bullets on 60 updates in a row, a cycle apart.
    std::vector<int> starts;
    int total = 0;
    for (int i = 0; i < updates; ++i) {
        total += fired[i];
        if (fired[i] && (i == 0 || !fired[i - 1])) starts.push_back(i);
    }
    EXPECT_NEAR(total, 120, 2);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NEAR(starts[1] - starts[0], c.cycle * 60, 1);
    // The burst waits while the arm shows "attack": two seconds in the
    // first phase, one in the second.
    EXPECT_NEAR(starts[0], (c.health > 125 ? 2 : 1) * 60, 1);
}

INSTANTIATE_TEST_SUITE_P(Boss3, BurstCycle,
                         ::testing::Values(Cycle{"FirstPhase", 250, 7}, Cycle{"SecondPhase", 125, 11},
                                           Cycle{"WellBelowHalf", 40, 11}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Boss3Test, TheBurstFliesAlongTheAimTakenBeforeIt) {
    update(1);
    PlayState::_p->setPosition(200, boss().y + 45);  // level with the shoulder, to the right
    boss()._shot_count = 8.5;                          // aiming
    update(1);
    EXPECT_NEAR(boss()._shot_angle, 0, 1);
    EXPECT_EQ(boss()._arm->animation.name(), "normal");
    clearShots();
    boss()._shot_count = 9.9;  // firing
    PlayState::_p->setPosition(20, -200);  // the agent moves; the burst does not follow
    update(1);
    EXPECT_EQ(boss()._arm->animation.name(), "attack");
    bool seen = false;
    PlayState::lyrBullets->forEachOf<EnemyBullet>([&](EnemyBullet& b) {
        if (!b.alive) return;
        seen = true;
        EXPECT_NEAR(b.velocity.x, 128, 1);
        EXPECT_NEAR(b.velocity.y, 0, 1);
        EXPECT_NEAR(b.x, boss().x + 30 + 65, 6);
    });
    EXPECT_TRUE(seen);
}

// The comet clock for a health value: the gap to the next comet and where
// comets fly.
struct Comets {
    const char* name;
    double health;
    double gap;
    bool nearAgent;
};

class CometClock : public Boss3Test, public ::testing::WithParamInterface<Comets> {};

TEST_P(CometClock, CometsComeEveryTwoSecondsOnAnyRowThenEveryOneAndAHalfAtTheAgent) {
    const Comets& c = GetParam();
    update(1);
    const std::size_t first = comets().size();
    boss().health = c.health;
    PlayState::_p->setPosition(120, 150);
    boss()._comet_counter = STEP / 2;
    update(1);
    EXPECT_DOUBLE_EQ(boss()._comet_counter, c.gap);
    for (int i = 0; i < 40; ++i) {
        boss()._comet_counter = 0;
        update(1);
    }
    const auto all = comets();
    ASSERT_EQ(all.size(), first + 41);
    for (std::size_t i = first; i < all.size(); ++i) {
        const auto& comet = all[i];
        EXPECT_DOUBLE_EQ(comet->x, 16);
        if (c.nearAgent) {
            EXPECT_GE(comet->y, 150 - 28);
            EXPECT_LE(comet->y, 150 + 28);
        } else {
            EXPECT_GE(comet->y, 40);
            EXPECT_LE(comet->y, 192);
            EXPECT_DOUBLE_EQ(std::fmod(comet->y, 8), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Boss3, CometClock,
                         ::testing::Values(Comets{"Full", 250, 2.0, false}, Comets{"Half", 125, 2.0, true},
                                           Comets{"BelowHalf", 124, 1.5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HardBoss3Test, ACometFliesRightAndBurnsOutPastThreeHundred) {
    auto comet = std::make_shared<EnemyComet>(16, 100);
    PlayState::lyrBossFrontParts->add(comet);
    EXPECT_DOUBLE_EQ(comet->health, 7);
    EXPECT_DOUBLE_EQ(comet->velocity.x, 80);
    EXPECT_DOUBLE_EQ(comet->width, 8);
    comet->update(STEP);
    EXPECT_NEAR(comet->x, 16 + 80 * STEP, 1e-9);
    comet->x = 301;
    // A hit just now holds off the burn-out until its hurt time ends.
    comet->hurt(1);
    comet->update(STEP);
    EXPECT_TRUE(comet->alive);
    for (int i = 0; i < 20 && comet->alive; ++i) comet->update(STEP);
    EXPECT_FALSE(comet->alive || comet->exists);
}

// Where an agent's shot lands, and what it takes from the boss.
struct Hit {
    const char* name;
    double x, y;  // from the box's top-left
    double taken;
    bool shotGoesOn;
};

class ShotOnTheMech : public Boss3Test, public ::testing::WithParamInterface<Hit> {};

TEST_P(ShotOnTheMech, OnlyTheHeadPassesDamageOnTheBodyStopsShotsTheBoxLetsThemThrough) {
    const Hit& h = GetParam();
    steps(1);
    // Clear of the lava down the left edge, its pieces placed there (the
    // level's contacts come before its updates).
    boss().x = 60;
    steps(1);
    Globals::explode = 0;
    Globals::Freeze = false;
    Globals::PFreeze = false;
    boss()._hurt_counter = 0;
    boss()._head->_hurt_counter = 0;
    boss()._body->_hurt_counter = 0;
    const double before = boss().health;
    auto shot = PlayState::lyrPBullets->recycle<Bullet>();
    PlayState::lyrPBullets->add(shot);
    // Where the pieces stand now: the update after the contacts moves them on.
    shot->respawn(boss()._arm->x + h.x, boss()._leg->y - 50 + h.y, 0, 0);
    steps(1);
    EXPECT_DOUBLE_EQ(before - boss().health, h.taken);
    EXPECT_EQ(shot->alive, h.shotGoesOn);
    EXPECT_DOUBLE_EQ(boss()._head->health, 100);
    EXPECT_DOUBLE_EQ(boss()._body->health, 100);
}

INSTANTIATE_TEST_SUITE_P(Boss3, ShotOnTheMech,
                         ::testing::Values(Hit{"Head", 30, -30, 1, false}, Hit{"Body", 30, 80, 0, false},
                                           Hit{"BoxOnly", 3, 60, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Boss3Test, TheBossIgnoresHitsThroughTheHeadThatComeTooSoon) {
    update(1);
    auto& head = *boss()._head;
    head.hurt(4);
    EXPECT_DOUBLE_EQ(boss().health, 246);
    update(1);
    head.hurt(4);  // 0.017 s later
    EXPECT_DOUBLE_EQ(boss().health, 246);
    update(7);  // 0.133 s after the first
    head.hurt(4);
    EXPECT_DOUBLE_EQ(boss().health, 242);
    EXPECT_DOUBLE_EQ(head.health, 100);
}

TEST_F(Boss3Test, WhileFrozenOnlyItsMotionAndAnimationStop) {
    update(1);
    Globals::Freeze = true;
    const double from = agentX();
    const double x = boss().x;
    const double floorX = boss()._floor1->x;
    update(60);
    EXPECT_DOUBLE_EQ(boss().x, x);
    EXPECT_NEAR(agentX(), from - 24, 1e-6);
    EXPECT_LT(boss()._floor1->x, floorX - 23);
    EXPECT_EQ(blocks().size(), 4u);
    EXPECT_EQ(comets().size(), 1u);
    EXPECT_NEAR(boss()._shot_count, 8 - 61 * STEP, 1e-9);
}

TEST_F(Boss3Test, ItsDefeatThrowsThePiecesApartAndStopsTheWall) {
    update(60);
    ASSERT_GE(blocks().size(), 2u);
    boss().health = 1;
    boss()._hurt_counter = 0;
    boss()._head->hurt(5);
    EXPECT_FALSE(boss().alive);
    EXPECT_TRUE(boss().exists);
    EXPECT_DOUBLE_EQ(Globals::boss_health, 0);
    struct Fly {
        const char* what;
        engine::Sprite* piece;
        double vx, vy;
    };
    const Fly table[] = {
        {"front leg", boss()._leg.get(), -80, -20},  {"rear leg", boss()._leg2.get(), -105, 0},
        {"rear arm", boss()._arm2.get(), -110, -20}, {"gun arm", boss()._arm.get(), -90, -200},
        {"head", boss()._head.get(), -200, -200},    {"body", boss()._body.get(), -100, -50},
    };
    for (const Fly& f : table) {
        EXPECT_DOUBLE_EQ(f.piece->velocity.x, f.vx) << f.what;
        EXPECT_DOUBLE_EQ(f.piece->velocity.y, f.vy) << f.what;
        EXPECT_DOUBLE_EQ(f.piece->acceleration.y, 20) << f.what;
    }
    EXPECT_TRUE(boss()._head->alive && boss()._body->alive);
    EXPECT_TRUE(boss()._sparks->emitting || boss()._sparks->countLiving() > 0);
    for (const auto& b : blocks()) EXPECT_DOUBLE_EQ(b->the_velocity, 0);
    // The conveyor stops with it.
    const double from = agentX();
    update(30);
    EXPECT_DOUBLE_EQ(agentX(), from);
}

TEST_F(Boss3Test, TakenAwayAliveItStillFlashesAndEndsTheFightAndItsPiecesGo) {
    update(1);
    boss().kill();
    EXPECT_FALSE(boss().alive);
    EXPECT_DOUBLE_EQ(Globals::boss_health, 0);
    EXPECT_GT(boss().health, 0);
    EXPECT_FALSE(boss()._head->alive || boss()._body->alive);
    EXPECT_EQ(boss()._head->facing(), engine::side::LEFT);
    EXPECT_FALSE(boss()._arm->alive || boss()._leg->alive || boss()._floor1->alive || boss()._back4->alive);
}

TEST_F(Boss3Test, LeavingOrDyingBeforeItsFirstUpdateTouchesNoMissingPiece) {
    // Built, never updated: no head, body, arm or room pieces yet.
    boss().kill();
    EXPECT_FALSE(boss().alive);
    steps(1);  // drawn and updated dead
    state->SwitchRooms(17, -1);
    EXPECT_TRUE(boss().destroyed());
    state->SwitchRooms(MECH_ROOM, -1);
    state->SwitchRooms(MECH_ROOM, -1, true);
    auto fresh = std::dynamic_pointer_cast<EnemyBoss3>(PlayState::_room->enemies.at(0));
    ASSERT_TRUE(fresh);
    fresh->health = 0;
    fresh->kill();
    steps(3);
    state->SwitchRooms(17, -1);
    EXPECT_TRUE(fresh->destroyed());
}
