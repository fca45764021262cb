// The fighting enemies of the rooms in the drawn room of enemy_fixture: the
// agent cannot be hurt (so it never dies under fire), sounds are loaded, and
// two watchers tell what a step brought: the shots started in the level's
// pool and the sounds started.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "enemy_fixture.hpp"
#include "engine/group.hpp"
#include "engine/sound.hpp"
#include "level/EnemyBullet.hpp"
#include "shell/Globals.hpp"

namespace fighter_fixture {

constexpr double STEP = 1.0 / 60.0;

// A shot as it was when it was first seen alive.
struct Shot {
    double x, y, vx, vy, ax, ay;
    int type;
    double life;
    std::shared_ptr<EnemyBullet> bullet;
};

class FighterTest : public enemy_fixture::EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        Globals::initSounds();
        Globals::GodMode = true;
        seenShots_.clear();
    }
    void TearDown() override {
        Globals::GodMode = false;
        EnemyTest::TearDown();
    }

    // Shots alive now that were not alive at the last call (in pool order).
    std::vector<Shot> newShots() {
        std::vector<Shot> out;
        std::set<const EnemyBullet*> alive;
        for (const auto& m : PlayState::lyrBullets->members) {
            auto b = std::dynamic_pointer_cast<EnemyBullet>(m);
            if (!b || !b->alive || !b->exists) continue;
            alive.insert(b.get());
            if (!seenShots_.count(b.get()))
                out.push_back({b->x, b->y, b->velocity.x, b->velocity.y, b->acceleration.x, b->acceleration.y,
                               b->_type, b->_live_counter, b});
        }
        seenShots_ = alive;
        return out;
    }
    // Sounds of this id that started in the step just run (or since the last step).
    int started(int sound) {
        int n = 0;
        for (auto& s : game().sound->list())
            if (s->id() == Globals::sounds[static_cast<std::size_t>(sound)] && s->time() == 0) ++n;
        return n;
    }
    // Runs steps one by one; the steps (counted from 1) in which shots started.
    std::vector<int> shotSteps(int n, std::vector<Shot>* shots = nullptr) {
        newShots();
        std::vector<int> out;
        for (int i = 1; i <= n; ++i) {
            steps(1);
            std::vector<Shot> s = newShots();
            if (!s.empty()) out.push_back(i);
            if (shots) shots->insert(shots->end(), s.begin(), s.end());
        }
        return out;
    }

private:
    std::set<const EnemyBullet*> seenShots_;
};

}  // namespace fighter_fixture
