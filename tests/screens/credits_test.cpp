// The ending credits: the roll's layout, no input while it rolls, the last
// line stopping exactly centred, the pulsing prompt and the way out.
#include <gtest/gtest.h>

#include "screens/CreditState.hpp"
#include "story_fixture.hpp"

using story_fixture::StoryTest;
using Phase = CreditState::Phase;

class Credits : public StoryTest {
protected:
    CreditState* credits() { return screen<CreditState>(); }
    // Runs until the roll has stopped; the steps taken.
    int untilPrompt() {
        int n = 0;
        while (credits() && credits()->phase() != Phase::PROMPT && n < 60 * 70) {
            step();
            ++n;
        }
        return n;
    }
};

TEST_F(Credits, TheRollIsLaidOutLineByLineWithItsEnemiesFacingTheText) {
    ASSERT_TRUE(start<CreditState>());
    CreditState* c = credits();
    const double top = c->_grpCreds->y;
    EXPECT_EQ(top, 120);
    EXPECT_EQ(c->_firstText->y - top, 0);
    EXPECT_EQ(c->_lastText->y - top, 746);
    EXPECT_EQ(c->_lastE1->y - top, 741);
    EXPECT_EQ(c->_lastE1->x, 10);
    EXPECT_EQ(c->_lastE2->x, 138);
    // Rows of the roll: enemies beside the headings, left ones facing right.
    struct Row {
        double x, y;
        bool flipped;
    };
    std::vector<Row> enemies;
    for (auto& m : c->_grpCreds->group.members) {
        auto s = std::dynamic_pointer_cast<engine::Sprite>(m);
        if (s && s->frameWidth() == 12 && s->numFrames() > 1)
            enemies.push_back({s->x, s->y - top, s->flipX});
    }
    const Row expected[] = {{20, 65, false}, {128, 133, true}, {20, 269, false},
                            {128, 337, true}, {10, 741, false}, {138, 741, true}};
    ASSERT_EQ(enemies.size(), std::size(expected));
    for (size_t i = 0; i < enemies.size(); ++i) {
        EXPECT_EQ(enemies[i].x, expected[i].x) << i;
        EXPECT_EQ(enemies[i].y, expected[i].y) << i;
        EXPECT_EQ(enemies[i].flipped, expected[i].flipped) << i;
    }
    // Every line is centred.
    for (auto& m : c->_grpCreds->group.members) {
        if (auto t = std::dynamic_pointer_cast<GameFont>(m)) {
            EXPECT_NEAR(t->x + t->width / 2, 80, 0.5) << t->text();
        }
    }
}

TEST_F(Credits, NothingIsReadDuringTheRollAndTheLastLineStopsExactlyCentred) {
    ASSERT_TRUE(start<CreditState>());
    const double volume = Globals::volumeFX;
    const int keys[] = {Globals::DEFAULT_KEYS_JUMP, Globals::DEFAULT_KEYS_SHOOT, Globals::DEFAULT_KEYS_PAUSE,
                        Globals::DEFAULT_KEYS_VOL_DOWN, Globals::DEFAULT_KEYS_VOL_MUTE};
    int n = 0;
    for (int i = 0; credits()->phase() != Phase::PROMPT && n < 60 * 70; ++i) {
        key(keys[i % 5], i % 2 == 0);
        step();
        ++n;
        ASSERT_TRUE(credits());
        EXPECT_FALSE(credits()->exiting);
    }
    EXPECT_EQ(Globals::volumeFX, volume);
    EXPECT_EQ(credits()->_overlay->alpha() >= CreditState::VEIL_TO, true);
    // 1.4 s, the veil's 1.3 s, 3 s standing, then 744 px at 16 px/s.
    EXPECT_NEAR(n / 60.0, 1.4 + 1.35 + 3 + 744 / 16.0, 0.2);
    EXPECT_EQ(credits()->_lastText->y, 56);
    EXPECT_EQ(credits()->_grpCreds->velocity.y, 0);
    // Keys still held from the roll do nothing until they are released.
    step(30);
    ASSERT_TRUE(credits());
    EXPECT_EQ(credits()->_lastText->y, 56);
    EXPECT_TRUE(credits()->_txtPress->visible);
    EXPECT_FALSE(credits()->exiting);
}

TEST_F(Credits, TheRollStandsWithItsFirstLineInTheMiddleBeforeItClimbs) {
    ASSERT_TRUE(start<CreditState>());
    while (credits()->phase() != Phase::STAND) step();
    EXPECT_EQ(credits()->_firstText->y, 54);
    EXPECT_NEAR(credits()->_overlay->alpha(), 0.33, 0.01);
    step(120);
    EXPECT_EQ(credits()->_firstText->y, 54);
    while (credits()->phase() == Phase::STAND) step();
    step(60);
    EXPECT_NEAR(credits()->_firstText->y, 54 - 16, 0.5);
}

TEST_F(Credits, ThePromptPulsesAndTheFirstReleaseLeavesSixteenFramesLater) {
    ASSERT_TRUE(start<CreditState>());
    untilPrompt();
    const int tweens = game().tweens.activeCount();
    double low = 1, high = 0;
    for (int i = 0; i < 90; ++i) {
        step();
        low = std::min(low, credits()->_txtPress->alpha());
        high = std::max(high, credits()->_txtPress->alpha());
    }
    EXPECT_EQ(game().tweens.activeCount(), tweens);
    EXPECT_LT(low, 0.3);
    EXPECT_GT(high, 0.9);
    // The volume keys work now.
    const double volume = Globals::volumeFX;
    tap(Globals::DEFAULT_KEYS_VOL_DOWN);
    EXPECT_LT(Globals::volumeFX, volume);
    // A press alone does nothing; the release leaves.
    key(Globals::DEFAULT_KEYS_PAUSE, true);
    step(5);
    EXPECT_FALSE(credits()->exiting);
    key(Globals::DEFAULT_KEYS_PAUSE, false);
    step();
    EXPECT_TRUE(credits()->exiting);
    tap(Globals::DEFAULT_KEYS_JUMP);  // a second release changes nothing
    // The 0.25 s fade: the menu comes on the 16th frame counting the release's.
    EXPECT_EQ(1 + 2 + stepsToMenu(40), 16);
}
