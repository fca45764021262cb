// Splashes and the shark's bubbles.
#include <gtest/gtest.h>

#include <string>

#include "effects_fixture.hpp"
#include "engine/tilemap.hpp"
#include "level/SharkBubble.hpp"
#include "level/Splash.hpp"

namespace {

class Water : public EffectsFixture {
protected:
    // A pool: dry rows 0-4, the surface on row 5, water down to row 9.
    void flood() {
        std::string csv;
        for (int row = 0; row < 10; ++row) {
            for (int col = 0; col < 20; ++col)
                csv += std::string(col ? "," : "") + (row < 5 ? "0" : row == 5 ? "1" : "2");
            csv += "\r\n";
        }
        auto map = std::make_shared<engine::Tilemap>();
        ASSERT_TRUE(map->loadMapFromCSV(csv, std::make_shared<engine::Image>(40, 8, 0xFF3060D0), 8, 8, 1, 1));
        PlayState::lyrWater->add(map);
    }
};

TEST_F(Water, ASplashIsFinishedAfterItsTwentyThirdUpdate) {
    Splash s;
    s.reset(10, 20);
    EXPECT_TRUE(s.alive && s.exists && s.visible);
    for (int i = 0; i < 22; ++i) s.update(engine::STEP);
    EXPECT_FALSE(s.animation.finished());
    s.update(engine::STEP);  // 23 steps cover the 12 frames at 32 per second
    EXPECT_TRUE(s.animation.finished());
    EXPECT_TRUE(s.alive);
    s.update(engine::STEP);
    EXPECT_FALSE(s.alive);
    EXPECT_FALSE(s.exists);
}

TEST_F(Water, ASplashResetWhilePlayingStartsAgain) {
    Splash s;
    s.reset(0, 0);
    for (int i = 0; i < 10; ++i) s.update(engine::STEP);
    EXPECT_GT(s.animation.curFrame(), 4);
    s.reset(30, 40);
    EXPECT_EQ(s.animation.curFrame(), 0);
    EXPECT_EQ(s.x, 30);
    EXPECT_EQ(s.y, 40);
}

TEST_F(Water, TheSpawnerPutsSplashesOnTheSurfaceRowAndReusesThem) {
    PlayState::splash(10, 37);
    auto splashes = membersOf<Splash>(*PlayState::lyrSplashes);
    ASSERT_EQ(splashes.size(), 1u);
    EXPECT_EQ(splashes[0]->x, 10);
    EXPECT_EQ(splashes[0]->y, 32);
    PlayState::splash(50, 40);  // the first still plays: a second one
    ASSERT_EQ(membersOf<Splash>(*PlayState::lyrSplashes).size(), 2u);
    steps(30);
    PlayState::splash(70, 47);  // both done: the first is reused
    splashes = membersOf<Splash>(*PlayState::lyrSplashes);
    ASSERT_EQ(splashes.size(), 2u);
    EXPECT_TRUE(splashes[0]->alive);
    EXPECT_EQ(splashes[0]->y, 40);
    EXPECT_FALSE(splashes[1]->exists);
}

TEST_F(Water, ABubbleUnderWaterPopsAfterItsFiveFrames) {
    flood();
    auto bubble = std::make_shared<SharkBubble>();
    EXPECT_FALSE(bubble->alive);
    EXPECT_FALSE(bubble->exists);
    PlayState::lyrSplashes->add(bubble);  // any updated layer
    bubble->reset(80, 68);                // deep: it cannot reach the surface
    EXPECT_GE(bubble->alpha(), 0.4);
    EXPECT_LT(bubble->alpha(), 0.8);
    EXPECT_TRUE(bubble->velocity.y == -10 || bubble->velocity.y == -20 || bubble->velocity.y == -30 ||
                bubble->velocity.y == -40);
    EXPECT_NEAR(bubble->x, 76, 8);
    EXPECT_NEAR(bubble->y, 64, 8);
    steps(25);
    EXPECT_TRUE(bubble->alive);
    steps(1);
    EXPECT_FALSE(bubble->alive);
    EXPECT_EQ(membersOf<Splash>(*PlayState::lyrSplashes).size(), 0u);
}

TEST_F(Water, ABubbleLeavingTheWaterSplashesWhereItWas) {
    flood();
    auto bubble = std::make_shared<SharkBubble>();
    PlayState::lyrSplashes->add(bubble);
    bubble->reset(80, 44);  // just under the surface (row 5 starts at y 40)
    // Where it was before its last move: two positions back from the
    // update that finds it out of the water.
    engine::Point before{bubble->x, bubble->y}, now = before;
    int updates = 0;
    while (bubble->alive && updates < 30) {
        before = now;
        now = {bubble->x, bubble->y};
        steps(1);
        ++updates;
    }
    ASSERT_FALSE(bubble->alive);
    ASSERT_LT(updates, 25);  // it left the water before popping
    auto splashes = membersOf<Splash>(*PlayState::lyrSplashes);
    ASSERT_EQ(splashes.size(), 1u);
    // Its place before the last move, half its height lower, on the 8-pixel row.
    const int sx = engine::toInt(before.x), sy = engine::toInt(before.y + 4);
    EXPECT_EQ(splashes[0]->x, sx);
    EXPECT_EQ(splashes[0]->y, sy - sy % 8);
}

}  // namespace
