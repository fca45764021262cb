// The movement numbers the rooms are designed with, measured on the real
// Player in the movement lab.
#include <gtest/gtest.h>

#include "lab.hpp"
#include "level/Player.hpp"
#include "measure.hpp"
#include "shell/Globals.hpp"

namespace {

constexpr int GUN = Globals::PLAYER_AGENT;
constexpr int MELEE = Globals::PLAYER_STING;

TEST(PlayerMovement, FullJumpApexAndRiseSteps) {
    EXPECT_NEAR(movement::jumpApex(GUN), 30.83, 0.005);
    EXPECT_NEAR(movement::jumpApex(MELEE), 35.06, 0.005);
    EXPECT_EQ(movement::riseSteps(GUN), 15);
    EXPECT_EQ(movement::riseSteps(MELEE), 15);
}

TEST(PlayerMovement, ApexGrowsWithHowLongJumpIsHeld) {
    struct Case {
        int character, frames;
        double apex;
    };
    // A tap still rises for one step; the rise stops when jump is let go.
    const Case cases[] = {{GUN, 1, 5.8}, {GUN, 2, 6.9}, {GUN, 4, 14.1}, {GUN, 8, 20.2},
                          {GUN, 12, 26.3}, {MELEE, 4, 16.5}, {MELEE, 8, 23.2}, {MELEE, 12, 30.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(movement::jumpApex(c.character, c.frames), c.apex, 0.06)
            << "character " << c.character << " holding " << c.frames;
}

TEST(PlayerMovement, RunningSpeed) {
    // The limit is 50 (65) px/s; the input added each step lets the body
    // move a little faster than that before drag takes it back.
    EXPECT_NEAR(movement::runSpeed(GUN), 0.882, 0.0005);
    EXPECT_NEAR(movement::runSpeed(MELEE), 1.146, 0.0005);
}

TEST(PlayerMovement, ElevatorRiseAndTop) {
    EXPECT_NEAR(movement::elevatorRise(GUN), 56.5, 1e-6);
    EXPECT_NEAR(movement::elevatorRise(MELEE), 56.5, 1e-6);
    // The rider bobs just under the top edge of the column's top cell.
    const double top = movement::elevatorTopFeet(GUN);
    EXPECT_GT(top, 0);
    EXPECT_LT(top, 1.5);
}

TEST(PlayerMovement, WaterSlowsSinkingAndHeldJumpRisesWithoutLimit) {
    EXPECT_NEAR(movement::waterSink(GUN), 66.5, 0.1);
    EXPECT_NEAR(movement::waterRise(GUN), 82.0, 0.01);
    EXPECT_NEAR(movement::waterRise(MELEE), 91.0, 0.01);
    // Out of the water the rise stops and the body coasts a little higher.
    EXPECT_NEAR(movement::waterExitHeight(GUN), 8.8, 0.2);
}

TEST(PlayerMovement, ReachOfTheGunAgentWithoutPowers) {
    EXPECT_EQ(movement::highestStep(GUN), 3);
    struct Case {
        int up, gap;
    };
    const Case cases[] = {{4, -1}, {3, 4}, {1, 5}, {0, 6}, {-2, 7}, {-4, 8}};
    for (const Case& c : cases) EXPECT_EQ(movement::widestGap(GUN, c.up), c.gap) << "up " << c.up;
}

TEST(PlayerMovement, RunningJumpArc) {
    const auto arc = movement::runningArc(GUN);
    ASSERT_GT(arc.size(), 56u);
    // Step 0 is the take-off; the feet are back at take-off height after 53 steps.
    EXPECT_NEAR(arc[0].first, 0.9, 0.05);
    EXPECT_NEAR(arc[8].second, 12.5, 0.05);
    double apex = 0;
    for (auto [travel, height] : arc) apex = std::max(apex, height);
    EXPECT_NEAR(apex, 30.83, 0.1);
    EXPECT_GT(arc[52].second, 0);
    EXPECT_LT(arc[53].second, 0);
    EXPECT_NEAR(arc[53].first, 47.6, 0.1);
}

}  // namespace
