// Controls by id: keys, the chosen pad's buttons and its left stick with
// its latches, and bindings that name nothing.
#include <gtest/gtest.h>

#include <climits>

#include "input_fixture.hpp"

using engine::key::DOWN;
using input_fixture::InputGame;
namespace pad = engine::pad;

namespace {
const int JUMP = Globals::KEY_JUMP, SHOOT = Globals::KEY_SHOOT, UP = Globals::KEY_UP, LEFT = Globals::KEY_LEFT,
          RIGHT = Globals::KEY_RIGHT;

// A pad plugged in and chosen by a press of a button nothing is bound to.
int choosePad(InputGame& g) {
    const int dev = g.plugPad();
    g.padButton(dev, pad::Y, true);
    g.step();
    EXPECT_TRUE(UIControl::checkGamepad());
    g.padButton(dev, pad::Y, false);
    g.step();
    return dev;
}
}  // namespace

TEST(UIControlInput, AKeyCountsFromItsFirstStepAPadButtonHeldFromItsSecond) {
    InputGame g;
    const int dev = choosePad(g);
    struct Row {
        bool pressed, justPressed, justReleased;
    };
    // Key X (jump) and pad A (jump) each held for two steps, then let go.
    const Row keyRows[] = {{true, true, false}, {true, false, false}, {false, false, true}, {false, false, false}};
    const Row padRows[] = {{false, true, false}, {true, false, false}, {false, false, true}, {false, false, false}};
    for (int step = 0; step < 4; ++step) {
        if (step == 0) g.key(Globals::DEFAULT_KEYS_JUMP, true);
        if (step == 2) g.key(Globals::DEFAULT_KEYS_JUMP, false);
        g.step();
        EXPECT_EQ(UIControl::isPressed({JUMP}), keyRows[step].pressed) << "key, step " << step;
        EXPECT_EQ(UIControl::wasJustPressed({JUMP}), keyRows[step].justPressed) << "key, step " << step;
        EXPECT_EQ(UIControl::wasJustReleased({JUMP}), keyRows[step].justReleased) << "key, step " << step;
    }
    for (int step = 0; step < 4; ++step) {
        if (step == 0) g.padButton(dev, pad::A, true);
        if (step == 2) g.padButton(dev, pad::A, false);
        g.step();
        EXPECT_EQ(UIControl::isPressed({JUMP}), padRows[step].pressed) << "pad, step " << step;
        EXPECT_EQ(UIControl::wasJustPressed({JUMP}), padRows[step].justPressed) << "pad, step " << step;
        EXPECT_EQ(UIControl::wasJustReleased({JUMP}), padRows[step].justReleased) << "pad, step " << step;
    }
}

TEST(UIControlInput, APadCountsFromItsFirstUseWithoutAMenuChoosingIt) {
    InputGame g;
    const int dev = g.plugPad();
    g.step();
    EXPECT_FALSE(UIControl::isPressed({LEFT}));  // plugged in, not yet used
    EXPECT_FALSE(UIControl::hasGamepad);
    g.padButton(dev, pad::DPAD_LEFT, true);
    g.step();
    // Its very first press counts, in play as on any screen.
    EXPECT_TRUE(UIControl::wasJustPressed({LEFT}));
    EXPECT_TRUE(UIControl::hasGamepad);
}

TEST(UIControlInput, TheStickAgainstTheDeadZone) {
    InputGame g;
    const int dev = choosePad(g);
    const struct {
        double x, y;
        bool left, right, up, down;
    } rows[] = {{-1, 0, true, false, false, false},     {0.1, -0.1, false, false, false, false},
                {-0.15, 0.15, true, false, false, true}, {0.149, -0.149, false, false, false, false},
                {1, -1, false, true, true, false}};
    for (auto& r : rows) {
        g.stick(dev, r.x, r.y);
        g.step();
        EXPECT_EQ(UIControl::isPressed({LEFT}), r.left) << r.x << "," << r.y;
        EXPECT_EQ(UIControl::isPressed({RIGHT}), r.right) << r.x << "," << r.y;
        EXPECT_EQ(UIControl::isPressed({UP}), r.up) << r.x << "," << r.y;
        EXPECT_EQ(UIControl::isPressed({Globals::KEY_DOWN}), r.down) << r.x << "," << r.y;
    }
}

TEST(UIControlInput, StickLatches) {
    InputGame g;
    const int dev = choosePad(g);
    g.stick(dev, 0, -1);
    g.step();
    EXPECT_TRUE(UIControl::wasJustPressed({UP}));
    g.step();
    EXPECT_FALSE(UIControl::wasJustPressed({UP}));
    // Back to rest and up again: still latched, nobody asked for the release.
    g.stick(dev, 0, 0);
    g.step();
    g.stick(dev, 0, -1);
    g.step();
    EXPECT_FALSE(UIControl::wasJustPressed({UP}));
    // The release is seen once, on the first call that finds the stick at rest.
    EXPECT_FALSE(UIControl::wasJustReleased({UP}));  // still held
    g.stick(dev, 0, 0);
    g.step();
    EXPECT_TRUE(UIControl::wasJustReleased({UP}));
    EXPECT_FALSE(UIControl::wasJustReleased({UP}));
    g.stick(dev, 0, -1);
    g.step();
    EXPECT_TRUE(UIControl::wasJustPressed({UP}));
    // isPressed sets the latch too, and init renews all four.
    g.stick(dev, -1, 0);
    g.step();
    EXPECT_TRUE(UIControl::isPressed({LEFT}));
    EXPECT_FALSE(UIControl::wasJustPressed({LEFT}));
    UIControl::init({});
    EXPECT_TRUE(UIControl::wasJustPressed({LEFT}));
    UIControl::unload();
}

TEST(UIControlInput, AListAnswersForItsMembersTogether) {
    InputGame g;
    const int dev = choosePad(g);
    g.stick(dev, -1, 0);
    g.step();
    EXPECT_TRUE(UIControl::isPressed({LEFT, UP}));
    // A stick answer does not stop the scan: the later id's latch moves too.
    g.stick(dev, -1, -1);
    g.step();
    EXPECT_TRUE(UIControl::wasJustPressed({LEFT, UP}));
    EXPECT_TRUE(UIControl::analogPressed[0]);
    EXPECT_TRUE(UIControl::analogPressed[2]);
    g.key(engine::key::C, true);
    g.step();
    EXPECT_TRUE(UIControl::wasJustPressed({JUMP, SHOOT}));
}

TEST(UIControlInput, BindingsThatNameNothingNeverCount) {
    InputGame g;
    const int dev = choosePad(g);
    // Volume controls are unbound on the pad by default; a damaged save may hold anything.
    Globals::BTN_BINDS[JUMP] = 99;
    Globals::BTN_BINDS[SHOOT] = INT_MIN;
    Globals::BTN_BINDS[Globals::KEY_PAUSE] = INT_MAX;
    Globals::KEY_BINDS[JUMP] = 100000;
    Globals::KEY_BINDS[SHOOT] = -7;
    for (int id : {pad::A, pad::B, pad::START}) g.padButton(dev, id, true);
    for (int code = 0; code < 300; ++code) g.key(code, true);
    g.step(2);
    for (int control : {JUMP, SHOOT, Globals::KEY_VOL_UP, Globals::KEY_VOL_DOWN, Globals::KEY_VOL_MUTE}) {
        if (control >= Globals::KEY_VOL_UP) Globals::KEY_BINDS[static_cast<size_t>(control)] = -1;
        EXPECT_FALSE(UIControl::isPressed({control})) << control;
    }
    // Ids outside the table have no key and no button.
    for (int id : {-1, 10, 11, 1000, INT_MIN}) EXPECT_FALSE(UIControl::isPressed({id})) << id;
    EXPECT_FALSE(UIControl::isPressed({}));
    // A short binding table is read within its bounds.
    Globals::KEY_BINDS.resize(3);
    Globals::BTN_BINDS.clear();
    EXPECT_FALSE(UIControl::isPressed({Globals::KEY_DOWN}));
    EXPECT_TRUE(UIControl::isPressed({Globals::KEY_PAUSE}));  // P is still held
}

TEST(UIControlInput, TheFirstPadWithInputIsChosenAndKeptUntilUnplugged) {
    InputGame g;
    const int first = g.plugPad(), second = g.plugPad();
    g.step();
    EXPECT_FALSE(UIControl::checkGamepad());
    g.padButton(second, pad::A, true);
    g.step();
    EXPECT_TRUE(UIControl::checkGamepad());
    EXPECT_EQ(UIControl::gamepad.get(), g.game().gamepads.get(1));
    g.padButton(second, pad::A, false);
    g.padButton(first, pad::A, true);
    g.step(2);
    EXPECT_TRUE(UIControl::checkGamepad());
    EXPECT_FALSE(UIControl::isPressed({JUMP}));  // the first pad is ignored
    g.unplugPad(second);
    g.step();
    // The next query drops the unplugged pad and takes the one in use.
    EXPECT_TRUE(UIControl::isPressed({JUMP}));
    EXPECT_EQ(UIControl::gamepad.get(), g.game().gamepads.get(0));
    EXPECT_TRUE(UIControl::checkGamepad());
}

TEST(UIControlInput, APadPluggedIntoTheSlotOfTheChosenOneIsNotTakenForIt) {
    InputGame g;
    const int dev = choosePad(g);
    g.unplugPad(dev);
    const int other = g.plugPad();
    g.padButton(other, pad::A, true);
    g.step(2);
    ASSERT_NE(g.game().gamepads.get(0), nullptr);  // the new pad sits in slot 0
    // It is chosen as a pad of its own (the old one reads as gone), and works at once.
    EXPECT_TRUE(UIControl::isPressed({JUMP}));
    EXPECT_EQ(UIControl::gamepad.get(), g.game().gamepads.get(0));
}
