// The boss rush's reward banners and their queue: what a sequence lists,
// where a banner stands, and the timing of entrances, hold and fade-out.
#include <gtest/gtest.h>

#include <cmath>

#include "level/Messages.hpp"
#include "level/PlayState.hpp"
#include "level_fixture.hpp"
#include "screens/BossRushMessage.hpp"
#include "shell/GameFont.hpp"
#include "shell/Globals.hpp"

namespace {

class RushTest : public level_fixture::LevelTest {
protected:
    RushTest() { startLevel_ = 6; }
};

class MeleeRushTest : public level_fixture::LevelTest {
protected:
    MeleeRushTest() {
        startLevel_ = 6;
        character_ = Globals::PLAYER_STING;
    }
};

// The queue holds the level's banner interface; the screens' class draws them.
BossRushMessage& banner(const Messages& m, std::size_t i) {
    return dynamic_cast<BossRushMessage&>(*m.msgs.at(i));
}

std::vector<int> icons(const Messages& m) {
    std::vector<int> out;
    for (std::size_t i = 0; i < m.msgs.size(); ++i) out.push_back(banner(m, i).iconNo);
    return out;
}

}  // namespace

TEST_F(RushTest, TheGunAgentsRewardsAreAHeartThreeGunsAndThePower) {
    ASSERT_TRUE(state->msgs);
    Messages& m = *state->msgs;
    m.showMessages(Globals::MEDAL_GRENADE);
    EXPECT_EQ(icons(m), (std::vector<int>{3, 0, 1, 2, -1}));
    EXPECT_EQ(banner(m, m.msgs.size() - 1).txt->text(), "+ Frag Grenade");
    EXPECT_FALSE(banner(m, m.msgs.size() - 1).icon);
    EXPECT_TRUE(m.showing);
    EXPECT_EQ(m.msgNo, 0);
}

TEST_F(MeleeRushTest, TheMeleeAgentsRewardsAreTwoHearts) {
    Messages& m = *state->msgs;
    m.showMessages(0);
    EXPECT_EQ(icons(m), (std::vector<int>{3, 3}));
}

TEST_F(RushTest, ABannerComesInAtTheBottomRightAndClimbsOneLine) {
    Messages& m = *state->msgs;
    m.showMessages(0);
    BossRushMessage& first = banner(m, 0);
    const double w = 12 + 8;  // measured with the icon still at its first place
    const double h = first.extentHeight();
    EXPECT_DOUBLE_EQ(first.x, 160 - (w + 4));
    EXPECT_DOUBLE_EQ(first.y, 120 - (h + 4));
    // The icon moves beside the text.
    EXPECT_DOUBLE_EQ(first.icon->x, first.txt->x + first.txt->width + 4);
    EXPECT_NEAR(first.alpha(), 0.01, 1e-9);
    const double y0 = first.y;

    steps(45);  // past 0.66 s: faded in and moved up
    EXPECT_DOUBLE_EQ(first.alpha(), 1);
    EXPECT_DOUBLE_EQ(first.y, y0 - 12);
    // The second line comes in under it and pushes it up one more line.
    EXPECT_EQ(m.msgNo, 1);
    steps(40);
    EXPECT_DOUBLE_EQ(first.y, y0 - 24);
    EXPECT_DOUBLE_EQ(m.msgs[1]->y, y0 - 12);
}

TEST_F(RushTest, TheWholeListIsHeldThreeSecondsAfterItsLastEntranceThenFades) {
    Messages& m = *state->msgs;
    m.showMessages(0);
    auto last = m.msgs.back();
    int step = 0, lastDone = -1, fadeStart = -1, gone = -1;
    bool allOpaqueWhileHeld = true;
    while (step < 1000 && gone < 0) {
        steps(1);
        ++step;
        if (lastDone < 0 && last->done && last->alive) lastDone = step;
        if (lastDone >= 0 && fadeStart < 0) {
            for (auto& b : m.msgs) allOpaqueWhileHeld = allOpaqueWhileHeld && b->alpha() == 1;
            if (m.tmr >= Messages::FADING) fadeStart = step;
        }
        if (fadeStart >= 0 && !m.showing) gone = step;
    }
    ASSERT_GT(lastDone, 0);
    ASSERT_GT(fadeStart, 0);
    ASSERT_GT(gone, 0);
    // Five lines, each in after 0.66 s.
    EXPECT_NEAR(lastDone, 5 * 0.66 * 60, 3);
    EXPECT_NEAR(fadeStart - lastDone, 3.0 * 60, 2);
    EXPECT_TRUE(allOpaqueWhileHeld);
    EXPECT_NEAR(gone - fadeStart, 0.66 * 60, 3);
    EXPECT_TRUE(m.msgs.empty());
    EXPECT_FALSE(last->alive);
}

TEST_F(RushTest, TheBlackSheetTakesAFullSecondEvenWhenAlreadyClear) {
    Messages& m = *state->msgs;
    ASSERT_DOUBLE_EQ(m.fade->alpha(), 0);
    int calledAt = -1;
    int step = 0;
    m.fadeIn([&] { calledAt = step; });
    for (; step < 120 && calledAt < 0; ++step) steps(1);
    EXPECT_NEAR(calledAt, 60, 1);

    calledAt = -1;
    step = 0;
    m.fadeOut([&] { calledAt = step; });
    for (; step < 120 && calledAt < 0; ++step) steps(1);
    EXPECT_NEAR(calledAt, 60, 1);
    EXPECT_DOUBLE_EQ(m.fade->alpha(), 1);
}
