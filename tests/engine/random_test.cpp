#include <gtest/gtest.h>

#include <set>

#include "engine/random.hpp"

TEST(Random, SeededRunsReplayExactly) {
    engine::Random a(1234), b(1234), c(99);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        double x = a.floatIn(0, 1);
        EXPECT_EQ(x, b.floatIn(0, 1));
        if (x != c.floatIn(0, 1)) differs = true;
    }
    EXPECT_TRUE(differs);
    a.setSeed(7);
    b.setSeed(7);
    EXPECT_EQ(a.intIn(0, 1000), b.intIn(0, 1000));
}

TEST(Random, RangesAndBounds) {
    engine::Random r(5);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        double f = r.floatIn(-2, 3);
        EXPECT_GE(f, -2);
        EXPECT_LT(f, 3);
        int n = r.intIn(4, 1);  // bounds in either order, both included
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 4);
        seen.insert(n);
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(r.intIn(3, 3), 3);
}

TEST(Random, ExcludedValuesAreNeverDrawn) {
    engine::Random r(8);
    for (int i = 0; i < 500; ++i) {
        int n = r.intIn(0, 5, {1, 3});
        EXPECT_NE(n, 1);
        EXPECT_NE(n, 3);
    }
    EXPECT_EQ(r.intIn(2, 3, {2, 3}), 2);  // nothing left: the lower bound
}

TEST(Random, ChanceAndWeightedPick) {
    engine::Random r(11);
    int hits = 0;
    for (int i = 0; i < 10000; ++i) hits += r.chance(25) ? 1 : 0;
    EXPECT_NEAR(hits, 2500, 300);
    EXPECT_FALSE(r.chance(0));
    EXPECT_TRUE(r.chance(100));
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 9000; ++i) ++counts[r.weightedPick({1, 0, 2})];
    EXPECT_EQ(counts[1], 0);
    EXPECT_NEAR(counts[2], 6000, 400);
    EXPECT_EQ(r.weightedPick({}), -1);
    EXPECT_EQ(r.weightedPick({0, 0}), -1);
}
