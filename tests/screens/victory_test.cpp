// The room victory screen: the kill and treasure shares as whole, truncated
// percentages, one badge and award line per medal, and the next button,
// clicked with the cursor or the mouse, which closes the screen so that the
// level's continue callback runs on the next frame.
#include <gtest/gtest.h>

#include <vector>

#include "level_fixture.hpp"
#include "screens/VictoryScreen.hpp"
#include "shell/GameFont.hpp"
#include "shell/Globals.hpp"
#include "shell/UIControl.hpp"

using level_fixture::LevelTest;

namespace {

class VictoryTest : public LevelTest {
protected:
    // Opens the screen over the level; the callback counts its runs.
    std::shared_ptr<VictoryScreen> open(int totalE, int removedE, int totalT, int removedT,
                                        const std::vector<int>& medals) {
        continued = 0;
        state->openSubState(std::make_shared<VictoryScreen>(totalE, removedE, totalT, removedT, medals,
                                                            [this] { ++continued; }));
        steps(1);
        return std::dynamic_pointer_cast<VictoryScreen>(state->subState());
    }
    // The members of one kind, in the order they were added.
    template <class T>
    static std::vector<T*> membersOf(const VictoryScreen& screen) {
        std::vector<T*> out;
        for (auto& m : screen.members)
            if (auto t = dynamic_cast<T*>(m.get())) out.push_back(t);
        return out;
    }
    int continued = 0;
};

}  // namespace

TEST(VictoryPercent, SharesAreTruncatedAndANothingToTakeCountsAsAll) {
    struct Case {
        int removed, total;
        const char* text;
    };
    const Case cases[] = {
        {2, 3, "66%"},    {29, 100, "28%"},  {57, 100, "56%"}, {29, 50, "57%"}, {199, 200, "99%"},
        {9, 10, "90%"},   {10, 10, "100%"},  {0, 7, "0%"},     {0, 0, "100%"},  {3, 0, "100%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VictoryScreen::percentText(c.removed, c.total), c.text) << c.removed << "/" << c.total;
}

TEST_F(VictoryTest, ThePercentagesStandRightOfTheLabelsAndTheNextButtonAtTheBottomCentre) {
    auto screen = open(10, 9, 4, 1, {});
    ASSERT_TRUE(screen);
    std::vector<GameFont*> texts = membersOf<GameFont>(*screen);
    ASSERT_EQ(texts.size(), 2u);  // no medal, no award line
    EXPECT_EQ(texts[0]->text(), "90%");
    EXPECT_EQ(texts[1]->text(), "25%");
    EXPECT_DOUBLE_EQ(texts[0]->x, 95);
    EXPECT_DOUBLE_EQ(texts[0]->y, 21);
    EXPECT_DOUBLE_EQ(texts[1]->y, 31);
    std::vector<GameFontButton*> buttons = membersOf<GameFontButton>(*screen);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_DOUBLE_EQ(buttons[0]->x, 64.5);
    EXPECT_DOUBLE_EQ(buttons[0]->y, 106);
    EXPECT_DOUBLE_EQ(buttons[0]->width, 31);
}

TEST_F(VictoryTest, EachMedalHasItsEarnedBadgeAndAnAwardLineThatStaysInView) {
    // Every medal, two to a screen, so that the longest names are laid out too.
    for (int id = 0; id < 12; id += 2) {
        SCOPED_TRACE(id);
        auto screen = open(1, 1, 1, 1, {id, id + 1});
        ASSERT_TRUE(screen);
        std::vector<engine::Sprite*> badges;
        for (auto& m : screen->members) {
            auto s = dynamic_cast<engine::Sprite*>(m.get());
            if (s && !dynamic_cast<GameFont*>(s) && !dynamic_cast<GameFontButton*>(s) && s->width == 16) badges.push_back(s);
        }
        ASSERT_EQ(badges.size(), 2u);
        ASSERT_EQ(screen->awards.size(), 2u);
        for (std::size_t row = 0; row < 2; ++row) {
            const int medal = id + int(row);
            const double y = 45 + 20.0 * double(row);
            EXPECT_EQ(badges[row]->frame(), medal + 12);
            EXPECT_DOUBLE_EQ(badges[row]->x, 16);
            EXPECT_DOUBLE_EQ(badges[row]->y, y);
            const GameFont& award = *screen->awards[row];
            EXPECT_DOUBLE_EQ(award.y, y);
            // The words are the medal's name and "Awarded!", on one line
            // where they fit at x 40, else the name over "Awarded!".
            const std::string name = Globals::getMedalName(medal);
            if (award.numLines() == 1) {
                EXPECT_EQ(award.text(), name + " Awarded!");
                EXPECT_DOUBLE_EQ(award.x, 40);
            } else {
                EXPECT_EQ(award.text(), name + "\nAwarded!");
                EXPECT_GE(award.x, 32);  // right of the badge
            }
            EXPECT_LE(award.x + award.width, 160);
        }
    }
}

TEST_F(VictoryTest, TheNextButtonLeadsOutOnceWhetherClickedOrConfirmed) {
    struct Case {
        const char* how;
        bool mouseless;
        std::vector<int> taps;
        bool click;
    };
    const Case cases[] = {
        {"cursor: jump", true, {Globals::KEY_JUMP}, false},
        {"cursor: shoot", true, {Globals::KEY_SHOOT}, false},
        {"mouse mode: the first jump shows the cursor", false, {Globals::KEY_JUMP, Globals::KEY_JUMP}, false},
        {"mouse: a click", false, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        UIControl::mouseless = c.mouseless;
        auto screen = open(3, 3, 2, 2, {});
        ASSERT_TRUE(screen);
        steps(45);
        // Pause does nothing here.
        tap(Globals::KEY_PAUSE);
        EXPECT_EQ(state->subState(), screen);
        for (int control : c.taps) tap(control);
        if (c.click) click(80, 113);
        EXPECT_EQ(continued, 0);  // not yet: on the level's next frame
        steps(1);
        EXPECT_EQ(continued, 1);
        EXPECT_FALSE(state->subState());
        EXPECT_FALSE(UIControl::initialized);
        screen->clickContinue();
        steps(2);
        EXPECT_EQ(continued, 1);
        TearDown();
        SetUp();
    }
}

TEST_F(VictoryTest, TheVolumeKeysWorkWhileTheScreenIsOpen) {
    ASSERT_TRUE(open(1, 0, 1, 0, {}));
    const double volume = Globals::volumeFX;
    tap(Globals::KEY_VOL_DOWN);
    EXPECT_LT(Globals::volumeFX, volume);
}
