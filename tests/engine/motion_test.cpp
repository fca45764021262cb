// The integration rule decides every jump height in the game.
#include <gtest/gtest.h>

#include "engine/object.hpp"

using engine::Object;

namespace {
// One row of the table: starting speed, acceleration, drag and speed limit, then the number of
// steps. The object starts at y = 0, so expectDy is also its final y.
struct MotionCase {
    const char* name;
    double v, a, d, max;
    int steps;
    double expectDy, expectV;
};

class Motion : public ::testing::TestWithParam<MotionCase> {};

// An object moves by the mean of its speeds before and after the step. Drag only: 150 / 60 takes
// off 2.5, so 50 becomes 47.5 and the move is 48.75 / 60 = 0.8125. The limit applies before the
// mean is taken: 90 + 7 is cut to 95, and the move is 92.5 / 60 = 1.5416667.
TEST_P(Motion, MovesByTheHalfStepRule) {
    const auto& c = GetParam();
    Object o(0, 0, 5, 11);
    o.velocity.y = c.v;
    o.acceleration.y = c.a;
    o.drag.y = c.d;
    o.maxVelocity.y = c.max;
    for (int i = 0; i < c.steps; ++i) o.update(engine::STEP);
    EXPECT_NEAR(o.y, c.expectDy, 1e-4) << c.name;
    EXPECT_NEAR(o.velocity.y, c.expectV, 1e-9) << c.name;
    EXPECT_DOUBLE_EQ(o.x, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, Motion,
                         ::testing::Values(MotionCase{"drag only", 50, 0, 150, 10000, 1, 0.8125, 47.5},
                                           MotionCase{"accelerate and clamp", 90, 420, 0, 95, 1, 1.5416667, 95},
                                           MotionCase{"free fall from rest", 0, 420, 0, 95, 20, 20.908333, 95},
                                           MotionCase{"drag never overshoots zero", 1, 0, 150, 10000, 1,
                                                      1.0 / 120.0, 0},
                                           MotionCase{"max 0 means no limit", 0, 600, 0, 0, 1, 600.0 / 7200.0,
                                                      10}),
                         [](const auto& info) {
                             // GoogleTest does not accept spaces in a parameter name, so "drag
                             // only" becomes "drag_only".
                             std::string n = info.param.name;
                             for (auto& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });
}  // namespace

// The update moves the current contacts into wasTouching and clears touching, so collision code
// has to set them afresh after it. justTouched is false here because nothing is touched any more.
TEST(Motion, UpdateKeepsLastPositionAndRollsTouchingFlags) {
    Object o(10, 20, 5, 11);
    o.velocity.x = 60;
    o.touching = engine::side::FLOOR;
    o.update(engine::STEP);
    EXPECT_DOUBLE_EQ(o.last.x, 10);
    EXPECT_DOUBLE_EQ(o.last.y, 20);
    EXPECT_DOUBLE_EQ(o.x, 11);
    EXPECT_EQ(o.wasTouching, engine::side::FLOOR);
    EXPECT_EQ(o.touching, engine::side::NONE);
    EXPECT_FALSE(o.justTouched(engine::side::FLOOR));
}

TEST(Motion, ObjectsThatDoNotMoveStayPut) {
    Object o(3, 4, 5, 5);
    o.moves = false;
    o.velocity = {100, 100};
    o.update(engine::STEP);
    EXPECT_DOUBLE_EQ(o.x, 3);
    EXPECT_DOUBLE_EQ(o.y, 4);
}

TEST(Motion, ResetRevivesMovesAndStops) {
    Object o(0, 0, 5, 5);
    o.kill();
    o.velocity = {5, 5};
    o.touching = engine::side::ANY;
    // The last position is set along with the new one, so the jump does not look like movement
    // from the old place.
    o.reset(7, 8);
    EXPECT_TRUE(o.alive);
    EXPECT_TRUE(o.exists);
    EXPECT_DOUBLE_EQ(o.last.x, 7);
    EXPECT_DOUBLE_EQ(o.last.y, 8);
    EXPECT_DOUBLE_EQ(o.velocity.x, 0);
    EXPECT_EQ(o.touching, engine::side::NONE);
}

// Health goes 2, 1, 0. Reaching exactly 0 is enough to kill, and that clears exists as well as
// alive.
TEST(Motion, HurtKillsAtZeroOrLess) {
    Object o;
    o.health = 2;
    o.hurt(1);
    EXPECT_TRUE(o.alive);
    o.hurt(1);
    EXPECT_FALSE(o.alive);
    EXPECT_FALSE(o.exists);
}

// NaN and both infinities become 0, while finite values beyond the range of int stop at its
// nearest end.
TEST(ToInt, TruncatesTowardZeroAndSaturates) {
    EXPECT_EQ(engine::toInt(2.9), 2);
    EXPECT_EQ(engine::toInt(-2.9), -2);
    EXPECT_EQ(engine::toInt(std::nan("")), 0);
    EXPECT_EQ(engine::toInt(INFINITY), 0);
    EXPECT_EQ(engine::toInt(-INFINITY), 0);
    EXPECT_EQ(engine::toInt(1e300), 2147483647);
    // Written as a subtraction because 2147483648 does not fit in an int, so negating that literal
    // would give a wider type.
    EXPECT_EQ(engine::toInt(-1e300), -2147483647 - 1);
}
