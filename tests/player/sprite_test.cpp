// The player as it is drawn: sheet, box, facing, animations, companions,
// and the hurt, death and reset it goes through.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core.hpp"
#include "engine/group.hpp"
#include "lab.hpp"
#include "level/PlayState.hpp"
#include "level/Player.hpp"
#include "shell/Globals.hpp"

namespace {

using movement::Lab;
using movement::Rows;

Rows floorRoom() {
    Rows rows(16, std::string(30, '.'));
    rows[14] = rows[15] = std::string(30, '#');
    return rows;
}

TEST(PlayerSprite, BoxSheetAndCompanions) {
    for (int character : {Globals::PLAYER_AGENT, Globals::PLAYER_STING}) {
        Lab lab(floorRoom(), character);
        Player& p = lab.player();
        EXPECT_EQ(p.width, 5);
        EXPECT_EQ(p.height, 11);
        EXPECT_EQ(p.offset, (engine::Point{4, 1}));
        EXPECT_EQ(p.frameWidth(), 12);
        EXPECT_EQ(p.frameHeight(), 12);
        EXPECT_EQ(p.Img, character == Globals::PLAYER_AGENT ? "assets/images/guy.png" : "assets/images/sting.png");
        EXPECT_EQ(p.facing(), engine::side::RIGHT);
        EXPECT_FALSE(p.flipX);
        // Gun, glow and bubble are in the gun layer; only the gun agent shows a gun.
        ASSERT_TRUE(p._gun && p._gun_glow && p._shield);
        EXPECT_TRUE(PlayState::lyrGun->contains(p._gun.get()));
        EXPECT_TRUE(PlayState::lyrGun->contains(p._gun_glow.get()));
        EXPECT_TRUE(PlayState::lyrGun->contains(p._shield.get()));
        EXPECT_EQ(p._gun->visible, character == Globals::PLAYER_AGENT);
        EXPECT_EQ(p._gun_glow->visible, character == Globals::PLAYER_AGENT);
        EXPECT_FALSE(p._shield->exists);
        // The gun lies over the body and turns with it.
        lab.stand(10, 13);
        lab.hold({Globals::KEY_LEFT});
        lab.step(5);
        EXPECT_EQ(p._gun->x, p.x);
        EXPECT_EQ(p._gun->y, p.y);
        EXPECT_EQ(p._gun->offset, p.offset);
        EXPECT_TRUE(p._gun->flipX);
        EXPECT_TRUE(p.flipX);
    }
}

TEST(PlayerSprite, CostumesAndPowersComeFromTheLevelsList) {
    struct Case {
        std::vector<int> on;
        const char* body;
        const char* gun;
    };
    const Case cases[] = {
        {{}, "assets/images/guy.png", "assets/images/gun.png"},
        {{Globals::MEDAL_YETI, Globals::MEDAL_NINJA}, "assets/images/yeti_suit.png", "assets/images/gun2.png"},
        {{Globals::MEDAL_BEARD, Globals::MEDAL_CAPT}, "assets/images/guy_captain.png", "assets/images/gun.png"},
        {{Globals::MEDAL_BAT}, "assets/images/bat_guy.png", "assets/images/gun2.png"},
        {{Globals::MEDAL_BEARD}, "assets/images/beard_bro.png", "assets/images/gun.png"},
    };
    for (const Case& c : cases) {
        std::vector<bool> powers(12, false);
        for (int id : c.on) powers[static_cast<std::size_t>(id)] = true;
        Lab lab(floorRoom(), Globals::PLAYER_AGENT, powers);
        EXPECT_EQ(lab.player().Img, c.body);
        EXPECT_EQ(lab.player().GunImg, c.gun);
    }
    {
        // Abilities by id; a short list leaves the rest off.
        Lab lab(floorRoom(), Globals::PLAYER_AGENT, {false, true, false, false, true});
        Player& p = lab.player();
        EXPECT_TRUE(p.spiked_boots);
        EXPECT_TRUE(p._shield_on);
        EXPECT_FALSE(p._dash_on || p._grenade_on || p._double_jump_on || p._gun_charge_on);
        p.enablePower(Globals::MEDAL_CHARGE);
        p.enablePower(Globals::MEDAL_YETI);  // looks only count at construction
        EXPECT_TRUE(p._gun_charge_on);
        EXPECT_EQ(p.Img, "assets/images/guy.png");
    }
    // The melee agent reads no list.
    Lab melee(floorRoom(), Globals::PLAYER_STING, std::vector<bool>(12, true));
    EXPECT_FALSE(melee.player()._shield_on || melee.player()._grenade_on || melee.player()._gun_charge_on);
}

TEST(PlayerSprite, AnimationFollowsTheMovement) {
    Lab lab(floorRoom());
    Player& p = lab.player();
    lab.stand(10, 13);
    lab.settle();
    lab.step(3);
    EXPECT_EQ(p.animation.name(), "stopped");
    lab.hold({Globals::KEY_RIGHT});
    lab.step(20);
    EXPECT_EQ(p.animation.name(), "normal");
    // Still sliding after letting go: still running.
    lab.hold({});
    lab.step(2);
    EXPECT_NE(p.velocity.x, 0);
    EXPECT_EQ(p.animation.name(), "normal");
    lab.step(40);
    EXPECT_EQ(p.animation.name(), "stopped");
    lab.hold({Globals::KEY_JUMP});
    lab.step(3);
    EXPECT_EQ(p.animation.name(), "jump");
    EXPECT_TRUE(p.jumping);
    lab.hold({});
    lab.settle();
    lab.step();
    EXPECT_FALSE(p.jumping);
    p.hurt(1);
    lab.step();
    EXPECT_EQ(p.animation.name(), "hurt");
}

TEST(PlayerSprite, MeleeSomersaultsAfterTheDoubleJump) {
    Lab lab(floorRoom(), Globals::PLAYER_STING);
    Player& p = lab.player();
    lab.stand(10, 13);
    lab.settle();
    lab.hold({Globals::KEY_JUMP});
    lab.step(5);
    lab.hold({});
    lab.step();
    lab.hold({Globals::KEY_JUMP});
    lab.step(2);
    EXPECT_EQ(p._double_jump, Player::DoubleJump::USED);
    EXPECT_EQ(p.animation.name(), "spin");
}

TEST(PlayerHealth, HurtDeathAndReset) {
    Globals::MaxHealth = 5;
    Lab lab(floorRoom());
    Player& p = lab.player();
    lab.stand(10, 13);
    lab.settle();
    p.health = 2;
    // Frozen: a hit changes nothing.
    Globals::Freeze = true;
    p.hurt(1);
    EXPECT_EQ(p.health, 2);
    Globals::Freeze = false;
    p.hurt(1);
    EXPECT_EQ(p.health, 1);
    EXPECT_DOUBLE_EQ(p.hurt_counter, 1.0);
    p.hurt(1);
    EXPECT_FALSE(p.alive);
    EXPECT_TRUE(p.exists);  // drawn while "dead" plays
    EXPECT_EQ(p.animation.name(), "dead");
    EXPECT_DOUBLE_EQ(p.velocity.y, -40);
    EXPECT_FALSE(p._gun->exists);
    lab.step(30);
    EXPECT_TRUE(p.exists);
    lab.step(30);  // nine frames at 12 fps: gone after 0.75 s
    EXPECT_FALSE(p.exists);
    p.reset(16, 32);
    EXPECT_TRUE(p.alive && p.exists);
    EXPECT_EQ(p.health, 5);
    EXPECT_EQ(p.facing(), engine::side::RIGHT);
    EXPECT_TRUE(p._gun->exists);
    EXPECT_EQ(p._gun->x, 16);
    EXPECT_EQ(p.attack, Player::Attack::NONE);
}

TEST(PlayerHealth, ResetAfterADeathInADiveKickRestoresTheSpeedLimits) {
    Lab lab(floorRoom(), Globals::PLAYER_STING);
    Player& p = lab.player();
    lab.place(40, 10);
    p.attack = Player::Attack::DIVE_KICK;
    lab.step();
    EXPECT_DOUBLE_EQ(p.maxVelocity.y, 325);
    p.health = 1;
    p.hurt(1);  // dies before landing
    lab.step(60);
    p.reset(40, 10);
    EXPECT_DOUBLE_EQ(p.maxVelocity.x, 65);
    EXPECT_DOUBLE_EQ(p.maxVelocity.y, 105);
    // So a jump rises at the usual speed again.
    lab.settle();
    lab.hold({Globals::KEY_JUMP});
    lab.step(8);
    EXPECT_GE(p.velocity.y, -105);
}

// Right held for one step, then nothing for gap steps.
void tapRight(Lab& lab, int gap) {
    lab.hold({Globals::KEY_RIGHT});
    lab.step();
    lab.hold({});
    lab.step(gap);
}

// The melee agent (who always dashes on a double tap) on the floor.
Player& meleeOnTheFloor(Lab& lab) {
    lab.stand(5, 13);
    lab.settle();
    return lab.player();
}

void dieAndComeBack(Lab& lab) {
    Player& p = lab.player();
    p.health = 1;
    p.hurt(1);
    lab.hold({});
    lab.step(60);
    p.reset(40, 60);
}

TEST(PlayerHealth, ResetAfterADeathInADashStandsStill) {
    Lab lab(floorRoom(), Globals::PLAYER_STING);
    Player& p = meleeOnTheFloor(lab);
    tapRight(lab, 2);
    lab.hold({Globals::KEY_RIGHT});
    lab.step(2);
    ASSERT_GT(p.velocity.x, 200);  // dashing
    dieAndComeBack(lab);
    lab.step(10);
    EXPECT_LT(std::fabs(p.velocity.x), 1);
}

TEST(PlayerHealth, ATapBeforeADeathDoesNotCountAfterTheReset) {
    // One tap, then a death before the second; back in the room, right is
    // held from the very first step, let go and pressed again: that is one
    // tap, not the second of a pair.
    Lab lab(floorRoom(), Globals::PLAYER_STING);
    Player& p = meleeOnTheFloor(lab);
    tapRight(lab, 1);
    dieAndComeBack(lab);
    tapRight(lab, 2);
    lab.hold({Globals::KEY_RIGHT});
    lab.step(2);
    EXPECT_LT(p.velocity.x, 2.0 * p._max_speed);
    EXPECT_FALSE(p.get_attacking());
}

TEST(PlayerHealth, ShieldAbsorbsAHitAndComesBack) {
    std::vector<bool> powers(12, false);
    powers[Globals::MEDAL_SHIELD] = true;
    Lab lab(floorRoom(), Globals::PLAYER_AGENT, powers);
    Player& p = lab.player();
    p.health = 3;
    lab.stand(10, 13);
    lab.step();
    EXPECT_TRUE(p._shield->alive);
    p.hurt(1);
    EXPECT_EQ(p.health, 3);
    EXPECT_FALSE(p._shield->alive);
    EXPECT_TRUE(p._shield->exists);  // popping
    EXPECT_DOUBLE_EQ(p.hurt_counter, 1.0);
    lab.step(30);
    EXPECT_FALSE(p._shield->exists);
    p.hurt_counter = 0;
    p.hurt(1);
    EXPECT_EQ(p.health, 2);
    // The timer does not run while frozen.
    Globals::Freeze = true;
    lab.step(400);
    EXPECT_FALSE(p._shield->exists);
    Globals::Freeze = false;
    lab.step(300);
    EXPECT_TRUE(p._shield->alive);
}

}  // namespace
