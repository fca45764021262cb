// The heads-up display of a running level: hearts, gun upgrade pips, the
// kill and treasure percentages, the boss-rush time and the boss meter.
#include <gtest/gtest.h>

#include "engine/core.hpp"
#include "level/BossMeter.hpp"
#include "level/PlayState.hpp"
#include "level/TimeText.hpp"
#include "level/Player.hpp"
#include "level_fixture.hpp"
#include "shell/GameFont.hpp"
#include "shell/Globals.hpp"

using level_fixture::LevelTest;
using level_fixture::RoomDraw;

namespace {

// Builds a four-row room with a solid floor along the bottom. The default boss of -1 makes it a
// room without a boss; the meter test passes 1 to get a boss room.
RoomDraw floorRoom(double boss = -1) {
    RoomDraw d;
    d.number = 40;
    d.rows = {
        "....................",
        "....................",
        ".S..................",
        "####################",
    };
    d.boss = boss;
    return d;
}

// Pairs both coordinates so that one comparison checks the whole position.
engine::Point at(const engine::Sprite& s) { return {s.x, s.y}; }

}  // namespace

// Hearts stand 7 pixels apart, so the tenth is at 2 + 9 * 7 = 65. Pips stand 4 apart with
// seventeen to a row, so the last of the first row is at 2 + 16 * 4 = 66. One row of hearts puts
// the first pip row at 2 + 7 = 9.
TEST_F(LevelTest, HeartsFillRowsOfTenAndGunPipsSitUnderTheLastRow) {
    Globals::bPowers = std::vector<int>(18, 1);
    Globals::MaxHealth = 10;
    state->RedrawHealth();
    state->RedrawGuns();
    ASSERT_EQ(state->_hearts_display.size(), 10u);
    EXPECT_EQ(at(*state->_hearts_display[0]), (engine::Point{2, 2}));
    EXPECT_EQ(at(*state->_hearts_display[9]), (engine::Point{65, 2}));
    ASSERT_EQ(state->_range_star_display.size(), 18u);
    EXPECT_EQ(at(*state->_range_star_display[0]), (engine::Point{2, 9}));
    EXPECT_EQ(at(*state->_range_star_display[16]), (engine::Point{66, 9}));
    // The eighteenth pip starts a second row 4 pixels lower.
    EXPECT_EQ(at(*state->_range_star_display[17]), (engine::Point{2, 13}));

    // An eleventh heart starts a second row; the pips move down with it.
    Globals::MaxHealth = 11;
    state->RedrawHealth();
    state->RedrawGuns();
    // Heart index 10 takes the height the pips had before. With two heart rows the pips begin at 2
    // + 2 * 7 = 16, and their own second row at 16 + 4 = 20.
    EXPECT_EQ(at(*state->_hearts_display[10]), (engine::Point{2, 9}));
    EXPECT_EQ(at(*state->_range_star_display[0]), (engine::Point{2, 16}));
    EXPECT_EQ(at(*state->_range_star_display[17]), (engine::Point{2, 20}));
}

// With health 4 of 7, hearts 0 to 3 are lit and 4 to 6 are dark: the maximum sets how many hearts
// there are, the health how many are on.
TEST_F(LevelTest, HeartsLightUpToTheHealthAndGoWhenMaximumHealthIsLost) {
    Globals::MaxHealth = 7;
    PlayState::_p->health = 4;
    state->RedrawHealth();
    ASSERT_EQ(state->_hearts_display.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(state->_hearts_display[i]->animation.name(), i < 4 ? "on" : "off") << "heart " << i;

    // Holding the heart here keeps it readable after the display drops it. It must be both dead
    // and out of the HUD layer, because leaving the list alone would not take it off the layer.
    auto dropped = state->_hearts_display[6];
    Globals::MaxHealth = 5;
    state->RedrawHealth();
    EXPECT_EQ(state->_hearts_display.size(), 5u);
    EXPECT_FALSE(dropped->alive);
    EXPECT_FALSE(PlayState::lyrHUD->contains(dropped.get()));
}

TEST_F(LevelTest, TheFrameRedrawsHeartsWhenTheHealthChanges) {
    enter(floorRoom());
    ASSERT_EQ(state->_hearts_display.size(), 5u);
    // Falling out of the room costs a heart inside the frame.
    PlayState::_p->hurt_counter = 0;
    PlayState::_p->y = 1000;
    // The test makes no RedrawHealth call of its own, so the step has to notice the drop to 4 and
    // redraw. Only the fifth heart, index 4, goes dark.
    steps(1);
    ASSERT_EQ(PlayState::_p->health, 4);
    EXPECT_EQ(state->_hearts_display[4]->animation.name(), "off");
    EXPECT_EQ(state->_hearts_display[3]->animation.name(), "on");
}

// RedrawGuns sorts Globals::bPowers in place, so the caller's list changes order too: {3, 1, 2, 1}
// becomes {1, 1, 2, 3}. Pip i then shows the kind at index i: 1 is range, 2 explode, 3 spread.
TEST_F(LevelTest, SurplusGunPipsAreHiddenAndReusedAndSortedByKind) {
    Globals::bPowers = {3, 1, 2, 1};
    state->RedrawGuns();
    ASSERT_EQ(state->_range_star_display.size(), 4u);
    EXPECT_EQ(Globals::bPowers, (std::vector<int>{1, 1, 2, 3}));
    EXPECT_EQ(state->_range_star_display[0]->animation.name(), "on_range");
    EXPECT_EQ(state->_range_star_display[2]->animation.name(), "on_explode");
    EXPECT_EQ(state->_range_star_display[3]->animation.name(), "on_spread");

    // Unlike hearts, pips stay in their list when there are fewer powers; those past the end are
    // only hidden. Code that counts pips must therefore look at visible, not at the size of the
    // list.
    auto fourth = state->_range_star_display[3];
    Globals::bPowers = {1};
    state->RedrawGuns();
    EXPECT_EQ(state->_range_star_display.size(), 4u);
    EXPECT_TRUE(state->_range_star_display[0]->visible);
    EXPECT_FALSE(fourth->visible);

    Globals::bPowers = {1, 3, 3, 3};
    state->RedrawGuns();
    // Comparing the pointers shows that the hidden sprite itself came back, not a new one in its
    // place.
    EXPECT_EQ(state->_range_star_display[3], fourth);
    EXPECT_TRUE(fourth->visible);
    EXPECT_EQ(fourth->animation.name(), "on_spread");
}

// Fractions are cut, not rounded: 1 of 8 is 12.5 and reads "12%", and 199 of 200 is 99.5 and reads
// "99%", so an unfinished count does not look complete. A count above its total still reads "100".
TEST(HudTexts, PercentagesShowTheWholePartAndCompleteWithoutASign) {
    struct Case {
        int count, total;
        // Empty when the total is zero, which leaves no percentage to show.
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {0, 8, "0%"},  {1, 8, "12%"}, {2, 3, "66%"}, {199, 200, "99%"},
        {8, 8, "100"}, {9, 8, "100"}, {0, 0, std::nullopt}, {3, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayState::percentText(c.count, c.total), c.text) << c.count << " of " << c.total;
}

TEST(HudTexts, TimesReadMinutesSecondsAndMilliseconds) {
    const std::pair<double, const char*> cases[] = {
        {0, "0:00.000"},          {83.25, "1:23.250"}, {5.007, "0:05.007"}, {60, "1:00.000"},
        {3599.999, "59:59.999"}, {3600, "0:00.000"},  {3605, "0:05.000"}, {-1, "0:00.000"},
    };
    for (const auto& [t, text] : cases) EXPECT_EQ(timeText(t), text) << t << " s";
}

TEST_F(LevelTest, TheKillTextFollowsTheCountersAndALevelWithoutEnemiesKeepsItsText) {
    // A reference to the live counters, so each write below is seen by the next step. Index 0 is
    // the number of enemies and 1 the kills; 2 is the number of treasures and 3 those taken. Three
    // of eight kills is 37.5, shown as "37%".
    auto& count = *state->levelCount();
    count = {8, 0, 0, 0};
    steps(1);
    EXPECT_EQ(state->_kills_text->text(), "0%");
    count[1] = 8;
    steps(1);
    EXPECT_EQ(state->_kills_text->text(), "100");
    count[1] = 3;
    steps(1);
    EXPECT_EQ(state->_kills_text->text(), "37%");
    // No treasure in the level: taking one changes nothing and divides by nothing.
    count[3] = 1;
    steps(1);
    EXPECT_EQ(state->_treasure_text->text(), "0%");
}

// The fills match a full width of 150 cut to whole pixels: 999 of 1000 gives 149.85, so 149. A
// sliver of health such as 0.001 still gets one pixel. Full health, no health, negative health and
// a zero maximum all hide both bars.
TEST_F(LevelTest, TheBossMeterFollowsAWoundedBossOnly) {
    enter(floorRoom(1));
    BossMeter& meter = *state->bossHealthDisplay;
    struct Case {
        double health, max;
        bool shown;
        double fill;
    };
    const Case cases[] = {
        {1000, 1000, false, 0}, {999, 1000, true, 149}, {500, 1000, true, 75},
        {0.001, 1000, true, 1}, {0, 1000, false, 0},    {-20, 1000, false, 0},
        {5, 0, false, 0},
    };
    for (const Case& c : cases) {
        Globals::boss_health = c.health;
        Globals::boss_max_health = c.max;
        // Updating the meter directly keeps the rest of the game from running between setting the
        // health and reading the bars.
        meter.update(1.0 / 60);
        EXPECT_EQ(meter._rectangle->visible, c.shown) << c.health << " of " << c.max;
        EXPECT_EQ(meter._rectangle2->visible, c.shown) << c.health << " of " << c.max;
        if (!c.shown) continue;
        EXPECT_EQ(meter._rectangle->width, c.fill) << c.health;
        // The backing frames the fill with one pixel on every side.
        EXPECT_EQ(meter._rectangle2->width, c.fill + 2);
        EXPECT_EQ(meter._rectangle2->height, 6);
        EXPECT_EQ(meter._rectangle->x - meter._rectangle2->x, 1);
        EXPECT_EQ(meter._rectangle->y - meter._rectangle2->y, 1);
    }

    // Outside a boss room nothing shows, whatever the last boss left behind.
    enter(floorRoom(-1));
    // The same half health showed a fill of 75 in the boss room, so only the room can be what
    // hides the meter now.
    Globals::boss_health = 500;
    Globals::boss_max_health = 1000;
    meter.update(1.0 / 60);
    EXPECT_FALSE(meter._rectangle->visible);
}
