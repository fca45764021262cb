// The simulator served to a search (--serve): the script plays up to the
// given step, then commands on standard input hold keys, and a fork tries
// inputs from a state that the parent then still holds unchanged.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace {

// The answers of a served run (of level 1 unless told) fed the given commands.
std::vector<std::string> serve(const std::string& commands, const std::string& extra = "",
                               const std::string& start = "level:0") {
    const std::string dir = testing_support::makeTempDir();
    const std::string input = dir + "/commands.txt";
    std::ofstream(input) << commands;
    const auto r = testing_support::runProcess("XDG_DATA_HOME='" + dir + "' '" + testing_support::simPath() +
                                               "' --start " + start + " --serve 60" + extra + " < '" + input + "'");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> lines;
    std::istringstream out(r.out);
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    return lines;
}

// A state line without its step, to compare places reached by different paths.
std::string step(const std::string& state) {
    std::istringstream words(state);
    std::string s, n;
    words >> s >> n;
    return n;
}

}  // namespace

TEST(Serve, AForkTriesInputsAndItsParentGoesOnFromTheStateItHad) {
    const auto a = serve("F\nK RIGHT+X 30\nQ\nK RIGHT+X 30\nQ\n");
    ASSERT_EQ(a.size(), 7u);
    const std::string before = a[0];
    EXPECT_EQ(step(before), "60");
    EXPECT_EQ(before.rfind("S 60 0 ", 0), 0u) << before;  // room 0, in play
    EXPECT_NE(before.find(" PlayState"), std::string::npos) << before;
    EXPECT_EQ(a[1], "C");
    EXPECT_EQ(a[2], before);
    const std::string tried = a[3];
    EXPECT_EQ(step(tried), "90");
    EXPECT_NE(tried, before);
    // Back in the parent: the same state as before the fork, and the same
    // inputs lead to the same place the child reached.
    EXPECT_EQ(a[4], "P");
    EXPECT_EQ(a[5], before);
    EXPECT_EQ(a[6], tried);
}

TEST(Serve, AMalformedCommandIsAnsweredAndTheRunGoesOn) {
    const auto a = serve("K BOGUS 3\nK RIGHT 0\nJUMP\nK - 5\n");
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[1].rfind("E ", 0), 0u) << a[1];
    EXPECT_NE(a[1].find("BOGUS"), std::string::npos) << a[1];
    EXPECT_EQ(a[2].rfind("E bad command", 0), 0u) << a[2];
    EXPECT_EQ(a[3].rfind("E bad command", 0), 0u) << a[3];
    // The input's end ends the run as Q does.
    EXPECT_EQ(step(a[4]), "65");
}

TEST(Serve, TheStateLineCountsTheTracedEvents) {
    // Straight right into room 0's first soldier and spikes: hurts counted.
    const auto a = serve("K RIGHT 400\nQ\n", " --god");
    ASSERT_EQ(a.size(), 2u);
    std::istringstream words(a[1]);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    ASSERT_EQ(w.size(), 20u) << a[1];
    EXPECT_GT(std::stol(w[9]), 0) << "hurts in " << a[1];
    EXPECT_EQ(w[8], "0") << "deaths in " << a[1];
    // No boss here: no state, no box.
    EXPECT_EQ(w[15], "-") << a[1];
    EXPECT_EQ(w[18], "0.00") << a[1];
}

TEST(Serve, InABossRoomTheStateLineNamesTheBossStateAndTheBoxItsHitsLandOn) {
    // The mech takes its hits on its head (which walks on with it: its y,
    // width and height are checked); the eye on itself, shut in its shell
    // for the first three seconds.
    struct Case {
        const char* start;
        const char* room;
        const char* state;
        std::vector<std::string> yWidthHeight;
    };
    const Case cases[] = {
        {"level:2", " --room 18", "FirstPhase", {"14.00", "45.00", "53.00"}},
        {"level:3", " --room 21", "Closed", {"30.00", "28.00", "28.00"}},
    };
    for (const Case& c : cases) {
        const auto a = serve("Q\n", c.room, c.start);
        ASSERT_EQ(a.size(), 1u) << c.start;
        std::istringstream words(a[0]);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        ASSERT_EQ(w.size(), 20u) << a[0];
        EXPECT_EQ(w[15], c.state) << a[0];
        EXPECT_EQ(std::vector<std::string>(w.begin() + 17, w.end()), c.yWidthHeight) << a[0];
        EXPECT_GT(std::stod(w[16]), 0) << a[0];
    }
}
