// Key names the binding screens show, the mouse in view pixels, the
// pointer's visibility and the stage's mouse-up listeners, and pad inputs
// in simulator scripts.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/keyboard.hpp"
#include "engine/mouse.hpp"
#include "input_fixture.hpp"
#include "sim_script.hpp"

using namespace engine;

// Both lists follow the order of the controls, so entry c is the default for control c. Controls 3
// to 5 have number pad keys but no pad button, which is why their pad names are NONE.
TEST(KeyNames, TheDefaultBindingsShowTheirNames) {
    Globals::staticInit();
    Globals::resetKeys();
    const char* names[Globals::CONTROL_COUNT] = {"X",  "C",    "P",    "NUMPADPLUS", "NUMPADMINUS",
                                                 "NUMPADZERO", "UP", "DOWN", "LEFT", "RIGHT"};
    for (int c = 0; c < Globals::CONTROL_COUNT; ++c)
        EXPECT_EQ(key::name(Globals::KEY_BINDS[static_cast<size_t>(c)]), names[c]);
    Globals::resetBtns();
    // Needs one entry for each control, because the loop below runs to CONTROL_COUNT.
    const char* pads[] = {"A", "B", "START", "NONE", "NONE", "NONE", "DPAD_UP", "DPAD_DOWN", "DPAD_LEFT", "DPAD_RIGHT"};
    for (int c = 0; c < Globals::CONTROL_COUNT; ++c)
        EXPECT_EQ(pad::name(Globals::BTN_BINDS[static_cast<size_t>(c)]), pads[c]);
}

// The range from -2 to 999 takes in named keys and unused codes alike, so the limit of 16
// characters holds for the number captions too.
TEST(KeyNames, EveryCodeHasACaptionThatFitsAndUnknownCodesShowTheirNumber) {
    EXPECT_EQ(key::name(key::ESCAPE), "ESCAPE");
    EXPECT_EQ(key::name(key::SPACE), "SPACE");
    EXPECT_EQ(key::name(key::NUMPADNINE), "NUMPADNINE");
    EXPECT_EQ(key::name(-1), "-1");
    EXPECT_EQ(key::name(2147483647), "2147483647");
    for (int c = -2; c < 1000; ++c) EXPECT_LE(key::name(c).size(), 16u) << c;
}

TEST(Mouse, ViewPositionIsTheWindowPositionLessTheOffsetOverTheZoomFloored) {
    // For 37.9 the sum is 5.9 / 6, floored to 0, and 38 is the first position of pixel 1. Left of
    // the offset, 31 gives -1 / 6, which must floor to -1; truncating would put it on pixel 0,
    // inside the view. 991 and 743 reach the last pixel, 159 and 119. A zoom of 0 leaves the
    // position as it is.
    const struct {
        double wx, wy, zoom, ox, oy;
        int x, y;
    } rows[] = {{32, 24, 6, 32, 24, 0, 0},   {37.9, 29.9, 6, 32, 24, 0, 0}, {38, 30, 6, 32, 24, 1, 1},
                {31, 23, 6, 32, 24, -1, -1}, {991, 743, 6, 32, 24, 159, 119}, {5, 5, 0, 0, 0, 5, 5}};
    for (auto& r : rows) {
        Mouse m;
        m.setWindowPosition(r.wx, r.wy, r.zoom, r.ox, r.oy);
        EXPECT_EQ(m.x, r.x) << r.wx;
        EXPECT_EQ(m.y, r.y) << r.wy;
    }
}

// The mouse's own flag and the platform's must change together.
TEST(Mouse, HidingThePointerReachesThePlatform) {
    input_fixture::InputGame g;
    EXPECT_TRUE(g.platform().mouseVisible());
    g.game().mouse.hide();
    EXPECT_FALSE(g.game().mouse.visible());
    EXPECT_FALSE(g.platform().mouseVisible());
    g.game().mouse.show();
    EXPECT_TRUE(g.platform().mouseVisible());
}

TEST(Mouse, UpListenersRunOverASnapshot) {
    input_fixture::InputGame g;
    Mouse& m = g.game().mouse;
    std::vector<std::string> calls;
    // Declared before the listeners because the first one captures both by reference; second gets
    // its real id only after that listener is registered.
    Mouse::ListenerId second = 0, added = 0;
    m.addUpListener([&] {
        calls.push_back("first");
        // Removal takes effect within the same round, so the second listener is skipped although
        // its turn had not come. The one added here waits for a later release, and the third still
        // runs.
        m.removeUpListener(second);  // its owner went away meanwhile
        added = m.addUpListener([&] { calls.push_back("added"); });
    });
    second = m.addUpListener([&] { calls.push_back("second"); });
    m.addUpListener([&] { calls.push_back("third"); });
    g.mouseButton(true);
    g.step();
    EXPECT_TRUE(calls.empty());  // only the release notifies
    g.mouseButton(false);
    g.step();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    m.removeUpListener(added);
}

// The prefix is cut off and case does not matter. A range ends with its last frame, so frame 3
// holds only the input of its own line.
TEST(SimScriptPad, PadNamesAreInputIdsOrStickDirections) {
    auto s = SimScript::parse("0-2 PAD_A+PAD_STICK_LEFT\n3 pad_dpad_up\n");
    EXPECT_EQ(s.padButtonsHeldAt(1), (std::set<std::string>{"A", "STICK_LEFT"}));
    EXPECT_EQ(s.padButtonsHeldAt(3), (std::set<std::string>{"DPAD_UP"}));
    // Each script has a good first line and a bad second one, so the error has to name the line at
    // fault, counting from one. NONE is refused although it is a name the pad table knows.
    for (const char* bad : {"0 UP\n1 PAD_NOPE\n", "0 UP\n1 PAD_\n", "0 UP\n1 PAD_NONE\n"}) {
        try {
            SimScript::parse(bad);
            ADD_FAILURE() << "accepted: " << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
        }
    }
}

TEST(SimScriptPad, TheSimulatorPlugsInAPadForAScriptThatUsesOne) {
    std::string dir = testing_support::makeTempDir();
    {
        // The enclosing block closes the file, so its text is written out before the simulator
        // opens it.
        std::ofstream f(dir + "/pad.txt");
        f << "0-3 PAD_A+PAD_STICK_RIGHT\n4 PAD_START\n";
    }
    // Eight frames run past the script's last entry at frame 4, so the simulator also steps on
    // with no input left.
    auto r = testing_support::runProcess(testing_support::simPath() + " --frames 8 --script " + dir + "/pad.txt");
    EXPECT_EQ(r.exitCode, 0) << r.err;
}
