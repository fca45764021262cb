// The gun agent's firing: cadence, the fan, the charge and its glow, the
// grenade and its burst, and how shots meet walls.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/collision.hpp"
#include "engine/game.hpp"
#include "engine/group.hpp"
#include "engine/sound.hpp"
#include "lab.hpp"
#include "level/Bullet.hpp"
#include "level/PlayState.hpp"
#include "level/Player.hpp"
#include "shell/Globals.hpp"

namespace {

using movement::Lab;
using movement::Rows;

constexpr int SHOOT = Globals::KEY_SHOOT;

Rows floorRoom() {
    Rows rows(16, std::string(40, '.'));
    rows[14] = rows[15] = std::string(40, '#');
    return rows;
}

std::vector<bool> withPowers(std::initializer_list<int> ids) {
    std::vector<bool> p(12, false);
    for (int id : ids) p[static_cast<std::size_t>(id)] = true;
    return p;
}

// The shots in flight, in pool order.
std::vector<std::shared_ptr<Bullet>> liveShots() {
    std::vector<std::shared_ptr<Bullet>> out;
    for (auto& m : PlayState::lyrPBullets->members)
        if (auto b = std::dynamic_pointer_cast<Bullet>(m); b && b->exists) out.push_back(b);
    return out;
}

// How many sounds of this id started during the last step.
int started(Lab& lab, int sound) {
    int n = 0;
    for (auto& s : lab.game().sound->list())
        if (s->id() == Globals::sounds[static_cast<std::size_t>(sound)] && s->time() == 0) ++n;
    return n;
}

class GunTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::rapid = Globals::spread = Globals::explode = 0;
        Globals::initSounds();
    }
    void TearDown() override { Globals::rapid = Globals::spread = Globals::explode = 0; }

    // A standing gun agent with the given powers, facing right.
    std::unique_ptr<Lab> standing(const std::vector<bool>& powers = {}) {
        auto lab = std::make_unique<Lab>(floorRoom(), Globals::PLAYER_AGENT, powers);
        lab->stand(10, 13);
        lab->settle();
        return lab;
    }
};

TEST_F(GunTest, HoldingShootFiresOnceEveryCooldownByRange) {
    struct Case {
        int rapid;
        int steps;
    };
    for (const Case& c : {Case{0, 25}, Case{1, 23}, Case{2, 21}, Case{3, 19}, Case{4, 17}, Case{5, 15}, Case{9, 15}}) {
        SCOPED_TRACE(c.rapid);
        Globals::rapid = c.rapid;
        auto lab = standing();
        lab->hold({SHOOT});
        std::vector<int> fired;
        for (int i = 0; i < 80; ++i) {
            lab->step();
            if (started(*lab, Globals::SOUND_SHOOT)) fired.push_back(i);
        }
        ASSERT_GE(fired.size(), 3u);
        EXPECT_EQ(fired[0], 0);  // the first pull fires at once
        for (std::size_t k = 1; k < fired.size(); ++k) EXPECT_EQ(fired[k] - fired[k - 1], c.steps);
    }
}

TEST_F(GunTest, TheFanGrowsWithSpreadAndEachShotClimbsMoreSteeply) {
    struct Case {
        int spread;
        std::vector<double> vy;
    };
    const std::vector<double> six = {0, -15, -45, -90, -150, -225};
    for (const Case& c : {Case{-2, {0}}, Case{0, {0}}, Case{2, {0, -15, -45}}, Case{5, six}, Case{8, six}}) {
        for (int dir : {engine::side::RIGHT, engine::side::LEFT}) {
            SCOPED_TRACE(std::to_string(c.spread) + (dir == engine::side::LEFT ? " left" : " right"));
            Globals::spread = c.spread;
            auto lab = standing();
            Player& p = lab->player();
            p.setFacing(dir);
            p._gun->setFacing(dir);
            p.shoot(dir);
            auto shots = liveShots();
            ASSERT_EQ(shots.size(), c.vy.size());
            const double muzzle = dir == engine::side::RIGHT ? p._gun->x + 5 : p._gun->x - 5;
            for (std::size_t i = 0; i < shots.size(); ++i) {
                EXPECT_DOUBLE_EQ(shots[i]->velocity.x, dir == engine::side::RIGHT ? 100 : -100);
                EXPECT_DOUBLE_EQ(shots[i]->velocity.y, c.vy[i]);
                EXPECT_DOUBLE_EQ(shots[i]->x, muzzle);
                EXPECT_DOUBLE_EQ(shots[i]->y, p.y + 4);
                EXPECT_EQ(shots[i]->acceleration.y, 0);
            }
        }
    }
}

TEST_F(GunTest, ShotsShowTheGunLevelAndLiveLongerWithRange) {
    struct Case {
        int explode, rapid;
        const char* look;
        double life;
    };
    for (const Case& c : {Case{0, 0, "level-1", 1.25}, Case{3, 3, "level-4", 1.55}, Case{7, 8, "level-6", 1.75}}) {
        SCOPED_TRACE(c.look);
        Globals::explode = c.explode;
        Globals::rapid = c.rapid;
        auto lab = standing();
        lab->player().shoot(engine::side::RIGHT);
        auto shot = liveShots().at(0);
        EXPECT_EQ(shot->animation.name(), c.look);
        EXPECT_DOUBLE_EQ(shot->_live_counter, c.life);
        // It dies when its life runs out: at 3 x elapsed, life x 20 steps.
        const int steps = static_cast<int>(c.life * 20 + 0.5);
        lab->step(steps - 1);
        EXPECT_TRUE(shot->exists);
        lab->step(3);
        EXPECT_FALSE(shot->exists);
    }
}

TEST_F(GunTest, TheGlowFollowsTheChargeAndKeepsItsLookAtExactlyPointSix) {
    auto lab = standing();
    Player& p = lab->player();
    struct Case {
        double charge;
        const char* glow;
    };
    // The charge power is off here, so the charge stays where it is set.
    for (const Case& c : {Case{0, "0"}, Case{0.29, "0"}, Case{0.3, "1"}, Case{0.59, "1"}, Case{0.61, "2"},
                          Case{0.99, "2"}, Case{1.0, "3"}, Case{2.5, "3"}}) {
        SCOPED_TRACE(c.charge);
        p._gun_charge = c.charge;
        lab->step();
        EXPECT_EQ(p._gun_glow->animation.name(), c.glow);
    }
    for (const char* before : {"1", "3"}) {
        p._gun_charge = std::string(before) == "1" ? 0.4 : 1.2;
        lab->step();
        p._gun_charge = 0.6;
        lab->step();
        EXPECT_EQ(p._gun_glow->animation.name(), before);
    }
    // The glow sits at the muzzle side of the agent.
    EXPECT_DOUBLE_EQ(p._gun_glow->x, p.x + 2);
    EXPECT_DOUBLE_EQ(p._gun_glow->y, p.y - 2);
}

TEST_F(GunTest, ChargingStartsTheChargeSoundOnSixStepsThenFiresTheBigShot) {
    auto lab = standing(withPowers({Globals::MEDAL_CHARGE}));
    Player& p = lab->player();
    p._gun_charge = 0;
    std::vector<int> chargeSteps;
    for (int i = 0; i < 90; ++i) {
        lab->step();
        if (started(*lab, Globals::SOUND_CHARGE)) chargeSteps.push_back(i);
    }
    EXPECT_EQ(chargeSteps, (std::vector<int>{53, 54, 55, 56, 57, 58}));
    EXPECT_EQ(p._gun_glow->animation.name(), "3");

    lab->hold({SHOOT});
    lab->step();
    auto shots = liveShots();
    ASSERT_EQ(shots.size(), 2u);  // the big shot, then the fan of one
    EXPECT_EQ(shots[0]->animation.name(), "big");
    EXPECT_EQ(shots[0]->special, 1);
    EXPECT_DOUBLE_EQ(shots[0]->velocity.x, 200);
    EXPECT_NEAR(shots[0]->_live_counter, 1.1 - 0.05, 1e-9);
    EXPECT_EQ(shots[1]->special, 0);

    // Holding the trigger never lets the charge build up to a big shot.
    lab->step(200);
    EXPECT_LT(p._gun_charge, 0.5);
    for (auto& s : liveShots()) EXPECT_EQ(s->special, 0);
}

TEST_F(GunTest, AGrenadeComesFourSecondsInThenAtMostEveryThreeSecondsWithTheFan) {
    // No settling: the player's 4 s count from its creation in the lab's first step.
    {
        Lab lab(floorRoom(), Globals::PLAYER_AGENT, withPowers({Globals::MEDAL_GRENADE}));
        Player& p = lab.player();
        lab.stand(10, 13);
        lab.hold({SHOOT});
        std::vector<int> thrown;
        for (int i = 0; i < 700; ++i) {
            const double before = p._gren_shoot;
            lab.step();
            if (p._gren_shoot > before) thrown.push_back(i);
        }
        // Pulls come every 25 steps; a grenade goes with the first pull after
        // its wait (4 s, then 3 s) has run out.
        EXPECT_EQ(thrown, (std::vector<int>{250, 450, 650}));
    }

    auto fresh = standing(withPowers({Globals::MEDAL_GRENADE}));
    fresh->player()._gren_shoot = 0;
    fresh->player().shoot(engine::side::RIGHT);
    auto shots = liveShots();
    ASSERT_EQ(shots.size(), 2u);  // the grenade and the fan of one
    const Bullet& g = *shots[0];
    EXPECT_EQ(g.animation.name(), "grenade");
    EXPECT_EQ(g._type, 1);
    EXPECT_DOUBLE_EQ(g._live_counter, 5.0);
    EXPECT_DOUBLE_EQ(g.velocity.x, 65);
    EXPECT_DOUBLE_EQ(g.velocity.y, -160);
    EXPECT_DOUBLE_EQ(g.acceleration.y, 450);
    EXPECT_EQ(shots[1]->_type, 0);
    EXPECT_DOUBLE_EQ(fresh->player()._gren_shoot, 3.0);
}

TEST_F(GunTest, WallsSpendAShotButAGrenadeBouncesOffThem) {
    auto lab = standing();
    auto shot = std::make_shared<Bullet>();
    shot->respawn(50, 50, 100, 0);
    shot->preCollide(ObjBullet::Axes::X);
    EXPECT_EQ(shot->hit, 1);
    EXPECT_FALSE(shot->exists);

    struct Case {
        ObjBullet::Axes axes;
        double elasticity;
    };
    for (const Case& c : {Case{ObjBullet::Axes::X, 1.0}, Case{ObjBullet::Axes::Y, 0.66}, Case{ObjBullet::Axes::XY, 0}}) {
        auto grenade = std::make_shared<Bullet>();
        grenade->respawn(50, 50, 130, -160, 4, 450);
        grenade->preCollide(c.axes);
        EXPECT_TRUE(grenade->alive);
        EXPECT_EQ(grenade->hit, 0);
        EXPECT_DOUBLE_EQ(grenade->elasticity, c.elasticity);
    }

    // Against a real floor the grenade keeps two thirds of its fall.
    auto grenade = std::make_shared<Bullet>();
    grenade->respawn(50, 50, 0, 0, 4, 450);
    grenade->last = {50, 100};
    grenade->setPosition(50, 110);
    grenade->velocity = {0, 150};
    engine::Object floor(40, 112, 40, 8);
    floor.immovable = true;
    ASSERT_TRUE(engine::updateTouchingFlags(*grenade, floor));
    grenade->preCollide(ObjBullet::Axes::Y);
    engine::separate(*grenade, floor);
    EXPECT_NEAR(grenade->velocity.y, -0.66 * 150, 1e-9);
}

TEST_F(GunTest, AGrenadeBurstsIntoEightShotsOnlyInsideTheWorld) {
    auto lab = standing();
    auto grenade = PlayState::lyrPBullets->add(std::make_shared<Bullet>());
    grenade->respawn(60, 40, 130, -160, 4, 450);
    grenade->kill();
    auto shots = liveShots();
    ASSERT_EQ(shots.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_DOUBLE_EQ(shots[i]->velocity.x, Bullet::BURST[i][0]);
        EXPECT_DOUBLE_EQ(shots[i]->velocity.y, Bullet::BURST[i][1]);
        EXPECT_DOUBLE_EQ(shots[i]->x, 62);  // the grenade's centre
        EXPECT_DOUBLE_EQ(shots[i]->y, 42);
        EXPECT_EQ(shots[i]->animation.name(), "level-3");
        EXPECT_EQ(shots[i]->_type, 0);
    }
    EXPECT_EQ(PlayState::_pBullets.size(), 8u);
    // The burst shots die quietly, and the next burst reuses them.
    for (auto& s : shots) s->kill();
    EXPECT_TRUE(liveShots().empty());
    grenade->respawn(60, 40, 130, -160, 4, 450);
    grenade->kill();
    EXPECT_EQ(liveShots().size(), 8u);
    EXPECT_EQ(PlayState::_pBullets.size(), 8u);

    // Outside the world it just dies.
    for (auto& s : liveShots()) s->kill();
    engine::worldBounds() = {0, 0, 100, 100};
    grenade->respawn(300, 40, 130, -160, 4, 450);
    grenade->kill();
    EXPECT_FALSE(grenade->exists);
    EXPECT_TRUE(liveShots().empty());
}

TEST_F(GunTest, AGrenadeThatRunsOutInFlightBurstsIntoTheLayerBeingUpdated) {
    auto lab = standing();
    auto grenade = PlayState::lyrPBullets->add(std::make_shared<Bullet>());
    grenade->respawn(60, 40, 0, 0, 4, 450);
    grenade->_live_counter = 0;
    const int before = PlayState::lyrPBullets->length();
    lab->step();  // the grenade dies in the layer's own update
    EXPECT_FALSE(grenade->exists);
    EXPECT_EQ(PlayState::lyrPBullets->length(), before + 8);
    // The eight were appended mid-update and still updated in that step.
    auto shots = liveShots();
    ASSERT_EQ(shots.size(), 8u);
    for (auto& s : shots) EXPECT_NEAR(s->_live_counter, 1.25 - 0.05, 1e-9);
}

}  // namespace
