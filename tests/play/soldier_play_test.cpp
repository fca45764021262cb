// The real rifle soldier (Enemy1) in the first room of level 1, played by
// the keys: the first soldier wanders in the pit below the ledge until the
// agent reaches the ledge's edge, then sees it, faces it and chases it, and
// is shot dead and counted; its shots, taken from the level's pool, hurt the agent,
// traced as the simulator traces them, while in god mode (the simulator's
// --god) they leave its health alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "enemies/Enemy1.hpp"
#include "engine/log.hpp"
#include "level/Enemy.hpp"
#include "level/EnemyBullet.hpp"
#include "level/PlayState.hpp"
#include "level/Player.hpp"
#include "level/Room.hpp"
#include "level_fixture.hpp"
#include "shell/Globals.hpp"

namespace {

using Mode = Enemy::Mode;
namespace side = engine::side;

class SoldierRun : public level_fixture::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        engine::EventLog::setSink([this](const std::string& line) {
            if (line.find("\"type\":\"hurt\"") != std::string::npos) hurts.push_back(line);
            if (line.find("\"type\":\"kill\"") != std::string::npos) kills.push_back(line);
        });
        enterFirstRoom();
    }
    void TearDown() override {
        engine::EventLog::setSink(nullptr);
        Globals::GodMode = false;
        for (int k : held) key(k, false);
        LevelTest::TearDown();
    }
    // The room as the level builds it; the soldier is its first one, the
    // nearest to the agent's start.
    void enterFirstRoom() {
        state->SwitchRooms(0, -1);
        steps(2);
        soldier.reset();
        for (auto& e : PlayState::_room->enemies)
            if (auto s = std::dynamic_pointer_cast<Enemy1>(e); s && (!soldier || s->x < soldier->x)) soldier = s;
        ASSERT_TRUE(soldier);
        hurts.clear();
        kills.clear();
    }
    void hold(int control, bool down) {
        const int code = Globals::keyBind(control);
        key(code, down);
        if (down) held.push_back(code);
        else std::erase(held, code);
    }
    Player& agent() { return *PlayState::_p; }
    // Walks right along the ledge until the soldier sees the agent; the step
    // it did, or -1.
    int walkUntilSeen(int limit) {
        hold(Globals::KEY_RIGHT, true);
        int seenAt = -1;
        for (int step = 0; step < limit && seenAt < 0; ++step) {
            steps(1);
            if (soldier->see_player) seenAt = step;
        }
        hold(Globals::KEY_RIGHT, false);
        return seenAt;
    }

    std::shared_ptr<Enemy1> soldier;
    std::vector<std::string> hurts, kills;
    std::vector<int> held;
};

}  // namespace

TEST_F(SoldierRun, TheFirstSoldierWandersUntilItSeesTheAgentThenChasesItAndIsShotDead) {
    Globals::GodMode = true;  // its shots and bumps must not end the run
    // Unseen on the ledge above, it wanders.
    steps(60);
    EXPECT_FALSE(soldier->see_player);
    EXPECT_EQ(soldier->move_mode, Mode::WANDER);
    EXPECT_GT(soldier->x, agent().x);

    const int seenAt = walkUntilSeen(400);
    ASSERT_GE(seenAt, 0) << "the soldier never saw the agent";
    // Within its sight (18 tiles on easy), at the ledge's edge above its pit.
    EXPECT_EQ(soldier->sight_range, 18);
    EXPECT_LE((soldier->x - agent().x) / 8, soldier->sight_range);
    EXPECT_GT(agent().x, 8 * 15);
    steps(1);
    EXPECT_EQ(soldier->move_mode, Mode::CHASE);
    EXPECT_EQ(soldier->facing(), side::LEFT);

    // It comes for the agent while the agent waits.
    const double x0 = soldier->x;
    bool ranAfter = false;
    for (int step = 0; step < 30; ++step) {
        steps(1);
        ranAfter = ranAfter || (soldier->velocity.x < 0 && soldier->move_mode == Mode::CHASE);
    }
    EXPECT_TRUE(ranAfter);
    EXPECT_LT(soldier->x, x0);

    // The agent, facing it, shoots until it falls: five hits on easy.
    ASSERT_EQ(agent().facing(), side::RIGHT);
    hold(Globals::KEY_SHOOT, true);
    for (int step = 0; step < 300 && soldier->alive; ++step) steps(1);
    hold(Globals::KEY_SHOOT, false);
    EXPECT_FALSE(soldier->alive);
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_NE(kills[0].find("\"counted\":true"), std::string::npos) << kills[0];
    EXPECT_NE(kills[0].find("\"class\":\"Enemy1\""), std::string::npos) << kills[0];
    EXPECT_EQ((*state->levelCount())[1], 1);
    // Its body stays while "dead" plays (three frames at 8 per second), then goes.
    EXPECT_TRUE(soldier->exists);
    steps(25);
    EXPECT_FALSE(soldier->exists);
}

TEST_F(SoldierRun, ItsPooledShotsHurtTheAgentButNotInGodMode) {
    for (bool god : {false, true}) {
        SCOPED_TRACE(god ? "god mode" : "mortal");
        Globals::GodMode = god;
        enterFirstRoom();
        agent().health = 5;
        ASSERT_GE(walkUntilSeen(400), 0);
        // The agent stands still until three hits have got through: the
        // soldier's shots, and its body when the chase brings it close.
        for (int step = 0; step < 600 && hurts.size() < 3; ++step) steps(1);
        ASSERT_EQ(hurts.size(), 3u);
        int shots = 0;
        for (std::size_t i = 0; i < hurts.size(); ++i) {
            SCOPED_TRACE(hurts[i]);
            if (hurts[i].find("\"by\":\"EnemyBullet\"") != std::string::npos) {
                EXPECT_NE(hurts[i].find("\"shooter\":\"Enemy1\""), std::string::npos);
                ++shots;
            } else {
                EXPECT_NE(hurts[i].find("\"by\":\"Enemy1\""), std::string::npos);
            }
            const std::string health = "\"health\":" + std::to_string(god ? 5 : 4 - int(i));
            EXPECT_NE(hurts[i].find(health), std::string::npos);
        }
        EXPECT_GE(shots, 1);
        EXPECT_EQ(agent().health, god ? 5 : 2);
        // The pool holds no more shots than flew at once.
        EXPECT_LE(PlayState::lyrBullets->length(), 2);
    }
}
