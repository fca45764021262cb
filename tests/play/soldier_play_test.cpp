// Enemies on the real base in the first room of level 1: a soldier (a class
// of this test until the soldiers exist) that sees the agent behind it,
// turns, chases it and is shot dead; and one whose shots, taken from the
// level's pool, hurt the agent, traced as the simulator traces them, while
// in god mode (the simulator's --god) they leave its health alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "level/Enemy.hpp"
#include "level/EnemyBullet.hpp"
#include "level/EnemyCatalogue.hpp"
#include "level/PlayState.hpp"
#include "level/Player.hpp"
#include "level/Room.hpp"
#include "level_fixture.hpp"
#include "shell/Globals.hpp"
#include "startup/EnemyTable.hpp"

namespace {

using Mode = Enemy::Mode;
namespace side = engine::side;

// A foot soldier made for this test: it stands facing right until it sees
// the agent, then chases it to two tiles off; a shooter fires level shots
// the way it faces.
class TestSoldier : public Enemy {
public:
    static inline bool shoots = false;

    TestSoldier(double X, double Y) : Enemy(X, Y, "assets/images/enemy_foot.png", 0, 12, 12) {
        health = 3;
        width = 5;
        height = 11;
        offset = {4, 1};
        y -= 3;
        acceleration.y = 400;
        maxVelocity = {80, 200};
        animation.add("idle", {0});
        animation.add("normal", {1, 2}, 8);
        animation.add("attack", {3});
        animation.add("hurt", {4});
        mode_seeplayer = Mode::CHASE;
        mode_noseeplayer = Mode::IDLE;
        sight_range = 6;
        min_range = 2;
        attack_range = shoots ? 1 : 0;
        attack_timer = 5;
        setFacing(side::RIGHT);
        SetDifficulty();
    }
    void Attack() override {
        Enemy::Attack();
        EnemyBullet::fire(facingRight() ? x + width : x - 2, y + 4, facingRight() ? 80 : -80, 0);
        Globals::playSound(Globals::SOUND_ESHOOT);
    }
};

class SoldierRun : public level_fixture::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // Code 1 makes the test's soldier; everything else as the game has it.
        EnemyCatalogue::install(
            [](int code, double X, double Y) -> std::shared_ptr<Enemy> {
                if (code == 1) return std::make_shared<TestSoldier>(X, Y);
                return EnemyTable::makeEnemy(code, X, Y);
            },
            &EnemyTable::makeBoss);
        engine::EventLog::setSink([this](const std::string& line) {
            if (line.find("\"type\":\"hurt\"") != std::string::npos) hurts.push_back(line);
            if (line.find("\"type\":\"kill\"") != std::string::npos) kills.push_back(line);
        });
        state->SwitchRooms(0, -1);
        steps(2);
        // The room's first soldier: the one nearest to the agent's start.
        for (auto& e : PlayState::_room->enemies)
            if (auto s = std::dynamic_pointer_cast<TestSoldier>(e); s && (!soldier || s->x < soldier->x)) soldier = s;
        ASSERT_TRUE(soldier);
    }
    void TearDown() override {
        engine::EventLog::setSink(nullptr);
        TestSoldier::shoots = false;
        for (int k : held) key(k, false);
        LevelTest::TearDown();
    }
    void hold(int control, bool down) {
        const int code = Globals::keyBind(control);
        key(code, down);
        if (down) held.push_back(code);
        else std::erase(held, code);
    }
    Player& agent() { return *PlayState::_p; }
    // Tiles between the agent's right edge and the soldier's left edge.
    double gapTiles() const { return (soldier->x - (PlayState::_p->x + PlayState::_p->width)) / 8; }

    std::shared_ptr<TestSoldier> soldier;
    std::vector<std::string> hurts, kills;
    std::vector<int> held;
};

}  // namespace

TEST_F(SoldierRun, ASoldierSeesTheAgentBehindItTurnsChasesAndIsShotDead) {
    const double spawnX = soldier->x;
    ASSERT_EQ(soldier->facing(), side::RIGHT);
    hold(Globals::KEY_RIGHT, true);
    int seenAt = -1;
    for (int step = 0; step < 400 && seenAt < 0; ++step) {
        steps(1);
        if (soldier->see_player) seenAt = step;
    }
    ASSERT_GE(seenAt, 0) << "the soldier never saw the agent";
    // Behind its back it sees a quarter of its range (9 tiles on easy): two tiles.
    EXPECT_LE(gapTiles(), 3);
    EXPECT_EQ(soldier->facing(), side::LEFT);
    EXPECT_EQ(soldier->move_mode, Mode::CHASE);

    // The agent backs off as far as the step behind it; the soldier follows
    // it until it is closer than its two tiles.
    hold(Globals::KEY_RIGHT, false);
    hold(Globals::KEY_LEFT, true);
    bool ranAfter = false;
    for (int step = 0; step < 60; ++step) {
        steps(1);
        ranAfter = ranAfter || (soldier->velocity.x < 0 && soldier->move_mode == Mode::CHASE);
    }
    hold(Globals::KEY_LEFT, false);
    steps(5);
    EXPECT_TRUE(ranAfter);
    EXPECT_LT(soldier->x, spawnX - 8) << "it did not chase";
    EXPECT_EQ(soldier->facing(), side::LEFT);
    EXPECT_EQ(soldier->velocity.x, 0);
    EXPECT_GE(gapTiles(), 1);
    EXPECT_LT(gapTiles(), 2);

    // The agent turns round and shoots it dead: three shots.
    hold(Globals::KEY_RIGHT, true);
    steps(1);
    hold(Globals::KEY_RIGHT, false);
    hold(Globals::KEY_SHOOT, true);
    for (int step = 0; step < 200 && soldier->alive; ++step) steps(1);
    hold(Globals::KEY_SHOOT, false);
    EXPECT_FALSE(soldier->alive);
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_NE(kills[0].find("\"counted\":true"), std::string::npos) << kills[0];
    EXPECT_EQ(agent().health, 5) << "the soldier only chased";
    steps(10);
    EXPECT_FALSE(soldier->exists);
}

TEST_F(SoldierRun, ItsPooledShotsHurtTheAgentButNotInGodMode) {
    for (bool god : {false, true}) {
        SCOPED_TRACE(god ? "god mode" : "mortal");
        Globals::GodMode = god;
        TestSoldier::shoots = true;
        state->SwitchRooms(0, -1);
        steps(2);
        soldier.reset();
        for (auto& e : PlayState::_room->enemies)
            if (auto s = std::dynamic_pointer_cast<TestSoldier>(e); s && (!soldier || s->x < soldier->x)) soldier = s;
        ASSERT_TRUE(soldier);
        agent().health = 5;
        hurts.clear();
        hold(Globals::KEY_RIGHT, true);
        for (int step = 0; step < 400 && soldier->facing() != side::LEFT; ++step) steps(1);
        hold(Globals::KEY_RIGHT, false);
        ASSERT_EQ(soldier->facing(), side::LEFT);
        // The agent stands still a while; the soldier keeps shooting.
        steps(240);
        ASSERT_GE(hurts.size(), 2u);
        for (std::size_t i = 0; i < hurts.size(); ++i) {
            SCOPED_TRACE(hurts[i]);
            EXPECT_NE(hurts[i].find("\"by\":\"EnemyBullet\""), std::string::npos);
            const std::string health = "\"health\":" + std::to_string(god ? 5 : 4 - int(i));
            EXPECT_NE(hurts[i].find(health), std::string::npos);
        }
        EXPECT_EQ(agent().health, god ? 5 : 5 - int(hurts.size()));
        // The pool holds no more shots than flew at once.
        EXPECT_LE(PlayState::lyrBullets->length(), 2);
    }
    Globals::GodMode = false;
}
