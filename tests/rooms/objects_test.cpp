// The objects a room places: pickups, hearts, doors, breakable blocks, and
// the spark and dust bursts.
#include <gtest/gtest.h>

#include "engine/emitter.hpp"
#include "level/Breakables.hpp"
#include "level/Door.hpp"
#include "level/Dust.hpp"
#include "level/HealthUp.hpp"
#include "level/PlayState.hpp"
#include "level/Sparks.hpp"
#include "level/Treasure.hpp"
#include "level_fixture.hpp"

using level_fixture::LevelTest;

TEST_F(LevelTest, PickupHitBoxesStartInsideTheirOwnCell) {
    struct Case {
        const char* kind;
        double boxX, boxY, boxW, boxH, picX, picY;
    };
    // Every pickup made for the cell (12, 3), whose corner is (96, 24).
    const Case cases[] = {
        {"treasure", 97, 29, 6, 3, 96, 24},  {"range", 97, 29, 6, 3, 96, 24},    {"explode", 97, 29, 6, 3, 96, 24},
        {"elevator", 97, 29, 6, 3, 96, 24},  {"healthup", 97, 29, 6, 3, 96, 24}, {"gunsign", 101, 28, 60, 60, 101, 28},
        {"beamsign", 96, 24, 40, 30, 96, 24}, {"goldsign", 96, 24, 40, 30, 96, 24}, {"jumpsign", 96, 24, 40, 30, 96, 24},
        {"shootsign", 96, 24, 40, 30, 96, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Treasure t(96, 24, 0, c.kind);
        EXPECT_DOUBLE_EQ(t.x, c.boxX);
        EXPECT_DOUBLE_EQ(t.y, c.boxY);
        EXPECT_DOUBLE_EQ(t.width, c.boxW);
        EXPECT_DOUBLE_EQ(t.height, c.boxH);
        // The picture is drawn at the position minus the offset, so a treasure box at (97, 29)
        // with its picture at (96, 24) needs an offset of (1, 5). The signs have no offset: box
        // and picture share one corner.
        EXPECT_DOUBLE_EQ(t.x - t.offset.x, c.picX);
        EXPECT_DOUBLE_EQ(t.y - t.offset.y, c.picY);
        // Cells are 8 pixels wide, so cutting the box's corner down to whole cells must give back
        // column 12 and row 3. The gunsign is the closest call: 101 / 8 = 12.6 and 28 / 8 = 3.5.
        EXPECT_EQ(int(t.x / 8), 12);
        EXPECT_EQ(int(t.y / 8), 3);
        EXPECT_EQ(t.animation.name(), c.kind);
    }
    EXPECT_EQ(Treasure(0, 0, 0).type, "treasure");
    // The one-frame sign image keeps frame 0 of its three-frame animation.
    Treasure sign(0, 0, 0, "gunsign");
    sign.update(1.0);
    EXPECT_EQ(sign.frame(), 0);
}

TEST_F(LevelTest, ADroppedHeartIsCentredOnTheEnemyAndSinksToRest) {
    HealthUp heart(100, 52);
    EXPECT_DOUBLE_EQ(heart.x, 96);
    EXPECT_DOUBLE_EQ(heart.y, 53);
    EXPECT_DOUBLE_EQ(heart.height, 7);
    // One second in all. The heart sinks half a pixel, from 53 to 53.5, and must then stand still:
    // its speed is compared exactly, its position only within 0.05.
    for (int i = 0; i < 60; ++i) heart.update(1.0 / 60);
    EXPECT_NEAR(heart.y, 53.5, 0.05);
    EXPECT_DOUBLE_EQ(heart.velocity.y, 0);
}

TEST_F(LevelTest, DoorsAreInvisibleImmovableSquares) {
    Door door(304, 112, 5, -1);
    EXPECT_DOUBLE_EQ(door.width, 8);
    EXPECT_DOUBLE_EQ(door.height, 8);
    EXPECT_TRUE(door.immovable);
    EXPECT_FALSE(door.moves);
    EXPECT_EQ(door.toDoor, -1);
    // One pixel near the middle stands for the whole square. The door still has its full 8 x 8 box
    // to be touched.
    EXPECT_EQ(engine::alphaOf(door.pixels()->get(3, 3)), 0);
}

TEST_F(LevelTest, ABlockShowsItsDamageShakesAndBreaks) {
    // Type 8 hit for 1 each time: weak after hits 1-3, hurt after 4-7, gone after 8.
    Breakables block(40, 16, 8);
    EXPECT_EQ(block.animation.name(), "normal");
    // The look follows the health left. Hits 1 to 3 leave 7, 6 and 5 of 8, which is weak; the
    // fourth leaves 4, half of the total, and from there on it is hurt.
    const char* looks[] = {"weak", "weak", "weak", "hurt", "hurt", "hurt", "hurt"};
    for (const char* look : looks) {
        block.hurt(1);
        EXPECT_EQ(block.animation.name(), look);
        EXPECT_TRUE(block.alive);
    }
    block.hurt(1);
    EXPECT_FALSE(block.alive);
    EXPECT_FALSE(block.exists);

    // The shake of a hit: two frames left of the rest position, two right, then back.
    Breakables shaken(40, 16, 3);
    shaken.hurt(1);
    std::vector<double> xs;
    for (int i = 0; i < 6; ++i) {
        shaken.update(1.0 / 60);
        xs.push_back(shaken.x);
    }
    EXPECT_EQ(xs, (std::vector<double>{38, 38, 42, 42, 40, 40}));
    // A second hit during the shake starts it over.
    shaken.hurt(1);
    shaken.update(1.0 / 60);
    shaken.update(1.0 / 60);
    shaken.hurt(1);
    // A single hit leaves this count at 2, as the block hit for 0 below also shows. The second hit
    // has to set it to 2 again, not add to what is left of the first shake.
    EXPECT_EQ(shaken._quakeCount, 2);

    Breakables one(0, 0, 1);
    one.hurt(1);
    // With one hit point the first hit is also the last, so the block breaks without ever taking
    // on a damaged look.
    EXPECT_EQ(one.animation.name(), "normal");
    EXPECT_FALSE(one.alive);

    Breakables zero(0, 0, 4);
    // A hit for 0 still starts the shake, but the health stays full and so does the look.
    zero.hurt(0);
    EXPECT_EQ(zero.animation.name(), "normal");
    EXPECT_EQ(zero._quakeCount, 2);
    EXPECT_EQ(Breakables(0, 0, 10).animation.name(), "invincible");

    Breakables drifting(0, 0, 3);
    drifting.the_velocity = 24;
    for (int i = 0; i < 60; ++i) drifting.update(1.0 / 60);
    // 24 pixels a second for 60 frames of 1/60 s. The sum of 60 small steps carries rounding,
    // hence the tolerance here and the exact comparison of x with sX below.
    EXPECT_NEAR(drifting.sX, 24, 1e-9);
    EXPECT_DOUBLE_EQ(drifting.x, drifting.sX);  // the block follows its rest position every frame
}

TEST_F(LevelTest, AHitBlockPuffsDustAtItsCentre) {
    const int before = PlayState::lyrDust->length();
    Breakables block(40, 16, 3);
    block.hurt(1);
    ASSERT_EQ(PlayState::lyrDust->length(), before + 1);
    auto dust = std::dynamic_pointer_cast<Dust>(PlayState::lyrDust->members.back());
    ASSERT_TRUE(dust);
    // The centre of an 8 x 8 block at (40, 16) is (44, 20).
    EXPECT_DOUBLE_EQ(dust->x, 44);
    EXPECT_DOUBLE_EQ(dust->y, 20);
}

TEST_F(LevelTest, SparksFlyAndFadeThenTheirEmitterIsReused) {
    PlayState::makeSpark(100, 50);
    ASSERT_EQ(PlayState::lyrSparks->length(), 1);
    auto sparks = std::dynamic_pointer_cast<Sparks>(PlayState::lyrSparks->members[0]);
    ASSERT_TRUE(sparks);
    sparks->update(1.0 / 60);  // the burst leaves on the emitter's next update
    int flying = 0;
    for (auto& m : sparks->members) {
        auto p = std::dynamic_pointer_cast<engine::Particle>(m);
        // The group also holds particles that are not in flight. Those have exists off and must
        // not be counted.
        if (!p || !p->exists) continue;
        ++flying;
        EXPECT_GE(p->velocity.x, -30);
        EXPECT_LT(p->velocity.x, 30);
        EXPECT_GE(p->velocity.y, -30);
        EXPECT_LT(p->velocity.y, 30);
        EXPECT_DOUBLE_EQ(p->lifespan, 0.15);
    }
    EXPECT_EQ(flying, 10);

    PlayState::makeSpark(10, 10);  // the first burst still flies
    EXPECT_EQ(PlayState::lyrSparks->length(), 2);
    // Half a second, well past the 0.15 s a spark lives, so both bursts are over and their
    // emitters are free.
    for (int i = 0; i < 30; ++i) PlayState::lyrSparks->update(1.0 / 60);
    EXPECT_FALSE(sparks->exists);
    PlayState::makeSpark(20, 30);
    // The length stays at 2 because a free emitter is taken before a new one is made. It is the
    // first one, now moved to the new place.
    EXPECT_EQ(PlayState::lyrSparks->length(), 2);
    EXPECT_TRUE(sparks->exists);
    EXPECT_DOUBLE_EQ(sparks->x, 20);
}

TEST_F(LevelTest, DustFallsForItsWholeLife) {
    Dust dust(0, 0);
    dust.update(1.0 / 60);
    int grains = 0;
    for (auto& m : dust.members) {
        auto p = std::dynamic_pointer_cast<engine::Particle>(m);
        if (!p || !p->exists) continue;
        ++grains;
        EXPECT_DOUBLE_EQ(p->acceleration.y, 90);
        // Only the lower bound is checked, since the downward pull raises the speed from the
        // moment of launch. Over 0.45 s it adds 90 * 0.45 = 40.5, so a grain thrown up at -20 ends
        // up falling.
        EXPECT_GE(p->velocity.y, -20);
        EXPECT_DOUBLE_EQ(p->lifespan, 0.45);
    }
    EXPECT_EQ(grains, 20);
}
