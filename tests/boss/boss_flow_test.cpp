// The end of a level: the boss fight's states, the countdown, medals by
// percentage, the save, the result screen and leaving the level; the
// mid-boss's room; the boss rush's rewards and its chain of rooms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/Enemy.hpp"
#include "enemies/BossMachine.hpp"
#include "engine/log.hpp"
#include "level/Messages.hpp"
#include "level/PlayState.hpp"
#include "level/TimeText.hpp"
#include "level/Player.hpp"
#include "level/Room.hpp"
#include "level_fixture.hpp"
#include "screens/BossRushEnd.hpp"
#include "screens/HalfwayState.hpp"
#include "screens/MenuState.hpp"
#include "screens/VictoryScreen.hpp"
#include "shell/GameFont.hpp"
#include "shell/Globals.hpp"

using level_fixture::LevelTest;

namespace {

// Collects the trace lines of one type.
class TraceCapture {
public:
    TraceCapture() {
        engine::EventLog::setSink([this](const std::string& line) { lines_.push_back(line); });
    }
    ~TraceCapture() { engine::EventLog::setSink(nullptr); }
    std::vector<std::string> of(const std::string& type) const {
        std::vector<std::string> out;
        for (auto& l : lines_)
            if (l.find("\"type\":\"" + type + "\"") != std::string::npos) out.push_back(l);
        return out;
    }

private:
    std::vector<std::string> lines_;
};

class BossTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // The fights go on around the flow under test; the agent outlives them.
        Globals::GodMode = true;
    }
    void TearDown() override {
        Globals::GodMode = false;
        LevelTest::TearDown();
    }
    // Enters a real boss room of the running level and waits out the boss's
    // entrance (which may hold the agent).
    Enemy& enterBossRoom(int room) {
        state->SwitchRooms(room, -1);
        steps(1);
        for (int i = 0; i < 300 && Globals::PFreeze; ++i) steps(1);
        return boss();
    }
    // The room lists its boss first.
    Enemy& boss() { return *PlayState::_room->enemies.at(0); }
    // The boss dies of its wounds, whatever state it is in.
    void defeat(Enemy& boss) {
        boss._hurt_counter = 0;
        boss.vulnerable = true;
        boss.hurt(boss.health + 5);
        // Dead, or (the final boss) holding its bar at 0.1 through its death fade.
        ASSERT_TRUE(!boss.alive || Globals::boss_health <= 1);
    }
    // Steps until the level opened its result, or gives up.
    bool stepsUntilSubState(int limit) {
        for (int i = 0; i < limit; ++i) {
            if (state->subState()) return true;
            steps(1);
        }
        return state->subState() != nullptr;
    }
    void tap(int control) {
        key(Globals::keyBind(control), true);
        steps(2);
        key(Globals::keyBind(control), false);
        steps(2);
    }
    // Presses the result's next button by keyboard, once the cursor takes
    // presses: the level began without a menu, so the jump's first step
    // shows the cursor and its second presses the button.
    void pressNext() {
        steps(45);
        tap(Globals::KEY_JUMP);
    }
};

class HardBossTest : public BossTest {
protected:
    void SetUp() override {
        BossTest::SetUp();
        Globals::CurrentDifficulty = 1;
    }
};

class Level3Test : public BossTest {
protected:
    Level3Test() { startLevel_ = 2; }
};

class RushTest : public BossTest {
protected:
    RushTest() { startLevel_ = 6; }
};

class MeleeRushTest : public BossTest {
protected:
    MeleeRushTest() {
        startLevel_ = 6;
        character_ = Globals::PLAYER_STING;
    }
};

}  // namespace

TEST_F(BossTest, ALivingBossRunsTheFightAndItsDefeatCountsDownThreeSecondsBeforeTheResult) {
    TraceCapture trace;
    Enemy& boss = enterBossRoom(5);
    EXPECT_EQ(state->bossFightState, PlayState::BossFight::ALIVE);
    EXPECT_DOUBLE_EQ(Globals::boss_health, 100);
    EXPECT_DOUBLE_EQ(Globals::boss_max_health, 100);

    // A boss playing its own death holds a value in (0, 1]: nothing moves on.
    boss.health = 0.1;
    steps(30);
    EXPECT_EQ(state->bossFightState, PlayState::BossFight::ALIVE);
    EXPECT_FALSE(Globals::PFreeze);

    defeat(boss);
    steps(1);
    EXPECT_EQ(state->bossFightState, PlayState::BossFight::DEFEATED);
    EXPECT_TRUE(Globals::PFreeze);
    EXPECT_DOUBLE_EQ(Globals::boss_health, 0);
    int countdown = 0;
    while (state->bossFightState == PlayState::BossFight::DEFEATED && countdown < 400) {
        steps(1);
        ++countdown;
    }
    EXPECT_NEAR(countdown, 180, 1);
    EXPECT_EQ(state->bossFightState, PlayState::BossFight::RESOLVING);
    ASSERT_TRUE(stepsUntilSubState(3));
    EXPECT_TRUE(Globals::Freeze);
    EXPECT_FALSE(Globals::PFreeze);
    EXPECT_TRUE(dynamic_cast<VictoryScreen*>(state->subState().get()));
    EXPECT_TRUE(Globals::levelCleared(0, 0));
    EXPECT_TRUE(Globals::JustCleared);
    EXPECT_EQ(trace.of("level_clear").size(), 1u);
    EXPECT_FALSE(trace.of("boss").empty());

    // The result waits for the player; closing it leaves the level for the menu.
    steps(30);
    EXPECT_EQ(state->bossFightState, PlayState::BossFight::RESOLVING);
    pressNext();
    EXPECT_EQ(state->bossFightState, PlayState::BossFight::FINISHED);
    steps(60);  // the 0.1 s flash, then the 0.66 s fade
    EXPECT_TRUE(dynamic_cast<MenuState*>(game().state()));
    ASSERT_EQ(trace.of("exit").size(), 1u);
    EXPECT_NE(trace.of("exit")[0].find("\"to\":\"MenuState\""), std::string::npos);
    EXPECT_TRUE(Globals::bPowers.empty());
    EXPECT_EQ(Globals::MaxHealth, 5);
}

TEST_F(BossTest, NothingMovesOnWhileThePlayerIsDead) {
    Enemy& boss = enterBossRoom(5);
    PlayState::_p->health = 0;
    defeat(boss);
    state->BossHealth();
    state->BossHealth();
    EXPECT_EQ(state->bossFightState, PlayState::BossFight::ALIVE);
    EXPECT_FALSE(Globals::PFreeze);
    PlayState::_p->health = 3;
    state->BossHealth();
    EXPECT_EQ(state->bossFightState, PlayState::BossFight::DEFEATED);
}

TEST(Medals, AwardedByTheIntegerPartsOfBothPercentages) {
    struct Case {
        int boss, difficulty;
        double k, t;
        int medal;
    };
    const Case cases[] = {
        {1, 0, 90, 90, 0},      {1, 0, 89.9, 100, -1}, {1, 0, 100, 89.99, -1}, {6, 0, 95, 91, 5},
        {1, 1, 100, 100, 6},    {1, 1, 99, 100, -1},   {1, 1, 100, 99.9, -1},  {6, 1, 100, 100, 11},
        {3, 0, 100, 100, 2},    {3, 1, 90, 90, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayState::medalEarned(c.boss, c.difficulty, c.k, c.t), c.medal)
            << "boss " << c.boss << " difficulty " << c.difficulty << " at " << c.k << "% / " << c.t << "%";
}

TEST_F(BossTest, AClearWithTheSharesAwardsTheMedalOnceAndKeepsTheBestPercentage) {
    TraceCapture trace;
    Enemy& boss = enterBossRoom(5);
    *state->levelCount() = {8, 6, 4, 2};  // 75 % and 50 %
    defeat(boss);
    ASSERT_TRUE(stepsUntilSubState(200));
    EXPECT_EQ(Globals::levelPercent(0, 0), 62);
    EXPECT_TRUE(trace.of("medal").empty());
    EXPECT_FALSE(Globals::hasMedal(0));
}

TEST_F(BossTest, NinetyPercentOfBothOnEasyAwardsTheLevelsMedal) {
    TraceCapture trace;
    Enemy& boss = enterBossRoom(5);
    *state->levelCount() = {10, 9, 10, 10};
    defeat(boss);
    ASSERT_TRUE(stepsUntilSubState(200));
    EXPECT_TRUE(Globals::hasMedal(Globals::MEDAL_DASH));
    EXPECT_TRUE(Globals::powerEnabled(Globals::MEDAL_DASH));
    ASSERT_EQ(trace.of("medal").size(), 1u);
    EXPECT_NE(trace.of("medal")[0].find("\"id\":0"), std::string::npos);
    EXPECT_EQ(Globals::levelPercent(0, 0), 95);
}

TEST_F(BossTest, AnOwnedMedalIsNotListedAgainAndAWorsePercentageIsNotStored) {
    TraceCapture trace;
    Globals::GiveMedal(Globals::MEDAL_DASH);
    Globals::updateHiScore(0, 99);
    Enemy& boss = enterBossRoom(5);
    *state->levelCount() = {10, 9, 10, 10};
    defeat(boss);
    ASSERT_TRUE(stepsUntilSubState(200));
    EXPECT_TRUE(trace.of("medal").empty());
    EXPECT_EQ(Globals::medalsEarned(), std::vector<int>{Globals::MEDAL_DASH});
    EXPECT_EQ(Globals::levelPercent(0, 0), 99);
    EXPECT_TRUE(Globals::levelCleared(0, 0));
}

TEST_F(HardBossTest, HardWantsEverythingAndAnEmptyLevelCountsAsComplete) {
    TraceCapture trace;
    Enemy& boss = enterBossRoom(5);
    EXPECT_DOUBLE_EQ(Globals::boss_max_health, 300);
    *state->levelCount() = {0, 0, 0, 0};  // nothing to count: no division, full marks
    defeat(boss);
    ASSERT_TRUE(stepsUntilSubState(200));
    ASSERT_EQ(trace.of("medal").size(), 1u);
    EXPECT_NE(trace.of("medal")[0].find("\"id\":6"), std::string::npos);
    EXPECT_EQ(Globals::levelPercent(1, 0), 100);
    EXPECT_TRUE(Globals::levelCleared(1, 0));
}

TEST_F(Level3Test, TheMidBossRoomLeadsToTheNextBossRoomInsteadOfEndingTheLevel) {
    Enemy& mid = enterBossRoom(17);
    ASSERT_TRUE(dynamic_cast<BossFight*>(&mid));
    EXPECT_STREQ(dynamic_cast<BossFight&>(mid).bossName(), "EnemyBlackHand");
    defeat(mid);
    for (int i = 0; i < 200 && PlayState::_current_room == 17; ++i) steps(1);
    EXPECT_EQ(PlayState::_current_room, 18);
    EXPECT_FALSE(state->subState());
    EXPECT_FALSE(Globals::levelCleared(0, 2));
    steps(1);
    EXPECT_EQ(state->bossFightState, PlayState::BossFight::ALIVE);
    EXPECT_FALSE(Globals::Freeze);
    auto boss = PlayState::_room->enemies.at(0);
    ASSERT_TRUE(dynamic_cast<BossFight*>(boss.get()));
    EXPECT_STREQ(dynamic_cast<BossFight&>(*boss).bossName(), "EnemyBoss3");

    // Its defeat ends the third level with the mid-game scene.
    defeat(*boss);
    ASSERT_TRUE(stepsUntilSubState(200));
    EXPECT_TRUE(Globals::levelCleared(0, 2));
    pressNext();
    steps(60);
    EXPECT_TRUE(dynamic_cast<HalfwayState*>(game().state()));
}

TEST_F(RushTest, EachBossRoomRewardsAndFadesIntoTheNextUntilTheResult) {
    TraceCapture trace;
    EXPECT_EQ(PlayState::_current_room, 35);
    EXPECT_EQ(Globals::MaxHealth, 6);
    EXPECT_EQ(Globals::bPowers.size(), 3u);
    // Room by room: maximum health, gun upgrades and the power handed out.
    struct Expect {
        int room, maxHealth;
        std::size_t guns;
        int power;
    };
    const Expect expects[] = {
        {35, 7, 6, 0}, {36, 8, 9, 1}, {37, 8, 9, -1}, {38, 9, 12, 2}, {39, 10, 15, 3}, {40, 11, 18, 4},
    };
    for (const Expect& e : expects) {
        ASSERT_EQ(PlayState::_current_room, e.room);
        steps(70);  // the room fades in
        EXPECT_FALSE(Globals::Freeze) << "room " << e.room;
        defeat(boss());
        int n = 0;
        while (state->bossFightState != PlayState::BossFight::FINISHED && n++ < 300) steps(1);
        EXPECT_EQ(Globals::MaxHealth, e.maxHealth) << "room " << e.room;
        EXPECT_EQ(PlayState::_p->health, e.maxHealth) << "room " << e.room;
        EXPECT_EQ(Globals::bPowers.size(), e.guns) << "room " << e.room;
        if (e.power >= 0) {
            EXPECT_TRUE(state->msgs->showing) << "room " << e.room;
            ASSERT_GT(PlayState::EnabledPowers.size(), static_cast<std::size_t>(e.power));
            EXPECT_TRUE(PlayState::EnabledPowers[static_cast<std::size_t>(e.power)]);
        }
        EXPECT_EQ(state->_hearts_display.size(), static_cast<std::size_t>(e.maxHealth));
        // A second of black, then the next room.
        steps(62);
        EXPECT_EQ(PlayState::_current_room, e.room + 1);
        EXPECT_EQ(state->bossFightState, PlayState::BossFight::ALIVE);
    }
    Enemy& last = boss();
    EXPECT_EQ(last.className(), "EnemyBoss6");
    steps(70);
    // Its intro holds the agent (and the clock) for two seconds.
    while (Globals::PFreeze) steps(1);
    const double time = state->_bossTimer;
    defeat(last);
    // Its death fades for four seconds, the clock stopped.
    ASSERT_TRUE(stepsUntilSubState(200 + 4 * 60));
    auto* result = dynamic_cast<BossRushEnd*>(state->subState().get());
    ASSERT_TRUE(result);
    EXPECT_NEAR(result->yourTime, time, 1.0 / 60);
    EXPECT_EQ(Globals::MaxHealth, 11);
    // Three initials confirmed as they are, then the table is left.
    for (int i = 0; i < 3; ++i) tap(Globals::KEY_SHOOT);
    EXPECT_FALSE(Globals::levelCleared(0, 6));
    tap(Globals::KEY_SHOOT);
    EXPECT_TRUE(Globals::levelCleared(0, 6));
    steps(60);
    EXPECT_TRUE(dynamic_cast<MenuState*>(game().state()));
    EXPECT_TRUE(trace.of("level_clear").empty());
}

TEST_F(MeleeRushTest, TheMeleeAgentEndsTheRushWithSixteenHeartsAndNoGuns) {
    EXPECT_EQ(Globals::MaxHealth, 6);
    for (int room = 35; room <= 40; ++room) {
        ASSERT_EQ(PlayState::_current_room, room);
        steps(70);
        defeat(boss());
        int n = 0;
        while (PlayState::_current_room == room && n++ < 400) steps(1);
    }
    EXPECT_EQ(Globals::MaxHealth, 16);
    EXPECT_TRUE(Globals::bPowers.empty());
    EXPECT_TRUE(PlayState::EnabledPowers.empty());
}

TEST_F(RushTest, TheTimeRunsOnlyWhileNothingIsFrozen) {
    // The first boss's entrance holds the agent: the clock waits for it.
    steps(30);
    EXPECT_TRUE(Globals::PFreeze);
    EXPECT_LT(state->_bossTimer, 0.05);
    while (Globals::PFreeze) steps(1);
    const double start = state->_bossTimer;
    steps(60);
    const double t = state->_bossTimer;
    EXPECT_NEAR(t - start, 60.0 / 60, 0.05);
    Globals::Freeze = true;
    steps(30);
    EXPECT_DOUBLE_EQ(state->_bossTimer, t);
    EXPECT_EQ(state->_time_text->text(), timeText(t));
    EXPECT_EQ(state->_time_text->x, 160 - state->_time_text->width - 12);
}
