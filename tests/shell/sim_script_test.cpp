// The simulator's input scripts.
#include <gtest/gtest.h>

#include "engine/keyboard.hpp"
#include "sim_script.hpp"

TEST(SimScript, HoldsKeysForInclusiveRanges) {
    // Comments, whole-line or trailing, and blank lines add no input; a lower-case name such as
    // enter is accepted too.
    auto s = SimScript::parse(
        "# walk right, then jump\n"
        "0-9 RIGHT\n"
        "5 X+RIGHT   # jump while running\n"
        "\n"
        "12-12 enter\n");
    EXPECT_EQ(s.keysHeldAt(0), (std::set<int>{engine::key::RIGHT}));
    EXPECT_EQ(s.keysHeldAt(5), (std::set<int>{engine::key::RIGHT, engine::key::X}));
    EXPECT_EQ(s.keysHeldAt(9), (std::set<int>{engine::key::RIGHT}));
    EXPECT_TRUE(s.keysHeldAt(10).empty());
    EXPECT_EQ(s.keysHeldAt(12), (std::set<int>{engine::key::ENTER}));
}

TEST(SimScript, PadButtonsAreKeptApart) {
    auto s = SimScript::parse("3-4 PAD_A+LEFT\n");
    EXPECT_TRUE(s.usesPad());
    // The button is reported without its PAD_ prefix, while the LEFT joined to it goes to the key
    // set.
    EXPECT_EQ(s.padButtonsHeldAt(3), (std::set<std::string>{"A"}));
    EXPECT_EQ(s.keysHeldAt(4), (std::set<int>{engine::key::LEFT}));
}

TEST(SimScript, TheMouseIsPutAndHeldByLine) {
    auto s = SimScript::parse("10-20 MOUSE@40,26\n15 mouse@3,4+X\n12-13 MOUSE_LEFT\n");
    int x = -1, y = -1;
    EXPECT_FALSE(s.pointerAt(9, x, y));
    ASSERT_TRUE(s.pointerAt(10, x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(40, 26));
    ASSERT_TRUE(s.pointerAt(15, x, y));  // the later line wins
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(3, 4));
    // MOUSE@ in 10-20 only places the pointer; the button is down just for 12-13.
    EXPECT_FALSE(s.mouseLeftHeldAt(11));
    EXPECT_TRUE(s.mouseLeftHeldAt(13));
    EXPECT_FALSE(s.usesPad());
}

TEST(SimScript, MalformedLinesNameTheirLine) {
    const char* bad[] = {"5\n", "x RIGHT\n", "9-3 LEFT\n", "1 NOTAKEY\n", "1 LEFT+\n", "1 LEFT RIGHT\n",
                         "-4 LEFT\n", "1 MOUSE@4\n", "1 MOUSE@-1,2\n", "1 MOUSE@1,2+MOUSE@3,4\n",
                         "@\n", "@9Screen\n", "@Victory Screen\n"};
    for (const char* text : bad) {
        std::string script = std::string("0 UP\n") + text;
        try {
            SimScript::parse(script);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
        }
    }
}

TEST(SimScript, ScreenLinesStartSegmentsWithStepsOfTheirOwn) {
    // Segment 0 is what precedes the first @ line, 1 follows @PlayState and 2 follows
    // @VictoryScreen.
    auto s = SimScript::parse("0-5 X\n@PlayState\n0-5 RIGHT\n@VictoryScreen\n3 C+MOUSE_LEFT\n");
    EXPECT_EQ(s.anchors(), (std::vector<std::string>{"PlayState", "VictoryScreen"}));
    EXPECT_EQ(s.keysHeldAt(2, 0), (std::set<int>{engine::key::X}));
    EXPECT_EQ(s.keysHeldAt(2, 1), (std::set<int>{engine::key::RIGHT}));
    // Ranges end with their segment: step 2 lies in both earlier 0-5 ranges, yet segment 2 holds
    // nothing before its own step 3.
    EXPECT_TRUE(s.keysHeldAt(2, 2).empty());
    EXPECT_EQ(s.keysHeldAt(3, 2), (std::set<int>{engine::key::C}));
    EXPECT_TRUE(s.mouseLeftHeldAt(3, 2));
    EXPECT_FALSE(s.mouseLeftHeldAt(3, 0));
}
