// The checker's movement comes from the table measured on the game's Player.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "movement.hpp"

namespace {

TEST(MovementTable, TheBuildsTableGivesTheGunAgentsReach) {
    const mapcheck::Movement& m = mapcheck::gunAgent();
    EXPECT_EQ(m.bodyWidth, 5);
    EXPECT_EQ(m.bodyHeight, 11);
    EXPECT_EQ(m.maxStepUp, 3);  // a 30.8 px jump: 24 px steps, not 32
    EXPECT_EQ(m.gapFor(4), -1);
    EXPECT_EQ(m.gapFor(0), 4);
    EXPECT_EQ(m.gapFor(-100), m.gapFor(-8));
    EXPECT_EQ(m.fullJumpFreeRows, 6);  // 30.8 + 11 px
    EXPECT_EQ(m.hopFreeRows, 3);
    EXPECT_EQ(m.hopPickupRows, 4);
    ASSERT_GE(m.arc.size(), 10u);
    EXPECT_NEAR(m.arc[6].second, 30.46, 0.01);
}

TEST(MovementTable, DesignMarginsApplyToTheMeasuredNumbers) {
    const std::string table =
        "# comment\r\n"
        "body 5 11\n"
        "apex 30.833\n"
        "step-up 2\n"
        "gap -1 7\ngap 0 6\ngap 1 5\ngap 2 -1\n"
        "standing-gap 0 5\n"
        "side-reach 34\n"
        "run-speed 52.9\n"
        "arc 0 1\narc 4 6\n"
        "water-rise 82\n";
    const mapcheck::Movement m = mapcheck::parseMovement(table, "t");
    // Three quarters of the widest gap, to the nearest cell, a half down.
    EXPECT_EQ(m.gapFor(-5), 5);  // below the table: its lowest row
    EXPECT_EQ(m.gapFor(0), 4);   // 4.5
    EXPECT_EQ(m.gapFor(1), 4);   // 3.75
    EXPECT_EQ(m.gapFor(2), -1);
    EXPECT_EQ(m.gapFor(3), -1);
    EXPECT_EQ(m.runUpAfterGap, 4);
    // Pickups need 2 px of the body in them.
    EXPECT_EQ(m.hopPickupRows, 4);      // (41.8 - 2) / 8
    EXPECT_EQ(m.hopSidePickupRows, 4);  // (34 - 2) / 8
}

TEST(MovementTable, AMalformedOrIncompleteTableIsRefusedWithItsLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"body 5 11\napex x\n", "t:2: \"apex\" needs a number"},
        {"step-up 2.5\n", "t:1: \"step-up\" needs a whole number"},
        {"body 5 11\napex 30\n", "incomplete table"},
        {"body 5 11\napex 30\nstep-up 1\ngap -1 4\ngap 1 3\nstanding-gap 0 5\nside-reach 30\nrun-speed 50\narc 0 1\n"
         "arc 1 2\n",
         "no gap for a landing 0 cells up"},
    };
    for (const Case& c : cases) {
        try {
            mapcheck::parseMovement(c.text, "t");
            ADD_FAILURE() << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
