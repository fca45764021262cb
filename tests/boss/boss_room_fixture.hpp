// A boss in its real room: the level started, the room entered on the
// chosen difficulty (with the agent unhurtable unless the test says
// otherwise), and the boss the room lists first taken as its class. Helpers
// update the boss alone (no contacts, no walls), place the agent and read
// the enemy shots in flight.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/group.hpp"
#include "level/EnemyBullet.hpp"
#include "level/PlayState.hpp"
#include "level/Player.hpp"
#include "level/Room.hpp"
#include "level_fixture.hpp"
#include "shell/Globals.hpp"

namespace boss_room {

constexpr double STEP = 1.0 / 60.0;

// How the agent takes the boss's hits.
enum class Agent {
    UNHURTABLE,        // god mode as the game turns it on (its sound and flash)
    QUIETLY_UNHURTABLE,  // god mode with no sound or flash, for tests that count sounds
    HURTABLE,
};

template <class Boss>
class BossRoomTest : public level_fixture::LevelTest {
protected:
    BossRoomTest(int level, int room, int difficulty, Agent agent = Agent::UNHURTABLE)
        : room_(room), difficulty_(difficulty), agent_(agent) {
        startLevel_ = level;
    }
    // Runs after the level started and before the boss's room is entered.
    virtual void beforeRoom() {}
    void SetUp() override {
        LevelTest::SetUp();
        Globals::initSounds();
        if (agent_ == Agent::UNHURTABLE) Globals::enableGodMode();
        if (agent_ == Agent::QUIETLY_UNHURTABLE) Globals::GodMode = true;
        Globals::CurrentDifficulty = difficulty_;
        beforeRoom();
        state->SwitchRooms(room_, -1);
        boss_ = std::dynamic_pointer_cast<Boss>(PlayState::_room->enemies.at(0));
        ASSERT_TRUE(boss_);
    }
    void TearDown() override {
        if (agent_ == Agent::UNHURTABLE) Globals::disableGodMode();
        Globals::GodMode = false;
        Globals::CurrentDifficulty = 0;
        Globals::Freeze = false;
        LevelTest::TearDown();
    }
    Boss& boss() { return *boss_; }
    // The members of class T of a layer that pass `keep`, as shared pointers.
    template <class T, class Keep>
    static std::vector<std::shared_ptr<T>> membersOf(engine::Group& layer, Keep keep) {
        std::vector<std::shared_ptr<T>> out;
        layer.forEachOf<T>([&](T& member) {
            if (keep(member)) out.push_back(std::static_pointer_cast<T>(member.shared_from_this()));
        });
        return out;
    }
    void update(int n = 1) {
        for (int i = 0; i < n; ++i) boss().update(STEP);
    }
    void putAgent(double x, double y) {
        PlayState::_p->setPosition(x, y);
        PlayState::_p->last = {x, y};
    }
    std::vector<std::shared_ptr<EnemyBullet>> liveShots() {
        return membersOf<EnemyBullet>(*PlayState::lyrBullets, [&](const EnemyBullet& b) {
            return b.alive && b.exists;
        });
    }
    int shotCount() { return static_cast<int>(liveShots().size()); }
    void clearShots() {
        for (auto& s : liveShots()) s->kill();
    }

    std::shared_ptr<Boss> boss_;

private:
    int room_;
    int difficulty_;
    Agent agent_;
};

}  // namespace boss_room
