// What the agents' hits do in a running level: the melee agent's damage by
// its meter, the kick off an enemy, invulnerability after a hit, the heart
// at full health, and a death that sweeps the shots away.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "level/Enemy.hpp"
#include "engine/group.hpp"
#include "engine/sound.hpp"
#include "level/Breakables.hpp"
#include "level/Bullet.hpp"
#include "level/HealthUp.hpp"
#include "level/Player.hpp"
#include "level/PowerMeter.hpp"
#include "level/Room.hpp"
#include "level_fixture.hpp"
#include "shell/EmbeddedAssets.hpp"
#include "shell/Globals.hpp"

using level_fixture::LevelTest;
using level_fixture::RoomDraw;

namespace {

RoomDraw arena() {
    RoomDraw d;
    d.rows = {
        "....................",
        "....................",
        "S..E................",
        "####################",
    };
    return d;
}

class DamageTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        Globals::initSounds();
        enter(arena());
    }
    void TearDown() override {
        Globals::playingAs = Globals::PLAYER_AGENT;
        LevelTest::TearDown();
        // The level fixture takes the asset library away; the other player
        // tests of this program still need the embedded one.
        registerEmbeddedAssets();
    }
    Enemy& enemy() { return *PlayState::_room->enemies.at(0); }
    // Sounds of this id started since the last step.
    int started(int sound) {
        int n = 0;
        for (auto& s : game().sound->list())
            if (s->id() == Globals::sounds[static_cast<std::size_t>(sound)] && s->time() == 0) ++n;
        return n;
    }
};

TEST_F(DamageTest, MeleeHitsDealTheMetersLevelAndFillIt) {
    Globals::playingAs = Globals::PLAYER_STING;
    PlayState::powerMeter = std::make_shared<PowerMeter>();
    struct Case {
        int power, damage;
    };
    for (const Case& c : {Case{0, 1}, Case{4, 1}, Case{5, 2}, Case{13, 4}, Case{14, 5}, Case{15, 8}, Case{16, 8}}) {
        SCOPED_TRACE(c.power);
        PlayState::powerMeter->set_power(c.power);
        Enemy& e = enemy();
        e.health = 50;
        e._hurt_counter = 0;
        auto box = std::make_shared<Bullet>();
        box->martialSpawn(8, 4, 5);
        state->shotEnemy(e, *box);
        EXPECT_EQ(e.health, 50 - c.damage);
        EXPECT_EQ(PlayState::powerMeter->power, std::min(c.power + 1, 16));
        // A strike's box lives out its time after a hit.
        EXPECT_EQ(box->hit, 1);
        EXPECT_TRUE(box->alive);
    }
    // A hit the enemy ignores (its hurt cooldown) fills nothing.
    PlayState::powerMeter->set_power(3);
    auto box = std::make_shared<Bullet>();
    box->martialSpawn(8, 4, 5);
    state->shotEnemy(enemy(), *box);
    EXPECT_EQ(PlayState::powerMeter->power, 3);
}

TEST_F(DamageTest, TheMeleeAgentsStompHitsAsHardAsItsMeter) {
    Globals::playingAs = Globals::PLAYER_STING;
    PlayState::powerMeter = std::make_shared<PowerMeter>();
    Player& p = *PlayState::_p;
    Enemy& e = enemy();
    struct Case {
        int power, damage;
    };
    for (const Case& c : {Case{0, 1}, Case{9, 3}, Case{14, 5}}) {
        SCOPED_TRACE(c.power);
        PlayState::powerMeter->set_power(c.power);
        e.health = 20;
        e._hurt_counter = 0;
        p.y = e.y - p.height + 1;  // feet just inside the band over the head
        state->PlayerBumpsEnemy(e, p);
        EXPECT_EQ(e.health, 20 - c.damage);
        EXPECT_DOUBLE_EQ(p.velocity.y, -120);
    }
}

TEST_F(DamageTest, ADiveKickThatHitsBouncesTheAgent) {
    Globals::playingAs = Globals::PLAYER_STING;
    Player& p = *PlayState::_p;
    p.attack = Player::Attack::DIVE_KICK;
    p.velocity = {130, 130};
    p.maxVelocity = {325, 325};
    Enemy& e = enemy();
    e.health = 10;
    Bullet box;
    state->shotEnemy(e, box);
    EXPECT_EQ(p.attack, Player::Attack::NONE);
    EXPECT_DOUBLE_EQ(p.velocity.y, -static_cast<double>(p._jump_power));
    EXPECT_DOUBLE_EQ(p.maxVelocity.y, p._jump_power);
    // Any other hit leaves the agent as it was.
    p.attack = Player::Attack::STRIKE_1;
    p.velocity.y = 0;
    e._hurt_counter = 0;
    state->shotEnemy(e, box);
    EXPECT_EQ(p.attack, Player::Attack::STRIKE_1);
    EXPECT_DOUBLE_EQ(p.velocity.y, 0);
}

TEST_F(DamageTest, AHitLeavesTheAgentUntouchableForTwentySteps) {
    Player& p = *PlayState::_p;
    p.health = 5;
    Enemy& e = enemy();
    e.health = 100;
    std::vector<int> hits;
    for (int i = 0; i < 70; ++i) {
        // A side contact, never a stomp; far enough that the level's own
        // overlap search leaves the pair alone.
        e.y = p.y;
        e.x = p.x + 50;
        const double before = p.health;
        state->PlayerBumpsEnemy(e, p);
        if (p.health < before) hits.push_back(i);
        steps(1);
    }
    // A hit makes contacts harmless for a third of a second: one hit every
    // 20 steps at most.
    ASSERT_EQ(hits.size(), 4u);
    for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_EQ(hits[i] - hits[i - 1], 20);
}

TEST_F(DamageTest, AHeartAtFullHealthIsTakenWithItsSound) {
    Player& p = *PlayState::_p;
    p.health = Globals::MaxHealth;
    auto heart = std::make_shared<HealthUp>(10, 10);
    PlayState::lyrPickups->add(heart);
    steps(1);
    state->PlayerPickup(*heart, p);
    EXPECT_FALSE(heart->alive);
    EXPECT_EQ(p.health, Globals::MaxHealth);
    EXPECT_EQ(started(Globals::SOUND_POWER), 1);
}

TEST_F(DamageTest, ADeathSweepsTheShotsAwayWithoutBurstingAGrenade) {
    auto grenade = PlayState::lyrPBullets->add(std::make_shared<Bullet>());
    grenade->respawn(40, 10, 130, -160, 4, 450);
    auto shot = PlayState::lyrPBullets->add(std::make_shared<Bullet>());
    shot->respawn(40, 10, 100, 0);
    steps(1);
    state->onDeath();
    steps(1);
    EXPECT_TRUE(grenade->destroyed());
    EXPECT_TRUE(shot->destroyed());
    EXPECT_TRUE(PlayState::_pBullets.empty());
    int live = 0;
    for (auto& m : PlayState::lyrPBullets->members)
        if (m && m->exists) ++live;
    EXPECT_EQ(live, 0);
    EXPECT_EQ(started(Globals::SOUND_DEATH), 0);
}

TEST_F(DamageTest, ABlockOutsideTheBreakGridBreaksWithoutTouchingTheGrid) {
    // Blocks a boss makes can lie outside the room's Break grid.
    RoomDef& def = *PlayState::rooms[40];
    const auto grid = def.BreakDefs;
    for (auto [x, y] : {std::pair{-16, 8}, std::pair{8, -24}, std::pair{8 * 40, 8}, std::pair{8, 8 * 30}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        auto block = std::make_shared<Breakables>(x, y, 1);
        Bullet shot;
        state->shotBreak(*block, shot);
        EXPECT_FALSE(block->alive);
        EXPECT_EQ(def.BreakDefs, grid);
    }
}

}  // namespace
