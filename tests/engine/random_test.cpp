/*
 * Checks the seeded random source and the angle wrapping. Replay is the main concern: the same
 * seed and the same calls in the same order must give the same values, so the number of draws a
 * method makes matters as much as its result. The exclusion and shuffle tests therefore run a
 * second generator from the same seed and rebuild the expected result from plain intIn calls. The
 * chance and weight tests compare counts over many draws with a tolerance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/core.hpp"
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

// floatIn leaves out its upper bound while intIn includes both of its own, so 4 and 1 give four
// possible values, and 2000 draws must show each of them.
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

TEST(Random, AnExclusionDrawPicksFromTheAllowedValuesInOrder) {
    // One draw picks the k-th allowed value, counted up from the lower bound,
    // so seeded runs replay: the same as picking from the list of them.
    const struct {
        // The rows cover reversed bounds, repeated exclusions and exclusions outside the range.
        // From -3 to 3 without {-3, 7, 0} there are five values left; counting the 7 as well would
        // make it four and shift the picks.
        int a, b;
        std::vector<int> exclude;
    } cases[] = {
        {0, 4, {2}},   {0, 4, {0, 4}},  {4, 0, {1, 1, 3}},  {-3, 3, {-3, 7, 0}},
        {0, 9, {9, 8, 7, 1}}, {5, 5, {}}, {0, 1000, {500, 0}},
    };
    for (auto& c : cases) {
        engine::Random r(21), ref(21);
        std::vector<int> allowed;
        for (int v = std::min(c.a, c.b); v <= std::max(c.a, c.b); ++v)
            if (std::find(c.exclude.begin(), c.exclude.end(), v) == c.exclude.end()) allowed.push_back(v);
        for (int i = 0; i < 200; ++i) {
            // For 0 to 4 without 2 the list is 0, 1, 3, 4, so index 2 gives 3. Agreement over 200
            // rounds also shows that an exclusion costs no extra draws.
            const int expected = allowed[static_cast<size_t>(ref.intIn(0, static_cast<int>(allowed.size()) - 1))];
            ASSERT_EQ(r.intIn(c.a, c.b, c.exclude), expected) << c.a << ".." << c.b << " draw " << i;
        }
    }
}

// Chances are in percent, so 25 should hit about 2500 times in 10000. Weights are relative: 2 out
// of 1 + 0 + 2 is two thirds of 9000, or 6000. With no weight above zero there is nothing to pick,
// and the answer is -1.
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

TEST(Random, ShuffleMakesTheGivenNumberOfSwaps) {
    struct Case {
        std::vector<int> items;
        int swaps;
    };
    for (const Case& c : {Case{{56, 72, 88}, 9}, Case{{1, 2, 3, 4, 5, 6}, 3}, Case{{7}, 4}, Case{{}, 5},
                          Case{{1, 2, 3}, 0}, Case{{1, 2, 3}, -2}}) {
        SCOPED_TRACE(c.swaps);
        engine::Random r(11), replay(11);
        std::vector<int> v = c.items;
        r.shuffle(v, c.swaps);
        // Each swap draws two positions, both bounds included; nothing is
        // drawn for an empty list.
        std::vector<int> expected = c.items;
        if (!expected.empty())
            for (int i = 0; i < c.swaps; ++i) {
                const int a = replay.intIn(0, int(expected.size()) - 1);
                const int b = replay.intIn(0, int(expected.size()) - 1);
                std::swap(expected[a], expected[b]);
            }
        EXPECT_EQ(v, expected);
        // Equal next values show that both generators made the same number of draws: 18 for nine
        // swaps, none for an empty list or a swap count of zero or less.
        EXPECT_EQ(r.next(), replay.next());
        EXPECT_EQ(std::multiset<int>(v.begin(), v.end()), std::multiset<int>(c.items.begin(), c.items.end()));
    }
}

// Both ends of the range are kept as they are, so 540 becomes 180 but -540 becomes -180. Just past
// an end the sign flips: 181 - 360 = -179. NaN gives 0.
TEST(Angles, WrapAngleKeepsDegreesBetweenMinusAndPlusHalfATurn) {
    struct Case {
        double in, out;
    };
    for (const Case& c : {Case{0, 0}, Case{180, 180}, Case{-180, -180}, Case{181, -179}, Case{-181, 179},
                          Case{270, -90}, Case{540, 180}, Case{-540, -180}, Case{725.5, 5.5}, Case{-3600, 0}}) {
        SCOPED_TRACE(c.in);
        EXPECT_DOUBLE_EQ(engine::wrapAngle(c.in), c.out);
    }
    EXPECT_EQ(engine::wrapAngle(std::nan("")), 0);
}
