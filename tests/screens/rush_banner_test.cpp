// One boss-rush reward banner on its own: its icon sheet and speed by kind,
// where it comes in with and without an icon, and that a banner going away
// mid-move leaves no tween behind.
#include <gtest/gtest.h>

#include <vector>

#include "engine/game.hpp"
#include "engine/tween.hpp"
#include "level_fixture.hpp"
#include "screens/BossRushMessage.hpp"
#include "shell/GameFont.hpp"

using level_fixture::LevelTest;

namespace {

class BannerTest : public LevelTest {
protected:
    std::shared_ptr<BossRushMessage> spawned(const std::string& text, int icon = -1) {
        auto b = std::make_shared<BossRushMessage>(text, icon);
        PlayState::lyrHUD->add(b);
        b->spawn();
        return b;
    }
};

}  // namespace

TEST_F(BannerTest, EachIconKindShowsItsPickupFromItsSheetAtItsSpeed) {
    struct Case {
        int kind;
        int sheetFrames;  // 9 on the gun-upgrade sheet, 3 on the heart sheet
        std::vector<int> frames;
        int stepsPerFrame;  // 5 or 6 frames per second
    };
    const Case cases[] = {
        {0, 9, {0, 1, 2}, 12},
        {1, 9, {3, 4, 5}, 12},
        {2, 9, {6, 7, 8}, 12},
        {3, 3, {0, 1, 2}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto b = spawned("+", c.kind);
        ASSERT_TRUE(b->icon);
        EXPECT_EQ(b->iconNo, c.kind);
        EXPECT_EQ(b->icon->animation.frameCount(), c.sheetFrames);
        EXPECT_EQ(b->icon->animation.name(), std::to_string(c.kind));
        // Step through two loops, noting each frame shown and how long.
        std::vector<int> seen{b->icon->frame()};
        std::vector<int> lengths;
        int length = 0;
        for (int i = 0; i < 2 * 3 * c.stepsPerFrame; ++i) {
            steps(1);
            ++length;
            if (b->icon->frame() != seen.back()) {
                seen.push_back(b->icon->frame());
                lengths.push_back(length);
                length = 0;
            }
        }
        ASSERT_GE(seen.size(), 4u);
        EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 4),
                  (std::vector<int>{c.frames[0], c.frames[1], c.frames[2], c.frames[0]}));
        for (std::size_t i = 1; i < lengths.size(); ++i) EXPECT_NEAR(lengths[i], c.stepsPerFrame, 1) << i;
        b->destroy();
    }
}

TEST_F(BannerTest, ABannerWithoutIconComesInByItsTextAlone) {
    auto b = spawned("+ Grav Jump");
    EXPECT_FALSE(b->icon);
    EXPECT_EQ(b->iconNo, -1);
    EXPECT_DOUBLE_EQ(b->x, 160 - (b->txt->width + 4));
    EXPECT_DOUBLE_EQ(b->y, 120 - (b->txt->height + 4));
    EXPECT_FALSE(b->done);
    steps(45);
    EXPECT_TRUE(b->done);
    EXPECT_DOUBLE_EQ(b->y, 120 - (b->txt->height + 4) - 12);
}

TEST_F(BannerTest, ABannerDestroyedMidMoveOrMidFadeLeavesNoTweenRunning) {
    const int before = engine::G::tweens().activeCount();
    auto moving = spawned("+", 3);
    auto fading = spawned("+", 0);
    steps(45);
    fading->fadeOut();
    moving->moveUp();
    steps(5);
    EXPECT_GT(engine::G::tweens().activeCount(), before);
    moving->destroy();
    fading->destroy();
    steps(60);
    EXPECT_EQ(engine::G::tweens().activeCount(), before);
    EXPECT_FALSE(moving->done);  // its move never completed
}
