// The melee agent's attacks: the ground combo, the dive kick, the spin and
// the hit boxes they leave in front of it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/group.hpp"
#include "lab.hpp"
#include "level/Bullet.hpp"
#include "level/PlayState.hpp"
#include "level/Player.hpp"
#include "shell/Globals.hpp"

namespace {

using movement::Lab;
using movement::Rows;

constexpr int SHOOT = Globals::KEY_SHOOT;
constexpr int UP = Globals::KEY_UP;

Rows floorRoom() {
    Rows rows(16, std::string(40, '.'));
    rows[14] = rows[15] = std::string(40, '#');
    return rows;
}

std::vector<std::shared_ptr<Bullet>> liveBoxes() {
    std::vector<std::shared_ptr<Bullet>> out;
    for (auto& m : PlayState::lyrPBullets->members)
        if (auto b = std::dynamic_pointer_cast<Bullet>(m); b && b->exists) out.push_back(b);
    return out;
}

class MeleeTest : public ::testing::Test {
protected:
    void SetUp() override {
        lab = std::make_unique<Lab>(floorRoom(), Globals::PLAYER_STING);
        // Hit boxes follow the level's player.
        PlayState::_p = std::static_pointer_cast<Player>(p().shared_from_this());
    }
    void TearDown() override {
        PlayState::_p.reset();
        lab.reset();
        Globals::playingAs = Globals::PLAYER_AGENT;
    }
    Player& p() { return lab->player(); }
    void standing() {
        lab->stand(10, 13);
        ASSERT_TRUE(lab->settle());
    }
    // Shoot held for one step, then released for one.
    void tap(std::vector<int> with = {}) {
        with.push_back(SHOOT);
        lab->hold(with);
        lab->step();
        const int attack = static_cast<int>(p().attack);
        lab->hold({});
        lab->step();
        lastAttack = attack;
    }
    std::unique_ptr<Lab> lab;
    int lastAttack = -2;
};

TEST_F(MeleeTest, PressesWhileAStrikeRunsChainTheComboAndItWrapsAfterFour) {
    standing();
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        tap();
        seen.push_back(lastAttack);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 0, 1}));
    // A strike lunges at 26 px/s and lasts a third of a second.
    lab->hold({SHOOT});
    lab->step(25);
    lab->hold({});
    lab->step();
    ASSERT_EQ(p().attack, Player::Attack::NONE);
    lab->hold({SHOOT});
    lab->step();
    EXPECT_EQ(p().attack, Player::Attack::STRIKE_1);
    EXPECT_DOUBLE_EQ(p().velocity.x, 26);
    int steps = 1;
    while (p().attack == Player::Attack::STRIKE_1 && steps < 60) {
        lab->step();
        ++steps;
    }
    EXPECT_NEAR(steps, 20, 1);
    // Still holding: nothing new until shoot is let go.
    lab->step(40);
    EXPECT_EQ(p().attack, Player::Attack::NONE);
}

TEST_F(MeleeTest, NoStrikeDuringTheDashWindow) {
    standing();
    for (Player::Dash dash : {Player::Dash::TAPPED_LEFT, Player::Dash::TAPPED_RIGHT}) {
        p()._dash = dash;
        p()._dash_counter = 0.2;
        lab->hold({SHOOT});
        lab->step();
        EXPECT_EQ(p().attack, Player::Attack::NONE);
        lab->hold({});
        lab->step(20);
    }
}

TEST_F(MeleeTest, AStrikeKeepsAFaintHitBoxInFrontOfTheAgent) {
    struct Case {
        int facing;
        double dx;
    };
    for (const Case& c : {Case{engine::side::RIGHT, 8}, Case{engine::side::LEFT, -3}}) {
        SCOPED_TRACE(c.dx);
        standing();
        p().setFacing(c.facing);
        lab->hold({SHOOT});
        lab->step();
        for (int i = 0; i < 3; ++i) {
            auto boxes = liveBoxes();
            ASSERT_FALSE(boxes.empty());
            // Every box of the strike rides on its strike point (carried on
            // by the agent's velocity of one step).
            for (auto& box : boxes) {
                EXPECT_NEAR(box->x + box->width / 2, p().x + c.dx, 0.5);
                EXPECT_NEAR(box->y + box->height / 2, p().y + 4, 0.5);
                EXPECT_EQ(box->width, 9);
                EXPECT_NEAR(box->alpha(), 5.0 / 300 + 0.1, 1e-9);  // empty meter
                EXPECT_FALSE(box->isHaduken);
            }
            lab->step();
        }
        // Each lives two steps, so a held strike keeps two or three around.
        EXPECT_LE(liveBoxes().size(), 3u);
        lab->hold({});
        lab->step(30);
        EXPECT_TRUE(liveBoxes().empty());
    }
}

TEST_F(MeleeTest, AHitBoxOutlivesItsHitsAndWallsButNotItsTime) {
    standing();
    auto box = PlayState::lyrPBullets->add(std::make_shared<Bullet>());
    box->martialSpawn(8, 4, 5);
    box->preCollide(ObjBullet::Axes::X);
    box->kill();
    EXPECT_TRUE(box->alive);
    EXPECT_EQ(box->hit, 1);
    lab->step(3);
    EXPECT_FALSE(box->exists);
}

TEST_F(MeleeTest, AJumpAndShootDiveKicksUntilLandingOrAKick) {
    lab->place(80, 20);
    lab->step();
    lab->hold({SHOOT});
    lab->step();
    ASSERT_EQ(p().attack, Player::Attack::DIVE_KICK);
    EXPECT_DOUBLE_EQ(p().velocity.x, 130);
    EXPECT_DOUBLE_EQ(p().velocity.y, 130);
    lab->hold({});
    lab->step();
    EXPECT_DOUBLE_EQ(p().maxVelocity.y, 325);
    EXPECT_EQ(p().animation.name(), "attack-5");
    // No new attack while diving.
    tap();
    EXPECT_EQ(p().attack, Player::Attack::DIVE_KICK);
    ASSERT_TRUE(lab->settle());
    EXPECT_EQ(p().attack, Player::Attack::NONE);
    EXPECT_DOUBLE_EQ(p().maxVelocity.y, 105);

    lab->place(80, 20);
    lab->step();
    tap();
    ASSERT_EQ(p().attack, Player::Attack::DIVE_KICK);
    p().kicked();
    EXPECT_EQ(p().attack, Player::Attack::NONE);
    EXPECT_DOUBLE_EQ(p().velocity.y, -105);
    EXPECT_DOUBLE_EQ(p().maxVelocity.y, 105);
    EXPECT_EQ(p()._double_jump, Player::DoubleJump::USED);  // no air jump after the bounce
}

TEST_F(MeleeTest, UpAndShootSpinsInTheAirOncePerSecondOrLanding) {
    standing();
    tap({UP});
    EXPECT_EQ(lastAttack, 0);  // on the ground it is the combo
    lab->step(30);

    lab->place(80, 10);
    lab->step();
    tap({UP});
    ASSERT_EQ(lastAttack, 6);
    EXPECT_EQ(p().animation.name(), "attack-6");
    const double y = p().y;
    lab->step(10);
    // Nearly still while it spins: gravity acts only within each step (a
    // free fall would have dropped about 6 px).
    EXPECT_NEAR(p().y, y, 1.0);
    auto boxes = liveBoxes();
    ASSERT_EQ(boxes.size(), 1u);  // one big box that follows
    EXPECT_TRUE(boxes[0]->isHaduken);
    EXPECT_EQ(boxes[0]->width, 24);
    EXPECT_NEAR(boxes[0]->alpha(), 0.2, 1e-9);
    lab->step(10);
    EXPECT_EQ(p().attack, Player::Attack::NONE);  // four frames at 12 fps

    // Within the second after a spin, up and shoot dive kicks instead.
    tap({UP});
    EXPECT_EQ(lastAttack, 5);
    ASSERT_TRUE(lab->settle());
    // Landing makes the spin ready again.
    lab->place(80, 10);
    lab->step();
    tap({UP});
    EXPECT_EQ(lastAttack, 6);
}

}  // namespace
